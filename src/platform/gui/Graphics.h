// Basic graphic types of the control layer: colours, points, rectangles,
// cursors, the font and the canvas a control paints on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/Components.h"
#include "platform/rtl/Types.h"  // TPoint

// Colours are 0x00BBGGRR; negative values below 0 name system colours.
using TColor = int32_t;
inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clGreen = 0x008000;
inline constexpr TColor clBlue = 0xFF0000;
inline constexpr TColor clSilver = 0xC0C0C0;
inline constexpr TColor clGray = 0x808080;
inline constexpr TColor clMaroon = 0x000080;
inline constexpr TColor clOlive = 0x008080;
inline constexpr TColor clNavy = 0x800000;
inline constexpr TColor clPurple = 0x800080;
inline constexpr TColor clTeal = 0x808000;
inline constexpr TColor clLime = 0x00FF00;
inline constexpr TColor clYellow = 0x00FFFF;
inline constexpr TColor clFuchsia = 0xFF00FF;
inline constexpr TColor clAqua = 0xFFFF00;
// System colours (0xFF0000nn, nn the system colour index): resolved by
// ColorToRGB.
inline constexpr TColor SystemColor(int index) { return static_cast<TColor>(0xFF000000u | static_cast<uint32_t>(index)); }
inline constexpr TColor clScrollBar = SystemColor(0);
inline constexpr TColor clBackground = SystemColor(1);
inline constexpr TColor clActiveCaption = SystemColor(2);
inline constexpr TColor clInactiveCaption = SystemColor(3);
inline constexpr TColor clMenu = SystemColor(4);
inline constexpr TColor clWindow = SystemColor(5);
inline constexpr TColor clWindowFrame = SystemColor(6);
inline constexpr TColor clMenuText = SystemColor(7);
inline constexpr TColor clWindowText = SystemColor(8);
inline constexpr TColor clCaptionText = SystemColor(9);
inline constexpr TColor clActiveBorder = SystemColor(10);
inline constexpr TColor clInactiveBorder = SystemColor(11);
inline constexpr TColor clAppWorkSpace = SystemColor(12);
inline constexpr TColor clHighlight = SystemColor(13);
inline constexpr TColor clHighlightText = SystemColor(14);
inline constexpr TColor clBtnFace = SystemColor(15);
inline constexpr TColor clBtnShadow = SystemColor(16);
inline constexpr TColor clGrayText = SystemColor(17);
inline constexpr TColor clBtnText = SystemColor(18);
inline constexpr TColor clInactiveCaptionText = SystemColor(19);
inline constexpr TColor clBtnHighlight = SystemColor(20);
inline constexpr TColor cl3DDkShadow = SystemColor(21);
inline constexpr TColor cl3DLight = SystemColor(22);
inline constexpr TColor clInfoText = SystemColor(23);
inline constexpr TColor clInfoBk = SystemColor(24);
inline constexpr TColor clHotLight = SystemColor(26);
inline constexpr TColor clGradientActiveCaption = SystemColor(27);
inline constexpr TColor clGradientInactiveCaption = SystemColor(28);
inline constexpr TColor clMenuHighlight = SystemColor(29);
inline constexpr TColor clMenuBar = SystemColor(30);
inline constexpr TColor RGB(int r, int g, int b) { return (r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16); }
inline constexpr int GetRValue(TColor c) { return c & 0xFF; }
inline constexpr int GetGValue(TColor c) { return (c >> 8) & 0xFF; }
inline constexpr int GetBValue(TColor c) { return (c >> 16) & 0xFF; }
// The colour a 24-bit surface shows for color (every colour: no palette).
TColor GetNearestColor(TColor color);
// The colour as 0x00BBGGRR, system colours resolved.
TColor ColorToRGB(TColor color);

