// The enhanced bitmap's core on in-memory bitmaps: line table, scan
// rectangles from the clip region, blends, average, stretched transfer.
#include <gtest/gtest.h>

#include <array>

#include "EnhBitmapPixels.h"
#include "TavVcl/foundation/KwEnhBmp.h"
#include "TestDb.h"
#include "platform/rtl/Exceptions.h"

namespace {

using enhbmptest::At;
using enhbmptest::Bgr;
using enhbmptest::Fill;

TEST(EnhBitmap, LineTableIsBottomUpWithPaddedLines) {
  TKwEnhBitmap one(1, 1);
  EXPECT_EQ(one.BytesPerLine(), 4);
  EXPECT_EQ(one.BytesPerPixel(), 3);
  EXPECT_EQ(one.PixelFormat(), pf24bit);

  TKwEnhBitmap b(5, 3);
  EXPECT_EQ(b.BytesPerLine(), 16);
  // Row 0 (the top) is the last entry of the line table.
  EXPECT_EQ(b.ScanStart(0, 0), b.Lines(2));
  EXPECT_EQ(b.ScanStart(2, 1), b.Lines(0) + 3);
  // Written through the table, read back through the canvas.
  uint8_t* p = b.ScanStart(0, 0);
  p[0] = 0x30, p[1] = 0x20, p[2] = 0x10;
  EXPECT_EQ(b.Canvas().Pixel(0, 0), RGB(0x10, 0x20, 0x30));

  uint8_t* line = b.Lines(0);
  b.SetSize(5, 3);
  EXPECT_EQ(b.Lines(0), line);
  b.SetWidth(9);
  EXPECT_EQ(b.BytesPerLine(), 28);
  b.Assign(nullptr);
  EXPECT_EQ(b.Width(), 0);
  EXPECT_EQ(b.Height(), 0);
}

TEST(EnhBitmap, ConvertsPlainBitmapsAndKeepsTwentyFourBits) {
  TBitmap plain(3, 2);
  plain.SetPixelFormat(pf32bit);
  plain.Canvas().SetPixel(2, 1, clRed);
  std::unique_ptr<TKwEnhBitmap> holder;
  TKwEnhBitmap& e = TKwEnhBitmap::ConvertToEnhBitmap(plain, holder);
  ASSERT_TRUE(holder);
  EXPECT_EQ(At(e, 1, 2), (Bgr{0, 0, 255}));

  TKwEnhBitmap copy;
  copy.Assign(&plain);
  EXPECT_EQ(copy.PixelFormat(), pf24bit);
  EXPECT_EQ(At(copy, 1, 2), (Bgr{0, 0, 255}));
  std::unique_ptr<TKwEnhBitmap> none;
  EXPECT_EQ(&TKwEnhBitmap::ConvertToEnhBitmap(copy, none), &copy);
  EXPECT_FALSE(none);

  // A picture read from a file: its lines reach the new pixels.
  tavtest::TempDir dir;
  TBitmap wide(7, 4);
  wide.Canvas().SetPixel(6, 3, clBlue);
  wide.SaveToFileAs(dir.File("wide.png"));
  copy.LoadFromFile(dir.File("wide.png"));
  EXPECT_EQ(copy.PixelFormat(), pf24bit);
  EXPECT_EQ(copy.BytesPerLine(), 24);
  EXPECT_EQ(At(copy, 3, 6), (Bgr{255, 0, 0}));
  // The destination of a blend may be one of its sources.
  Fill(copy, {10, 20, 30});
  TKwEnhBitmap white(7, 4);
  Fill(white, {250, 250, 250});
  copy.AlphaBlend(copy, white, 50);
  EXPECT_EQ(At(copy, 2, 5), (Bgr{130, 135, 140}));
}

TEST(EnhBitmap, ScanRectsFollowTheClipRegion) {
  TKwEnhBitmap b(10, 8);
  ASSERT_TRUE(b.PrepareRects());
  ASSERT_EQ(b.ScanRectCount(), 1);
  EXPECT_EQ(b.ScanRects(0), (TKwScanRect{0, 10, 0, 8}));

  // Two rectangles, the second running past the bitmap: kept inside it.
  TRegion clip = TRegion(Rect(1, 1, 3, 2)).Union(TRegion(Rect(6, 5, 14, 12)));
  b.Canvas().SelectClipRgn(&clip);
  ASSERT_TRUE(b.PrepareRects());
  ASSERT_EQ(b.ScanRectCount(), 2);
  EXPECT_EQ(b.ScanRects(0), (TKwScanRect{1, 3, 1, 2}));
  EXPECT_EQ(b.ScanRects(1), (TKwScanRect{6, 10, 5, 8}));

  // The complement within the bitmap, and back.
  b.InvertClipRgn();
  ASSERT_TRUE(b.PrepareRects());
  int area = 0;
  for (int i = 0; i < b.ScanRectCount(); ++i) {
    const TKwScanRect& r = b.ScanRects(i);
    area += (r.X2 - r.X1) * (r.Y2 - r.Y1);
  }
  EXPECT_EQ(area, 80 - 2 - 12);
  b.Canvas().SelectClipRgn(nullptr);
  b.InvertClipRgn();
  ASSERT_TRUE(b.PrepareRects());
  EXPECT_EQ(b.ScanRects(0), (TKwScanRect{0, 10, 0, 8}));
}

TEST(EnhBitmap, AlphaBlendWeightsAndBothForms) {
  // 9 pixels a row: a block of 16 bytes and 11 single ones.
  TKwEnhBitmap first(9, 2), second(9, 2);
  Fill(first, {200, 100, 0});
  Fill(second, {0, 100, 255});
  // weight w: amount 0 -> 255, 50 -> 128, 100 -> 0, 10 -> 230; out of range
  // like the bounds. byte = b + ((a - b) * w) >> 8, rounding down.
  struct Case {
    int amount;
    Bgr expected;
  };
  const Case cases[] = {
      {0, {199, 100, 0}},   {50, {100, 100, 127}}, {100, {0, 100, 255}},
      {10, {179, 100, 25}}, {-20, {199, 100, 0}},  {130, {0, 100, 255}},
  };
  for (const Case& c : cases) {
    TKwEnhBitmap dest, old;
    dest.AlphaBlend(first, second, c.amount);
    old.AlphaBlendOld(first, second, c.amount);
    ASSERT_EQ(dest.Width(), 9) << c.amount;
    for (int x : {0, 5, 8}) {
      EXPECT_EQ(At(dest, 1, x), c.expected) << c.amount << " at " << x;
      EXPECT_EQ(At(old, 0, x), c.expected) << c.amount << " at " << x;
    }
  }
  // A plain bitmap as source is converted for the call.
  TBitmap plain(9, 2);
  plain.Canvas().Brush().Color = RGB(255, 100, 0);
  plain.Canvas().FillRect(Rect(0, 0, 9, 2));
  TKwEnhBitmap dest;
  dest.AlphaBlend(plain, second, 50);
  EXPECT_EQ(At(dest, 0, 1), (Bgr{0, 100, 255}));
}

TEST(EnhBitmap, BlendsOfDifferentSizesChangeNothing) {
  TKwEnhBitmap first(3, 2), second(3, 3), dest(4, 4);
  Fill(dest, {7, 8, 9});
  dest.AlphaBlend(first, second, 50);
  dest.AvgBlend(first, second, 0x7F7F7F7F);
  EXPECT_EQ(dest.Width(), 4);
  EXPECT_EQ(At(dest, 3, 3), (Bgr{7, 8, 9}));
}

TEST(EnhBitmap, BlendsStayInsideTheClipRectangles) {
  TKwEnhBitmap first(6, 6), second(6, 6), dest(6, 6);
  Fill(first, {0, 0, 0});
  Fill(second, {255, 255, 255});
  Fill(dest, {9, 9, 9});
  TRegion clip = TRegion(Rect(0, 0, 2, 2)).Union(TRegion(Rect(4, 3, 6, 6)));
  dest.Canvas().SelectClipRgn(&clip);
  dest.AlphaBlend(first, second, 100);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool inside = (x < 2 && y < 2) || (x >= 4 && y >= 3);
      EXPECT_EQ(At(dest, y, x)[1], inside ? 255 : 9) << x << "," << y;
    }
}

