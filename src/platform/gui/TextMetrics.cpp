// Font metrics at a fixed resolution from the face's design metrics
// (QRawFont), and the line breaking of texts measured with them.
#include "platform/gui/TextMetrics.h"

#include <QGuiApplication>

#include <cmath>

#include "platform/gui/ControlsQt.h"  // EnsureQtApplication
#include "platform/gui/TextMetricsQt.h"

namespace textmetrics {

QFont FontOf(const std::string& Name, double PointSize, TFontStyles Style) {
  QFont f(QString::fromStdString(SubstituteFontName(Name)));
  f.setHintingPreference(QFont::PreferNoHinting);
  f.setPointSizeF(PointSize > 0 ? PointSize : 1);
  f.setBold(Style & (1 << fsBold));
  f.setItalic(Style & (1 << fsItalic));
  f.setUnderline(Style & (1 << fsUnderline));
  f.setStrikeOut(Style & (1 << fsStrikeOut));
  return f;
}

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// The character at I of UTF-8 text, I moved past it (a byte that starts
// no valid sequence counts as one character of that code).
char32_t NextChar(std::string_view S, size_t& I) {
  const unsigned char c = static_cast<unsigned char>(S[I]);
  int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
  char32_t code = extra == 3 ? c & 0x07 : extra == 2 ? c & 0x0F : extra == 1 ? c & 0x1F : c;
  if (extra && I + extra >= S.size()) {
    ++I;
    return c;
  }
  for (int k = 1; k <= extra; ++k) {
    const unsigned char n = static_cast<unsigned char>(S[I + k]);
    if ((n & 0xC0) != 0x80) {
      ++I;
      return c;
    }
    code = (code << 6) | (n & 0x3F);
  }
  I += extra + 1;
  return code;
}

}  // namespace textmetrics

TTextMetrics::TTextMetrics(const std::string& Name, double PointSize, TFontStyles Style, double PixelsPerInch)
    : FName(Name), FPointSize(PointSize), FStyle(Style), FPixelsPerInch(PixelsPerInch > 0 ? PixelsPerInch : 96) {
  EnsureQtApplication();
  FImpl = std::make_unique<TTextMetricsImpl>();
  FImpl->Font = textmetrics::FontOf(Name, PointSize, Style);
  FImpl->PixelSize = (PointSize > 0 ? PointSize : 1) * FPixelsPerInch / 72.0;
  FImpl->Raw = QRawFont::fromFont(FImpl->Font);
  const double units = FImpl->Raw.isValid() && FImpl->Raw.unitsPerEm() > 0 ? FImpl->Raw.unitsPerEm() : 2048;
  FImpl->Raw.setPixelSize(units);
  FImpl->Scale = FImpl->PixelSize / units;
}

TTextMetrics::~TTextMetrics() = default;

const TTextMetricsImpl::TGlyph& TTextMetricsImpl::Glyph(char32_t Code) {
  auto it = Glyphs.find(Code);
  if (it != Glyphs.end()) return it->second;
  const char32_t text[1] = {Code};
  QVector<quint32> index = Raw.glyphIndexesForString(QString::fromUcs4(text, 1));
  TGlyph g{index.isEmpty() ? 0 : index.front(), 0};
  if (!index.isEmpty()) {
    QVector<QPointF> advance = Raw.advancesForGlyphIndexes(index, QRawFont::UseDesignMetrics);
    if (!advance.isEmpty()) g.Advance = advance.front().x() * Scale;
  }
  return Glyphs.emplace(Code, g).first->second;
}

void TextMetricsGlyphs(const TTextMetrics& Metrics, const QString& Text, QVector<quint32>& Glyphs,
                       QVector<QPointF>& Advances) {
  Glyphs.clear();
  Advances.clear();
  for (char32_t c : Text.toUcs4()) {
    const TTextMetricsImpl::TGlyph& g = Metrics.Impl().Glyph(c);
    Glyphs.push_back(g.Index);
    Advances.push_back(QPointF(g.Advance, 0));
  }
}

double TTextMetrics::Ascent() const { return FImpl->Raw.ascent() * FImpl->Scale; }
double TTextMetrics::Descent() const { return FImpl->Raw.descent() * FImpl->Scale; }
double TTextMetrics::Height() const { return Ascent() + Descent(); }

double TTextMetrics::Width(std::string_view Text) const {
  double width = 0;
  for (size_t i = 0; i < Text.size();) width += FImpl->Glyph(textmetrics::NextChar(Text, i)).Advance;
  return width;
}

std::vector<std::string> TTextMetrics::Lines(std::string_view Text, double MaxWidth, bool WordWrap) const {
  using namespace textmetrics;
  std::vector<std::string> lines;
  if (Text.empty()) return lines;
  std::vector<std::string_view> paragraphs;
  size_t start = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '\r' && Text[i] != '\n') continue;
    paragraphs.push_back(Text.substr(start, i - start));
    if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A final line break ends the last line; it opens none.
  if (start < Text.size()) paragraphs.push_back(Text.substr(start));

  std::vector<size_t> offset;  // byte offset of each character, and the end
  std::vector<double> before;  // width of the characters before each
  for (std::string_view p : paragraphs) {
    if (!WordWrap || MaxWidth <= 0 || p.empty()) {
      lines.emplace_back(p);
      continue;
    }
    offset.clear();
    before.assign(1, 0);
    for (size_t i = 0; i < p.size();) {
      offset.push_back(i);
      before.push_back(before.back() + FImpl->Glyph(NextChar(p, i)).Advance);
    }
    const size_t n = offset.size();
    offset.push_back(p.size());
    auto blank = [&](size_t k) { return IsBlank(p[offset[k]]); };
    auto text = [&](size_t from, size_t to) { return std::string(p.substr(offset[from], offset[to] - offset[from])); };
    const double fits = MaxWidth + 1e-9;
    size_t start = 0;
    while (start < n) {
      if (before[n] - before[start] <= fits) {
        lines.push_back(text(start, n));
        break;
      }
      // The last blank after a word that still fits; else as many
      // characters as fit, one at least.
      size_t cut = 0, k = start + 1;
      for (; k <= n && before[k] - before[start] <= fits; ++k)
        if (k < n && blank(k) && !blank(k - 1)) cut = k;
      if (cut == 0) cut = std::max(start + 1, k - 1);
      size_t end = cut;
      while (end > start && blank(end - 1)) --end;
      lines.push_back(text(start, end));
      start = cut;
      while (start < n && blank(start)) ++start;
    }
  }
  return lines;
}
