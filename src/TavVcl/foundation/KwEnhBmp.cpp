// The enhanced bitmap's core: the line table, the scan rectangles of the
// canvas clip region, the two-bitmap operations (weighted blend, average,
// stretched transfer) and the fade-in of a control. The inner loops are
// plain byte loops the compiler vectorises; they give the bytes the
// word-at-a-time forms of the blends give. The effects are in
// KwEnhBmpEffects.cpp.
#include "TavVcl/foundation/KwEnhBmp.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/gui/Controls.h"
#include "platform/gui/ScreenCopy.h"
#include "platform/rtl/Exceptions.h"

TAV_DEFINE_CLASS(TKwEnhBitmap, TBitmap, m) {}

TKwEnhBitmap::TKwEnhBitmap() { SetPixelFormat(pf24bit); }
TKwEnhBitmap::TKwEnhBitmap(int Width, int Height) : TKwEnhBitmap() { SetSize(Width, Height); }
TKwEnhBitmap::~TKwEnhBitmap() = default;

void TKwEnhBitmap::Assign(const TPersistent* Source) {
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  TBitmap::Assign(Source);
  if (PixelFormat() != pf24bit) SetPixelFormat(pf24bit);
  CalcBytesPerScanline();
}

void TKwEnhBitmap::LoadFromStream(TStream& Stream) {
  TBitmap::LoadFromStream(Stream);
  CalcBytesPerScanline();
}

void TKwEnhBitmap::SetSize(int Width, int Height) {
  if (Width == this->Width() && Height == this->Height()) return;
  TBitmap::SetSize(Width, Height);
  CalcBytesPerScanline();
}

void TKwEnhBitmap::CalcBytesPerScanline() {
  if (PixelFormat() != pf24bit) SetPixelFormat(pf24bit);
  const int w = Width(), h = Height();
  FBytesPerPixel = 3;
  FBytesPerLine = ((w * 24 + 31) & ~31) / 8;
  FLines.resize(h);
  for (int i = 0; i < h; ++i) FLines[i] = ScanLine(h - 1 - i);
}

void TKwEnhBitmap::Sync() {
  const int h = Height();
  // The platform hands out the pixels afresh after a change through the
  // base class (size, format, a shared image written to).
  if (PixelFormat() != pf24bit || static_cast<int>(FLines.size()) != h ||
      FBytesPerLine != ((Width() * 24 + 31) & ~31) / 8 || (h > 0 && FLines[0] != ScanLine(h - 1)) ||
      (h > 0 && FLines[h - 1] != ScanLine(0)))
    CalcBytesPerScanline();
}

TKwEnhBitmap& TKwEnhBitmap::ConvertToEnhBitmap(TBitmap& Bitmap, std::unique_ptr<TKwEnhBitmap>& Holder) {
  if (auto* e = dynamic_cast<TKwEnhBitmap*>(&Bitmap)) {
    e->Sync();
    return *e;
  }
  Holder = std::make_unique<TKwEnhBitmap>(Bitmap.Width(), Bitmap.Height());
  Holder->Canvas().Draw(0, 0, Bitmap);
  Holder->Sync();
  return *Holder;
}

bool TKwEnhBitmap::PrepareRects() {
  Sync();
  FScanRectCount = 0;
  const TRect whole = Rect(0, 0, Width(), Height());
  TRegion clip;
  std::vector<TRect> rects;
  if (!Canvas().GetClipRgn(clip)) rects.push_back(whole);
  else rects = clip.Intersect(TRegion(whole)).Rects();
  if (FScanRects.size() < rects.size()) FScanRects.resize(rects.size());
  for (const TRect& r : rects) FScanRects[FScanRectCount++] = {r.Left, r.Right, r.Top, r.Bottom};
  return true;
}

void TKwEnhBitmap::InvertClipRgn() {
  const TRegion whole(Rect(0, 0, Width(), Height()));
  TRegion clip;
  if (!Canvas().GetClipRgn(clip)) {
    Canvas().SelectClipRgn(&whole);
    return;
  }
  const TRegion rest = whole.Subtract(clip);
  Canvas().SelectClipRgn(&rest);
}

// ---- two-bitmap operations --------------------------------------------------

namespace {

// MulDiv(clamp(100 - amount, 0, 100), 255, 100), rounded half up.
int BlendWeight(int Amount) {
  const int x = std::clamp(100 - Amount, 0, 100);
  return (x * 255 + 50) / 100;
}

// b + ((a - b) * w) shifted right 8 bits, rounding down, kept to 8 bits.
// Blocks of 16 bytes through local copies (the destination may be a
// source), which the compiler turns into vector instructions, then the rest
// one byte at a time.
inline uint8_t BlendByte(uint8_t A, uint8_t B, int W) { return static_cast<uint8_t>(B + (((A - B) * W) >> 8)); }
void BlendBytes(uint8_t* Dest, const uint8_t* A, const uint8_t* B, int Count, int W) {
  int i = 0;
  for (; i + 16 <= Count; i += 16) {
    uint8_t a[16], b[16], r[16];
    std::memcpy(a, A + i, 16);
    std::memcpy(b, B + i, 16);
    for (int k = 0; k < 16; ++k) r[k] = BlendByte(a[k], b[k], W);
    std::memcpy(Dest + i, r, 16);
  }
  for (; i < Count; ++i) Dest[i] = BlendByte(A[i], B[i], W);
}

// Per 32-bit group, in blocks of four groups for the vector instructions.
void AverageBytes(uint8_t* Dest, const uint8_t* A, const uint8_t* B, int Count, uint32_t Mask) {
  auto group = [Mask](uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) >> 1) & Mask); };
  int i = 0;
  for (; i + 16 <= Count; i += 16) {
    uint32_t a[4], b[4], r[4];
    std::memcpy(a, A + i, 16);
    std::memcpy(b, B + i, 16);
    for (int k = 0; k < 4; ++k) r[k] = group(a[k], b[k]);
    std::memcpy(Dest + i, r, 16);
  }
  for (; i + 4 <= Count; i += 4) {
    uint32_t a, b;
    std::memcpy(&a, A + i, 4);
    std::memcpy(&b, B + i, 4);
    const uint32_t r = group(a, b);
    std::memcpy(Dest + i, &r, 4);
  }
  if (i < Count) {  // the last 1 to 3 bytes through a zero-padded group
    uint32_t a = 0, b = 0;
    std::memcpy(&a, A + i, Count - i);
    std::memcpy(&b, B + i, Count - i);
    const uint32_t r = group(a, b);
    std::memcpy(Dest + i, &r, Count - i);
  }
}

}  // namespace

