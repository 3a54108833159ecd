// Panels, images, shapes and splitters laid out, painted and dragged.
#include <gtest/gtest.h>

#include "PlatformGui.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"

namespace {

using platformtest::Window;

TColor PixelOf(TWinControl* w, int x, int y) {
  TBitmap b;
  PaintTo(w, b);
  return b.Canvas().Pixel(x, y);
}

TEST(ExtCtrls, PanelBevelsBorderAndCaption) {
  Window w;
  auto* panel = new TPanel(&w.form);
  panel->SetParent(&w.form);
  panel->SetBounds(0, 0, 100, 60);
  panel->SetColor(RGB(0x20, 0x80, 0x20));
  auto* child = new TPanel(&w.form);
  child->SetParent(panel);
  child->SetAlign(alClient);
  child->SetBevelOuter(bvNone);
  w.form.Show();
  // The child fills what the bevels and the border leave.
  EXPECT_EQ(child->BoundsRect(), Rect(1, 1, 99, 59));
  panel->SetBevelInner(bvLowered);
  panel->SetBevelWidth(2);
  panel->SetBorderWidth(3);
  // Border width outside the client area and again inside, then two bevels of 2.
  EXPECT_EQ(panel->ClientWidth(), 94);
  EXPECT_EQ(child->BoundsRect(), Rect(7, 7, 87, 47));
  child->Hide();
  EXPECT_EQ(PixelOf(panel, 3, 3), ColorToRGB(clBtnHighlight));     // outer raised: light top-left
  EXPECT_EQ(PixelOf(panel, 96, 50), ColorToRGB(clBtnShadow));      // and dark bottom-right
  EXPECT_EQ(PixelOf(panel, 6, 6), RGB(0x20, 0x80, 0x20));           // the border in the panel's colour
  EXPECT_EQ(PixelOf(panel, 8, 9), ColorToRGB(clBtnShadow));        // inner lowered: dark top-left
  EXPECT_EQ(PixelOf(panel, 20, 20), RGB(0x20, 0x80, 0x20));         // the face
  // The caption is drawn in the middle.
  panel->Font().SetColor(clBlack);
  panel->Font().SetSize(14);
  panel->SetCaption("WWW");
  TBitmap b;
  PaintTo(panel, b);
  int dark = 0;
  for (int x = 20; x < 80; ++x)
    if (b.Canvas().Pixel(x, 30) == clBlack) ++dark;
  EXPECT_GT(dark, 3);
}

TEST(ExtCtrls, ImagePlacesItsPicture) {
  Window w;
  auto* image = new TImage(&w.form);
  image->SetParent(&w.form);
  image->SetBounds(0, 0, 100, 50);
  TBitmap pic(20, 10);
  pic.Canvas().SetBrushColor(clRed);
  pic.Canvas().FillRect(Rect(0, 0, 20, 10));
  image->Picture().SetGraphic(&pic);
  struct Case {
    const char* name;
    bool stretch, center, proportional;
    TRect expected;
  } cases[] = {
      {"top-left", false, false, false, Rect(0, 0, 20, 10)},
      {"centred", false, true, false, Rect(40, 20, 60, 30)},
      {"stretched", true, false, false, Rect(0, 0, 100, 50)},
      {"stretched, proportions kept, centred", true, true, true, Rect(0, 0, 100, 50)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    image->SetStretch(c.stretch);
    image->SetCenter(c.center);
    image->SetProportional(c.proportional);
    EXPECT_EQ(image->DestRect(), c.expected);
  }
  image->SetBounds(0, 0, 100, 80);
  EXPECT_EQ(image->DestRect(), Rect(0, 15, 100, 65));
  w.form.Show();
  w.form.SetColor(clWhite);
  EXPECT_EQ(PixelOf(&w.form, 50, 40), clRed);
  EXPECT_EQ(PixelOf(&w.form, 50, 5), clWhite);
  image->SetAutoSize(true);
  EXPECT_EQ(image->Width(), 20);
  EXPECT_EQ(image->Height(), 10);
}

TEST(ExtCtrls, ShapeDrawsWithPenAndBrush) {
  Window w;
  w.form.SetColor(clWhite);
  auto* shape = new TShape(&w.form);
  shape->SetParent(&w.form);
  shape->SetBounds(10, 10, 60, 30);
  TBrush brush;
  brush.Color = clBlue;
  shape->SetBrush(brush);
  w.form.Show();
  EXPECT_EQ(PixelOf(&w.form, 10, 10), clBlack);  // the pen
  EXPECT_EQ(PixelOf(&w.form, 30, 20), clBlue);   // the brush
  shape->SetShape(stCircle);                      // a circle of 30 in the middle
  EXPECT_EQ(PixelOf(&w.form, 15, 25), clWhite);
  EXPECT_EQ(PixelOf(&w.form, 40, 25), clBlue);
  EXPECT_EQ(PixelOf(&w.form, 26, 11), clWhite);  // outside the circle's curve
}

TEST(ExtCtrls, SplitterResizesTheControlBesideIt) {
  Window w;
  auto* left = new TPanel(&w.form);
  left->SetParent(&w.form);
  left->SetAlign(alLeft);
  left->SetWidth(100);
  auto* bar = new TSplitter(&w.form);
  bar->SetParent(&w.form);
  bar->SetLeft(150);  // placed after the panel
  bar->SetResizeStyle(rsUpdate);
  auto* rest = new TPanel(&w.form);
  rest->SetParent(&w.form);
  rest->SetAlign(alClient);
  int moved = 0;
  bar->OnMoved = [&](TObject*) { ++moved; };
  w.form.Show();
  ASSERT_EQ(bar->Left(), 100);
  EXPECT_EQ(bar->ResizeControl(), left);
  EXPECT_EQ(bar->Cursor(), crHSplit);
  // Positions in the form's co-ordinates: the bar moves under the mouse.
  TControl* f = &w.form;
  SimulateMouseDown(bar, mbLeft, 1, 50);
  SimulateMouseMove(f, 141, 50, {ssLeft});
  EXPECT_EQ(left->Width(), 140);  // live
  SimulateMouseUp(f, mbLeft, 141, 50);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(bar->Left(), 140);
  EXPECT_EQ(rest->Left(), 143);
  // Bounded by MinSize on both sides; the other styles apply on release.
  bar->SetResizeStyle(rsPattern);
  SimulateMouseDown(bar, mbLeft, 1, 50);
  SimulateMouseMove(f, -500, 50, {ssLeft});
  EXPECT_EQ(left->Width(), 140);
  SimulateMouseUp(f, mbLeft, -500, 50);
  EXPECT_EQ(left->Width(), 30);
  SimulateMouseDown(bar, mbLeft, 1, 50);
  SimulateMouseUp(f, mbLeft, 900, 50);
  EXPECT_EQ(left->Width(), 400 - 3 - 30);
  // A veto keeps the size.
  bar->OnCanResize = [](TObject*, int&, bool& accept) { accept = false; };
  SimulateMouseDown(bar, mbLeft, 1, 50);
  SimulateMouseUp(f, mbLeft, 100, 50);
  EXPECT_EQ(left->Width(), 367);
  bar->SetAlign(alTop);
  EXPECT_EQ(bar->Cursor(), crVSplit);
}

}  // namespace
