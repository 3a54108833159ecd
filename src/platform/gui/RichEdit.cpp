#include "platform/gui/RichEdit.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "platform/gui/ControlsQt.h"
#include "platform/gui/TextUtil.h"
#include "platform/gui/TypInfo.h"
#include "platform/rtl/SysUtils.h"

namespace {

QString QS(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

QFont FontOf(const TCharFormat& f) {
  TFont font;
  font.SetName(f.Name);
  font.SetSize(f.Size);
  font.SetStyle(f.Style);
  return ToQFont(font);
}

bool Has(TFontStyles s, TFontStyle st) { return (s >> st) & 1; }
TFontStyles With(TFontStyles s, TFontStyle st, bool on) {
  return on ? static_cast<TFontStyles>(s | (1 << st)) : static_cast<TFontStyles>(s & ~(1 << st));
}

// ---- RTF out ------------------------------------------------------------------

struct TContent {
  std::u32string Chars;
  std::vector<TCharFormat> Formats;
  std::vector<TAlignment> Aligns;
};

void AppendEscaped(std::string& out, char32_t c) {
  if (c == U'\\' || c == U'{' || c == U'}') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c == U'\t') {
    out += "\\tab ";
  } else if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
  } else {
    std::string utf8 = Utf8Encode(c);
    std::string ansi = Utf8ToWin1252(utf8);
    if (ansi.size() == 1 && Win1252ToUtf8(ansi) == utf8 && static_cast<unsigned char>(ansi[0]) >= 0x80) {
      static const char* hex = "0123456789abcdef";
      auto b = static_cast<unsigned char>(ansi[0]);
      out += "\\'";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else if (c <= 0xFFFF) {
      out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(c))) + "?";
    } else {
      // Outside the basic plane: a surrogate pair.
      char32_t v = c - 0x10000;
      out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(0xD800 + (v >> 10)))) + "?";
      out += "\\u" + std::to_string(static_cast<int16_t>(static_cast<uint16_t>(0xDC00 + (v & 0x3FF)))) + "?";
    }
  }
}

std::string WriteRtf(const TContent& c, const TCharFormat& def) {
  std::vector<std::string> fonts{def.Name};
  std::vector<TColor> colors{ColorToRGB(def.Color)};
  auto fontIndex = [&](const std::string& n) {
    auto it = std::find(fonts.begin(), fonts.end(), n);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(n);
    return static_cast<int>(fonts.size()) - 1;
  };
  auto colorIndex = [&](TColor col) {
    col = ColorToRGB(col);
    auto it = std::find(colors.begin(), colors.end(), col);
    if (it != colors.end()) return static_cast<int>(it - colors.begin()) + 1;
    colors.push_back(col);
    return static_cast<int>(colors.size());
  };
  for (const TCharFormat& f : c.Formats) {
    fontIndex(f.Name);
    colorIndex(f.Color);
    if (f.BackColor != clNone) colorIndex(f.BackColor);
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    for (char32_t ch : Utf8ToU32(fonts[i])) AppendEscaped(out, ch);
    out += ";}";
  }
  out += "}\r\n{\\colortbl ;";
  for (TColor col : colors)
    out += "\\red" + std::to_string(GetRValue(col)) + "\\green" + std::to_string(GetGValue(col)) + "\\blue" +
           std::to_string(GetBValue(col)) + ";";
  out += "}\r\n\\viewkind4\\uc1";
  // The format written so far; the first run writes all of its own.
  TCharFormat cur;
  bool first = true;
  size_t para = 0;
  auto startParagraph = [&] {
    TAlignment a = para < c.Aligns.size() ? c.Aligns[para] : taLeftJustify;
    out += "\\pard";
    if (a == taCenter) out += "\\qc";
    if (a == taRightJustify) out += "\\qr";
  };
  startParagraph();
  bool pendingSpace = true;
  for (size_t i = 0; i < c.Chars.size(); ++i) {
    char32_t ch = c.Chars[i];
    if (ch == U'\r' && i + 1 < c.Chars.size() && c.Chars[i + 1] == U'\n') {
      out += "\\par\r\n";
      ++i;
      ++para;
      startParagraph();
      pendingSpace = true;
      continue;
    }
    const TCharFormat& f = i < c.Formats.size() ? c.Formats[i] : def;
    std::string words;
    if (first || f.Name != cur.Name) words += "\\f" + std::to_string(fontIndex(f.Name));
    if (first || f.Size != cur.Size) words += "\\fs" + std::to_string(f.Size * 2);
    if (first || ColorToRGB(f.Color) != ColorToRGB(cur.Color)) words += "\\cf" + std::to_string(colorIndex(f.Color));
    if (first || f.BackColor != cur.BackColor)
      words += "\\highlight" + std::to_string(f.BackColor == clNone ? 0 : colorIndex(f.BackColor));
    auto flag = [&](TFontStyle st, const char* on, const char* off) {
      if (first ? Has(f.Style, st) : Has(f.Style, st) != Has(cur.Style, st)) words += Has(f.Style, st) ? on : off;
    };
    flag(fsBold, "\\b", "\\b0");
    flag(fsItalic, "\\i", "\\i0");
    flag(fsUnderline, "\\ul", "\\ulnone");
    flag(fsStrikeOut, "\\strike", "\\strike0");
    if (!words.empty()) {
      out += words;
      pendingSpace = true;
    }
    cur = f;
    first = false;
    if (pendingSpace) {
      out += ' ';
      pendingSpace = false;
    }
    AppendEscaped(out, ch);
    if (ch == U'\t') pendingSpace = false;
  }
  out += "}\r\n";
  return out;
}

