// The pivot grid's shading bitmap (coloration, luminosity, fading in
// 128ths, cut to the bitmap and the clip box) and the 3-D frame drawer.
#include <gtest/gtest.h>

#include <string>

#include "TavVcl/analysis/KwCubeBitmap.h"
#include "platform/gui/Forms.h"

namespace {

TColor Px(TEnhBitmap& B, int X, int Y) { return B.Canvas().Pixel(X, Y); }

void Fill(TEnhBitmap& B, TColor C) {
  B.Canvas().Brush().Color = C;
  B.Canvas().FillRect({0, 0, B.Width(), B.Height()});
}

class GridBitmap : public ::testing::Test {
 protected:
  void SetUp() override { Application->Initialize(); }
};

TEST_F(GridBitmap, LevelsAreRoundedIn128ths) {
  EXPECT_EQ(TEnhBitmap::ToLevel(40), 51);
  EXPECT_EQ(TEnhBitmap::ToLevel(50), 64);
  EXPECT_EQ(TEnhBitmap::ToLevel(100), 128);
  EXPECT_EQ(TEnhBitmap::ToLevel(-100), -128);
  EXPECT_EQ(TEnhBitmap::ToLevel(10), 13);
}

TEST_F(GridBitmap, EffectsOnPixels) {
  struct Case {
    const char* name;
    TColor before;
    std::function<void(TEnhBitmap&, const TRect&)> effect;
    TColor after;
  };
  const Case cases[] = {
      // Level 51, complement 77: (255 * 77 + 240 * 51) shr 7 = 249.
      {"shade white on a button face of 240", RGB(255, 255, 255),
       [](TEnhBitmap& b, const TRect& r) { b.SetColoration(40, RGB(240, 240, 240), r); }, RGB(249, 249, 249)},
      {"coloration by channel", RGB(0, 100, 200),
       [](TEnhBitmap& b, const TRect& r) { b.SetColoration(50, RGB(255, 0, 100), r); }, RGB(127, 50, 150)},
      {"luminosity 100 gives white", RGB(10, 90, 200),
       [](TEnhBitmap& b, const TRect& r) { b.SetLuminosity(100, r); }, RGB(255, 255, 255)},
      {"luminosity -100 gives black", RGB(10, 90, 200),
       [](TEnhBitmap& b, const TRect& r) { b.SetLuminosity(-100, r); }, RGB(0, 0, 0)},
      {"luminosity 0 changes nothing", RGB(10, 90, 200),
       [](TEnhBitmap& b, const TRect& r) { b.SetLuminosity(0, r); }, RGB(10, 90, 200)},
      {"luminosity -50 halves", RGB(100, 200, 50),
       [](TEnhBitmap& b, const TRect& r) { b.SetLuminosity(-50, r); }, RGB(50, 100, 25)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEnhBitmap b(6, 4);
    Fill(b, c.before);
    c.effect(b, {1, 1, 4, 3});
    EXPECT_EQ(Px(b, 1, 1), c.after);
    EXPECT_EQ(Px(b, 3, 2), c.after);
    EXPECT_EQ(Px(b, 0, 0), c.before);
    EXPECT_EQ(Px(b, 4, 1), c.before);
    EXPECT_EQ(Px(b, 1, 3), c.before);
  }
}

TEST_F(GridBitmap, FadingBlendsTwoBitmapsBothWays) {
  TEnhBitmap a(4, 4), b(4, 4), out(4, 4);
  Fill(a, RGB(100, 200, 0));
  Fill(b, RGB(200, 100, 255));
  out.Fading(a, b, {0, 0, 4, 4}, 50);
  EXPECT_EQ(Px(out, 2, 2), RGB(150, 150, 127));
  out.Fading(a, b, {0, 0, 4, 4}, 0);
  EXPECT_EQ(Px(out, 1, 1), RGB(100, 200, 0));
  out.Fading(a, b, {0, 0, 4, 4}, 100);
  EXPECT_EQ(Px(out, 1, 1), RGB(200, 100, 255));
}

TEST_F(GridBitmap, EffectRectangleIsCutToTheBitmapAndTheClip) {
  TEnhBitmap b(5, 5);
  Fill(b, clWhite);
  b.SetLuminosity(-100, {-10, 3, 100, 100});
  EXPECT_EQ(Px(b, 0, 4), clBlack);
  EXPECT_EQ(Px(b, 4, 3), clBlack);
  EXPECT_EQ(Px(b, 4, 2), clWhite);
  Fill(b, clWhite);
  b.Canvas().IntersectClipRect({2, 0, 3, 5});
  b.SetLuminosity(-100, {0, 0, 5, 5});
  b.Canvas().SelectClipRgn(nullptr);
  EXPECT_EQ(Px(b, 2, 0), clBlack);
  EXPECT_EQ(Px(b, 1, 0), clWhite);
  EXPECT_EQ(Px(b, 3, 4), clWhite);
}

// The frame as rows of letters: F first colour, S second, . untouched.
std::string Frame(TFramePart Part, int Count, int W = 5, int H = 4) {
  TEnhBitmap b(W, H);
  Fill(b, clWhite);
  Draw3DFrame(b.Canvas(), {0, 0, W, H}, clRed, clBlue, Count, Part);
  std::string s;
  for (int y = 0; y < H; ++y) {
    for (int x = 0; x < W; ++x) {
      const TColor c = Px(b, x, y);
      s += c == clRed ? 'F' : c == clBlue ? 'S' : '.';
    }
    s += '/';
  }
  return s;
}

TEST_F(GridBitmap, FramePartsDrawTheirEdges) {
  EXPECT_EQ(Frame(fpBound, 1), "FFFFF/F...S/F...S/FSSSS/");
  EXPECT_EQ(Frame(fpLeftRight, 1), "F...S/F...S/F...S/F...S/");
  EXPECT_EQ(Frame(fpTop, 1), "FFFFF/F...S/F...S/F...S/");
  EXPECT_EQ(Frame(fpBottom, 1), "F...S/F...S/F...S/FSSSS/");
  EXPECT_EQ(Frame(fpLeft, 1), "FFFFF/F..../F..../FSSSS/");
  EXPECT_EQ(Frame(fpRight, 1), "FFFFF/....S/....S/SSSSS/");
  EXPECT_EQ(Frame(fpTopBottom, 1), "FFFFF/...../...../SSSSS/");
  // Two nested frames one pixel apart.
  EXPECT_EQ(Frame(fpBound, 2, 6, 6), "FFFFFF/FFFFFS/FF..SS/FF..SS/FFSSSS/FSSSSS/");
}

}  // namespace
