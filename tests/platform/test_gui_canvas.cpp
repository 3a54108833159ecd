// Canvas, bitmaps, regions and text drawing, checked pixel by pixel on
// bitmaps (Qt offscreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TestDb.h"
#include "platform/gui/Graphics.h"
#include "platform/rtl/Classes.h"

namespace {

std::unique_ptr<TBitmap> MakeBitmap(int w, int h, TColor fill = clWhite) {
  auto b = std::make_unique<TBitmap>(w, h);
  b->Canvas().Brush().Color = fill;
  b->Canvas().FillRect(Rect(0, 0, w, h));
  return b;
}

// Count of pixels of color in r.
int CountColor(TBitmap& b, const TRect& r, TColor color) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += b.Canvas().Pixel(x, y) == color;
  return n;
}

TEST(GuiCanvas, SystemColoursResolveAndPlainColoursPass) {
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);
  EXPECT_EQ(ColorToRGB(RGB(1, 2, 3)), 0x030201);
  for (TColor c : {clBtnFace, clBtnHighlight, clBtnShadow, cl3DDkShadow, clBtnText, clHighlight, clHighlightText,
                   clWindow, clWindowText, clGrayText, clActiveCaption}) {
    TColor rgb = ColorToRGB(c);
    EXPECT_GE(rgb, 0) << std::hex << c;
    EXPECT_LE(rgb, 0xFFFFFF) << std::hex << c;
  }
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_NE(ColorToRGB(clBtnShadow), ColorToRGB(clBtnHighlight));
}

TEST(GuiCanvas, FillsRectanglesAndPenModes) {
  auto bOwn = MakeBitmap(20, 20);
  TBitmap& b = *bOwn;
  TCanvas& c = b.Canvas();
  c.Brush().Color = clRed;
  c.FillRect(Rect(2, 2, 6, 5));
  EXPECT_EQ(CountColor(b, Rect(0, 0, 20, 20), clRed), 12);  // right and bottom exclusive
  c.Brush().Style = bsClear;
  c.Pen().Color = clBlue;
  c.Rectangle(Rect(10, 10, 15, 14));
  EXPECT_EQ(c.Pixel(10, 10), clBlue);
  EXPECT_EQ(c.Pixel(14, 13), clBlue);
  EXPECT_EQ(c.Pixel(12, 12), clWhite);  // clear brush leaves the inside
  EXPECT_EQ(c.Pixel(15, 14), clWhite);
  // XOR twice restores the pixels.
  c.Pen().Mode = pmXor;
  c.Pen().Color = clWhite;
  c.MoveTo(0, 18);
  c.LineTo(20, 18);
  EXPECT_EQ(c.Pixel(5, 18), clBlack);
  c.MoveTo(0, 18);
  c.LineTo(20, 18);
  EXPECT_EQ(c.Pixel(5, 18), clWhite);
}

TEST(GuiCanvas, PolylineLeavesLastPointAndPolygonFills) {
  auto bOwn = MakeBitmap(20, 20);
  TBitmap& b = *bOwn;
  TCanvas& c = b.Canvas();
  c.Pen().Color = clBlack;
  c.Polyline({{1, 1}, {8, 1}, {8, 6}});
  EXPECT_EQ(c.Pixel(1, 1), clBlack);
  EXPECT_EQ(c.Pixel(8, 1), clBlack);
  EXPECT_EQ(c.Pixel(8, 5), clBlack);
  EXPECT_EQ(c.Pixel(8, 6), clWhite);
  EXPECT_EQ(c.PenPos(), (TPoint{8, 6}));
  c.Brush().Color = clGreen;
  c.Pen().Color = clGreen;
  c.Polygon({{10, 18}, {18, 18}, {14, 10}});
  EXPECT_EQ(c.Pixel(14, 16), clGreen);
  EXPECT_EQ(c.Pixel(11, 11), clWhite);
}