// ---- RTF in -------------------------------------------------------------------

enum class TDest { Text, Skip, FontTable, ColorTable };

struct TReadState {
  TCharFormat Format;
  TAlignment Align = taLeftJustify;
  int UcSkip = 1;
  TDest Dest = TDest::Text;
  int FontEntry = -1;
};

class TRtfReader {
public:
  TRtfReader(std::string_view text, const TCharFormat& def) : FText(text), FDef(def) {}

  TContent Read() {
    TReadState st;
    st.Format = FDef;
    std::vector<TReadState> stack;
    bool ignorableNext = false;
    size_t i = 0;
    while (i < FText.size()) {
      char ch = FText[i];
      if (ch == '{') {
        stack.push_back(st);
        ++i;
        continue;
      }
      if (ch == '}') {
        if (stack.empty()) break;
        st = stack.back();
        stack.pop_back();
        ++i;
        continue;
      }
      if (ch == '\r' || ch == '\n') {
        ++i;
        continue;
      }
      if (ch != '\\') {
        size_t at = i;
        char32_t cp = static_cast<unsigned char>(ch);
        if (!guitext::NextUtf8(FText, at, cp)) at = i + 1;
        i = at;
        Char(st, cp);
        continue;
      }
      // A control symbol or word.
      ++i;
      if (i >= FText.size()) break;
      char c = FText[i];
      if (!std::isalpha(static_cast<unsigned char>(c))) {
        ++i;
        switch (c) {
          case '\\':
          case '{':
          case '}': Char(st, static_cast<char32_t>(c)); break;
          case '~': Char(st, 0xA0); break;
          case '_': Char(st, U'-'); break;
          case '*': ignorableNext = true; break;
          case '\r':
          case '\n': Par(st); break;
          case '\'': {
            if (i + 2 <= FText.size()) {
              std::string hex(FText.substr(i, 2));
              i += 2;
              char* end = nullptr;
              long v = std::strtol(hex.c_str(), &end, 16);
              if (end && *end == 0) {
                if (FSkip > 0) {
                  --FSkip;
                } else {
                  std::u32string u = Utf8ToU32(Win1252ToUtf8(std::string(1, static_cast<char>(v))));
                  if (!u.empty()) Char(st, u[0], true);
                }
              }
            } else {
              i = FText.size();  // a cut escape ends the text
            }
            break;
          }
          default: break;
        }
        continue;
      }
      size_t start = i;
      while (i < FText.size() && std::isalpha(static_cast<unsigned char>(FText[i]))) ++i;
      std::string word(FText.substr(start, i - start));
      bool hasNum = false;
      int num = 0;
      size_t nstart = i;
      if (i < FText.size() && (FText[i] == '-' || std::isdigit(static_cast<unsigned char>(FText[i])))) {
        ++i;
        while (i < FText.size() && std::isdigit(static_cast<unsigned char>(FText[i]))) ++i;
        num = std::atoi(std::string(FText.substr(nstart, i - nstart)).c_str());
        hasNum = true;
      }
      if (i < FText.size() && FText[i] == ' ') ++i;
      bool ignorable = ignorableNext;
      ignorableNext = false;
      Word(st, word, hasNum, num, ignorable);
    }
    Finish(st);
    return std::move(FOut);
  }

private:
  void Char(TReadState& st, char32_t c, bool fromHex = false) {
    if (!fromHex && FSkip > 0) {
      --FSkip;
      return;
    }
    switch (st.Dest) {
      case TDest::Skip: return;
      case TDest::FontTable:
        if (c == U';') {
          if (st.FontEntry >= 0) FFonts[st.FontEntry] = U32ToUtf8(FFontName);
          FFontName.clear();
        } else {
          FFontName += c;
        }
        return;
      case TDest::ColorTable:
        if (c == U';') {
          FColors.push_back(FColorSet ? RGB(FRed, FGreen, FBlue) : clNone);
          FRed = FGreen = FBlue = 0;
          FColorSet = false;
        }
        return;
      case TDest::Text: break;
    }
    if (FLastWasPar) FLastWasPar = false;
    FOut.Chars += c;
    FOut.Formats.push_back(st.Format);
  }

