// Private to the report engine's sources: the Qt side of its drawing. The
// painter behind a canvas set up as the canvas draws (its clip and
// origin), the text objects' layout, the face of a report font, and the
// pictures, bar codes, charts and rich texts drawn in a rectangle of a
// painter.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>

#include <string>
#include <vector>

#include "platform/gui/GraphicsQt.h"
#include "platform/gui/TextMetrics.h"
#include "platform/report/ReportModel.h"

namespace frxdraw {

// The painter of a canvas (a control's paint, a bitmap, a printer) for the
// time of a drawing: the canvas's clip and origin applied, antialiased,
// restored at the end. Valid() is false for a canvas that cannot draw.
class TPainterScope {
public:
  explicit TPainterScope(TCanvas& Canvas);
  ~TPainterScope();
  TPainterScope(const TPainterScope&) = delete;
  TPainterScope& operator=(const TPainterScope&) = delete;
  bool Valid() const { return FPainter != nullptr; }
  QPainter& operator*() const { return *FPainter; }
  QPainter* operator->() const { return FPainter; }

private:
  QPainter* FPainter = nullptr;
};

// A canvas drawing on a painter of our own (a PDF writer's, an image's).
class TPainterCanvas {
public:
  explicit TPainterCanvas(QPainter& Painter) {
    FBinding.Painter = &Painter;
    FCanvas.BindPainter(&FBinding);
  }
  ~TPainterCanvas() { FCanvas.BindPainter(nullptr); }
  TPainterCanvas(const TPainterCanvas&) = delete;
  TPainterCanvas& operator=(const TPainterCanvas&) = delete;
  TCanvas& Canvas() { return FCanvas; }

private:
  TCanvasPainter FBinding;
  TCanvas FCanvas;
};

// The metrics of a report font at 96 pixels per inch, kept per face, size
// and style for the thread.
TTextMetrics& MetricsOf(const TfrxFont& Font);

// A text object's lines in its box (the object's size, its sides exchanged
// when turned by 90 or 270 degrees), in report pixels.
struct TMemoLayout {
  std::vector<std::string> Lines;
  std::vector<bool> ParagraphEnds;  // the line ends a paragraph (not justified)
  std::vector<double> Widths;
  double LineHeight = 0;
  double Ascent = 0;
  double BoxWidth = 0, BoxHeight = 0;
  int Rotation = 0;  // 0 to 359
  double FirstTop = 0;  // top of the first line in the box
  // The left of line I in the box.
  double LineLeft(const TfrxCustomMemoView& Memo, size_t I) const;
};
TMemoLayout LayoutMemo(const TfrxCustomMemoView& Memo);

// The picture of a TfrxPicture's bytes (decoded once for a few pictures);
// a null image when the bytes are no picture.
QImage PictureImage(const TfrxPicture& Picture);

// The colour of a report colour; false for clNone.
bool IsColor(TColor Color);
QColor ToColor(TColor Color);

// A view's rectangle in device pixels (a negative size reaching left or
// up, as a line drawn backwards).
QRectF DeviceRect(const TfrxComponent& C, double ScaleX, double ScaleY, double OffsetX, double OffsetY);
// A view's drop shadow and background, and its frame, in R.
void DrawBack(QPainter& P, const QRectF& R, const TfrxView& V, double ScaleX, double ScaleY);
void DrawFrame(QPainter& P, const QRectF& R, const TfrxFrame& F, double ScaleX, double ScaleY);
QBrush FillBrush(TColor Color, TBrushStyle Style);

// Drawn into R of the painter (device pixels; Scale = device pixels per
// report pixel).
void DrawBarcode1D(QPainter& P, const QRectF& R, double Scale, TfrxBarCodeView& View);
void DrawBarcode2D(QPainter& P, const QRectF& R, double Scale, TfrxBarcode2DView& View);
void DrawChart(QPainter& P, const QRectF& R, double Scale, const TfrxChartView& View);
void DrawRichText(QPainter& P, const QRectF& R, double Scale, const TfrxRichView& View);
// A report text run drawn with the metrics' glyphs at (X, Baseline) of the
// painter's current coordinates (report pixels): ExtraPerBlank widens
// every blank (justified lines).
void DrawTextLine(QPainter& P, TTextMetrics& Metrics, const std::string& Line, double X, double Baseline,
                  const QColor& Color, TFontStyles Style, double ExtraPerBlank = 0);

}  // namespace frxdraw
