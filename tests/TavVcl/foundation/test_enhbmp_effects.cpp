// The enhanced bitmap's effects on in-memory bitmaps: tone tables at their
// bounds, colour, relief, light and the filters at the borders, each kept
// to the clip rectangles.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "EnhBitmapPixels.h"
#include "TavVcl/foundation/KwEnhBmp.h"

namespace {

using enhbmptest::At;
using enhbmptest::Bgr;
using enhbmptest::Fill;
using enhbmptest::Put;
// One pixel of value v run through the effect.
Bgr Through(Bgr v, const std::function<void(TKwEnhBitmap&)>& effect) {
  TKwEnhBitmap b(1, 1);
  Put(b, 0, 0, v);
  effect(b);
  return At(b, 0, 0);
}

TEST(EnhBitmapEffects, RampsAndToneTables) {
  uint8_t t[256];
  BuildRamp(t, 0, 0, 255, 85);
  EXPECT_EQ(t[3], 1);
  EXPECT_EQ(t[128], 43);
  EXPECT_EQ(t[255], 85);
  BuildRamp(t, 0, 0, 255, 255);
  for (int i = 0; i < 256; ++i) ASSERT_EQ(t[i], i);
  t[7] = 99;
  BuildRamp(t, 7, 0, 7, 255);  // one index: nothing written
  EXPECT_EQ(t[7], 99);

  BuildContrastTable(t, -100);
  EXPECT_EQ(t[0], 100);
  EXPECT_EQ(t[255], 155);
  BuildContrastTable(t, 100);
  EXPECT_EQ(t[99], 0);
  EXPECT_EQ(t[100], 0);
  EXPECT_EQ(t[155], 255);
  EXPECT_EQ(t[156], 255);
}

TEST(EnhBitmapEffects, ToneEffectsAtTheirBounds) {
  struct Case {
    const char* name;
    std::function<void(TKwEnhBitmap&)> effect;
    Bgr in, out;
  };
  const Case cases[] = {
      {"Contrast 0", [](TKwEnhBitmap& b) { b.Contrast(0); }, {3, 128, 250}, {3, 128, 250}},
      {"Lightness 0", [](TKwEnhBitmap& b) { b.Lightness(0); }, {3, 128, 250}, {3, 128, 250}},
      {"Contrast 200 as 100", [](TKwEnhBitmap& b) { b.Contrast(200); }, {99, 156, 20}, {0, 255, 0}},
      {"Contrast -100", [](TKwEnhBitmap& b) { b.Contrast(-100); }, {0, 255, 0}, {100, 155, 100}},
      {"Addition 50 as 10", [](TKwEnhBitmap& b) { b.Addition(50); }, {250, 3, 245}, {255, 13, 255}},
      {"Addition -50 as -10", [](TKwEnhBitmap& b) { b.Addition(-50); }, {5, 10, 200}, {0, 0, 190}},
      {"Gamma 1", [](TKwEnhBitmap& b) { b.Gamma(1, 1, 1); }, {1, 128, 254}, {1, 128, 254}},
      {"Gamma red 2", [](TKwEnhBitmap& b) { b.Gamma(2, 1, 1); }, {128, 128, 128}, {128, 128, 181}},
      {"Gamma 0 leaves", [](TKwEnhBitmap& b) { b.Gamma(0, -1, 1); }, {10, 20, 30}, {10, 20, 30}},
      {"GrayScale red", [](TKwEnhBitmap& b) { b.GrayScale(); }, {0, 0, 255}, {85, 85, 85}},
      {"GrayScale white", [](TKwEnhBitmap& b) { b.GrayScale(); }, {255, 255, 255}, {255, 255, 255}},
      {"Saturation 0", [](TKwEnhBitmap& b) { b.Saturation(0); }, {0, 0, 255}, {86, 86, 86}},
      {"Saturation 256", [](TKwEnhBitmap& b) { b.Saturation(256); }, {0, 100, 255}, {1, 101, 255}},
      {"Saturation 512", [](TKwEnhBitmap& b) { b.Saturation(512); }, {50, 100, 150}, {1, 101, 201}},
  };
  for (const Case& c : cases) EXPECT_EQ(Through(c.in, c.effect), c.out) << c.name;
}

TEST(EnhBitmapEffects, EmbossAndLineFiltersAlongARow) {
  TKwEnhBitmap flat(4, 2);
  Fill(flat, {40, 90, 200});
  flat.Emboss();
  for (int x = 0; x < 4; ++x) EXPECT_EQ(At(flat, 1, x), (Bgr{127, 127, 127})) << x;

  // 10 20 40 80 on every channel: the left neighbour read is already
  // processed, the right one not; the ends use the pixel itself.
  auto row = [] {
    auto b = std::make_unique<TKwEnhBitmap>(4, 1);
    const int v[] = {10, 20, 40, 80};
    for (int x = 0; x < 4; ++x) Put(*b, 0, x, {v[x], v[x], v[x]});
    return b;
  };
  auto soft = row();
  soft->Soft();
  // (10+20)/2=15, (15+40)/2=27, (27+80)/2=53, (80+53)/2=66
  EXPECT_EQ(At(*soft, 0, 0)[0], 15);
  EXPECT_EQ(At(*soft, 0, 1)[0], 27);
  EXPECT_EQ(At(*soft, 0, 2)[0], 53);
  EXPECT_EQ(At(*soft, 0, 3)[0], 66);
  auto sharp = row();
  sharp->Sharp();
  // (40-30)/2=5, (80-(5+40))/2=17, (160-(17+80))/2=31, (320-(80+31))/2=104
  EXPECT_EQ(At(*sharp, 0, 0)[1], 5);
  EXPECT_EQ(At(*sharp, 0, 1)[1], 17);
  EXPECT_EQ(At(*sharp, 0, 2)[1], 31);
  EXPECT_EQ(At(*sharp, 0, 3)[1], 104);
  // Sharp clamps at both ends.
  TKwEnhBitmap edge(3, 1);
  Put(edge, 0, 0, {0, 0, 0});
  Put(edge, 0, 1, {255, 255, 255});
  Put(edge, 0, 2, {0, 0, 0});
  edge.Sharp();
  EXPECT_EQ(At(edge, 0, 0)[0], 0);
  EXPECT_EQ(At(edge, 0, 1)[0], 255);
  // A one-pixel segment is left as it is.
  EXPECT_EQ(Through({9, 99, 199}, [](TKwEnhBitmap& b) { b.Soft(); }), (Bgr{9, 99, 199}));
}

TEST(EnhBitmapEffects, BlurOfOneWhitePixelIsNotSymmetric) {
  TKwEnhBitmap b(5, 5);
  Fill(b, {0, 0, 0});
  Put(b, 2, 2, {255, 255, 255});
  b.Blur(1);
  EXPECT_EQ(At(b, 1, 1)[0], 63);
  EXPECT_EQ(At(b, 1, 3)[0], 63);
  EXPECT_EQ(At(b, 2, 2)[0], 31);
  EXPECT_EQ(At(b, 2, 0)[0], 15);
  EXPECT_EQ(At(b, 2, 4)[0], 15);
  EXPECT_EQ(At(b, 3, 1)[0], 11);
  EXPECT_EQ(At(b, 3, 3)[0], 11);
}

TEST(EnhBitmapEffects, ConvolutionsAtTheBorders) {
  // All weights 0: a zero sum divided by 1, black everywhere.
  TKwEnhBitmap b(3, 3);
  Fill(b, {200, 100, 50});
  b.SplitConvolve(1, 0, 0, 0, 0, 0);
  EXPECT_EQ(At(b, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(At(b, 2, 2), (Bgr{0, 0, 0}));
  // A flat picture stays flat under every kernel whose weights sum to a
  // divisor, the corners clamped to the picture at the borders, even with a
  // distance far beyond it.
  for (auto kernel : {&TKwEnhBitmap::Blur, &TKwEnhBitmap::BlurEdges, &TKwEnhBitmap::Sharpen,
                      &TKwEnhBitmap::SharpenMore, &TKwEnhBitmap::EmbossEdges}) {
    TKwEnhBitmap f(4, 3);
    Fill(f, {30, 60, 90});
    (f.*kernel)(10);
    EXPECT_EQ(At(f, 0, 0), (Bgr{30, 60, 90}));
    EXPECT_EQ(At(f, 2, 3), (Bgr{30, 60, 90}));
  }
  // BleedEdges: corners 8 less a centre of 4 over a divisor of 4.
  TKwEnhBitmap bleed(2, 2);
  Fill(bleed, {10, 100, 200});
  bleed.BleedEdges(1);
  EXPECT_EQ(At(bleed, 0, 0), (Bgr{10, 100, 200}));
}

// The convolution pixel by pixel, in place, as the scan rectangles give the
// pixels: what the row loops must reproduce byte for byte.
void ConvolveByPixel(TKwEnhBitmap& b, int d, int ul, int ur, int dl, int dr, int centre) {
  int divisor = ul + ur + dl + dr + centre;
  if (divisor == 0) divisor = 1;
  if (!b.PrepareRects()) return;
  const int w = b.Width(), h = b.Height();
  for (int k = 0; k < b.ScanRectCount(); ++k) {
    const TKwScanRect s = b.ScanRects(k);
    for (int y = s.Y1; y < s.Y2; ++y)
      for (int x = s.X1; x < s.X2; ++x) {
        uint8_t* p = b.ScanStart(y, x);
        const uint8_t* up = b.ScanStart(std::max(y - d, 0), 0);
        const uint8_t* down = b.ScanStart(std::min(y + d, h - 1), 0);
        const int left = std::max(x - d, 0) * 3, right = std::min(x + d, w - 1) * 3;
        for (int c = 0; c < 3; ++c) {
          const int sum = p[c] * centre + up[left + c] * ul + up[right + c] * ur + down[left + c] * dl +
                          down[right + c] * dr;
          p[c] = static_cast<uint8_t>(std::clamp(sum / divisor, 0, 255));
        }
      }
  }
}

TEST(EnhBitmapEffects, ConvolutionsGiveThePixelByPixelResult) {
  // Kernels with positive, negative and zero divisors, distances from 0 to
  // beyond the picture, whole pictures and clipped ones.
  const std::array<int, 5> kernels[] = {{1, 1, 1, 1, 0},   {5, 5, 5, 5, -35}, {1, 1, 1, 1, -10}, {2, 2, 2, 2, -4},
                                        {4, 4, -4, -4, 10}, {3, 0, 1, 7, 2},  {0, 0, 0, 0, 0}};
  uint32_t seed = 12345;
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 16; };
  for (const auto& k : kernels)
    for (int d : {0, 1, 2, 5, 40})
      for (bool clipped : {false, true}) {
        TKwEnhBitmap a(37, 23), b(37, 23);
        for (int y = 0; y < 23; ++y)
          for (int x = 0; x < 37; ++x) {
            const Bgr v{static_cast<int>(next() & 255), static_cast<int>(next() & 255), static_cast<int>(next() & 255)};
            Put(a, y, x, v);
            Put(b, y, x, v);
          }
        TRegion clip = TRegion(Rect(3, 2, 20, 9)).Union(TRegion(Rect(0, 12, 37, 23)));
        if (clipped) {
          a.Canvas().SelectClipRgn(&clip);
          b.Canvas().SelectClipRgn(&clip);
        }
        a.SplitConvolve(d, k[0], k[1], k[2], k[3], k[4]);
        ConvolveByPixel(b, d, k[0], k[1], k[2], k[3], k[4]);
        for (int y = 0; y < 23; ++y)
          for (int x = 0; x < 37; ++x)
            ASSERT_EQ(At(a, y, x), At(b, y, x)) << "kernel " << k[0] << "," << k[4] << " d " << d << " at " << x << "," << y;
      }
}

TEST(EnhBitmapEffects, LightmapAndBumpMapping) {
  TKwEnhBitmap light(100, 100);
  light.RenderLightmap(100);
  EXPECT_EQ(At(light, 50, 50), (Bgr{255, 255, 255}));
  EXPECT_EQ(At(light, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(At(light, 99, 99), (Bgr{0, 0, 0}));
  EXPECT_GT(At(light, 50, 30)[0], At(light, 50, 10)[0]);

  // A flat bump (offsets 0) with the light centred on the picture copies
  // the light's centre region; offsets move the lookup.
  TKwEnhBitmap light3(4, 4), bump(2, 2), out(2, 2);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) Put(light3, y, x, {y * 10 + x, 0, 0});
  Fill(bump, {0, 0, 0});
  Put(bump, 1, 1, {0xFF, 0xFF, 0});  // dx = dy = -1
  out.BumpImage(bump, light3, 0, 0);
  // sx = dx + 2 + x, sy = dy + 2 + y
  EXPECT_EQ(At(out, 0, 0)[0], 22);
  EXPECT_EQ(At(out, 0, 1)[0], 23);
  EXPECT_EQ(At(out, 1, 1)[0], 22);
  // Column 0 and row 0 of the light are never used: black.
  out.BumpImage(bump, light3, 2, 2);
  EXPECT_EQ(At(out, 0, 0), (Bgr{0, 0, 0}));
  EXPECT_EQ(At(out, 1, 0)[0], 0);
  EXPECT_EQ(At(out, 0, 1), (Bgr{0, 0, 0}));
}

TEST(EnhBitmapEffects, EveryEffectKeepsToTheClipRectangles) {
  const std::function<void(TKwEnhBitmap&)> effects[] = {
      [](TKwEnhBitmap& b) { b.Contrast(50); },        [](TKwEnhBitmap& b) { b.Addition(10); },
      [](TKwEnhBitmap& b) { b.Gamma(2, 2, 2); },       [](TKwEnhBitmap& b) { b.Saturation(0); },
      [](TKwEnhBitmap& b) { b.GrayScale(); },          [](TKwEnhBitmap& b) { b.Emboss(); },
      [](TKwEnhBitmap& b) { b.RenderLightmap(6); },    [](TKwEnhBitmap& b) { b.Sharp(); },
      [](TKwEnhBitmap& b) { b.Soft(); },               [](TKwEnhBitmap& b) { b.Blur(1); },
      [](TKwEnhBitmap& b) { b.SplitConvolve(1, 0, 0, 0, 0, 0); },
  };
  int index = 0;
  for (const auto& effect : effects) {
    TKwEnhBitmap b(8, 6);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) Put(b, y, x, {x * 20 + 5, y * 30 + 7, 90});
    TRegion clip = TRegion(Rect(1, 1, 3, 3)).Union(TRegion(Rect(5, 3, 8, 5)));
    b.Canvas().SelectClipRgn(&clip);
    effect(b);
    bool changedInside = false;
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inside = (x >= 1 && x < 3 && y >= 1 && y < 3) || (x >= 5 && y >= 3 && y < 5);
        const Bgr was{x * 20 + 5, y * 30 + 7, 90};
        if (inside) changedInside |= At(b, y, x) != was;
        else EXPECT_EQ(At(b, y, x), was) << "effect " << index << " at " << x << "," << y;
      }
    EXPECT_TRUE(changedInside) << "effect " << index;
    ++index;
  }
}

}  // namespace