  void Par(TReadState& st) {
    if (st.Dest != TDest::Text) return;
    FOut.Chars += U"\r\n";
    FOut.Formats.push_back(st.Format);
    FOut.Formats.push_back(st.Format);
    FOut.Aligns.push_back(st.Align);
    FLastWasPar = true;
  }

  void Finish(const TReadState& st) {
    // The last paragraph mark of a document ends its last paragraph.
    if (FLastWasPar && FOut.Chars.size() >= 2) {
      FOut.Chars.resize(FOut.Chars.size() - 2);
      FOut.Formats.resize(FOut.Formats.size() - 2);
    } else {
      FOut.Aligns.push_back(st.Align);
    }
    if (FOut.Aligns.empty()) FOut.Aligns.push_back(taLeftJustify);
  }

  // Entry 0 of the table is the automatic colour (clNone here).
  TColor ColorAt(int index) const {
    if (index < 0 || index >= static_cast<int>(FColors.size())) return clNone;
    return FColors[static_cast<size_t>(index)];
  }

  void Word(TReadState& st, const std::string& w, bool hasNum, int num, bool ignorable) {
    static const char* const kSkipped[] = {"stylesheet", "info", "pict", "header", "footer", "headerl", "headerr",
                                          "footerl", "footerr", "listtable", "listoverridetable", "generator",
                                          "themedata", "colorschememapping", "latentstyles", "rsidtbl", "xmlnstbl",
                                          "mmathPr", "datastore", "object", "fldinst", "filetbl", "revtbl",
                                          "footnote", "annotation", "bkmkstart", "bkmkend"};
    if (w == "fonttbl") {
      st.Dest = TDest::FontTable;
      return;
    }
    if (w == "colortbl") {
      st.Dest = TDest::ColorTable;
      return;
    }
    for (const char* s : kSkipped)
      if (w == s) {
        st.Dest = TDest::Skip;
        return;
      }
    if (st.Dest == TDest::FontTable) {
      if (w == "f" && hasNum) st.FontEntry = num;
      return;
    }
    if (st.Dest == TDest::ColorTable) {
      int v = std::clamp(num, 0, 255);
      if (w == "red") FRed = v, FColorSet = true;
      if (w == "green") FGreen = v, FColorSet = true;
      if (w == "blue") FBlue = v, FColorSet = true;
      return;
    }
    if (st.Dest == TDest::Skip) return;
    // An ignorable destination this reader does not know: its group is skipped.
    bool on = !hasNum || num != 0;
    TCharFormat& f = st.Format;
    if (w == "par" || w == "line" || w == "sect" || w == "page") {
      Par(st);
    } else if (w == "tab") {
      Char(st, U'\t');
    } else if (w == "pard") {
      st.Align = taLeftJustify;
    } else if (w == "ql" || w == "qj") {
      st.Align = taLeftJustify;
    } else if (w == "qc") {
      st.Align = taCenter;
    } else if (w == "qr") {
      st.Align = taRightJustify;
    } else if (w == "plain") {
      f = FDef;
      f.Size = 12;
      if (FFonts.count(FDefFont)) f.Name = FFonts[FDefFont];
    } else if (w == "b") {
      f.Style = With(f.Style, fsBold, on);
    } else if (w == "i") {
      f.Style = With(f.Style, fsItalic, on);
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
      f.Style = With(f.Style, fsUnderline, on);
    } else if (w == "ulnone") {
      f.Style = With(f.Style, fsUnderline, false);
    } else if (w == "strike") {
      f.Style = With(f.Style, fsStrikeOut, on);
    } else if (w == "f" && hasNum) {
      auto it = FFonts.find(num);
      if (it != FFonts.end()) f.Name = it->second;
    } else if (w == "fs" && hasNum && num > 0) {
      f.Size = (num + 1) / 2;
    } else if (w == "cf" && hasNum) {
      TColor c = ColorAt(num);
      f.Color = c == clNone ? FDef.Color : c;
    } else if ((w == "highlight" || w == "cb" || w == "chcbpat") && hasNum) {
      f.BackColor = ColorAt(num);
    } else if (w == "deff" && hasNum) {
      FDefFont = num;
    } else if (w == "uc" && hasNum) {
      st.UcSkip = std::max(num, 0);
    } else if (w == "u" && hasNum) {
      char32_t c = static_cast<char32_t>(static_cast<uint16_t>(static_cast<int16_t>(num)));
      if (c >= 0xD800 && c < 0xDC00) {
        FHigh = c;
      } else if (c >= 0xDC00 && c < 0xE000 && FHigh) {
        Char(st, 0x10000 + ((FHigh - 0xD800) << 10) + (c - 0xDC00));
        FHigh = 0;
      } else {
        Char(st, c);
      }
      FSkip = st.UcSkip;
    } else if (w == "lquote") {
      Char(st, 0x2018);
    } else if (w == "rquote") {
      Char(st, 0x2019);
    } else if (w == "ldblquote") {
      Char(st, 0x201C);
    } else if (w == "rdblquote") {
      Char(st, 0x201D);
    } else if (w == "bullet") {
      Char(st, 0x2022);
    } else if (w == "endash") {
      Char(st, 0x2013);
    } else if (w == "emdash") {
      Char(st, 0x2014);
    } else if (ignorable) {
      st.Dest = TDest::Skip;
    }
    // Other words change nothing this edit keeps.
  }

