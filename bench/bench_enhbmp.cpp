// The enhanced bitmap's blends and effects on a 1,000 x 1,000 picture: one
// call per iteration over the whole bitmap (no clip region).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "BenchSize.h"
#include "TavVcl/foundation/KwEnhBmp.h"

namespace {

constexpr int kSide = 1000;

// A picture with every channel varying, so that no table entry is favoured.
void Pattern(TKwEnhBitmap& b, int seed) {
  for (int y = 0; y < b.Height(); ++y) {
    uint8_t* p = b.ScanStart(y, 0);
    for (int x = 0; x < b.Width(); ++x, p += 3) {
      p[0] = static_cast<uint8_t>(x + seed);
      p[1] = static_cast<uint8_t>(y * 3 + seed);
      p[2] = static_cast<uint8_t>((x ^ y) + seed);
    }
  }
}

void BM_Effect(benchmark::State& state, void (*effect)(TKwEnhBitmap&)) {
  TKwEnhBitmap b(kSide, kSide);
  Pattern(b, 0);
  for (auto _ : state) {
    effect(b);
    benchmark::DoNotOptimize(b.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

// The reference of the convolutions: the same five reads and one write per
// byte, in place, the border columns and rows clamped, with a shift for the
// division and no rounding care.
void BM_PlainConvolution(benchmark::State& state) {
  TKwEnhBitmap b(kSide, kSide);
  Pattern(b, 0);
  const int d = 2, w = b.Width(), h = b.Height();
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) {
      uint8_t* p = b.ScanStart(y, 0);
      const uint8_t* up = b.ScanStart(std::max(y - d, 0), 0);
      const uint8_t* down = b.ScanStart(std::min(y + d, h - 1), 0);
      for (int x = 0; x < w; ++x, p += 3) {
        const int left = std::max(x - d, 0) * 3, right = std::min(x + d, w - 1) * 3;
        for (int c = 0; c < 3; ++c)
          p[c] = static_cast<uint8_t>((up[left + c] + up[right + c] + down[left + c] + down[right + c]) >> 2);
      }
    }
    benchmark::DoNotOptimize(b.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_TwoBitmaps(benchmark::State& state, void (*op)(TKwEnhBitmap&, TKwEnhBitmap&, TKwEnhBitmap&)) {
  TKwEnhBitmap a(kSide, kSide), b(kSide, kSide), dest(kSide, kSide);
  Pattern(a, 0);
  Pattern(b, 77);
  for (auto _ : state) {
    op(dest, a, b);
    benchmark::DoNotOptimize(dest.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_StretchTransfer(benchmark::State& state) {
  TKwEnhBitmap src(kSide / 2, kSide / 2), dest(kSide, kSide);
  Pattern(src, 5);
  for (auto _ : state) {
    dest.StretchTransfer(Rect(0, 0, kSide, kSide), src);
    benchmark::DoNotOptimize(dest.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_BumpImage(benchmark::State& state) {
  TKwEnhBitmap b(kSide, kSide), bump(kSide, kSide), light(256, 256);
  Pattern(bump, 3);
  light.RenderLightmap(256);
  for (auto _ : state) {
    b.BumpImage(bump, light, kSide / 2, kSide / 2);
    benchmark::DoNotOptimize(b.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

BENCHMARK_CAPTURE(BM_TwoBitmaps, AlphaBlend,
                  +[](TKwEnhBitmap& d, TKwEnhBitmap& a, TKwEnhBitmap& b) { d.AlphaBlend(a, b, 40); });
BENCHMARK_CAPTURE(BM_TwoBitmaps, AlphaBlendOld,
                  +[](TKwEnhBitmap& d, TKwEnhBitmap& a, TKwEnhBitmap& b) { d.AlphaBlendOld(a, b, 40); });
BENCHMARK_CAPTURE(BM_TwoBitmaps, AvgBlend,
                  +[](TKwEnhBitmap& d, TKwEnhBitmap& a, TKwEnhBitmap& b) { d.AvgBlend(a, b, 0x7F7F7F7F); });
BENCHMARK(BM_StretchTransfer);
BENCHMARK_CAPTURE(BM_Effect, Contrast, +[](TKwEnhBitmap& b) { b.Contrast(30); });
BENCHMARK_CAPTURE(BM_Effect, Gamma, +[](TKwEnhBitmap& b) { b.Gamma(1.2, 0.9, 1.1); });
BENCHMARK_CAPTURE(BM_Effect, Saturation, +[](TKwEnhBitmap& b) { b.Saturation(128); });
BENCHMARK_CAPTURE(BM_Effect, GrayScale, +[](TKwEnhBitmap& b) { b.GrayScale(); });
BENCHMARK_CAPTURE(BM_Effect, Emboss, +[](TKwEnhBitmap& b) { b.Emboss(); });
BENCHMARK_CAPTURE(BM_Effect, RenderLightmap, +[](TKwEnhBitmap& b) { b.RenderLightmap(kSide); });
BENCHMARK(BM_BumpImage);
BENCHMARK_CAPTURE(BM_Effect, Sharp, +[](TKwEnhBitmap& b) { b.Sharp(); });
BENCHMARK_CAPTURE(BM_Effect, Soft, +[](TKwEnhBitmap& b) { b.Soft(); });
BENCHMARK(BM_PlainConvolution);
BENCHMARK_CAPTURE(BM_Effect, Blur, +[](TKwEnhBitmap& b) { b.Blur(2); });
BENCHMARK_CAPTURE(BM_Effect, SharpenMore, +[](TKwEnhBitmap& b) { b.SharpenMore(2); });

}  // namespace

TAV_BENCHMARK_MAIN()
