// The enhanced bitmap's single-bitmap effects: tone tables (addition,
// contrast, lightness, gamma), saturation, grey scale, emboss, the light
// map, bump mapping, the sharp and soft line filters and the five-point
// convolutions. Each works in place inside the scan rectangles of the canvas
// clip region and does nothing when PrepareRects refuses.
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "TavVcl/foundation/KwEnhBmp.h"

namespace {

uint8_t Clamp255(int v) { return static_cast<uint8_t>(std::clamp(v, 0, 255)); }

// Op(first pixel, first column, column after the last, row) for every
// row segment of the scan rectangles; nothing when PrepareRects refuses.
template <class SegmentOp>
void ForEachSegment(TKwEnhBitmap& b, SegmentOp&& Op) {
  if (!b.PrepareRects()) return;
  for (int k = 0; k < b.ScanRectCount(); ++k) {
    const TKwScanRect& s = b.ScanRects(k);
    if (s.X2 > s.X1)
      for (int y = s.Y1; y < s.Y2; ++y) Op(b.ScanStart(y, s.X1), s.X1, s.X2, y);
  }
}

// Op(pixel, column, row) for every pixel of the scan rectangles.
template <class PixelOp>
void ForEachPixel(TKwEnhBitmap& b, PixelOp&& Op) {
  ForEachSegment(b, [&Op](uint8_t* p, int x1, int x2, int y) {
    for (int x = x1; x < x2; ++x, p += 3) Op(p, x, y);
  });
}

}  // namespace

// ---- tone tables ------------------------------------------------------------

void BuildRamp(uint8_t* Table, uint8_t I1, uint8_t A1, uint8_t I2, uint8_t A2) {
  if (I2 == I1) return;
  int32_t a = A1 * 65536;
  const int32_t s = ((A2 - A1 + 1) * 65536) / (I2 - I1);
  for (int i = I1; i <= I2; ++i) {
    Table[i] = static_cast<uint8_t>(a >> 16);
    a += s;
  }
}

void BuildContrastTable(uint8_t* Table, int Amount) {
  Amount = std::clamp(Amount, -255, 255);
  if (Amount >= 0) {
    for (int i = 0; i < Amount; ++i) Table[i] = 0;
    BuildRamp(Table, static_cast<uint8_t>(Amount), 0, static_cast<uint8_t>(255 - Amount), 255);
    for (int i = 256 - Amount; i <= 255; ++i) Table[i] = 255;
  } else {
    BuildRamp(Table, 0, static_cast<uint8_t>(-Amount), 255, static_cast<uint8_t>(255 + Amount));
  }
}

void BuildAdditionTable(uint8_t* Table, int Amount) {
  Amount = std::clamp(Amount, -255, 255);
  for (int i = 0; i < 256; ++i) Table[i] = Clamp255(i + Amount);
}

bool BuildGammaTable(uint8_t* Table, double Gamma) {
  if (!(Gamma > 0)) return false;
  Table[0] = 0;
  for (int v = 1; v <= 255; ++v)
    Table[v] = Clamp255(static_cast<int>(std::nearbyint(std::exp(std::log(v / 255.0) * (1 / Gamma)) * 255)));
  return true;
}

void TKwEnhBitmap::ApplyTables(const uint8_t* Blue, const uint8_t* Green, const uint8_t* Red) {
  uint8_t b[256], g[256], r[256];
  std::memcpy(b, Blue, 256);
  std::memcpy(g, Green, 256);
  std::memcpy(r, Red, 256);
  ForEachPixel(*this, [&](uint8_t* p, int, int) {
    p[0] = b[p[0]];
    p[1] = g[p[1]];
    p[2] = r[p[2]];
  });
}

void TKwEnhBitmap::Addition(int Amount) {
  uint8_t t[256];
  BuildAdditionTable(t, std::clamp(Amount, -10, 10));
  ApplyTables(t, t, t);
}

void TKwEnhBitmap::Contrast(int Amount) {
  uint8_t t[256];
  BuildContrastTable(t, std::clamp(Amount, -100, 100));
  ApplyTables(t, t, t);
}

void TKwEnhBitmap::Lightness(int Amount) { Contrast(Amount); }

void TKwEnhBitmap::Gamma(double Red, double Green, double Blue) {
  uint8_t r[256], g[256], b[256];
  for (int i = 0; i < 256; ++i) r[i] = g[i] = b[i] = static_cast<uint8_t>(i);
  BuildGammaTable(r, Red);
  BuildGammaTable(g, Green);
  BuildGammaTable(b, Blue);
  ApplyTables(b, g, r);
}

// ---- colour -----------------------------------------------------------------

void TKwEnhBitmap::Saturation(int Amount) {
  uint16_t weight[256];
  int32_t grey[768];
  for (int c = 0; c < 256; ++c) {
    weight[c] = static_cast<uint16_t>(static_cast<uint32_t>((c + 1) * Amount) >> 8);
    grey[3 * c] = grey[3 * c + 1] = grey[3 * c + 2] = (c + 1) - weight[c];
  }
  ForEachPixel(*this, [&](uint8_t* p, int, int) {
    const int32_t g = grey[p[0] + p[1] + p[2]];
    for (int c = 0; c < 3; ++c) p[c] = Clamp255(weight[p[c]] + g);
  });
}