  std::string_view FText;
  TCharFormat FDef;
  TContent FOut;
  std::map<int, std::string> FFonts;
  std::u32string FFontName;
  std::vector<TColor> FColors;
  int FRed = 0, FGreen = 0, FBlue = 0;
  bool FColorSet = false;
  int FDefFont = 0;
  int FSkip = 0;
  char32_t FHigh = 0;
  bool FLastWasPar = false;
};

}  // namespace

// ---- attributes ---------------------------------------------------------------

TCharFormat TTextAttributes::Get() const {
  if (!FSelection) return FEdit->FDefault;
  if (FEdit->SelLength() == 0) return FEdit->FInsertSet ? FEdit->FInsert : FEdit->FormatAt(FEdit->SelStart() - 1);
  return FEdit->FormatAt(FEdit->SelStart());
}

void TTextAttributes::Change(const std::function<void(TCharFormat&)>& edit) {
  if (!FSelection) {
    edit(FEdit->FDefault);
    FEdit->ApplyFormat(0, static_cast<int>(FEdit->FFormats.size()), edit);
    return;
  }
  if (FEdit->SelLength() > 0) {
    FEdit->ApplyFormat(FEdit->SelStart(), FEdit->SelLength(), edit);
    return;
  }
  TCharFormat f = Get();
  edit(f);
  FEdit->FInsert = f;
  FEdit->FInsertSet = true;
}