template <class RowOp>
void TKwEnhBitmap::Blend(TBitmap& First, TBitmap& Second, RowOp&& Op) {
  std::unique_ptr<TKwEnhBitmap> h1, h2;
  TKwEnhBitmap& a = ConvertToEnhBitmap(First, h1);
  TKwEnhBitmap& b = ConvertToEnhBitmap(Second, h2);
  if (a.Width() != b.Width() || a.Height() != b.Height()) return;
  // Sized first, so that a new destination is filled whole and a clip
  // region is kept to the sources.
  SetSize(a.Width(), a.Height());
  if (!PrepareRects()) return;
  for (int r = 0; r < FScanRectCount; ++r) {
    const TKwScanRect& s = FScanRects[r];
    const int count = (s.X2 - s.X1) * 3;
    for (int y = s.Y1; y < s.Y2; ++y) Op(ScanStart(y, s.X1), a.ScanStart(y, s.X1), b.ScanStart(y, s.X1), count);
  }
}

void TKwEnhBitmap::AlphaBlend(TBitmap& First, TBitmap& Second, int Amount) {
  const int w = BlendWeight(Amount);
  Blend(First, Second, [w](uint8_t* d, const uint8_t* a, const uint8_t* b, int n) { BlendBytes(d, a, b, n, w); });
}

void TKwEnhBitmap::AlphaBlendOld(TBitmap& First, TBitmap& Second, int Amount) {
  const int w = BlendWeight(Amount);
  int table[511];
  for (int d = -255; d <= 255; ++d) table[d + 255] = (w * d) >> 8;
  Blend(First, Second, [&table](uint8_t* d, const uint8_t* a, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) d[i] = static_cast<uint8_t>(table[a[i] - b[i] + 255] + b[i]);
  });
}

void TKwEnhBitmap::AvgBlend(TBitmap& First, TBitmap& Second, uint32_t Mask) {
  Blend(First, Second,
        [Mask](uint8_t* d, const uint8_t* a, const uint8_t* b, int n) { AverageBytes(d, a, b, n, Mask); });
}

void TKwEnhBitmap::StretchTransfer(const TRect& Rect, TBitmap& Source) {
  std::unique_ptr<TKwEnhBitmap> holder;
  TKwEnhBitmap& src = ConvertToEnhBitmap(Source, holder);
  if (src.Width() == 0 || src.Height() == 0) throw EZeroDivide("Division par zéro");
  // The inverse of diag(Right / width, Bottom / height, 1) through its
  // adjoint, in 12-bit fixed point; a singular scale maps by the identity.
  const long double sx = static_cast<long double>(Rect.Right) / src.Width();
  const long double sy = static_cast<long double>(Rect.Bottom) / src.Height();
  const long double det = sx * sy;
  long double i00 = 1, i11 = 1;
  if (std::fabs(det) >= 1e-5L) {
    i00 = sy * (1 / det);
    i11 = sx * (1 / det);
  }
  const int64_t m00 = std::llround(i00 * 4096), m11 = std::llround(i11 * 4096);
  Sync();
  // Pixels outside this bitmap are not written.
  const int x1 = std::max(Rect.Left, 0), x2 = std::min(Rect.Right, Width());
  const int y1 = std::max(Rect.Top, 0), y2 = std::min(Rect.Bottom, Height());
  for (int y = y1; y < y2; ++y) {
    const int64_t srcRow = (m11 * y) >> 12;
    if (srcRow < 0 || srcRow >= src.Height()) continue;
    uint8_t* d = ScanStart(y, 0);
    const uint8_t* s = src.ScanStart(static_cast<int>(srcRow), 0);
    for (int x = x1; x < x2; ++x) {
      const int64_t srcCol = (m00 * x) >> 12;
      if (srcCol < 0 || srcCol >= src.Width()) continue;
      std::memcpy(d + x * 3, s + srcCol * 3, 3);
    }
  }
}

// ---- fade-in ----------------------------------------------------------------

void ShowAnimate(TWinControl* Control, TPoint ScreenPos) {
  if (!Control) return;
  const int w = Control->Width(), h = Control->Height();
  if (w <= 0 || h <= 0) return;
  TScreenCanvas screen;
  TKwEnhBitmap frame(w, h), under(w, h), image(w, h);
  CopyFromScreen(under, Bounds(ScreenPos.X, ScreenPos.Y, w, h));
  under.CalcBytesPerScanline();
  PaintControlTo(Control, image);
  image.CalcBytesPerScanline();
  for (int amount = 10; amount <= 100; amount += 10) {
    frame.AlphaBlend(under, image, amount);
    screen.Draw(ScreenPos, frame);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
