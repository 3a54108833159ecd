// Private to the gui layer: the Qt side of canvases, bitmaps and regions.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

#include "platform/gui/Graphics.h"

// Text across the boundary: UTF-8 and UTF-32 to Qt's strings.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }
inline QString QS(const std::u32string& s) { return QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size())); }

struct TCanvasPainter {
  QPainter* Painter = nullptr;
};

struct TRegionData {
  QRegion Region;
};

struct TBitmapImpl {
  QImage Image;
  std::unique_ptr<QPainter> Painter;
  // The painter drawing on the image, begun on first use.
  QPainter* Begin();
  // Ends the painter before the pixels are read or the image changes.
  void End() { Painter.reset(); }
};

struct TCanvasState;
struct TCanvasImpl {
  std::optional<QRegion> Clip;  // device co-ordinates
  std::vector<std::unique_ptr<TCanvasState>> Saved;
};

QColor ToQColor(TColor color);
TColor FromQColor(const QColor& c);
QFont ToQFont(const TFont& font);
QRect ToQRect(const TRect& r);
TRect FromQRect(const QRect& r);
// Symbol faces (IsSymbolFont): the codes of a text (bytes that are no
// UTF-8 count as one-byte codes), the width of a glyph's square cell, and
// the glyphs drawn at (x, y) on a line of lineHeight.
std::vector<uint32_t> SymbolCodes(const std::string& text);
int SymbolCellWidth(const TFont& font);
void DrawSymbolText(QPainter& p, const TFont& font, int x, int y, int lineHeight, const std::string& text);

// The image behind a canvas (a bitmap's, painter ended); nullptr for others.
const QImage* CanvasImage(TCanvas& canvas);