struct TRect {
  int Left = 0;
  int Top = 0;
  int Right = 0;
  int Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool Contains(TPoint p) const { return p.X >= Left && p.X < Right && p.Y >= Top && p.Y < Bottom; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}
inline TPoint Point(int x, int y) {
  return {x, y};
}

// Mouse cursors.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crNone = -1;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeNESW = -6;
inline constexpr TCursor crSizeNS = -7;
inline constexpr TCursor crSizeNWSE = -8;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crUpArrow = -10;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crDrag = -12;
inline constexpr TCursor crNoDrop = -13;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crMultiDrag = -16;
inline constexpr TCursor crSQLWait = -17;
inline constexpr TCursor crNo = -18;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHelp = -20;
inline constexpr TCursor crHandPoint = -21;
inline constexpr TCursor crSizeAll = -22;

// Colour and cursor texts: the name of the table (ColorIdents,
// CursorIdents) when the value has one, else the number ("$" and eight
// hexadecimal digits for a colour). The reverse takes a name (case
// ignored) or a number, decimal or "$" hexadecimal, and raises
// EConvertError "'X' is not a valid colour" ("cursor") for anything else.
std::string ColorToString(TColor color);
TColor StringToColor(std::string_view text);
std::string CursorToString(TCursor cursor);
TCursor StringToCursor(std::string_view text);

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t;  // bit (1 << TFontStyle)
enum TFontPitch { fpDefault, fpVariable, fpFixed };

// The resolution descriptions are designed at.
inline constexpr int ScreenPixelsPerInch = 96;
// The screen's logical resolution (the desktop's font resolution, Xft.dpi
// on X11, in the window system's logical pixels); 96 without a display.
int ScreenLogicalDpi();

// A font description; OnChange fires on every change. Size is in points;
// Height is the character height in pixels, negative (Height = -Size *
// PixelsPerInch / 72), PixelsPerInch being the screen's logical resolution
// unless set (a printer's).
class TFont : public TPersistent {
  TAV_PERSISTENT(TFont)
 public:
  TFont() = default;
  const std::string& Name() const { return FName; }
  void SetName(const std::string& value);
  int Size() const { return FSize; }
  void SetSize(int value);
  int Height() const;
  void SetHeight(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch value);
  int PixelsPerInch() const { return FPixelsPerInch > 0 ? FPixelsPerInch : ScreenLogicalDpi(); }
  // 0: the screen's.
  void SetPixelsPerInch(int value) { FPixelsPerInch = value > 0 ? value : 0; }
  void Assign(const TPersistent* source) override;
  bool SameAs(const TFont& other) const;

  TNotifyEvent OnChange;

 protected:
  virtual void Changed();

 private:
  std::string FName = "Sans Serif";
  int FSize = 8;
  TColor FColor = clWindowText;
  TFontStyles FStyle = 0;
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = 0;
};

// The installed face that stands for a face name: sans-serif UI faces,
// monospace and terminal faces map onto the installed families; symbol
// faces keep their name (the canvas draws their glyphs itself).
std::string SubstituteFontName(const std::string& name);
// True for the symbol faces whose glyphs the canvas draws.
bool IsSymbolFont(const std::string& name);

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode { pmCopy, pmXor, pmNot, pmMerge, pmMask };

struct TBrush {
  TColor Color = clWhite;
  TBrushStyle Style = bsSolid;
};

struct TPen {
  TColor Color = clBlack;
  int Width = 1;
  TPenStyle Style = psSolid;
  TPenMode Mode = pmCopy;
};

// A set of pixels made of rectangles (a clip or window region). Copies are
// independent.
struct TRegionData;
class TRegion {
public:
  TRegion();
  explicit TRegion(const TRect& r);
  TRegion(const TRegion& other);
  TRegion& operator=(const TRegion& other);
  ~TRegion();
  // A rectangle with rounded corners (ellipse of w x h at each corner).
  static TRegion RoundRect(const TRect& r, int w, int h);
  bool IsEmpty() const;
  TRect BoundsRect() const;
  // The region as disjoint rectangles, top to bottom, left to right.
  std::vector<TRect> Rects() const;
  bool Contains(TPoint p) const;
  TRegion Union(const TRegion& other) const;
  TRegion Intersect(const TRegion& other) const;
  TRegion Subtract(const TRegion& other) const;
  TRegion Xor(const TRegion& other) const;
  TRegion Translated(int dx, int dy) const;
  bool operator==(const TRegion& other) const;

