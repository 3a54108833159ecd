// Speed buttons clicked as a user does, alone and in groups.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gui/Buttons.h"
#include "platform/gui/Forms.h"

namespace {

struct Group {
  TWinControl form{nullptr};
  std::vector<TSpeedButton*> buttons;
  std::vector<int> clicks;
  explicit Group(int count, int groupIndex, bool allowAllUp) {
    Application->Initialize();
    form.SetBounds(0, 0, 200, 50);
    clicks.assign(static_cast<size_t>(count), 0);
    for (int i = 0; i < count; ++i) {
      auto* b = new TSpeedButton(&form);
      b->SetParent(&form);
      b->SetBounds(i * 25, 0, 25, 25);
      b->SetGroupIndex(groupIndex);
      b->SetAllowAllUp(allowAllUp);
      b->OnClick = [this, i](TObject*) { ++clicks[static_cast<size_t>(i)]; };
      buttons.push_back(b);
    }
    form.Show();
  }
  void Click(int i) { SimulateClick(buttons[static_cast<size_t>(i)], 5, 5); }
  std::vector<bool> Downs() const {
    std::vector<bool> d;
    for (auto* b : buttons) d.push_back(b->Down());
    return d;
  }
};

TEST(SpeedButtons, GroupsKeepOneButtonDown) {
  Group g(3, 1, false);
  g.Click(0);
  EXPECT_EQ(g.Downs(), (std::vector<bool>{true, false, false}));
  g.Click(2);
  EXPECT_EQ(g.Downs(), (std::vector<bool>{false, false, true}));
  g.Click(2);  // a down button stays down without AllowAllUp
  EXPECT_EQ(g.Downs(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(g.clicks, (std::vector<int>{1, 0, 2}));
  g.buttons[1]->SetDown(true);  // in code: siblings up, no click
  EXPECT_EQ(g.Downs(), (std::vector<bool>{false, true, false}));
  EXPECT_EQ(g.clicks, (std::vector<int>{1, 0, 2}));
  g.buttons[1]->SetDown(false);  // refused without AllowAllUp
  EXPECT_TRUE(g.buttons[1]->Down());
  // AllowAllUp reaches the whole group; a second click raises.
  g.buttons[0]->SetAllowAllUp(true);
  EXPECT_TRUE(g.buttons[2]->AllowAllUp());
  g.Click(1);
  EXPECT_EQ(g.Downs(), (std::vector<bool>{false, false, false}));
}

TEST(SpeedButtons, ClickOnlyOnReleaseInside) {
  Group g(1, 0, false);
  TSpeedButton* b = g.buttons[0];
  b->SetDown(true);  // no group: never down
  EXPECT_FALSE(b->Down());
  SimulateMouseDown(b, mbLeft, 5, 5);
  EXPECT_TRUE(b->Pressed());
  SimulateMouseMove(b, 100, 5, {ssLeft});
  EXPECT_FALSE(b->Pressed());
  SimulateMouseUp(b, mbLeft, 100, 5);
  EXPECT_EQ(g.clicks[0], 0);
  SimulateDblClick(b, 5, 5);
  EXPECT_EQ(g.clicks[0], 2);
  b->SetEnabled(false);
  g.Click(0);
  EXPECT_EQ(g.clicks[0], 2);
}

TEST(SpeedButtons, GlyphPartFollowsTheState) {
  Group g(1, 1, true);
  TSpeedButton* b = g.buttons[0];
  // Two parts: red when up, blue when disabled; the bottom-left pixel's
  // colour (white) is transparent.
  TBitmap glyph(16, 8);
  glyph.Canvas().SetBrushColor(clWhite);
  glyph.Canvas().FillRect(Rect(0, 0, 16, 8));
  glyph.Canvas().SetBrushColor(clRed);
  glyph.Canvas().FillRect(Rect(2, 0, 8, 6));
  glyph.Canvas().SetBrushColor(clBlue);
  glyph.Canvas().FillRect(Rect(10, 0, 16, 6));
  b->SetGlyph(glyph);
  EXPECT_EQ(b->NumGlyphs(), 2);
  b->SetFlat(true);
  g.form.SetColor(clLime);
  auto pixel = [&](int x, int y) {
    TBitmap shot;
    PaintTo(&g.form, shot);
    return shot.Canvas().Pixel(x, y);
  };
  // Centred: the 8 x 8 glyph at (8, 8) in the 25 x 25 button.
  EXPECT_EQ(pixel(12, 10), clRed);
  EXPECT_EQ(pixel(9, 15), clLime);  // transparent: the parent shows through a flat button
  b->SetEnabled(false);
  EXPECT_EQ(pixel(12, 10), clBlue);
  // One part only: greyed when disabled.
  b->SetNumGlyphs(1);
  TBitmap single(8, 8);
  single.Canvas().SetBrushColor(clWhite);
  single.Canvas().FillRect(Rect(0, 0, 8, 8));
  single.Canvas().SetBrushColor(clRed);
  single.Canvas().FillRect(Rect(2, 0, 8, 6));
  b->SetGlyph(single);
  TColor grey = pixel(12, 10);
  EXPECT_NE(grey, clRed);
  EXPECT_EQ(GetRValue(grey), GetGValue(grey));
  b->SetEnabled(true);
  EXPECT_EQ(pixel(12, 10), clRed);
}

}  // namespace

namespace {

int CountColour(TBitmap& shot, const TRect& r, TColor colour) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x)
      if (shot.Canvas().Pixel(x, y) == colour) ++n;
  return n;
}

TEST(SpeedButtons, SymbolCaptionsAndOpaqueGlyphs) {
  Group g(2, 0, false);
  // A caption in a symbol face shows the layer's glyph, not the letter:
  // Webdings "6" is a drop arrow, drawn in the caption's colour.
  TSpeedButton& arrow = *g.buttons[0];
  arrow.Font().SetName("Webdings");
  arrow.Font().SetSize(10);
  arrow.Font().SetColor(clRed);
  arrow.SetCaption("6");
  // A glyph set without transparent colour is drawn whole, even where it
  // has the colour of its bottom-left pixel.
  TSpeedButton& swatch = *g.buttons[1];
  TBitmap square(16, 16);
  square.Canvas().Brush().Color = clBlue;
  square.Canvas().FillRect(Rect(0, 0, 16, 16));
  square.SetTransparentColor(clNone);
  swatch.SetGlyph(square);
  TBitmap shot;
  PaintTo(&g.form, shot);
  EXPECT_GT(CountColour(shot, Bounds(0, 0, 25, 25), clRed), 3);
  arrow.Font().SetName("DejaVu Sans");
  TBitmap letter;
  PaintTo(&g.form, letter);
  bool differs = false;
  for (int y = 0; y < 25; ++y)
    for (int x = 0; x < 25; ++x) differs = differs || shot.Canvas().Pixel(x, y) != letter.Canvas().Pixel(x, y);
  EXPECT_TRUE(differs);
  EXPECT_EQ(CountColour(shot, Bounds(25, 0, 25, 25), clBlue), 256);
  // Left to its bottom-left pixel, the same square is all transparent.
  square.SetTransparentColor(clDefault);
  swatch.SetGlyph(square);
  PaintTo(&g.form, shot);
  EXPECT_EQ(CountColour(shot, Bounds(25, 0, 25, 25), clBlue), 0);
}

}  // namespace
