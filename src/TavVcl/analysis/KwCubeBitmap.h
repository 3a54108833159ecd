// The pivot grid's working bitmap and frames: TEnhBitmap, an enhanced
// bitmap that tints, lightens, darkens or cross-fades one rectangle of its
// pixels in place (strengths in 128ths, integer arithmetic on the bytes),
// and Draw3DFrame, the one- or more-pixel 3-D frame by frame part that
// gives header cells their merged look.
#pragma once

#include "TavVcl/analysis/KwCube.h"
#include "TavVcl/foundation/KwEnhBmp.h"

class TEnhBitmap : public TKwEnhBitmap {
 public:
  TEnhBitmap() = default;
  TEnhBitmap(int Width, int Height) : TKwEnhBitmap(Width, Height) {}

  // SetColoration(40, clBtnFace, R).
  void ShadeRect(const TRect& R);
  // Each byte c of R: (c * (128 - L) + colour * L) shr 7, L = Percent in 128ths.
  void SetColoration(int Percent, TColor Color, const TRect& R);
  // Towards white for Percent > 0, towards black below 0.
  void SetLuminosity(int Percent, const TRect& R);
  // R takes a blend of the same rectangle of Bmp1 (0 %) and Bmp2 (100 %);
  // the three bitmaps have the same size.
  void Fading(TEnhBitmap& Bmp1, TEnhBitmap& Bmp2, const TRect& R, int Percent);
  // Applies the prepared effect to the effect rectangle, cut to the bitmap
  // and to the canvas's clip box when one is set.
  void Execute(TEffect Effect);

  // MulDiv(Percent, 128, 100) rounded to the nearest.
  static int ToLevel(int Percent);

 private:
  int FLevel = 0;
  int FComplement = 0;
  int FProducts[3] = {0, 0, 0};  // blue, green, red times Level
  TRect FEffectRect{};
  TEnhBitmap* FSource1 = nullptr;
  TEnhBitmap* FSource2 = nullptr;
};

// Count nested frames, one pixel apart, inside R: FirstColor on the left
// and top edges the part has, SecondColor on its right and bottom edges.
void Draw3DFrame(TCanvas& Canvas, const TRect& R, TColor FirstColor, TColor SecondColor, int Count, TFramePart Part);