  // Layer use.
  TRegionData& Data() const { return *FData; }

private:
  std::unique_ptr<TRegionData> FData;
};

// CombineRgn modes and results.
enum { RGN_AND = 1, RGN_OR = 2, RGN_XOR = 3, RGN_DIFF = 4, RGN_COPY = 5 };
enum { RGN_ERROR = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };
// dest = a <mode> b; answers the kind of the result.
int CombineRgn(TRegion& dest, const TRegion& a, const TRegion& b, int mode);

// DrawText flags.
enum : uint32_t {
  DT_TOP = 0x0, DT_LEFT = 0x0, DT_CENTER = 0x1, DT_RIGHT = 0x2, DT_VCENTER = 0x4, DT_BOTTOM = 0x8,
  DT_WORDBREAK = 0x10, DT_SINGLELINE = 0x20, DT_EXPANDTABS = 0x40, DT_NOCLIP = 0x100,
  DT_CALCRECT = 0x400, DT_NOPREFIX = 0x800, DT_END_ELLIPSIS = 0x8000, DT_RTLREADING = 0x20000,
  DT_HIDEPREFIX = 0x100000, DT_PREFIXONLY = 0x200000
};
// DrawEdge edges and borders.
enum : uint32_t {
  BDR_RAISEDOUTER = 0x1, BDR_SUNKENOUTER = 0x2, BDR_RAISEDINNER = 0x4, BDR_SUNKENINNER = 0x8,
  EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER, EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER,
  EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER, EDGE_BUMP = BDR_RAISEDOUTER | BDR_SUNKENINNER,
  BF_LEFT = 0x1, BF_TOP = 0x2, BF_RIGHT = 0x4, BF_BOTTOM = 0x8, BF_RECT = 0xF, BF_MIDDLE = 0x800,
  BF_ADJUST = 0x2000
};
// Text alignment of TextOut (SetTextAlign).
enum : uint32_t { TA_TOP = 0, TA_LEFT = 0, TA_RIGHT = 2, TA_CENTER = 6, TA_BOTTOM = 8, TA_BASELINE = 24 };

class TBitmap;
class TGraphic;
struct TCanvasPainter;
struct TCanvasImpl;

// A drawing surface: the painter of a control while it paints, or a bitmap
// (TBitmap::Canvas). Outside a paint a control's canvas draws nothing.
// Co-ordinates are logical: device = logical + the origin (MoveWindowOrg).
// The clip region is held in device co-ordinates and intersects the surface's
// own clip.
class TCanvas : public TObject {
 public:
  TCanvas();
  ~TCanvas() override;
  TFont& Font() { return FFont; }
  void SetFont(const TFont& f) { FFont.Assign(&f); }
  TBrush& Brush() { return FBrush; }
  TPen& Pen() { return FPen; }
  TColor BrushColor() const { return FBrush.Color; }
  void SetBrushColor(TColor value) { FBrush.Color = value; }
  // Background colour of opaque text (SetBkColor); answers the previous one.
  TColor SetBkColor(TColor value);
  TColor BkColor() const { return FBkColor; }
  // TA_ flags of TextOut; answers the previous ones.
  uint32_t SetTextAlign(uint32_t flags);
  // Extra pixels after each character of TextOut; answers the previous value.
  int SetTextCharacterExtra(int extra);
  // True while the canvas can draw.
  bool Painting() const;
  void Lock() {}
  void Unlock() {}

  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;
  TPoint TextExtent(const std::string& text) const;
  // Text at (x, y), its top-left corner (or per SetTextAlign), background
  // filled with the brush unless the brush is bsClear.
  void TextOut(int x, int y, const std::string& text);
  // TextOut clipped to r.
  void TextRect(const TRect& r, int x, int y, const std::string& text);
  // Text formatted in r by DT_ flags; answers the text's height. With
  // DT_CALCRECT nothing is drawn and r becomes the text's bounds.
  int DrawText(const std::string& text, TRect& r, uint32_t flags);
  // The rectangle filled with BkColor, then text at (x, y) clipped to r
  // (ExtTextOut with ETO_OPAQUE | ETO_CLIPPED).
  void ExtTextOutOpaque(int x, int y, const TRect& r, const std::string& text);

