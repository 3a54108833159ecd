// The enhanced bitmap's blends and effects on a 1,000 x 1,000 picture: one
// call per iteration over the whole bitmap (no clip region).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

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

// The picture's bytes hashed (FNV-1a).
uint64_t Digest(TKwEnhBitmap& b) {
  uint64_t h = 1469598103934665603ull;
  for (int y = 0; y < b.Height(); ++y) {
    const uint8_t* p = b.ScanStart(y, 0);
    for (int i = 0; i < b.Width() * 3; ++i) h = (h ^ p[i]) * 1099511628211ull;
  }
  return h;
}

// What each case's first call gives on the patterns (TAV_BENCH_DIGESTS=1
// prints them).
// AlphaBlendOld gives what AlphaBlend gives, PlainConvolution what Blur gives.
const std::map<std::string, uint64_t> kDigests = {
    {"AlphaBlend", 0x8ee990b6b3ba7393ull},
    {"AlphaBlendOld", 0x8ee990b6b3ba7393ull},
    {"AvgBlend", 0xb82030d459fd3133ull},
    {"Blur", 0x945cecd559dd58b4ull},
    {"BumpImage", 0x1676f804c8e6bcb3ull},
    {"Contrast", 0xcd2ee63ce50235c3ull},
    {"Emboss", 0x04f02f821136db1bull},
    {"Gamma", 0xe020526cf618e6afull},
    {"GrayScale", 0x947bccd4bd777a2dull},
    {"PlainConvolution", 0x945cecd559dd58b4ull},
    {"RenderLightmap", 0x40cf67067398065eull},
    {"Saturation", 0xee6b1382848a50e7ull},
    {"Sharp", 0xfc469cd7a5303281ull},
    {"SharpenMore", 0x7b6a845062a1a03dull},
    {"Soft", 0xf30c857c6b57c5d5ull},
    {"StretchTransfer", 0x95a9393c05650423ull},
};

void CheckDigest(const std::string& name, TKwEnhBitmap& b) {
  const uint64_t d = Digest(b);
  if (std::getenv("TAV_BENCH_DIGESTS")) std::printf("    {\"%s\", 0x%016llxull},\n", name.c_str(), (unsigned long long)d);
  const auto it = kDigests.find(name);
  bench::Check(it != kDigests.end() && it->second == d, name + " gives its reference picture",
               "digest " + std::to_string(d));
}

void BM_Effect(benchmark::State& state, const char* name, void (*effect)(TKwEnhBitmap&)) {
  TKwEnhBitmap b(kSide, kSide);
  Pattern(b, 0);
  effect(b);
  CheckDigest(name, b);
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
  bool first = true;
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
    if (first) {
      state.PauseTiming();
      CheckDigest("PlainConvolution", b);
      state.ResumeTiming();
      first = false;
    }
    benchmark::DoNotOptimize(b.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_TwoBitmaps(benchmark::State& state, const char* name, void (*op)(TKwEnhBitmap&, TKwEnhBitmap&, TKwEnhBitmap&)) {
  TKwEnhBitmap a(kSide, kSide), b(kSide, kSide), dest(kSide, kSide);
  Pattern(a, 0);
  Pattern(b, 77);
  op(dest, a, b);
  CheckDigest(name, dest);
  for (auto _ : state) {
    op(dest, a, b);
    benchmark::DoNotOptimize(dest.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

void BM_StretchTransfer(benchmark::State& state) {
  TKwEnhBitmap src(kSide / 2, kSide / 2), dest(kSide, kSide);
  Pattern(src, 5);
  dest.StretchTransfer(Rect(0, 0, kSide, kSide), src);
  CheckDigest("StretchTransfer", dest);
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
  b.BumpImage(bump, light, kSide / 2, kSide / 2);
  CheckDigest("BumpImage", b);
  for (auto _ : state) {
    b.BumpImage(bump, light, kSide / 2, kSide / 2);
    benchmark::DoNotOptimize(b.ScanStart(0, 0)[0]);
  }
  state.SetItemsProcessed(state.iterations() * kSide * kSide);
}

BENCHMARK_CAPTURE(BM_TwoBitmaps, AlphaBlend, "AlphaBlend",
                  +[](TKwEnhBitmap& d, TKwEnhBitmap& a, TKwEnhBitmap& b) { d.AlphaBlend(a, b, 40); });
BENCHMARK_CAPTURE(BM_TwoBitmaps, AlphaBlendOld, "AlphaBlendOld",
                  +[](TKwEnhBitmap& d, TKwEnhBitmap& a, TKwEnhBitmap& b) { d.AlphaBlendOld(a, b, 40); });
BENCHMARK_CAPTURE(BM_TwoBitmaps, AvgBlend, "AvgBlend",
                  +[](TKwEnhBitmap& d, TKwEnhBitmap& a, TKwEnhBitmap& b) { d.AvgBlend(a, b, 0x7F7F7F7F); });
BENCHMARK(BM_StretchTransfer);
BENCHMARK_CAPTURE(BM_Effect, Contrast, "Contrast", +[](TKwEnhBitmap& b) { b.Contrast(30); });
BENCHMARK_CAPTURE(BM_Effect, Gamma, "Gamma", +[](TKwEnhBitmap& b) { b.Gamma(1.2, 0.9, 1.1); });
BENCHMARK_CAPTURE(BM_Effect, Saturation, "Saturation", +[](TKwEnhBitmap& b) { b.Saturation(128); });
BENCHMARK_CAPTURE(BM_Effect, GrayScale, "GrayScale", +[](TKwEnhBitmap& b) { b.GrayScale(); });
BENCHMARK_CAPTURE(BM_Effect, Emboss, "Emboss", +[](TKwEnhBitmap& b) { b.Emboss(); });
BENCHMARK_CAPTURE(BM_Effect, RenderLightmap, "RenderLightmap", +[](TKwEnhBitmap& b) { b.RenderLightmap(kSide); });
BENCHMARK(BM_BumpImage);
BENCHMARK_CAPTURE(BM_Effect, Sharp, "Sharp", +[](TKwEnhBitmap& b) { b.Sharp(); });
BENCHMARK_CAPTURE(BM_Effect, Soft, "Soft", +[](TKwEnhBitmap& b) { b.Soft(); });
BENCHMARK(BM_PlainConvolution);
BENCHMARK_CAPTURE(BM_Effect, Blur, "Blur", +[](TKwEnhBitmap& b) { b.Blur(2); });
BENCHMARK_CAPTURE(BM_Effect, SharpenMore, "SharpenMore", +[](TKwEnhBitmap& b) { b.SharpenMore(2); });

}  // namespace

TAV_BENCHMARK_MAIN()