void TKwEnhBitmap::GrayScale() {
  uint8_t t[256];
  BuildRamp(t, 0, 0, 255, 85);
  ForEachPixel(*this, [&t](uint8_t* p, int, int) { p[0] = p[1] = p[2] = static_cast<uint8_t>(t[p[0]] + t[p[1]] + t[p[2]]); });
}

// ---- relief and light -------------------------------------------------------

void TKwEnhBitmap::Emboss() {
  ForEachSegment(*this, [](uint8_t* p, int x1, int x2, int) {
    for (int x = x1; x < x2 - 1; ++x, p += 3)
      for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(((255 - p[c]) + p[c + 3]) >> 1);
    p[0] = p[1] = p[2] = 127;
  });
}

void TKwEnhBitmap::RenderLightmap(int Size) {
  if (Size <= 0) return;
  const int half = static_cast<int>(static_cast<uint32_t>(Size) >> 1);
  const double scale = Size / ((256 / (Size / 2.0)) * 2);
  const uint32_t factor = static_cast<uint32_t>(std::nearbyint(65536 / scale));
  ForEachPixel(*this, [=](uint8_t* p, int x, int y) {
    const uint32_t d = static_cast<uint32_t>((y - half) * (y - half) + (x - half) * (x - half));
    const uint32_t v = std::min<uint32_t>((d * factor) >> 16, 255);
    p[0] = p[1] = p[2] = static_cast<uint8_t>(255 - v);
  });
}

void TKwEnhBitmap::BumpImage(TKwEnhBitmap& Bump, TKwEnhBitmap& Light, int LightX, int LightY) {
  Bump.Sync();
  Light.Sync();
  const int lw = Light.Width(), lh = Light.Height();
  const int hw = static_cast<int>(static_cast<uint32_t>(lw) >> 1), hh = static_cast<int>(static_cast<uint32_t>(lh) >> 1);
  ForEachPixel(*this, [&](uint8_t* p, int x, int y) {
    int dx = 0, dy = 0;
    // Where the bump bitmap has no pixel the light is not offset.
    if (y < Bump.Height() && x < Bump.Width()) {
      const uint8_t* b = Bump.ScanStart(y, x);
      dx = static_cast<int8_t>(b[0]);
      dy = static_cast<int8_t>(b[1]);
    }
    const int sx = dx + hw + x - LightX, sy = dy + hh + y - LightY;
    if (sx > 0 && sx < lw && sy > 0 && sy < lh) std::memcpy(p, Light.ScanStart(sy, sx), 3);
    else p[0] = p[1] = p[2] = 0;
  });
}

// ---- filters ----------------------------------------------------------------

namespace {

// The three-pixel rule along one segment, left to right in place: Rule(c,
// left, right) with the left neighbour already processed; the ends take the
// pixel itself for their missing neighbour. A one-pixel segment is left.
template <class Rule>
void FilterSegment(uint8_t* p, int n, Rule&& rule) {
  if (n < 2) return;
  for (int c = 0; c < 3; ++c) p[c] = rule(p[c], p[c], p[c + 3]);
  for (int i = 1; i < n - 1; ++i) {
    uint8_t* q = p + i * 3;
    for (int c = 0; c < 3; ++c) q[c] = rule(q[c], q[c - 3], q[c + 3]);
  }
  uint8_t* last = p + (n - 1) * 3;
  for (int c = 0; c < 3; ++c) last[c] = rule(last[c], last[c - 3], last[c]);
}

}  // namespace

void TKwEnhBitmap::Soft() {
  ForEachSegment(*this, [](uint8_t* p, int x1, int x2, int) {
    FilterSegment(p, x2 - x1, [](int, int left, int right) { return static_cast<uint8_t>((left + right) >> 1); });
  });
}

void TKwEnhBitmap::Sharp() {
  ForEachSegment(*this, [](uint8_t* p, int x1, int x2, int) {
    FilterSegment(p, x2 - x1, [](int c, int left, int right) { return Clamp255((4 * c - (left + right)) / 2); });
  });
}

