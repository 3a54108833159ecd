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

// The byte offsets where a UTF-8 character starts, after the first.
std::vector<size_t> CharBoundaries(std::string_view S) {
  std::vector<size_t> result;
  for (size_t i = 1; i < S.size(); ++i)
    if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80) result.push_back(i);
  result.push_back(S.size());
  return result;
}

std::string_view TrimBlanks(std::string_view S) {
  while (!S.empty() && IsBlank(S.back())) S.remove_suffix(1);
  return S;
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

void TextMetricsGlyphs(const TTextMetrics& Metrics, const QString& Text, QVector<quint32>& Glyphs,
                       QVector<QPointF>& Advances) {
  const QRawFont& raw = Metrics.Impl().Raw;
  Glyphs = raw.glyphIndexesForString(Text);
  Advances = raw.advancesForGlyphIndexes(Glyphs, QRawFont::UseDesignMetrics | QRawFont::KernedAdvances);
  const double scale = Metrics.Impl().Scale;
  for (QPointF& a : Advances) a *= scale;
}

double TTextMetrics::Ascent() const { return FImpl->Raw.ascent() * FImpl->Scale; }
double TTextMetrics::Descent() const { return FImpl->Raw.descent() * FImpl->Scale; }
double TTextMetrics::Height() const { return Ascent() + Descent(); }

double TTextMetrics::Width(std::string_view Text) const {
  if (Text.empty()) return 0;
  QVector<quint32> glyphs;
  QVector<QPointF> advances;
  TextMetricsGlyphs(*this, QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size())), glyphs, advances);
  double width = 0;
  for (const QPointF& a : advances) width += a.x();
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

  for (std::string_view rest : paragraphs) {
    if (!WordWrap || MaxWidth <= 0) {
      lines.emplace_back(rest);
      continue;
    }
    if (rest.empty()) {
      lines.emplace_back();
      continue;
    }
    while (!rest.empty()) {
      if (Width(rest) <= MaxWidth) {
        lines.emplace_back(rest);
        break;
      }
      // The blanks that end a word, in order; the widths before them grow.
      std::vector<size_t> breaks;
      for (size_t i = 1; i < rest.size(); ++i)
        if (IsBlank(rest[i]) && !IsBlank(rest[i - 1])) breaks.push_back(i);
      size_t lo = 0, hi = breaks.size();  // breaks[0 .. lo) fit
      while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (Width(rest.substr(0, breaks[mid])) <= MaxWidth)
          lo = mid + 1;
        else
          hi = mid;
      }
      size_t cut;
      if (lo > 0) {
        cut = breaks[lo - 1];
      } else {
        // The first word alone is too wide: as many characters as fit,
        // one at least.
        std::vector<size_t> chars = CharBoundaries(rest);
        size_t clo = 1, chi = chars.size();  // chars[0 .. clo) fit, the first always
        while (clo < chi) {
          size_t mid = (clo + chi) / 2;
          if (Width(rest.substr(0, chars[mid])) <= MaxWidth)
            clo = mid + 1;
          else
            chi = mid;
        }
        cut = chars[clo - 1];
      }
      lines.emplace_back(TrimBlanks(rest.substr(0, cut)));
      rest.remove_prefix(cut);
      while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    }
  }
  return lines;
}
