// Scroll box: ranges that follow the content, bars in the frame taking
// clicks, the wheel, and children scrolled into view when focused.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/Forms.h"
#include "platform/gui/ScrollBox.h"

namespace {

TEST(ScrollBox, ContentScrollsByWheelBarsAndFocus) {
  Application->Initialize();
  TWinControl form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* box = new TScrollBox(&form);
  box->SetParent(&form);
  box->SetBorderStyle(bsNone);
  box->SetBounds(0, 0, 200, 100);
  auto child = [&](int top) {
    auto* c = new TWinControl(&form);
    c->SetParent(box);
    c->SetTabStop(true);
    c->SetBounds(10, top, 50, 50);
    return c;
  };
  TWinControl* first = child(10);
  TWinControl* last = child(250);
  form.Show();
  TControlScrollBar* v = box->VertScrollBar();
  EXPECT_EQ(v->Range(), 300);
  EXPECT_TRUE(v->IsScrollBarVisible());
  EXPECT_FALSE(box->HorzScrollBar()->IsScrollBarVisible());
  EXPECT_EQ(box->ClientWidth(), 184);

  SimulateMouseWheel(box, -120, 100, 50);
  EXPECT_EQ(v->Position(), 24);
  EXPECT_EQ(last->Top(), 226);
  box->ScrollInView(last);
  EXPECT_EQ(v->Position(), 200);  // the last child's bottom meets the client's
  EXPECT_EQ(last->Top(), 50);
  first->SetFocus();
  EXPECT_EQ(v->Position(), 10);
  EXPECT_EQ(first->Top(), 0);

  // The bar's lower arrow scrolls by Increment, the track below the thumb by a page.
  SimulateClick(box, 192, 95);
  EXPECT_EQ(v->Position(), 18);
  SimulateClick(box, 192, 80);
  EXPECT_EQ(v->Position(), 118);
  SimulateClick(box, 192, 3);
  EXPECT_EQ(v->Position(), 110);
  TBitmap shot;
  PaintTo(box, shot);
  EXPECT_EQ(shot.Canvas().Pixel(192, 8), ColorToRGB(clBtnFace));

  // Less content: the bar goes and the content comes back.
  delete last;
  EXPECT_EQ(v->Range(), 60);
  EXPECT_FALSE(v->IsScrollBarVisible());
  EXPECT_EQ(v->Position(), 0);
  EXPECT_EQ(first->Top(), 10);
  EXPECT_EQ(box->ClientWidth(), 200);
}

}  // namespace