namespace {

// One convolved channel byte; the quotient truncates toward zero as C does.
inline uint8_t ConvolvePoint(int Sum, int Divisor) { return Clamp255(Sum / Divisor); }

// The interior bytes [0, n) of one row whose up and down rows are other rows:
// each output byte reads only those rows and itself, so the bytes go sixteen
// at a time. With the weights' magnitudes summing to at most 128 every sum
// fits in 16 bits; a negative sum clamps to 0 as the integer quotient does,
// and (Sum + 0.5) * (1 / Divisor) in float truncates to Sum / Divisor for
// 0 <= Sum < 2^15 (the true value stays at least 0.5 / Divisor inside its
// integer interval, far beyond the float's error).
constexpr int kMaxFastWeights = 128;

void ConvolveInterior(uint8_t* p, const uint8_t* ul, const uint8_t* ur, const uint8_t* dl, const uint8_t* dr, int n,
                      int UpLeft, int UpRight, int DownLeft, int DownRight, int Centre, int Divisor) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i wc = _mm_set1_epi16(static_cast<int16_t>(Centre)), wul = _mm_set1_epi16(static_cast<int16_t>(UpLeft)),
                wur = _mm_set1_epi16(static_cast<int16_t>(UpRight)),
                wdl = _mm_set1_epi16(static_cast<int16_t>(DownLeft)),
                wdr = _mm_set1_epi16(static_cast<int16_t>(DownRight));
  const __m128 half = _mm_set1_ps(0.5f), inverse = _mm_set1_ps(1.0f / static_cast<float>(Divisor));
  auto load = [](const uint8_t* q) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(q)); };
  // Eight sums of 16 bits, clamped below at 0, divided.
  auto divide = [&](__m128i sum) {
    sum = _mm_max_epi16(sum, zero);
    const __m128 lo = _mm_cvtepi32_ps(_mm_unpacklo_epi16(sum, zero));
    const __m128 hi = _mm_cvtepi32_ps(_mm_unpackhi_epi16(sum, zero));
    return _mm_packs_epi32(_mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(lo, half), inverse)),
                           _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(hi, half), inverse)));
  };
  for (; i + 16 <= n; i += 16) {
    const __m128i c = load(p + i), a = load(ul + i), b = load(ur + i), d = load(dl + i), e = load(dr + i);
    auto sum = [&](auto unpack) {
      __m128i s = _mm_mullo_epi16(unpack(c, zero), wc);
      s = _mm_add_epi16(s, _mm_mullo_epi16(unpack(a, zero), wul));
      s = _mm_add_epi16(s, _mm_mullo_epi16(unpack(b, zero), wur));
      s = _mm_add_epi16(s, _mm_mullo_epi16(unpack(d, zero), wdl));
      return _mm_add_epi16(s, _mm_mullo_epi16(unpack(e, zero), wdr));
    };
    const __m128i lo = divide(sum([](__m128i x, __m128i z) { return _mm_unpacklo_epi8(x, z); }));
    const __m128i hi = divide(sum([](__m128i x, __m128i z) { return _mm_unpackhi_epi8(x, z); }));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), _mm_packus_epi16(lo, hi));
  }
#endif
  for (; i < n; ++i) {
    const int sum = p[i] * Centre + ul[i] * UpLeft + ur[i] * UpRight + dl[i] * DownLeft + dr[i] * DownRight;
    p[i] = ConvolvePoint(sum, Divisor);
  }
}

}  // namespace

void TKwEnhBitmap::SplitConvolve(int Distance, int UpLeft, int UpRight, int DownLeft, int DownRight, int Centre) {
  int divisor = UpLeft + UpRight + DownLeft + DownRight + Centre;
  if (divisor == 0) divisor = 1;
  const int w = Width(), h = Height();
  int64_t weights = 0;
  for (int64_t k : {UpLeft, UpRight, DownLeft, DownRight, Centre}) weights += k < 0 ? -k : k;
  const bool fast = Distance > 0 && weights <= kMaxFastWeights;
  // Sum / Divisor truncates as (-Sum) / (-Divisor): the row loop divides by a
  // positive divisor with the weights negated.
  const int sign = divisor < 0 ? -1 : 1;
  ForEachSegment(*this, [&](uint8_t* p, int x1, int x2, int y) {
    const int upRow = std::max(y - Distance, 0), downRow = std::min(y + Distance, h - 1);
    const uint8_t* up = ScanStart(upRow, 0);
    const uint8_t* down = ScanStart(downRow, 0);
    // Columns whose neighbours are not clamped, inside [x1, x2).
    int i1 = x2, i2 = x2;
    if (fast && upRow != y && downRow != y) {
      i1 = std::clamp(Distance, x1, x2);
      i2 = std::clamp(w - Distance, i1, x2);
    }
    auto generic = [&](int from, int to) {
      uint8_t* q = p + (from - x1) * 3;
      for (int x = from; x < to; ++x, q += 3) {
        const int left = std::max(x - Distance, 0) * 3, right = std::min(x + Distance, w - 1) * 3;
        for (int c = 0; c < 3; ++c) {
          const int sum = q[c] * Centre + up[left + c] * UpLeft + up[right + c] * UpRight + down[left + c] * DownLeft +
                          down[right + c] * DownRight;
          q[c] = ConvolvePoint(sum, divisor);
        }
      }
    };
    generic(x1, i1);
    if (i2 > i1) {
      const int at = i1 * 3, d = Distance * 3;
      ConvolveInterior(p + (i1 - x1) * 3, up + at - d, up + at + d, down + at - d, down + at + d, (i2 - i1) * 3,
                       sign * UpLeft, sign * UpRight, sign * DownLeft, sign * DownRight, sign * Centre, sign * divisor);
    }
    generic(i2, x2);
  });
}
