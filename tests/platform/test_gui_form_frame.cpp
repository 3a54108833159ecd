// A form's bounds are its frame: Left and Top place the window system's
// frame, Width and Height are its size, the client area lies inside it (the
// offscreen platform frames windows too), through descriptions and a frame
// that changes once the window is shown.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Streaming.h"

namespace {

void RegisterFrameClasses() {
  Application->Initialize();
  RegisterClasses({&TMainMenu::StaticClass(), &TMenuItem::StaticClass(), &TPanel::StaticClass()});
}

const char* kScreen = R"(object FRMframe: TForm
  Left = 100
  Top = 50
  Width = 400
  Height = 300
  Caption = 'Cadre'
  Menu = MNUmain
  object MNUmain: TMainMenu
    object MNIfile: TMenuItem
      Caption = '&Fichier'
    end
  end
  object PANclient: TPanel
    Left = 0
    Top = 0
    Width = 50
    Height = 50
    Align = alClient
  end
end
)";

TEST(GuiFormFrame, DescribedBoundsAreTheFrameAndTheClientAreaLiesInside) {
  RegisterFrameClasses();
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  ReadComponentFromText(form.get(), kScreen);
  form->Show();
  Application->ProcessMessages();
  const TWinControl::TMargins f = form->WindowFrame();
  ASSERT_GT(f.Top, 0);
  TRect frame;
  ASSERT_TRUE(GetWindowRect(form->Handle(), frame));
  EXPECT_EQ(frame, Bounds(100, 50, 400, 300));
  EXPECT_EQ(form->BoundsRect(), Bounds(100, 50, 400, 300));
  const int bar = form->Menu()->BarHeight();
  EXPECT_EQ(form->ClientWidth(), 400 - f.Left - f.Right);
  EXPECT_EQ(form->ClientHeight(), 300 - f.Top - f.Bottom - bar);
  EXPECT_EQ(form->ClientOrigin(), (TPoint{100 + f.Left, 50 + f.Top + bar}));
  auto* panel = static_cast<TPanel*>(form->FindComponent("PANclient"));
  EXPECT_EQ(panel->BoundsRect(), form->ClientRect());
  // Input finds the controls where the client area is on the screen.
  TPoint down{-1, -1};
  panel->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int X, int Y) { down = {X, Y}; };
  SimulateClick(panel, 1, 1);
  EXPECT_EQ(down, (TPoint{1, 1}));
  TPoint inBar = form->ClientToScreen({5, -bar / 2});
  EXPECT_EQ(form->Perform(WM_NCHITTEST, inBar.X, inBar.Y), HTMENU);

  // Written back as the frame, read back the same.
  const std::string text = WriteComponentToText(form.get());
  for (const char* line : {"Left = 100\n", "Top = 50\n", "Width = 400\n", "Height = 300\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line;
  EXPECT_EQ(text.find("ClientWidth"), std::string::npos);
  std::unique_ptr<TForm> copy(TForm::CreateNew(nullptr));
  ReadComponentFromText(copy.get(), text);
  copy->Show();
  EXPECT_EQ(copy->BoundsRect(), form->BoundsRect());
  EXPECT_EQ(copy->ClientRect(), form->ClientRect());
  EXPECT_EQ(WriteComponentToText(copy.get()), text);
}

TEST(GuiFormFrame, AClientSizeTakesTheFrameOfTheBorderStyleIn) {
  RegisterFrameClasses();
  struct Case {
    const char* Style;
    bool Framed;
  } cases[] = {{"bsSizeable", true}, {"bsDialog", true}, {"bsToolWindow", true}, {"bsNone", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Style);
    // The client size before and after the border style: the same form.
    for (bool styleFirst : {true, false}) {
      std::string style = std::string("  BorderStyle = ") + c.Style + "\n";
      std::string size = "  ClientWidth = 300\n  ClientHeight = 200\n";
      std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
      ReadComponentFromText(form.get(),
                            "object F: TForm\n  Left = 20\n  Top = 30\n" + (styleFirst ? style + size : size + style) + "end\n");
      form->Show();
      Application->ProcessMessages();
      const TWinControl::TMargins f = form->WindowFrame();
      EXPECT_EQ(f.Top > 0, c.Framed);
      EXPECT_EQ(form->ClientWidth(), 300);
      EXPECT_EQ(form->ClientHeight(), 200);
      EXPECT_EQ(form->BoundsRect(), Bounds(20, 30, 300 + f.Left + f.Right, 200 + f.Top + f.Bottom));
      TRect frame;
      ASSERT_TRUE(GetWindowRect(form->Handle(), frame));
      EXPECT_EQ(frame, form->BoundsRect());
    }
  }
}

TEST(GuiFormFrame, ANewFrameKeepsTheBoundsOrTheClientSizeGiven) {
  // As a window manager frames a window once it maps: a frame other than
  // the one the form was sized with.
  const TWinControl::TMargins wm{3, 27, 3, 5};
  std::unique_ptr<TForm> byBounds(TForm::CreateNew(nullptr));
  byBounds->SetBounds(10, 20, 400, 300);
  auto* panel = new TPanel(byBounds.get());
  panel->SetParent(byBounds.get());
  panel->SetAlign(alClient);
  byBounds->WindowFrameChanged(wm);
  EXPECT_EQ(byBounds->BoundsRect(), Bounds(10, 20, 400, 300));
  EXPECT_EQ(byBounds->ClientOrigin(), (TPoint{13, 47}));
  EXPECT_EQ(panel->BoundsRect(), Rect(0, 0, 394, 268));

  std::unique_ptr<TForm> byClient(TForm::CreateNew(nullptr));
  byClient->SetBounds(10, 20, 100, 100);
  byClient->SetClientSize(400, 300);
  byClient->WindowFrameChanged(wm);
  EXPECT_EQ(byClient->BoundsRect(), Bounds(10, 20, 406, 332));
  EXPECT_EQ(byClient->ClientRect(), Rect(0, 0, 400, 300));
  // Sized again by its bounds (as a user drags the frame), it keeps them.
  byClient->SetBounds(10, 20, 500, 400);
  byClient->WindowFrameChanged({1, 20, 1, 1});
  EXPECT_EQ(byClient->BoundsRect(), Bounds(10, 20, 500, 400));
  EXPECT_EQ(byClient->ClientRect(), Rect(0, 0, 498, 379));
}

}  // namespace
