// Formatted text as the rich edit keeps it: characters with their format
// (font name, size, style, colour, background) and paragraphs with their
// alignment and bullet, read from RTF and written as RTF. Line ends are
// CR LF, one per paragraph break. The same reader and writer serve every
// control and document of the suite that exchanges RTF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/StdCtrls.h"

// The format of a run of characters.
struct TCharFormat {
  std::string Name = "Arial";
  int Size = 10;  // points
  TFontStyles Style = 0;
  TColor Color = clBlack;
  TColor BackColor = clNone;  // clNone: no background of its own
  bool operator==(const TCharFormat&) const = default;
};

enum TNumberingStyle { nsNone, nsBullet };

// The format of a paragraph.
struct TParaFormat {
  TAlignment Alignment = taLeftJustify;
  TNumberingStyle Numbering = nsNone;
  bool operator==(const TParaFormat&) const = default;
};

struct TRichText {
  std::u32string Chars;
  std::vector<TCharFormat> Formats;     // one per character
  std::vector<TParaFormat> Paragraphs;  // one per paragraph (at least one)
};

inline bool StyleHas(TFontStyles s, TFontStyle st) {
  return (s >> st) & 1;
}
inline TFontStyles StyleWith(TFontStyles s, TFontStyle st, bool on) {
  return on ? static_cast<TFontStyles>(s | (1 << st)) : static_cast<TFontStyles>(s & ~(1 << st));
}

// RTF with the Windows code page (characters outside it as \u), Default's
// font first in the font table. Characters without a format take Default.
std::string WriteRtf(const TRichText& Text, const TCharFormat& Default);
// What the text holds of the formats above; the rest (pictures, tables,
// styles, fields) is left out. Cut or malformed input keeps what was read
// up to the fault; characters take Default where the text sets nothing.
TRichText ReadRtf(std::string_view Rtf, const TCharFormat& Default);
