// Font metrics in fractional pixels at a chosen resolution, for layouts
// that must not depend on the screen: the report engine measures its texts
// with them (widths, line heights, word wrapping) and its renderer draws
// with the same face, size and hinting (TextMetricsQt.h), so that a text
// breaks at the same places on the prepared page, the preview, the printer
// and in a PDF. The figures are the face's design metrics scaled, read once
// per character and not kerned: the same on every machine that has the
// face. An object serves one thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/Graphics.h"  // TFontStyles

struct TTextMetricsImpl;

class TTextMetrics {
public:
  // The face (substituted as the canvas does: SubstituteFontName) at
  // PointSize points, PixelsPerInch pixels to the inch.
  TTextMetrics(const std::string& Name, double PointSize, TFontStyles Style, double PixelsPerInch = 96);
  ~TTextMetrics();
  TTextMetrics(const TTextMetrics&) = delete;
  TTextMetrics& operator=(const TTextMetrics&) = delete;

  const std::string& Name() const { return FName; }
  double PointSize() const { return FPointSize; }
  TFontStyles Style() const { return FStyle; }
  double PixelsPerInch() const { return FPixelsPerInch; }

  double Ascent() const;
  double Descent() const;
  // Ascent plus descent: the height of one line without extra spacing.
  double Height() const;
  // The advance of a line of text (UTF-8): its characters' advances.
  double Width(std::string_view Text) const;
  // The text cut into lines no wider than MaxWidth: its own line breaks
  // (CR LF, LF or CR) are kept; with WordWrap a line breaks after the last
  // blank that fits, and a word wider than MaxWidth alone is broken
  // between characters; the blanks at a break are dropped. Without
  // WordWrap only the text's own line breaks count. An empty text has no
  // line.
  std::vector<std::string> Lines(std::string_view Text, double MaxWidth, bool WordWrap) const;

  // Layer use.
  TTextMetricsImpl& Impl() const { return *FImpl; }

private:
  std::string FName;
  double FPointSize;
  TFontStyles FStyle;
  double FPixelsPerInch;
  std::unique_ptr<TTextMetricsImpl> FImpl;
};
