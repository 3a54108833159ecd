// The screen as a surface (Qt offscreen): windows and pictures drawn over
// them read back from the screen, a control painting itself into a bitmap.
#include <gtest/gtest.h>

#include <memory>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/ScreenCopy.h"

namespace {

std::unique_ptr<TForm> ShownForm(TColor colour) {
  Application->Initialize();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetBorderStyle(bsNone);
  form->SetBounds(40, 30, 120, 80);
  form->SetColor(colour);
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetBevelOuter(bvNone);
  panel->SetBounds(60, 0, 60, 80);
  panel->SetColor(clBlue);
  form->Show();
  Application->ProcessMessages();
  return form;
}

TEST(ScreenCopy, ReadsWhatTheScreenShows) {
  auto form = ShownForm(clRed);
  TBitmap shot;
  ASSERT_TRUE(CopyFromScreen(shot, Bounds(40, 30, 120, 80)));
  EXPECT_EQ(shot.Width(), 120);
  EXPECT_EQ(shot.Height(), 80);
  EXPECT_EQ(shot.Canvas().Pixel(10, 10), clRed);
  EXPECT_EQ(shot.Canvas().Pixel(100, 70), clBlue);

  // A picture drawn on the screen covers the window until it ends.
  TBitmap green(20, 20);
  green.Canvas().Brush().Color = clLime;
  green.Canvas().FillRect(Rect(0, 0, 20, 20));
  {
    TScreenCanvas screen;
    screen.Draw({45, 35}, green);
    ASSERT_TRUE(CopyFromScreen(shot, Bounds(40, 30, 120, 80)));
    EXPECT_EQ(shot.Canvas().Pixel(10, 10), clLime);
    EXPECT_EQ(shot.Canvas().Pixel(30, 30), clRed);
  }
  Application->ProcessMessages();
  ASSERT_TRUE(CopyFromScreen(shot, Bounds(40, 30, 120, 80)));
  EXPECT_EQ(shot.Canvas().Pixel(10, 10), clRed);
  EXPECT_FALSE(CopyFromScreen(shot, Rect(5, 5, 5, 9)));
}

TEST(ScreenCopy, ControlPaintsItselfIntoABitmap) {
  auto form = ShownForm(clYellow);
  TBitmap image(120, 80);
  PaintControlTo(form.get(), image);
  EXPECT_EQ(image.Canvas().Pixel(5, 5), clYellow);
  EXPECT_EQ(image.Canvas().Pixel(90, 40), clBlue);
}

}  // namespace
