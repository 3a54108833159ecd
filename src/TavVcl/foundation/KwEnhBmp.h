// The runtime's working bitmap for pixel operations: a TBitmap that is
// always 24 bits a pixel (blue, green, red) and keeps a table of line
// addresses, so that any pixel is reached directly. Operations that honour
// clipping work inside the scan rectangles taken from the canvas clip
// region; the two-bitmap operations (weighted blend, average, stretched
// transfer), the single-bitmap effects (tone tables, saturation, grey,
// emboss, light map, bump mapping, line filters, five-point convolutions)
// and the fade-in of a control on the screen.
//
// The line table is the way to the pixels: entry 0 is the bottom row of the
// picture, as in a bottom-up device-independent bitmap, while rows are
// numbered from the top everywhere else (ScanStart(0, 0) is the top-left
// pixel). In memory the rows lie as the platform keeps them, so code steps
// from line to line through the table, never by BytesPerLine.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/gui/Components.h"
#include "platform/gui/Graphics.h"

class TWinControl;

// X1 first column, X2 the column after the last, Y1 first row, Y2 the row
// after the last (rows from the top).
struct TKwScanRect {
  int X1 = 0;
  int X2 = 0;
  int Y1 = 0;
  int Y2 = 0;
  bool operator==(const TKwScanRect&) const = default;
};

class TKwEnhBitmap : public TBitmap {
  TAV_PERSISTENT(TKwEnhBitmap)
 public:
  TKwEnhBitmap();
  TKwEnhBitmap(int Width, int Height);
  ~TKwEnhBitmap() override;

  // The pixel format is kept at 24 bits; nil empties the bitmap.
  void Assign(const TPersistent* Source) override;
  // A picture read from a stream, its line table rebuilt.
  void LoadFromStream(TStream& Stream) override;
  // Size changes rebuild the line table; SetSize to the current size does
  // nothing.
  void SetWidth(int Value) { SetSize(Value, Height()); }
  void SetHeight(int Value) { SetSize(Width(), Value); }
  void SetSize(int Width, int Height);
  // Rebuilds the line table from the image.
  void CalcBytesPerScanline();

  int BytesPerPixel() const { return FBytesPerPixel; }
  // ((width * 24 + 31) with the low five bits cleared) / 8.
  int BytesPerLine() const { return FBytesPerLine; }
  // Entry Index of the line table (0: the bottom row).
  uint8_t* Lines(int Index) const { return FLines[Index]; }
  // The pixel at (Row from the top, Column): no range check.
  uint8_t* ScanStart(int Row, int Column) const {
    return FLines[FLines.size() - 1 - Row] + Column * FBytesPerPixel;
  }

  // Bitmap itself when it is an enhanced bitmap, else a copy converted
  // into Holder.
  static TKwEnhBitmap& ConvertToEnhBitmap(TBitmap& Bitmap, std::unique_ptr<TKwEnhBitmap>& Holder);

  // The scan rectangles of the canvas clip region (the whole bitmap when
  // there is none), kept to the bitmap; false when nothing may be drawn.
  bool PrepareRects();
  const TKwScanRect& ScanRects(int Index) const { return FScanRects[Index]; }
  int ScanRectCount() const { return FScanRectCount; }
  // Replaces the canvas clip region by its complement within the bitmap
  // (no clip region: the clip becomes the whole bitmap).
  void InvertClipRgn();

  // Two-bitmap operations into this bitmap, which takes the first source's
  // size; sources of different sizes change nothing. Amount is in per cent:
  // 0 gives the first source, 100 the second.
  void AlphaBlend(TBitmap& First, TBitmap& Second, int Amount);
  // The same bytes through a table of weighted differences.
  void AlphaBlendOld(TBitmap& First, TBitmap& Second, int Amount);
  // Per 32-bit group: (a and b) + ((a xor b) shr 1 and Mask); 0x7F7F7F7F
  // gives every byte the mean of its sources rounded down.
  void AvgBlend(TBitmap& First, TBitmap& Second, uint32_t Mask);
  // Source scaled (nearest pixel) over (0, 0) - (Right, Bottom), written
  // only inside Rect; no clipping. EZeroDivide for an empty source.
  void StretchTransfer(const TRect& Rect, TBitmap& Source);

  // ---- effects, inside the scan rectangles ----
  // Tone tables: Addition -10 .. 10, Contrast and Lightness -100 .. 100.
  void Addition(int Amount);
  void Contrast(int Amount);
  void Lightness(int Amount);
  // One curve per channel; a value of 0 or below leaves that channel.
  void Gamma(double Red, double Green, double Blue);
  // 256 keeps the saturation, 0 gives grey, above 256 saturates more.
  void Saturation(int Amount);
  void GrayScale();
  void Emboss();
  // A white disc of diameter about Size centred at (Size / 2, Size / 2),
  // fading to black.
  void RenderLightmap(int Size);
  // Each pixel takes the light's pixel offset by the bump's bytes 0 and 1
  // (signed), the light centred at (LightX, LightY); black outside it.
  void BumpImage(TKwEnhBitmap& Bump, TKwEnhBitmap& Light, int LightX, int LightY);
  // Three-pixel line filters.
  void Sharp();
  void Soft();
  // Five-point convolution: the corners at Distance (up-left, up-right,
  // down-left, down-right) and the centre, in place.
  void SplitConvolve(int Distance, int UpLeft, int UpRight, int DownLeft, int DownRight, int Centre);
  void Blur(int Distance) { SplitConvolve(Distance, 1, 1, 1, 1, 0); }
  void BleedEdges(int Distance) { SplitConvolve(Distance, 2, 2, 2, 2, -4); }
  void BlurEdges(int Distance) { SplitConvolve(Distance, 2, 2, 2, 2, -3); }
  void EmbossEdges(int Distance) { SplitConvolve(Distance, 4, 4, -4, -4, 10); }
  void Sharpen(int Distance) { SplitConvolve(Distance, 1, 1, 1, 1, -10); }
  void SharpenMore(int Distance) { SplitConvolve(Distance, 5, 5, 5, 5, -35); }