// Level and upright segments in every direction: the first point drawn,
// the last left out, each pixel once (XOR twice restores them), as the
// pixel-by-pixel walk of a slanted segment does.
TEST(GuiCanvas, SegmentsInEveryDirectionDrawTheirPixelsOnce) {
  const std::vector<std::pair<TPoint, TPoint>> segments = {
      {{2, 3}, {9, 3}}, {{9, 5}, {2, 5}}, {{4, 7}, {4, 14}}, {{6, 14}, {6, 7}}, {{10, 7}, {17, 14}}};
  for (auto [a, b] : segments) {
    auto bOwn = MakeBitmap(20, 20);
    TCanvas& c = bOwn->Canvas();
    c.Pen().Color = clBlack;
    c.MoveTo(a.X, a.Y);
    c.LineTo(b.X, b.Y);
    const int n = std::max(std::abs(b.X - a.X), std::abs(b.Y - a.Y));
    const int dx = (b.X > a.X) - (b.X < a.X), dy = (b.Y > a.Y) - (b.Y < a.Y);
    for (int i = 0; i < n; ++i) EXPECT_EQ(c.Pixel(a.X + i * dx, a.Y + i * dy), clBlack) << a.X << "," << a.Y << " " << i;
    EXPECT_EQ(c.Pixel(b.X, b.Y), clWhite) << a.X << "," << a.Y;
    EXPECT_EQ(CountColor(*bOwn, Rect(0, 0, 20, 20), clBlack), n) << a.X << "," << a.Y;
    c.Pen().Mode = pmXor;
    c.Pen().Color = clWhite;
    c.Polyline({a, b, {b.X, 0}, {0, 0}});
    c.Polyline({a, b, {b.X, 0}, {0, 0}});
    EXPECT_EQ(CountColor(*bOwn, Rect(0, 0, 20, 20), clBlack), n) << a.X << "," << a.Y;
  }
}

TEST(GuiCanvas, BlockCopiesAndNearestPixelStretch) {
  auto srcOwn = MakeBitmap(4, 2);
  TBitmap& src = *srcOwn;
  src.Canvas().SetPixel(0, 0, clRed);
  src.Canvas().SetPixel(1, 0, clBlue);
  auto dstOwn = MakeBitmap(10, 10);
  TBitmap& dst = *dstOwn;
  dst.Canvas().BitBlt(5, 5, 2, 1, src.Canvas(), 0, 0);
  EXPECT_EQ(dst.Canvas().Pixel(5, 5), clRed);
  EXPECT_EQ(dst.Canvas().Pixel(6, 5), clBlue);
  EXPECT_EQ(dst.Canvas().Pixel(7, 5), clWhite);
  // Stretch 2x1 -> 4x2: each source pixel becomes a 2x2 block, no blending.
  dst.Canvas().StretchBlt(0, 0, 4, 2, src.Canvas(), 0, 0, 2, 1);
  for (auto [x, y, want] : std::vector<std::tuple<int, int, TColor>>{
           {0, 0, clRed}, {1, 1, clRed}, {2, 0, clBlue}, {3, 1, clBlue}, {4, 0, clWhite}})
    EXPECT_EQ(dst.Canvas().Pixel(x, y), want) << x << "," << y;
  // Copy within the same bitmap.
  dst.Canvas().CopyRect(Rect(8, 8, 10, 10), dst.Canvas(), Rect(0, 0, 2, 2));
  EXPECT_EQ(dst.Canvas().Pixel(9, 9), clRed);
}

TEST(GuiCanvas, RegionsCombineIntoRectangleLists) {
  TRegion a(Rect(0, 0, 10, 10)), b(Rect(5, 0, 15, 10)), d;
  EXPECT_EQ(CombineRgn(d, a, b, RGN_OR), SIMPLEREGION);
  EXPECT_EQ(d.Rects(), std::vector<TRect>{Rect(0, 0, 15, 10)});
  EXPECT_EQ(CombineRgn(d, a, TRegion(Rect(3, 3, 6, 6)), RGN_DIFF), COMPLEXREGION);
  std::vector<TRect> expect{Rect(0, 0, 10, 3), Rect(0, 3, 3, 6), Rect(6, 3, 10, 6), Rect(0, 6, 10, 10)};
  EXPECT_EQ(d.Rects(), expect);
  EXPECT_EQ(CombineRgn(d, a, a, RGN_DIFF), NULLREGION);
  TRegion round = TRegion::RoundRect(Rect(0, 0, 20, 20), 8, 8);
  EXPECT_FALSE(round.Contains({0, 0}));
  EXPECT_TRUE(round.Contains({10, 0}));
  EXPECT_TRUE(round.Contains({10, 10}));
  EXPECT_EQ(round.BoundsRect(), Rect(0, 0, 20, 20));
}