  void FillRect(const TRect& r);
  void FrameRect(const TRect& r);
  void Rectangle(const TRect& r);
  void Rectangle(int x1, int y1, int x2, int y2) { Rectangle(TRect{x1, y1, x2, y2}); }
  void RoundRect(const TRect& r, int cx, int cy);
  void Ellipse(const TRect& r);
  void MoveTo(int x, int y) { FPenPos = {x, y}; }
  void LineTo(int x, int y);
  TPoint PenPos() const { return FPenPos; }
  // Lines through the points with the pen (the last point not drawn, like
  // LineTo).
  void Polyline(const std::vector<TPoint>& points);
  // A closed, filled polygon (brush inside, pen outline).
  void Polygon(const std::vector<TPoint>& points);
  void DrawFocusRect(const TRect& r);
  // A 3-D edge (EDGE_ / BDR_ kinds, BF_ sides); BF_ADJUST shrinks r to the
  // inside.
  void DrawEdge(TRect& r, uint32_t edge, uint32_t flags);
  // The diagonal grip of a sizeable corner in r.
  void DrawSizeGrip(const TRect& r);

  TColor Pixel(int x, int y) const;
  void SetPixel(int x, int y, TColor color);

  // Pictures.
  void Draw(int x, int y, const TGraphic& graphic);
  void StretchDraw(const TRect& r, const TGraphic& graphic);
  // Copies source's sourceRect into dest, stretched (nearest pixel).
  void CopyRect(const TRect& dest, TCanvas& source, const TRect& sourceRect);
  // Block copies (SRCCOPY): BitBlt and StretchBlt (nearest pixel).
  void BitBlt(int x, int y, int w, int h, TCanvas& source, int sx, int sy);
  void StretchBlt(int x, int y, int w, int h, TCanvas& source, int sx, int sy, int sw, int sh);

  // Clipping (GetClipRgn/SelectClipRgn/ExcludeClipRect/IntersectClipRect).
  // True and region set (device co-ordinates) when a clip region is selected.
  bool GetClipRgn(TRegion& region) const;
  // nullptr removes the clip region.
  void SelectClipRgn(const TRegion* region);
  void ExcludeClipRect(const TRect& r);
  void IntersectClipRect(const TRect& r);
  // The rectangle drawing can reach, logical co-ordinates.
  TRect ClipRect() const;
  // The device state (origin, clip, pen, brush, font, colours): SaveDC
  // answers a level that RestoreDC goes back to (-1: the last).
  int SaveDC();
  bool RestoreDC(int level);
  // Moves the origin: logical (0, 0) lands at device (x, y).
  TPoint SetViewportOrg(int x, int y);
  TPoint MoveViewportOrg(int dx, int dy);
  TPoint ViewportOrg() const { return FOrigin; }

  // Layer use: the painter the canvas draws with (nullptr to unbind).
  // Binding starts a fresh device state (no clip, origin 0, nothing saved).
  void BindPainter(TCanvasPainter* painter);
  TCanvasPainter* Painter() const { return FPainter; }
  // Layer use: a canvas drawing on a bitmap.
  void BindBitmap(TBitmap* bitmap) { FBitmap = bitmap; }
  TBitmap* Bitmap() const { return FBitmap; }
  TCanvasImpl& Impl() const { return *FImpl; }

 private:
  TFont FFont;
  TBrush FBrush;
  TPen FPen;
  TColor FBkColor = clWhite;
  uint32_t FTextAlign = TA_TOP;
  int FCharExtra = 0;
  TPoint FPenPos;
  TPoint FOrigin;
  TCanvasPainter* FPainter = nullptr;
  TBitmap* FBitmap = nullptr;
  std::unique_ptr<TCanvasImpl> FImpl;
};

// The drawing as text: the "&" accelerator removed ("&&" stays one "&"),
// and the index in the result of the character to underline (-1 when none).
std::string StripAccelerator(const std::string& text, int& underline);

// ---- pictures ---------------------------------------------------------------

class TStream;

// A picture of some file format.
class TGraphic : public TPersistent {
  TAV_PERSISTENT(TGraphic)
public:
  TGraphic();
  ~TGraphic() override;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual bool Empty() const { return Width() == 0 || Height() == 0; }
  bool Transparent() const { return FTransparent; }
  virtual void SetTransparent(bool value) { FTransparent = value; }
  // Reads a file of the class's format (BMP, PNG and JPEG are all read by
  // every class); raises EInvalidGraphic on bad data.
  virtual void LoadFromStream(TStream& stream) = 0;
  virtual void SaveToStream(TStream& stream) const = 0;
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName) const;
  // Draws into r of the canvas, stretched.
  virtual void DrawOn(TCanvas& canvas, const TRect& r) const = 0;
  TNotifyEvent OnChange;

protected:
  virtual void Changed();
  bool FTransparent = false;
};