void TTextAttributes::SetName(const std::string& value) {
  Change([&](TCharFormat& f) { f.Name = value; });
}
void TTextAttributes::SetSize(int value) {
  if (value <= 0) return;
  Change([&](TCharFormat& f) { f.Size = value; });
}
int TTextAttributes::Height() const { return -(Size() * ScreenPixelsPerInch + 36) / 72; }
void TTextAttributes::SetHeight(int value) {
  SetSize((std::abs(value) * 72 + ScreenPixelsPerInch / 2) / ScreenPixelsPerInch);
}
void TTextAttributes::SetStyle(TFontStyles value) {
  Change([&](TCharFormat& f) { f.Style = value; });
}
void TTextAttributes::SetColor(TColor value) {
  Change([&](TCharFormat& f) { f.Color = value; });
}
void TTextAttributes::Assign(const TFont& font) {
  Change([&](TCharFormat& f) {
    f.Name = font.Name();
    f.Size = font.Size();
    f.Style = font.Style();
    f.Color = font.Color();
  });
}

TAlignment TParaAttributes::Alignment() const {
  size_t p = static_cast<size_t>(FEdit->ParagraphOf(FEdit->SelStart()));
  return p < FEdit->FAligns.size() ? FEdit->FAligns[p] : taLeftJustify;
}

void TParaAttributes::SetAlignment(TAlignment value) {
  int first = FEdit->ParagraphOf(FEdit->SelStart());
  int last = FEdit->ParagraphOf(FEdit->SelStart() + FEdit->SelLength());
  bool changed = false;
  for (int p = first; p <= last && p < static_cast<int>(FEdit->FAligns.size()); ++p)
    if (FEdit->FAligns[static_cast<size_t>(p)] != value) {
      FEdit->FAligns[static_cast<size_t>(p)] = value;
      changed = true;
    }
  if (!changed) return;
  FEdit->Invalidate();
  FEdit->Change();
}

// ---- lines --------------------------------------------------------------------

TRichEditStrings::TRichEditStrings(TCustomRichEdit* edit) : TMemoStrings(edit), FEdit(edit) {}

void TRichEditStrings::LoadFromStream(TStream& Stream) {
  if (FEdit->PlainText()) {
    TMemoStrings::LoadFromStream(Stream);
    return;
  }
  int64_t size = Stream.Size() - Stream.Position();
  std::string data(static_cast<size_t>(std::max<int64_t>(size, 0)), '\0');
  data.resize(static_cast<size_t>(Stream.Read(data.data(), static_cast<int64_t>(data.size()))));
  if (data.rfind("{\\rtf", 0) != 0 && !IsValidUtf8(data)) data = Win1252ToUtf8(data);
  FEdit->SetRtfText(data);
}

void TRichEditStrings::SaveToStream(TStream& Stream) const {
  if (FEdit->PlainText()) {
    TMemoStrings::SaveToStream(Stream);
    return;
  }
  std::string rtf = FEdit->RtfText();
  Stream.WriteBuffer(rtf.data(), static_cast<int64_t>(rtf.size()));
}

void TRichEditStrings::LoadFromFile(const std::string& FileName) {
  TFileStream file(FileName, fmOpenRead | fmShareDenyWrite);
  LoadFromStream(file);
}
void TRichEditStrings::SaveToFile(const std::string& FileName) const {
  TFileStream file(FileName, fmCreate);
  SaveToStream(file);
}

// ---- TCustomRichEdit ----------------------------------------------------------

TAV_DEFINE_COMPONENT(TCustomRichEdit, TCustomMemo, m) {
  m.Boolean("PlainText", &TCustomRichEdit::PlainText, &TCustomRichEdit::SetPlainText).Default(0);
  m.Event("OnSelectionChange", &TCustomRichEdit::OnSelectionChange);
}
TAV_DEFINE_COMPONENT(TRichEdit, TCustomRichEdit, m) {}