TEST(GuiCanvas, ClipRegionsSaveRestoreAndOrigin) {
  auto bOwn = MakeBitmap(20, 20);
  TBitmap& b = *bOwn;
  TCanvas& c = b.Canvas();
  TRegion r;
  EXPECT_FALSE(c.GetClipRgn(r));
  int level = c.SaveDC();
  c.ExcludeClipRect(Rect(0, 0, 10, 20));
  ASSERT_TRUE(c.GetClipRgn(r));
  EXPECT_EQ(r.Rects(), std::vector<TRect>{Rect(10, 0, 20, 20)});
  c.Brush().Color = clRed;
  c.FillRect(Rect(0, 0, 20, 1));
  EXPECT_EQ(CountColor(b, Rect(0, 0, 20, 1), clRed), 10);
  // Origin moves apply to later clip rectangles, not to the region already set.
  c.MoveViewportOrg(5, 5);
  c.IntersectClipRect(Rect(5, 5, 10, 10));  // device 10..15
  ASSERT_TRUE(c.GetClipRgn(r));
  EXPECT_EQ(r.Rects(), std::vector<TRect>{Rect(10, 10, 15, 15)});
  EXPECT_EQ(c.ClipRect(), Rect(5, 5, 10, 10));
  c.Brush().Color = clBlue;
  c.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(CountColor(b, Rect(0, 0, 20, 20), clBlue), 25);
  EXPECT_TRUE(c.RestoreDC(level));
  EXPECT_FALSE(c.GetClipRgn(r));
  EXPECT_EQ(c.ViewportOrg(), (TPoint{0, 0}));
  EXPECT_EQ(c.BrushColor(), clWhite);  // the brush as saved
  EXPECT_FALSE(c.RestoreDC(level));
  // A selected region clips; nullptr removes it.
  TRegion two = TRegion(Rect(0, 19, 1, 20)).Union(TRegion(Rect(19, 19, 20, 20)));
  c.SelectClipRgn(&two);
  c.Brush().Color = clGreen;
  c.FillRect(Rect(0, 0, 20, 20));
  EXPECT_EQ(CountColor(b, Rect(0, 0, 20, 20), clGreen), 2);
  c.SelectClipRgn(nullptr);
  EXPECT_EQ(c.ClipRect(), Rect(0, 0, 20, 20));
}

TEST(GuiCanvas, OpaqueTextFillKeepsBrushAndBkColour) {
  auto bOwn = MakeBitmap(20, 10);
  TBitmap& b = *bOwn;
  TCanvas& c = b.Canvas();
  c.Brush().Color = clBlue;
  TColor old = c.SetBkColor(clRed);
  c.ExtTextOutOpaque(0, 0, Rect(2, 2, 8, 6), "");
  EXPECT_EQ(CountColor(b, Rect(0, 0, 20, 10), clRed), 24);
  EXPECT_EQ(c.SetBkColor(old), clRed);
  EXPECT_EQ(c.BrushColor(), clBlue);
}

// Bounds of non-background pixels.
TRect InkBounds(TBitmap& b, TColor background = clWhite) {
  TRect r{b.Width(), b.Height(), 0, 0};
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x)
      if (b.Canvas().Pixel(x, y) != background) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