TAV_DECLARE_EXCEPTION(EInvalidGraphic, Exception)

enum TPixelFormat { pfDevice, pf24bit, pf32bit };
enum TTransparentMode { tmAuto, tmFixed };
struct TBitmapImpl;

// A picture held as pixels (pf24bit: 3 bytes a pixel, B G R; others: 4
// bytes B G R x), with a canvas drawing on it.
class TBitmap : public TGraphic {
  TAV_PERSISTENT(TBitmap)
public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;
  int Width() const override;
  int Height() const override;
  void SetWidth(int w) { SetSize(w, Height()); }
  void SetHeight(int h) { SetSize(Width(), h); }
  // New pixels are white; the old picture is kept in the top-left corner.
  void SetSize(int w, int h);
  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat value);
  TCanvas& Canvas();
  // tmAuto: the bottom-left pixel; tmFixed: the colour set.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor value);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode value) { FTransparentMode = value; }
  // Direct pixel memory of row y (see the class comment for the layout).
  uint8_t* ScanLine(int y);
  // Loads BMP, PNG or JPEG (an empty stream empties the bitmap); saves BMP.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  // Saves by the file's extension: .png, .jpg/.jpeg, else BMP.
  void SaveToFileAs(const std::string& fileName) const;
  void Assign(const TPersistent* source) override;
  void DrawOn(TCanvas& canvas, const TRect& r) const override;
  // Layer use.
  TBitmapImpl& Impl() const { return *FImpl; }

private:
  std::unique_ptr<TBitmapImpl> FImpl;
  std::unique_ptr<TCanvas> FCanvas;
  TPixelFormat FPixelFormat = pfDevice;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
};

// PNG and JPEG pictures: a bitmap whose stream form is PNG or JPEG.
class TPngImage : public TBitmap {
  TAV_PERSISTENT(TPngImage)
public:
  TPngImage() = default;
  void SaveToStream(TStream& stream) const override;
};
class TJPEGImage : public TBitmap {
  TAV_PERSISTENT(TJPEGImage)
public:
  TJPEGImage() = default;
  void SaveToStream(TStream& stream) const override;
};

// Holds a graphic of any class; LoadFromFile picks the class from the
// file's content.
class TPicture : public TPersistent {
  TAV_PERSISTENT(TPicture)
public:
  TPicture();
  ~TPicture() override;
  TGraphic* Graphic() const { return FGraphic.get(); }
  // Takes a copy of value (nullptr clears).
  void SetGraphic(const TGraphic* value);
  // The graphic as a bitmap (converted when it is of another class).
  TBitmap& Bitmap();
  int Width() const { return FGraphic ? FGraphic->Width() : 0; }
  int Height() const { return FGraphic ? FGraphic->Height() : 0; }
  void LoadFromFile(const std::string& fileName);
  void LoadFromStream(TStream& stream);
  void SaveToFile(const std::string& fileName) const;
  void Assign(const TPersistent* source) override;
  TNotifyEvent OnChange;

private:
  std::unique_ptr<TGraphic> FGraphic;
};

// The system's predefined bitmaps: scroll arrows (normal, pressed "D",
// inactive "I") and the combo box arrow, drawn by the layer in the button
// colours at the scroll bar's size.
enum : int {
  OBM_LFARROWI = 32734, OBM_RGARROWI = 32735, OBM_DNARROWI = 32736, OBM_UPARROWI = 32737, OBM_COMBO = 32738,
  OBM_LFARROWD = 32740, OBM_RGARROWD = 32741, OBM_DNARROWD = 32742, OBM_UPARROWD = 32743,
  OBM_LFARROW = 32750, OBM_RGARROW = 32751, OBM_DNARROW = 32752, OBM_UPARROW = 32753
};
// Draws bitmap Id into Bitmap; false (Bitmap unchanged) for an unknown id.
bool LoadSystemBitmap(int Id, TBitmap& Bitmap);

// The class name a picture stream's content belongs to ("TBitmap",
// "TPngImage", "TJPEGImage"); empty when unknown.
std::string GraphicClassOfData(std::string_view data);
// A new graphic of a class name above; nullptr when unknown.
std::unique_ptr<TGraphic> NewGraphicOfClass(const std::string& className);