 private:
  // Makes the line table match the image (size, pixel memory, format).
  void Sync();
  template <class RowOp>
  void Blend(TBitmap& First, TBitmap& Second, RowOp&& Op);
  void ApplyTables(const uint8_t* Blue, const uint8_t* Green, const uint8_t* Red);

  int FBytesPerPixel = 3;
  int FBytesPerLine = 0;
  std::vector<uint8_t*> FLines;
  std::vector<TKwScanRect> FScanRects;
  int FScanRectCount = 0;
};

// Tone tables of the effects (256 entries: entry v is the new value of v).
// A ramp from (I1, A1) to (I2, A2) in 16.16 fixed point.
void BuildRamp(uint8_t* Table, uint8_t I1, uint8_t A1, uint8_t I2, uint8_t A2);
void BuildContrastTable(uint8_t* Table, int Amount);
void BuildAdditionTable(uint8_t* Table, int Amount);
// False (table untouched) for a value of 0 or below.
bool BuildGammaTable(uint8_t* Table, double Gamma);

// Fades the control in on the screen at ScreenPos: ten frames blending what
// the screen shows there into the control's own image, the last one the
// control itself.
void ShowAnimate(TWinControl* Control, TPoint ScreenPos);

// ---- drag image ----

// What OnPaint receives for one dragged bitmap: its own picture and, during
// a drag, a working bitmap of its size that holds the background under it.
struct TBitmapRec {
  TBitmap* Source = nullptr;
  TKwEnhBitmap* Work = nullptr;
};
struct TKwDragItem {
  TBitmap* Bitmap = nullptr;
  TRect Rect;
  int Area = 0;
};
struct TKwDragArea {
  TBitmap* Bitmap = nullptr;
  TRect Rect;
};

// NewPos may be changed by the handler, which then moves the items itself
// (SetRect); OldPos is the previous mouse position.
using TOnMoveEvent = std::function<void(TObject* Sender, TPoint& NewPos, TPoint OldPos)>;
// Draws bitmap Index into Rec.Work, which holds the background under it;
// Work is then laid on the screen as it is.
using TOnPaintEvent = std::function<void(TObject* Sender, int Index, TBitmapRec& Rec)>;

class TKwDragCapture;
class TScreenCanvas;

// Drags up to ten bitmaps over the whole screen while the left mouse button
// is held. Each mouse move recomposes only the screen areas the bitmaps
// covered and now cover (merged into at most twenty), off the screen, and
// lays each area on the screen at once. Releasing the left button drops
// (Execute answers true); any other button, a double click or the wheel
// cancels. The items are given again for every drag.
class TKwDragBmp : public TComponent {
  TAV_PERSISTENT(TKwDragBmp)
 public:
  static constexpr int MaxItems = 10;
  static constexpr int MaxAreas = 2 * MaxItems;

  explicit TKwDragBmp(TComponent* AOwner);
  ~TKwDragBmp() override;

  // Appends the bitmap (not owned) at ScreenPos; an eleventh is ignored.
  void AddBitmap(TBitmap* Bitmap, TPoint ScreenPos);
  void Clear() { FCount = 0; }
  int Count() const { return FCount; }
  // No range check: Index is one of the items added.
  TRect GetRect(int Index) const { return FItems[Index].Rect; }
  void SetRect(int Index, const TRect& Rect) { FItems[Index].Rect = Rect; }
  // Runs the drag when there is an item and the left button is down now;
  // true when it ended by a drop. Without a drag the answer is false.
  bool Execute();
  bool Dragging() const { return FDragging; }

  // Merges the items' and the saved rectangles into the areas (exposed for
  // the layer's own checks of the merging).
  void BuildRects();
  int AreaCount() const { return FAreaCount; }
  TRect AreaRect(int Index) const { return FAreas[Index].Rect; }
  int ItemArea(int Index) const { return FItems[Index].Area; }
  // Layer use: sets the saved rectangles as a previous frame leaves them.
  void SetSavedRects(const std::vector<TRect>& Rects);

  TOnMoveEvent OnMove;
  TOnPaintEvent OnPaint;

 private:
  friend class TKwDragCapture;
  void DragStart();
  void DragProcess();
  void DragMove(TPoint Point);
  void DrawFrame(TPoint Point);
  void FreeAreaBuffers();
  void DragStop();
  void ClearSave();
  void WndProc(uint32_t Msg, TPoint ScreenPos);
  // Copies the screen under every area into its buffer and takes away the
  // images of the previous frame.
  void ReadAreas();
  void ShowAreas();

  bool FDragging = false;
  int FCount = 0;
  TKwDragArea FAreas[MaxAreas];
  int FAreaCount = 0;
  TKwDragItem FItems[MaxItems];
  TKwDragItem FSaved[MaxItems];
  int FSaveCount = 0;
  TBitmapRec FBitmaps[MaxItems];
  TKwDragCapture* FWnd = nullptr;
  std::unique_ptr<TComponentWatch> FOldCapture;
  TPoint FLastPos;
  bool FDropped = false;
  // The windows that show the areas on the screen, one per area.
  std::vector<std::unique_ptr<TScreenCanvas>> FScreen;
  bool FInFrame = false;
  bool FMovePending = false;
  TPoint FPendingPos;
};
