#include "platform/gui/RichText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "platform/gui/TextUtil.h"
#include "platform/rtl/SysUtils.h"

namespace {

// ---- RTF out ------------------------------------------------------------------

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

std::string WriteRtfText(const TRichText& c, const TCharFormat& def) {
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
    TParaFormat pf = para < c.Paragraphs.size() ? c.Paragraphs[para] : TParaFormat{};
    out += "\\pard";
    // A bullet: the numbering of the paragraph, and the sign itself for
    // readers that do not know it.
    if (pf.Numbering == nsBullet) out += "{\\pntext\\bullet\\tab}{\\*\\pn\\pnlvlblt\\pnindent0{\\pntxtb\\bullet}}\\fi-360\\li360";
    if (pf.Alignment == taCenter) out += "\\qc";
    if (pf.Alignment == taRightJustify) out += "\\qr";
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
      if (first ? StyleHas(f.Style, st) : StyleHas(f.Style, st) != StyleHas(cur.Style, st)) words += StyleHas(f.Style, st) ? on : off;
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

enum class TDest { Text, Skip, FontTable, ColorTable, Numbering };

struct TReadState {
  TCharFormat Format;
  TAlignment Align = taLeftJustify;
  int UcSkip = 1;
  TDest Dest = TDest::Text;
  int FontEntry = -1;
};

// The character a symbol word stands for; 0 for another word.
char32_t SymbolOf(const std::string& word) {
  static const std::pair<const char*, char32_t> kSymbols[] = {
      {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C}, {"rdblquote", 0x201D},
      {"bullet", 0x2022}, {"endash", 0x2013}, {"emdash", 0x2014}};
  for (const auto& [name, c] : kSymbols)
    if (word == name) return c;
  return 0;
}

class TRtfReader {
public:
  TRtfReader(std::string_view text, const TCharFormat& def) : FText(text), FDef(def) {}

  TRichText Read() {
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
        // The document's own group ends the text: its last paragraph keeps
        // the format it was given.
        if (stack.size() <= 1) break;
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
        // Parameters are 16-bit numbers; longer digit runs are cut, not overflowed.
        std::string digits(FText.substr(nstart, std::min<size_t>(i - nstart, 10)));
        num = static_cast<int>(std::clamp(std::strtol(digits.c_str(), nullptr, 10), -1000000L, 1000000L));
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
      case TDest::Skip:
      case TDest::Numbering: return;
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
    FOut.Paragraphs.push_back(Paragraph(st));
    FLastWasPar = true;
  }

  void Finish(const TReadState& st) {
    // The last paragraph mark of a document ends its last paragraph.
    if (FLastWasPar && FOut.Chars.size() >= 2) {
      FOut.Chars.resize(FOut.Chars.size() - 2);
      FOut.Formats.resize(FOut.Formats.size() - 2);
    } else {
      FOut.Paragraphs.push_back(Paragraph(st));
    }
    if (FOut.Paragraphs.empty()) FOut.Paragraphs.push_back(TParaFormat{});
  }

  TParaFormat Paragraph(const TReadState& st) const { return {st.Align, FBullet ? nsBullet : nsNone}; }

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
                                          "footnote", "annotation", "bkmkstart", "bkmkend", "pntext", "listtext"};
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
      // An entry's own destinations (\*\panose, \*\falt) are no part of its name.
      if (ignorable) st.Dest = TDest::Skip;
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
    // A paragraph's numbering: only the bullet is kept.
    if (w == "pn") {
      st.Dest = TDest::Numbering;
      return;
    }
    if (st.Dest == TDest::Numbering) {
      if (w == "pnlvlblt") FBullet = true;
      return;
    }
    // An ignorable destination this reader does not know: its group is skipped.
    bool on = !hasNum || num != 0;
    TCharFormat& f = st.Format;
    if (w == "par" || w == "line" || w == "sect" || w == "page") {
      Par(st);
    } else if (w == "tab") {
      Char(st, U'\t');
    } else if (w == "pard") {
      st.Align = taLeftJustify;
      FBullet = false;
    } else if (w == "ls" && hasNum) {
      FBullet = num > 0;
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
      f.Style = StyleWith(f.Style, fsBold, on);
    } else if (w == "i") {
      f.Style = StyleWith(f.Style, fsItalic, on);
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash") {
      f.Style = StyleWith(f.Style, fsUnderline, on);
    } else if (w == "ulnone") {
      f.Style = StyleWith(f.Style, fsUnderline, false);
    } else if (w == "strike") {
      f.Style = StyleWith(f.Style, fsStrikeOut, on);
    } else if (w == "f" && hasNum) {
      auto it = FFonts.find(num);
      if (it != FFonts.end()) f.Name = it->second;
    } else if (w == "fs" && hasNum && num > 0) {
      // Kept to the largest size a rich edit takes (1638 points).
      f.Size = (std::min(num, 3276) + 1) / 2;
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
    } else if (char32_t symbol = SymbolOf(w)) {
      Char(st, symbol);
    } else if (ignorable) {
      st.Dest = TDest::Skip;
    }
    // Other words change nothing this edit keeps.
  }

  std::string_view FText;
  TCharFormat FDef;
  TRichText FOut;
  bool FBullet = false;  // of the paragraph being read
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

std::string WriteRtf(const TRichText& Text, const TCharFormat& Default) { return WriteRtfText(Text, Default); }

TRichText ReadRtf(std::string_view Rtf, const TCharFormat& Default) { return TRtfReader(Rtf, Default).Read(); }