TCustomRichEdit::TCustomRichEdit(TComponent* AOwner)
    : TCustomMemo(AOwner),
      FSelAttributes(this, true),
      FDefAttributes(this, false),
      FParagraph(this),
      FRichLines(std::make_unique<TRichEditStrings>(this)) {
  FAligns.push_back(taLeftJustify);
  FDefault.Name = Font().Name();
  FDefault.Size = Font().Size();
  FDefault.Color = Font().Color();
}

TCustomRichEdit::~TCustomRichEdit() = default;

void TCustomRichEdit::CMFontChanged() {
  TCustomMemo::CMFontChanged();
  FDefault.Name = Font().Name();
  FDefault.Size = Font().Size();
  FDefault.Style = Font().Style();
  FDefault.Color = Font().Color();
  FLineHeight = 0;
}

TCharFormat TCustomRichEdit::FormatAt(int pos) const {
  if (FFormats.empty()) return FDefault;
  return FFormats[static_cast<size_t>(std::clamp(pos, 0, static_cast<int>(FFormats.size()) - 1))];
}

int TCustomRichEdit::ParagraphOf(int pos) const {
  const std::u32string& s = Chars();
  int p = 0;
  for (int i = 0; i + 1 < static_cast<int>(s.size()) && i < pos; ++i)
    if (s[static_cast<size_t>(i)] == U'\r' && s[static_cast<size_t>(i) + 1] == U'\n') ++p;
  return p;
}

void TCustomRichEdit::TextReplaced(int start, int removed, int inserted) {
  TCharFormat f = FInsertSet ? FInsert : start > 0 ? FormatAt(start - 1) : FormatAt(start + removed);
  if (FFormats.empty() && !FInsertSet) f = FDefault;
  auto at = FFormats.begin() + std::min<size_t>(static_cast<size_t>(start), FFormats.size());
  auto end = FFormats.begin() + std::min<size_t>(static_cast<size_t>(start + removed), FFormats.size());
  at = FFormats.erase(at, end);
  FFormats.insert(at, static_cast<size_t>(inserted), f);
  FFormats.resize(Chars().size(), f);
  // Paragraphs: breaks removed join into the first paragraph, breaks
  // inserted split it (the new ones take its alignment).
  size_t paragraphs = 1;
  const std::u32string& s = Chars();
  for (size_t i = 0; i + 1 < s.size(); ++i)
    if (s[i] == U'\r' && s[i + 1] == U'\n') ++paragraphs;
  size_t p0 = static_cast<size_t>(ParagraphOf(start));
  if (FAligns.empty()) FAligns.push_back(taLeftJustify);
  p0 = std::min(p0, FAligns.size() - 1);
  while (FAligns.size() > paragraphs) {
    size_t idx = std::min(p0 + 1, FAligns.size() - 1);
    FAligns.erase(FAligns.begin() + static_cast<std::ptrdiff_t>(idx));
  }
  while (FAligns.size() < paragraphs) FAligns.insert(FAligns.begin() + static_cast<std::ptrdiff_t>(p0) + 1, FAligns[p0]);
  FLineHeight = 0;
}

void TCustomRichEdit::SelChange() {
  FInsertSet = false;
  if (SelStart() == FLastSelStart && SelLength() == FLastSelLength) return;
  FLastSelStart = SelStart();
  FLastSelLength = SelLength();
  if (OnSelectionChange) OnSelectionChange(this);
}

void TCustomRichEdit::ApplyFormat(int start, int count, const std::function<void(TCharFormat&)>& edit) {
  bool changed = false;
  for (int i = start; i < start + count && i < static_cast<int>(FFormats.size()); ++i) {
    TCharFormat before = FFormats[static_cast<size_t>(i)];
    edit(FFormats[static_cast<size_t>(i)]);
    changed = changed || !(before == FFormats[static_cast<size_t>(i)]);
  }
  FLineHeight = 0;
  if (!changed) return;
  Invalidate();
  Change();
}