TEST(GuiCanvas, DrawTextFlags) {
  auto bOwn = MakeBitmap(200, 60);
  TBitmap& b = *bOwn;
  TCanvas& c = b.Canvas();
  c.Brush().Style = bsClear;
  int lh = c.TextHeight("Wg");
  int ww = c.TextWidth("WWW");
  // Calc rect: one line, or lines by word break within the width.
  TRect r = Rect(10, 10, 200, 10);
  EXPECT_EQ(c.DrawText("WWW", r, DT_CALCRECT | DT_SINGLELINE), lh);
  EXPECT_EQ(r, Rect(10, 10, 10 + ww, 10 + lh));
  r = Rect(0, 0, ww + 2, 0);
  c.DrawText("WWW WWW WWW", r, DT_CALCRECT | DT_WORDBREAK);
  EXPECT_EQ(r.Height(), 3 * lh);
  r = Rect(0, 0, 500, 0);
  c.DrawText("a\nb", r, DT_CALCRECT);
  EXPECT_EQ(r.Height(), 2 * lh);
  c.DrawText("a\nb", r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(r.Height(), lh);
  // Prefix: "&&" is one "&"; the accelerator is dropped from the width.
  TRect p1 = Rect(0, 0, 500, 0), p2 = p1, p3 = p1;
  c.DrawText("&File", p1, DT_CALCRECT | DT_SINGLELINE);
  c.DrawText("File", p2, DT_CALCRECT | DT_SINGLELINE);
  c.DrawText("&File", p3, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(p1.Width(), p2.Width());
  EXPECT_GT(p3.Width(), p2.Width());
  // Tabs expand to eight columns.
  TRect t1 = Rect(0, 0, 500, 0), t2 = t1;
  c.DrawText("a\tb", t1, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
  c.DrawText("a       b", t2, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(t1.Width(), t2.Width());

  // Alignments: the ink lands left, centred, right, vertically centred.
  struct Case {
    uint32_t flags;
    const char* what;
  };
  for (Case k : {Case{DT_LEFT, "left"}, Case{DT_CENTER, "centre"}, Case{DT_RIGHT, "right"}}) {
    auto tOwn = MakeBitmap(200, 60);
  TBitmap& t = *tOwn;
    t.Canvas().Brush().Style = bsClear;
    TRect box = Rect(0, 0, 200, 60);
    t.Canvas().DrawText("WW", box, k.flags | DT_SINGLELINE | DT_VCENTER);
    TRect ink = InkBounds(t);
    int centre = (ink.Left + ink.Right) / 2;
    if (k.flags == DT_LEFT) {
      EXPECT_LT(ink.Left, 5);
    } else if (k.flags == DT_CENTER) {
      EXPECT_NEAR(centre, 100, 4);
    } else {
      EXPECT_GT(ink.Right, 194);
    }
    EXPECT_NEAR((ink.Top + ink.Bottom) / 2, 30, lh / 2) << k.what;
  }
  // Clipping to the rectangle unless DT_NOCLIP.
  for (bool noclip : {false, true}) {
    auto tOwn = MakeBitmap(100, 40);
  TBitmap& t = *tOwn;
    t.Canvas().Brush().Style = bsClear;
    TRect box = Rect(0, 0, 6, 40);
    t.Canvas().DrawText("WWWW", box, DT_SINGLELINE | (noclip ? uint32_t(DT_NOCLIP) : 0u));
    EXPECT_EQ(InkBounds(t).Right > 6, noclip);
  }
  // The accelerator is underlined unless DT_HIDEPREFIX.
  for (bool hide : {false, true}) {
    auto tOwn = MakeBitmap(100, 40);
  TBitmap& t = *tOwn;
    t.Canvas().Brush().Style = bsClear;
    auto plainOwn = MakeBitmap(100, 40);
  TBitmap& plain = *plainOwn;
    plain.Canvas().Brush().Style = bsClear;
    TRect box = Rect(0, 0, 100, 40), box2 = box;
    t.Canvas().DrawText("&nn", box, DT_SINGLELINE | (hide ? uint32_t(DT_HIDEPREFIX) : 0u));
    plain.Canvas().DrawText("nn", box2, DT_SINGLELINE);
    EXPECT_EQ(InkBounds(t).Bottom > InkBounds(plain).Bottom, !hide);
  }
}

TEST(GuiCanvas, AcceleratorStripping) {
  struct Case {
    const char* in;
    const char* out;
    int underline;
  };
  for (Case k : {Case{"&File", "File", 0}, Case{"Save &as", "Save as", 5}, Case{"A && B", "A & B", -1},
                 Case{"end&", "end&", -1}, Case{"&&&x", "&x", 1}}) {
    int u = 0;
    EXPECT_EQ(StripAccelerator(k.in, u), k.out) << k.in;
    EXPECT_EQ(u, k.underline) << k.in;
  }
}

TEST(GuiCanvas, EdgesAndFocusRect) {
  auto bOwn = MakeBitmap(20, 20);
  TBitmap& b = *bOwn;
  TCanvas& c = b.Canvas();
  TRect r = Rect(0, 0, 20, 20);
  c.DrawEdge(r, EDGE_RAISED, BF_RECT | BF_ADJUST);
  EXPECT_EQ(r, Rect(2, 2, 18, 18));
  EXPECT_EQ(c.Pixel(0, 5), ColorToRGB(cl3DLight));
  EXPECT_EQ(c.Pixel(19, 5), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(c.Pixel(1, 5), ColorToRGB(clBtnHighlight));
  EXPECT_EQ(c.Pixel(18, 5), ColorToRGB(clBtnShadow));
  auto fOwn = MakeBitmap(10, 10);
  TBitmap& f = *fOwn;
  f.Canvas().DrawFocusRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(f.Canvas().Pixel(0, 0), clBlack);
  EXPECT_EQ(f.Canvas().Pixel(1, 0), clWhite);
  f.Canvas().DrawFocusRect(Rect(0, 0, 10, 10));
  EXPECT_EQ(CountColor(f, Rect(0, 0, 10, 10), clWhite), 100);
}

TEST(GuiCanvas, BitmapPixelRowsSizeAndTransparentDraw) {
  TBitmap b(3, 2);
  b.SetPixelFormat(pf24bit);
  uint8_t* row = b.ScanLine(1);
  row[0] = 0x11;  // B
  row[1] = 0x22;  // G
  row[2] = 0x33;  // R
  EXPECT_EQ(b.Canvas().Pixel(0, 1), RGB(0x33, 0x22, 0x11));
  EXPECT_THROW(b.ScanLine(2), EInvalidGraphic);
  b.SetSize(5, 5);
  EXPECT_EQ(b.Canvas().Pixel(0, 1), RGB(0x33, 0x22, 0x11));
  EXPECT_EQ(b.Canvas().Pixel(4, 4), clWhite);

  auto spriteOwn = MakeBitmap(2, 1, clFuchsia);
  TBitmap& sprite = *spriteOwn;
  sprite.Canvas().SetPixel(1, 0, clRed);
  sprite.SetTransparent(true);
  EXPECT_EQ(sprite.TransparentColor(), clFuchsia);
  auto dstOwn = MakeBitmap(4, 4, clBlue);
  TBitmap& dst = *dstOwn;
  dst.Canvas().Draw(1, 1, sprite);
  EXPECT_EQ(dst.Canvas().Pixel(1, 1), clBlue);
  EXPECT_EQ(dst.Canvas().Pixel(2, 1), clRed);
  TBitmap copy;
  copy.Assign(&sprite);
  EXPECT_TRUE(copy.Transparent());
  EXPECT_EQ(copy.Canvas().Pixel(1, 0), clRed);
}

TEST(GuiCanvas, PicturesLoadBmpPngJpeg) {
  tavtest::TempDir dir;
  auto srcOwn = MakeBitmap(8, 6, clRed);
  TBitmap& src = *srcOwn;
  src.Canvas().Brush().Color = clBlue;
  src.Canvas().FillRect(Rect(4, 0, 8, 6));
  struct Case {
    const char* file;
    const char* cls;
    int tolerance;
  };
  for (Case k : {Case{"a.bmp", "TBitmap", 0}, Case{"a.png", "TPngImage", 0}, Case{"a.jpg", "TJPEGImage", 40}}) {
    std::string path = dir.Path() + "/" + k.file;
    src.SaveToFileAs(path);
    TPicture pic;
    pic.LoadFromFile(path);
    ASSERT_NE(pic.Graphic(), nullptr) << k.file;
    EXPECT_EQ(pic.Graphic()->ClassType().ClassName(), k.cls);
    EXPECT_EQ(pic.Width(), 8);
    EXPECT_EQ(pic.Height(), 6);
    TBitmap& bm = pic.Bitmap();
    TColor left = bm.Canvas().Pixel(1, 3), right = bm.Canvas().Pixel(6, 3);
    EXPECT_NEAR(GetRValue(left), 255, k.tolerance) << k.file;
    EXPECT_NEAR(GetBValue(right), 255, k.tolerance) << k.file;
    EXPECT_NEAR(GetRValue(right), 0, k.tolerance) << k.file;
  }
  // Bad data is a clear error, not an empty picture.
  TStringStream junk("not a picture");
  TPicture pic;
  EXPECT_THROW(pic.LoadFromStream(junk), EInvalidGraphic);
  TBitmap bm;
  TStringStream junk2("BMxxxx");
  EXPECT_THROW(bm.LoadFromStream(junk2), EInvalidGraphic);
  // Stream round trip of a PNG keeps the pixels exactly.
  TPngImage png;
  png.Assign(&src);
  TMemoryStream ms;
  png.SaveToStream(ms);
  ms.SetPosition(0);
  TBitmap back;
  back.LoadFromStream(ms);
  EXPECT_EQ(back.Canvas().Pixel(7, 5), clBlue);
}

TEST(GuiCanvas, FontHeightFollowsSizeAndSubstitutes) {
  TFont f;
  f.SetSize(9);
  EXPECT_EQ(f.Height(), -12);
  f.SetHeight(-16);
  EXPECT_EQ(f.Size(), 12);
  EXPECT_EQ(SubstituteFontName("Courier New"), "Monospace");
  EXPECT_EQ(SubstituteFontName("MS Sans Serif"), "Sans Serif");
  EXPECT_TRUE(IsSymbolFont("Wingdings"));
  TCanvas c;
  c.Font().SetName("Courier New");
  EXPECT_EQ(c.TextWidth("iiii"), c.TextWidth("WWWW"));
  c.Font().SetName("Tahoma");
  EXPECT_LT(c.TextWidth("iiii"), c.TextWidth("WWWW"));
}

}  // namespace

#include "platform/gui/ImgList.h"
#include "platform/report/ReportImages.h"

namespace {

TEST(GuiImageList, TransparentGreyedAndShadowDrawing) {
  TImageList list(nullptr);
  list.SetSize(4, 4);
  // A strip of two images: red square on fuchsia, then all blue.
  auto stripOwn = MakeBitmap(8, 4, clFuchsia);
  TBitmap& strip = *stripOwn;
  strip.Canvas().Brush().Color = clRed;
  strip.Canvas().FillRect(Rect(1, 1, 3, 3));
  strip.Canvas().Brush().Color = clBlack;
  strip.Canvas().FillRect(Rect(4, 0, 8, 4));
  EXPECT_EQ(list.AddMasked(strip, clFuchsia), 0);
  EXPECT_EQ(list.Count(), 2);

  auto dOwn = MakeBitmap(10, 10, clGreen);
  TBitmap& d = *dOwn;
  list.Draw(d.Canvas(), 2, 2, 0);
  EXPECT_EQ(d.Canvas().Pixel(3, 3), clRed);
  EXPECT_EQ(d.Canvas().Pixel(2, 2), clGreen);  // masked pixel left as it was
  list.Draw(d.Canvas(), 6, 6, 0, false);
  EXPECT_EQ(d.Canvas().Pixel(7, 7), ColorToRGB(clBtnShadow));
  EXPECT_EQ(d.Canvas().Pixel(6, 6), clGreen);
  auto sOwn = MakeBitmap(10, 10, clWhite);
  TBitmap& s = *sOwn;
  list.DrawShadow(s.Canvas(), ImageShadowOffset, ImageShadowOffset, 0, clGray);
  EXPECT_EQ(s.Canvas().Pixel(3, 3), clGray);
  EXPECT_EQ(s.Canvas().Pixel(1, 1), clWhite);
  EXPECT_EQ(s.Canvas().Pixel(2, 2), clWhite);
  // Black is not the mask colour: the second image is drawn whole.
  list.Draw(s.Canvas(), 0, 0, 1);
  EXPECT_EQ(s.Canvas().Pixel(0, 0), clBlack);
  EXPECT_THROW(list.Draw(s.Canvas(), 0, 0, 2), EListError);
  TBitmap got;
  list.GetBitmap(0, got);
  EXPECT_EQ(got.Width(), 4);
  EXPECT_EQ(got.Canvas().Pixel(1, 1), clRed);
}

// The report library's numbered images: every index the designer asks
// for has a picture of its own, the others are blank, and the disabled
// list has the same silhouettes in grey.
TEST(GuiImageList, TheReportButtonImagesAreNumberedPictures) {
  TCustomImageList& main = frxMainButtonImages();
  EXPECT_EQ(&main, &frxMainButtonImages());
  ASSERT_EQ(main.Count(), frxMainButtonImageCount);
  EXPECT_EQ(main.Width(), 16);
  auto drawn = [](TCustomImageList& List, int Index, std::vector<TColor>* Inks = nullptr) {
    auto bOwn = MakeBitmap(16, 16, clFuchsia);
    List.Draw(bOwn->Canvas(), 0, 0, Index);
    int n = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (TColor c = bOwn->Canvas().Pixel(x, y); c != clFuchsia) {
          ++n;
          if (Inks) Inks->push_back(c);
        }
    return n;
  };
  std::vector<std::vector<TColor>> pictures;
  for (int i : {0, 1, 2, 5, 6, 7, 14, 15, 25, 51, 52, 53, 54, 62, 63, 66, 70, 80, 82, 85, 86}) {
    SCOPED_TRACE(i);
    std::vector<TColor> inks;
    EXPECT_GT(drawn(main, i, &inks), 10);
    for (const auto& p : pictures) EXPECT_NE(p, inks);  // each its own picture
    pictures.push_back(inks);
    std::vector<TColor> grey;
    EXPECT_EQ(drawn(frxDisabledButtonImages(), i, &grey), static_cast<int>(inks.size()));
    for (TColor c : grey) EXPECT_EQ(c, TColor(0x909090));
  }
  for (int i : {3, 40, 89}) EXPECT_EQ(drawn(main, i), 0);
}

}  // namespace
