// Pixels of the enhanced-bitmap tests as blue, green, red: one read or
// written at a row and column, or the whole bitmap filled.
#pragma once

#include <array>
#include <cstdint>

#include "TavVcl/foundation/KwEnhBmp.h"

namespace enhbmptest {

using Bgr = std::array<int, 3>;

inline Bgr At(TKwEnhBitmap& b, int row, int col) {
  const uint8_t* p = b.ScanStart(row, col);
  return {p[0], p[1], p[2]};
}

inline void Put(TKwEnhBitmap& b, int row, int col, Bgr v) {
  uint8_t* p = b.ScanStart(row, col);
  for (int c = 0; c < 3; ++c) p[c] = static_cast<uint8_t>(v[c]);
}

inline void Fill(TKwEnhBitmap& b, Bgr v) {
  b.PrepareRects();
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) Put(b, y, x, v);
}

}  // namespace enhbmptest