TEST(EnhBitmap, AverageByWordsWithTheMask) {
  // 7 pixels: 21 bytes, a block of four words, a word and a tail of 1.
  TKwEnhBitmap a(7, 1), b(7, 1), d;
  Fill(a, {255, 1, 200});
  Fill(b, {0, 2, 100});
  d.AvgBlend(a, b, 0x7F7F7F7F);
  for (int x = 0; x < 7; ++x) EXPECT_EQ(At(d, 0, x), (Bgr{127, 1, 150})) << x;
  // Without the mask, the bit shifted down from the next byte stays.
  d.AvgBlend(a, b, 0xFFFFFFFF);
  EXPECT_EQ(At(d, 0, 0)[0], 127 + 128);
}

TEST(EnhBitmap, StretchTransferScalesAndWritesOnlyTheRectangle) {
  TKwEnhBitmap src(2, 2);
  const Bgr colours[2][2] = {{{1, 1, 1}, {2, 2, 2}}, {{3, 3, 3}, {4, 4, 4}}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      for (int c = 0; c < 3; ++c) src.ScanStart(y, x)[c] = static_cast<uint8_t>(colours[y][x][c]);

  TKwEnhBitmap doubled(4, 4);
  doubled.StretchTransfer(Rect(0, 0, 4, 4), src);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(At(doubled, y, x), colours[y / 2][x / 2]) << x << "," << y;

  TKwEnhBitmap part(4, 4);
  Fill(part, {9, 9, 9});
  part.StretchTransfer(Rect(2, 1, 4, 4), src);
  EXPECT_EQ(At(part, 0, 3), (Bgr{9, 9, 9}));
  EXPECT_EQ(At(part, 3, 1), (Bgr{9, 9, 9}));
  EXPECT_EQ(At(part, 1, 2), (Bgr{2, 2, 2}));
  EXPECT_EQ(At(part, 3, 3), (Bgr{4, 4, 4}));

  // Down to one pixel: the top-left pixel of the source.
  TKwEnhBitmap dot(1, 1);
  dot.StretchTransfer(Rect(0, 0, 1, 1), src);
  EXPECT_EQ(At(dot, 0, 0), (Bgr{1, 1, 1}));
  // A rectangle past the bitmap writes only what lies inside it.
  TKwEnhBitmap small(2, 2);
  small.StretchTransfer(Rect(0, 0, 8, 8), src);
  EXPECT_EQ(At(small, 1, 1), (Bgr{1, 1, 1}));

  TKwEnhBitmap empty;
  EXPECT_THROW(dot.StretchTransfer(Rect(0, 0, 1, 1), empty), EZeroDivide);
}

}  // namespace
