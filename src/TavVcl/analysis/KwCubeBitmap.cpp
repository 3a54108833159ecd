// TEnhBitmap's three effects over the pixel rows and the frame drawer.
#include "TavVcl/analysis/KwCubeBitmap.h"

#include <algorithm>
#include <cstdlib>

int TEnhBitmap::ToLevel(int Percent) {
  const int n = Percent * 128;
  return n >= 0 ? (n + 50) / 100 : -((-n + 50) / 100);
}

void TEnhBitmap::ShadeRect(const TRect& R) { SetColoration(40, clBtnFace, R); }

void TEnhBitmap::SetColoration(int Percent, TColor Color, const TRect& R) {
  FLevel = ToLevel(Percent);
  FComplement = 128 - FLevel;
  const uint32_t rgb = uint32_t(ColorToRGB(Color));
  FProducts[0] = int((rgb >> 16) & 0xFF) * FLevel;
  FProducts[1] = int((rgb >> 8) & 0xFF) * FLevel;
  FProducts[2] = int(rgb & 0xFF) * FLevel;
  FEffectRect = R;
  Execute(beColoration);
}

void TEnhBitmap::SetLuminosity(int Percent, const TRect& R) {
  FLevel = ToLevel(Percent);
  FComplement = FLevel < 0 ? FLevel + 128 : FLevel;
  FEffectRect = R;
  Execute(beLuminosity);
}

void TEnhBitmap::Fading(TEnhBitmap& Bmp1, TEnhBitmap& Bmp2, const TRect& R, int Percent) {
  FLevel = ToLevel(Percent);
  FSource1 = &Bmp1;
  FSource2 = &Bmp2;
  FEffectRect = R;
  Execute(beFading);
  FSource1 = FSource2 = nullptr;
}

void TEnhBitmap::Execute(TEffect Effect) {
  if (Effect == beNone || Width() <= 0 || Height() <= 0) return;
  CalcBytesPerScanline();
  TRect r = FEffectRect;
  r.Left = std::max(r.Left, 0);
  r.Top = std::max(r.Top, 0);
  r.Right = std::min(r.Right, Width());
  r.Bottom = std::min(r.Bottom, Height());
  TRegion clip;
  if (Canvas().GetClipRgn(clip) && !clip.IsEmpty()) {
    const TRect b = clip.BoundsRect();
    r.Left = std::max(r.Left, b.Left);
    r.Top = std::max(r.Top, b.Top);
    r.Right = std::min(r.Right, b.Right);
    r.Bottom = std::min(r.Bottom, b.Bottom);
  }
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  if (Effect == beFading) {
    if (!FSource1 || !FSource2 || FSource1->Width() < r.Right || FSource2->Width() < r.Right ||
        FSource1->Height() < r.Bottom || FSource2->Height() < r.Bottom)
      return;
    FSource1->CalcBytesPerScanline();
    FSource2->CalcBytesPerScanline();
  }
  const int n = (r.Right - r.Left) * 3;
  const int level = FLevel, comp = FComplement;
  for (int y = r.Top; y < r.Bottom; ++y) {
    uint8_t* p = ScanStart(y, r.Left);
    switch (Effect) {
      case beColoration:
        for (int i = 0; i < n; ++i) p[i] = uint8_t((p[i] * comp + FProducts[i % 3]) >> 7);
        break;
      case beLuminosity:
        if (level >= 0)
          for (int i = 0; i < n; ++i) p[i] = uint8_t(p[i] + (((255 - p[i]) * level) >> 7));
        else
          for (int i = 0; i < n; ++i) p[i] = uint8_t((p[i] * comp) >> 7);
        break;
      case beFading: {
        const uint8_t* a = FSource1->ScanStart(y, r.Left);
        const uint8_t* b = FSource2->ScanStart(y, r.Left);
        for (int i = 0; i < n; ++i) {
          if (level <= 0) p[i] = a[i];
          else if (level >= 128) p[i] = b[i];
          else if (b[i] >= a[i]) p[i] = uint8_t(a[i] + (((b[i] - a[i]) * level) >> 7));
          else p[i] = uint8_t(a[i] - (((a[i] - b[i]) * level) >> 7));
        }
        break;
      }
      default: break;
    }
  }
}

namespace {

// Pixels (x1, y) to (x2, y) or (x, y1) to (x, y2), both ends included.
void HLine(TCanvas& C, int X1, int X2, int Y) {
  if (X1 <= X2) C.Polyline({{X1, Y}, {X2 + 1, Y}});
}
void VLine(TCanvas& C, int X, int Y1, int Y2) {
  if (Y1 <= Y2) C.Polyline({{X, Y1}, {X, Y2 + 1}});
}

}  // namespace

void Draw3DFrame(TCanvas& Canvas, const TRect& R, TColor FirstColor, TColor SecondColor, int Count, TFramePart Part) {
  const TColor oldColor = Canvas.Pen().Color;
  const int oldWidth = Canvas.Pen().Width;
  Canvas.Pen().Width = 1;
  const bool left = Part != fpTopBottom && Part != fpRight;
  const bool top = Part == fpBound || Part == fpTop || Part == fpLeft || Part == fpRight || Part == fpTopBottom;
  const bool right = Part != fpTopBottom && Part != fpLeft;
  const bool bottom = Part == fpBound || Part == fpBottom || Part == fpLeft || Part == fpRight || Part == fpTopBottom;
  // The edges lie on the outermost pixels inside R; the first colour keeps
  // the two corners it shares with the second, so the runs meet.
  int l = R.Left, t = R.Top, r = R.Right - 1, b = R.Bottom - 1;
  for (int k = 0; k < Count && l <= r && t <= b; ++k, ++l, ++t, --r, --b) {
    Canvas.Pen().Color = FirstColor;
    if (left) VLine(Canvas, l, t, b);
    if (top) HLine(Canvas, l, r, t);
    Canvas.Pen().Color = SecondColor;
    if (right) VLine(Canvas, r, t + (top ? 1 : 0), b);
    if (bottom) HLine(Canvas, l + (left ? 1 : 0), r, b);
  }
  Canvas.Pen().Color = oldColor;
  Canvas.Pen().Width = oldWidth;
}
