// Basic graphic types of the control layer: colours, points, rectangles,
// cursors, the font and the canvas a control paints on.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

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
// System colours: resolved by ColorToRGB.
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000F);
inline constexpr TColor clWindow = static_cast<TColor>(0xFF000005);
inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);
inline constexpr TColor clBtnText = static_cast<TColor>(0xFF000012);
inline constexpr TColor clHighlight = static_cast<TColor>(0xFF00000D);
inline constexpr TColor clHighlightText = static_cast<TColor>(0xFF00000E);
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
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crCross = -3;
inline constexpr TCursor crIBeam = -4;
inline constexpr TCursor crSizeWE = -9;
inline constexpr TCursor crHSplit = -14;
inline constexpr TCursor crVSplit = -15;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crHandPoint = -21;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = uint8_t;  // bit (1 << TFontStyle)

// A font description; OnChange fires on every change.
class TFont : public TPersistent {
  TAV_PERSISTENT(TFont)
 public:
  TFont() = default;
  const std::string& Name() const { return FName; }
  void SetName(const std::string& value);
  int Size() const { return FSize; }
  void SetSize(int value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles value);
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
};

struct TCanvasPainter;

// Drawing surface of a control while it paints. The layer binds it to the
// painter of the current paint; outside a paint drawing does nothing.
class TCanvas : public TObject {
 public:
  TCanvas();
  ~TCanvas() override;
  TFont& Font() { return FFont; }
  TColor BrushColor() const { return FBrushColor; }
  void SetBrushColor(TColor value) { FBrushColor = value; }
  // True while bound to a paint.
  bool Painting() const;
  void FillRect(const TRect& r);
  void TextOut(int x, int y, const std::string& text);
  int TextWidth(const std::string& text) const;
  int TextHeight(const std::string& text) const;

  // Layer use: the painter the canvas draws with (nullptr to unbind).
  void BindPainter(TCanvasPainter* painter) { FPainter = painter; }
  TCanvasPainter* Painter() const { return FPainter; }

 private:
  TFont FFont;
  TColor FBrushColor = clWhite;
  TCanvasPainter* FPainter = nullptr;
};
