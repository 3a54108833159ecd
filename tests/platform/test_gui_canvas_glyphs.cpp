// Pictures the layer draws itself: symbol-face glyphs and the system's
// arrow bitmaps (Qt offscreen).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/Graphics.h"

namespace {

struct TInk {
  int Count = 0;
  double X = 0, Y = 0;  // centre of the inked pixels
};

TInk InkOf(TBitmap& b, TColor ink, const TRect& r) {
  TInk k;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (b.Canvas().Pixel(x, y) == ink) {
        ++k.Count;
        k.X += x;
        k.Y += y;
      }
  if (k.Count) k.X /= k.Count, k.Y /= k.Count;
  return k;
}

TEST(GuiGlyphs, SystemArrowBitmapsPointTheirWayInTheirState) {
  const TColor text = ColorToRGB(clBtnText), shadow = ColorToRGB(clBtnShadow), face = ColorToRGB(clBtnFace);
  struct Case {
    int Id;
    int Dx, Dy;  // where the apex lies from the centre of the ink: -1, 0, 1
  };
  const Case arrows[] = {{OBM_LFARROW, -1, 0}, {OBM_RGARROW, 1, 0}, {OBM_UPARROW, 0, -1}, {OBM_DNARROW, 0, 1}};
  for (const Case& c : arrows) {
    SCOPED_TRACE(c.Id);
    TBitmap normal, pressed, inactive;
    ASSERT_TRUE(LoadSystemBitmap(c.Id, normal));
    ASSERT_TRUE(LoadSystemBitmap(c.Id - 10, pressed));   // the "D" form
    ASSERT_TRUE(LoadSystemBitmap(c.Id - 16, inactive));  // the "I" form
    EXPECT_EQ(normal.Width(), 17);
    EXPECT_EQ(normal.Height(), 17);
    TRect all = Rect(0, 0, 17, 17);
    TInk ink = InkOf(normal, text, Rect(2, 2, 15, 15));
    ASSERT_GT(ink.Count, 8);
    // A triangle's ink lies towards its base, away from its apex.
    if (c.Dx) { EXPECT_LT(c.Dx * (ink.X - 8), 0); }
    if (c.Dy) { EXPECT_LT(c.Dy * (ink.Y - 8), 0); }
    EXPECT_EQ(normal.Canvas().Pixel(3, 3), face);
    // Pressed: flat shadow frame, the arrow one pixel down and right.
    EXPECT_EQ(pressed.Canvas().Pixel(0, 0), shadow);
    TInk down = InkOf(pressed, text, all);
    EXPECT_EQ(down.Count, ink.Count);
    EXPECT_DOUBLE_EQ(down.X, ink.X + 1);
    EXPECT_DOUBLE_EQ(down.Y, ink.Y + 1);
    // Inactive: no text colour, an embossed grey arrow.
    EXPECT_EQ(InkOf(inactive, text, Rect(2, 2, 15, 15)).Count, 0);
    EXPECT_GT(InkOf(inactive, shadow, Rect(2, 2, 15, 15)).Count, 8);
  }
  TBitmap combo, down;
  ASSERT_TRUE(LoadSystemBitmap(OBM_COMBO, combo));
  ASSERT_TRUE(LoadSystemBitmap(OBM_DNARROW, down));
  EXPECT_EQ(InkOf(combo, text, Rect(0, 0, 17, 17)).Count, InkOf(down, text, Rect(0, 0, 17, 17)).Count);
  TBitmap untouched(5, 5);
  EXPECT_FALSE(LoadSystemBitmap(1, untouched));
  EXPECT_EQ(untouched.Width(), 5);
}

std::unique_ptr<TBitmap> Sheet(const std::string& face, int height) {
  auto b = std::make_unique<TBitmap>(120, 40);
  b->Canvas().Brush().Color = clWhite;
  b->Canvas().FillRect(Rect(0, 0, 120, 40));
  b->Canvas().Font().SetName(face);
  b->Canvas().Font().SetHeight(height);
  b->Canvas().Font().SetColor(clRed);
  b->Canvas().Brush().Style = bsClear;
  return b;
}

TEST(GuiGlyphs, SymbolFacesDrawTheirGlyphsInSquareCells) {
  // Measures: one square cell a code, whatever its byte form.
  auto b = Sheet("Wingdings", -20);
  TCanvas& c = b->Canvas();
  EXPECT_EQ(c.TextWidth("\x9F"), 20);             // a lone byte: code 159
  EXPECT_EQ(c.TextWidth("\xC2\x9F\xC2\x9F"), 40);  // U+009F twice
  EXPECT_EQ(c.TextWidth("nnnnn"), 100);
  EXPECT_GT(c.TextHeight("W"), 0);

  // The password dot: a small disc in the middle of its cell.
  c.TextOut(0, 0, "\x9F");
  TInk dot = InkOf(*b, clRed, Rect(0, 0, 20, 40));
  EXPECT_GT(dot.Count, 4);
  EXPECT_LT(dot.Count, 60);
  EXPECT_NEAR(dot.X, 10, 1.5);

  // "nnnnn": five separate squares.
  auto row = Sheet("Wingdings", -20);
  row->Canvas().TextOut(0, 0, "nnnnn");
  for (int i = 0; i < 5; ++i) EXPECT_GT(InkOf(*row, clRed, Rect(i * 20, 0, i * 20 + 20, 40)).Count, 60) << i;
  EXPECT_EQ(InkOf(*row, clRed, Rect(100, 0, 120, 40)).Count, 0);

  // Webdings "6" (drop arrow) centred by DrawText: apex down.
  auto arrow = Sheet("Webdings", -13);
  TRect r = Rect(0, 0, 14, 25);
  arrow->Canvas().DrawText("6", r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  TInk a = InkOf(*arrow, clRed, Rect(0, 0, 14, 25));
  ASSERT_GT(a.Count, 4);
  EXPECT_NEAR(a.X, 6.5, 1.0);
  TInk upper = InkOf(*arrow, clRed, Rect(0, 0, 14, static_cast<int>(a.Y) + 1));
  EXPECT_GT(upper.Count * 2, a.Count);  // the wide base is on top
  TRect calc = Rect(0, 0, 0, 0);
  arrow->Canvas().DrawText("&6", calc, DT_CALCRECT);
  EXPECT_EQ(calc.Width(), 13);

  // A Wingdings right arrow (code 240) has its point on the right.
  auto right = Sheet("Wingdings", -24);
  right->Canvas().TextOut(0, 0, "\xF0");
  TInk ra = InkOf(*right, clRed, Rect(0, 0, 24, 40));
  ASSERT_GT(ra.Count, 10);
  EXPECT_LT(ra.X, 12.5);  // ink weighs on the shaft side
  EXPECT_GT(InkOf(*right, clRed, Rect(16, 0, 24, 40)).Count, 0);

  // Ordinary faces are untouched by this.
  auto sans = Sheet("Arial", -20);
  EXPECT_NE(sans->Canvas().TextWidth("nnnnn"), 100);
}

}  // namespace