int TCustomRichEdit::SpanWidth(int start, int count) const {
  EnsureQtApplication();
  const std::u32string& s = Chars();
  int width = 0;
  int i = start, end = std::min(start + count, static_cast<int>(s.size()));
  while (i < end) {
    int j = i;
    const TCharFormat& f = FFormats[static_cast<size_t>(i)];
    while (j < end && FFormats[static_cast<size_t>(j)] == f) ++j;
    std::u32string run = s.substr(static_cast<size_t>(i), static_cast<size_t>(j - i));
    for (char32_t& c : run)
      if (c == U'\t') c = U' ';
    width += QFontMetrics(FontOf(f)).horizontalAdvance(QS(run));
    i = j;
  }
  return width;
}

int TCustomRichEdit::LineHeight() const {
  if (FLineHeight > 0) return FLineHeight;
  EnsureQtApplication();
  int h = QFontMetrics(FontOf(FDefault)).height();
  std::vector<TCharFormat> seen;
  for (const TCharFormat& f : FFormats)
    if (std::find(seen.begin(), seen.end(), f) == seen.end()) {
      seen.push_back(f);
      h = std::max(h, QFontMetrics(FontOf(f)).height());
    }
  FLineHeight = h;
  return h;
}

int TCustomRichEdit::LineIndent(int start, int length) const {
  size_t p = static_cast<size_t>(ParagraphOf(start));
  TAlignment a = p < FAligns.size() ? FAligns[p] : taLeftJustify;
  if (a == taLeftJustify) return 0;
  int free = TextArea().Width() - 2 - SpanWidth(start, length);
  if (free <= 0) return 0;
  return a == taCenter ? free / 2 : free;
}

void TCustomRichEdit::PaintWindow(TCanvas& Canvas) {
  QPainter* p = Canvas.Painter() ? Canvas.Painter()->Painter : nullptr;
  if (!p) return;
  TRect area = TextArea();
  p->save();
  p->setClipRect(ToQRect(area));
  int h = LineHeight();
  const std::u32string& s = Chars();
  int selS = SelStart(), selE = SelStart() + SelLength();
  bool showSel = SelLength() > 0 && (Focused() || !HideSelection());
  std::vector<TLine> lines = LayoutLines();
  for (size_t li = static_cast<size_t>(ScrollY()); li < lines.size(); ++li) {
    int y = area.Top + 1 + (static_cast<int>(li) - ScrollY()) * h;
    if (y > area.Bottom) break;
    const TLine& l = lines[li];
    int x = area.Left - ScrollX() + LineIndent(l.Start, l.Length);
    int i = l.Start, end = l.Start + l.Length;
    while (i < end) {
      int j = i;
      const TCharFormat& f = FFormats[static_cast<size_t>(i)];
      bool sel = showSel && i >= selS && i < selE;
      while (j < end && FFormats[static_cast<size_t>(j)] == f && (showSel && j >= selS && j < selE) == sel) ++j;
      std::u32string run = s.substr(static_cast<size_t>(i), static_cast<size_t>(j - i));
      for (char32_t& c : run)
        if (c == U'\t') c = U' ';
      QFont font = FontOf(f);
      QFontMetrics fm(font);
      int w = fm.horizontalAdvance(QS(run));
      TColor back = sel ? clHighlight : f.BackColor;
      if (back != clNone) p->fillRect(QRect(x, y, w, h), ToQColor(back));
      p->setFont(font);
      p->setPen(ToQColor(!Enabled() ? clGrayText : sel ? clHighlightText : f.Color));
      p->drawText(x, y + h - fm.descent(), QS(run));
      x += w;
      i = j;
    }
  }
  if (Focused() && CaretShown()) {
    int line = LineOf(CaretPos());
    int y = area.Top + 1 + (line - ScrollY()) * h;
    int x = area.Left - ScrollX() + XOf(CaretPos());
    p->fillRect(QRect(x, y, 1, h), ToQColor(Font().Color()));
  }
  p->restore();
}

void TCustomRichEdit::SetContent(const std::u32string& chars, const std::vector<TCharFormat>& formats,
                                 const std::vector<TAlignment>& aligns) {
  SetChars(chars, false);
  FFormats = formats;
  FFormats.resize(chars.size(), FDefault);
  FAligns = aligns;
  size_t paragraphs = 1;
  for (size_t i = 0; i + 1 < chars.size(); ++i)
    if (chars[i] == U'\r' && chars[i + 1] == U'\n') ++paragraphs;
  FAligns.resize(paragraphs, taLeftJustify);
  FLineHeight = 0;
  Invalidate();
}

std::string TCustomRichEdit::RtfText() const {
  TContent c{Chars(), FFormats, FAligns};
  return WriteRtf(c, FDefault);
}

void TCustomRichEdit::SetRtfText(const std::string& rtf) {
  if (rtf.rfind("{\\rtf", 0) != 0) {
    SetText(rtf);
    FFormats.assign(Chars().size(), FDefault);
    FAligns.assign(FAligns.size(), taLeftJustify);
    Invalidate();
    return;
  }
  TContent c = TRtfReader(rtf, FDefault).Read();
  SetContent(c.Chars, c.Formats, c.Aligns);
}

void TCustomRichEdit::WndProc(TMessage& Message) {
  if (Message.Msg == EM_GETCHARFORMAT || Message.Msg == EM_SETCHARFORMAT) {
    auto* cf = reinterpret_cast<TCharFormat2*>(Message.LParam);
    if (!cf) return;
    bool all = Message.WParam & SCF_ALL;
    if (Message.Msg == EM_GETCHARFORMAT) {
      TCharFormat f = (Message.WParam & SCF_SELECTION) ? SelAttributes().Get() : FDefault;
      cf->dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_BACKCOLOR;
      cf->dwEffects = (Has(f.Style, fsBold) ? CFE_BOLD : 0u) | (Has(f.Style, fsItalic) ? CFE_ITALIC : 0u) |
                      (Has(f.Style, fsUnderline) ? CFE_UNDERLINE : 0u) | (Has(f.Style, fsStrikeOut) ? CFE_STRIKEOUT : 0u) |
                      (f.BackColor == clNone ? CFE_AUTOBACKCOLOR : 0u);
      cf->yHeight = f.Size * 20;
      cf->crTextColor = static_cast<uint32_t>(ColorToRGB(f.Color));
      cf->crBackColor = f.BackColor == clNone ? 0 : static_cast<uint32_t>(ColorToRGB(f.BackColor));
      cf->szFaceName = f.Name;
      Message.Result = static_cast<intptr_t>(cf->dwMask);
      return;
    }
    TCharFormat2 in = *cf;
    auto edit = [in](TCharFormat& f) {
      auto flag = [&](uint32_t mask, uint32_t effect, TFontStyle st) {
        if (in.dwMask & mask) f.Style = With(f.Style, st, in.dwEffects & effect);
      };
      flag(CFM_BOLD, CFE_BOLD, fsBold);
      flag(CFM_ITALIC, CFE_ITALIC, fsItalic);
      flag(CFM_UNDERLINE, CFE_UNDERLINE, fsUnderline);
      flag(CFM_STRIKEOUT, CFE_STRIKEOUT, fsStrikeOut);
      if ((in.dwMask & CFM_SIZE) && in.yHeight > 0) f.Size = (in.yHeight + 10) / 20;
      if (in.dwMask & CFM_COLOR) f.Color = static_cast<TColor>(in.crTextColor);
      if (in.dwMask & CFM_FACE) f.Name = in.szFaceName;
      if (in.dwMask & CFM_BACKCOLOR)
        f.BackColor = (in.dwEffects & CFE_AUTOBACKCOLOR) ? clNone : static_cast<TColor>(in.crBackColor);
    };
    if (all) {
      edit(FDefault);
      ApplyFormat(0, static_cast<int>(FFormats.size()), edit);
    } else if (Message.WParam & SCF_SELECTION) {
      SelAttributes().Change(edit);
    } else {
      edit(FDefault);
    }
    Message.Result = 1;
    return;
  }
  TCustomMemo::WndProc(Message);
}
