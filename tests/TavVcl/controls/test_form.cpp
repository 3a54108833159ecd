// The form with its own frame: hit testing of the frame, the client area
// kept on the screen across theme switches, the window's shape and the
// frame cut from the skin; the bounds hold either frame.
#include <gtest/gtest.h>

#include <memory>

#include "TavVcl/controls/KwForm.h"
#include "platform/gui/Menus.h"
#include "platform/gui/Resources.h"
#include "platform/gui/WindowRegion.h"

namespace {

class KwFormTest : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    KwThemeManager->SetCurrentTheme(wtWinXp);
  }
  void TearDown() override {
    Form.reset();
    KwThemeManager->SetCurrentTheme(wtWinXp);
  }
  void Create() {
    Form.reset(TKwForm::CreateNew(nullptr));
    Form->SetBounds(100, 120, 300, 200);
  }
  // The theme switch as the form hears it.
  void Switch(TKwWinTheme Theme) {
    KwThemeManager->SetCurrentTheme(Theme);
    KwThemeManager->AddControl(Form.get());
  }
  // Window co-ordinates of the form to screen ones.
  TPoint Screen(int X, int Y) const {
    TPoint o = Form->ClientOrigin();
    TWinControl::TMargins m = Form->NonClientMargins();
    return {o.X - m.Left + X, o.Y - m.Top + Y};
  }
  std::unique_ptr<TKwForm> Form;
};

TEST_F(KwFormTest, HitTestOfTheOwnFrame) {
  Create();
  ASSERT_TRUE(Form->Skinned());
  const int W = Form->Width(), H = Form->Height();
  struct Case {
    int X, Y, Hit;
  } cases[] = {
      {3, 10, HTTOPLEFT},       {10, 20, HTSYSMENU},        {100, 20, HTCAPTION},      {W - 5, H - 5, HTBOTTOMRIGHT},
      {0, 100, HTLEFT},         {2, H - 12, HTBOTTOMLEFT},  {W - 1, 30, HTTOPRIGHT},   {W - 2, 100, HTRIGHT},
      {W - 4, H - 1, HTBOTTOMRIGHT}, {100, 4, HTTOP},      {12, 2, HTTOPLEFT},        {W - 12, 3, HTTOPRIGHT},
      {100, H - 3, HTBOTTOM},   {12, H - 1, HTBOTTOMLEFT}, {W - 10, H - 10, HTBOTTOMRIGHT}, {W - 11, H - 6, HTCLIENT},
      {17, 30, HTCAPTION},      {16, 31, HTCLIENT},         {100, 100, HTCLIENT},
  };
  for (const Case& c : cases) {
    TPoint p = Screen(c.X, c.Y);
    EXPECT_EQ(Form->Perform(WM_NCHITTEST, p.X, p.Y), c.Hit) << c.X << "," << c.Y;
  }
}

TEST_F(KwFormTest, ThemeSwitchKeepsTheClientAreaInPlace) {
  KwThemeManager->SetCurrentTheme(wtWin32);
  Create();  // created after a change to the classic theme: a plain form
  EXPECT_FALSE(Form->Skinned());
  EXPECT_EQ(Form->BorderStyle(), bsSizeable);
  EXPECT_EQ(Form->BoundsRect(), Bounds(100, 120, 300, 200));
  Form->Show();
  const TPoint origin = Form->ClientOrigin();
  const int cw = Form->ClientWidth(), ch = Form->ClientHeight();

  Switch(wtWinXp);
  EXPECT_TRUE(Form->Skinned());
  EXPECT_EQ(Form->BorderStyle(), bsNone);
  EXPECT_EQ(Form->SavedBorderStyle(), bsSizeable);
  EXPECT_TRUE(Form->AutoScroll());
  EXPECT_EQ(Form->ClientOrigin(), origin);
  EXPECT_EQ(Form->ClientWidth(), cw);
  EXPECT_EQ(Form->ClientHeight(), ch);
  EXPECT_EQ(Form->Top(), origin.Y - 30);

  Switch(wtWin32);
  EXPECT_FALSE(Form->Skinned());
  EXPECT_EQ(Form->BorderStyle(), bsSizeable);
  EXPECT_EQ(Form->ClientOrigin(), origin);
  EXPECT_EQ(Form->ClientWidth(), cw);
  EXPECT_EQ(Form->ClientHeight(), ch);
  TRegion none;
  EXPECT_FALSE(GetWindowRgn(Form.get(), none));
}

TEST_F(KwFormTest, ThemeSwitchKeepsTheClientAreaUnderAMenuAndAnUnevenFrame) {
  // A window manager's frame: a thin side, a thicker bottom.
  const TWinControl::TMargins wm{1, 20, 1, 5};
  for (bool withMenu : {false, true}) {
    SCOPED_TRACE(withMenu ? "menu" : "no menu");
    KwThemeManager->SetCurrentTheme(wtWin32);
    Create();
    auto* menu = new TMainMenu(Form.get());
    auto* item = new TMenuItem(menu);
    item->SetCaption("&Fichier");
    menu->Items()->Add(item);
    if (withMenu) Form->SetMenu(menu);
    Form->WindowFrameChanged(wm);
    const TPoint origin = Form->ClientOrigin();
    const TRect client = Form->ClientRect();
    EXPECT_EQ(origin, (TPoint{101, 140 + (withMenu ? menu->BarHeight() : 0)}));
    Switch(wtWinXp);
    ASSERT_TRUE(Form->Skinned());
    EXPECT_EQ(Form->ClientOrigin(), origin);
    EXPECT_EQ(Form->ClientRect(), client);
    Switch(wtWin32);
    EXPECT_EQ(Form->ClientOrigin(), origin);
    EXPECT_EQ(Form->ClientRect(), client);
  }
}

TEST_F(KwFormTest, BoundsHoldTheOwnFrameOrTheWindowSystemsFrame) {
  Create();
  Form->Show();
  Application->ProcessMessages();
  // No frame of the window system: the window is the bounds, the own frame inside.
  EXPECT_EQ(Form->WindowFrame(), TWinControl::TMargins{});
  TRect frame;
  ASSERT_TRUE(GetWindowRect(Form->Handle(), frame));
  EXPECT_EQ(frame, Bounds(100, 120, 300, 200));
  EXPECT_EQ(Form->ClientOrigin(), (TPoint{104, 150}));
  EXPECT_EQ(Form->ClientRect(), Rect(0, 0, 292, 166));
  // The classic theme's frame is the window system's, within the bounds.
  Switch(wtWin32);
  Application->ProcessMessages();
  const TWinControl::TMargins f = Form->WindowFrame();
  EXPECT_GT(f.Top, 0);
  ASSERT_TRUE(GetWindowRect(Form->Handle(), frame));
  EXPECT_EQ(frame, Form->BoundsRect());
  EXPECT_EQ(Form->ClientOrigin(), (TPoint{104, 150}));
  EXPECT_EQ(Form->ClientRect(), Rect(0, 0, 292, 166));
  EXPECT_EQ(Form->Width(), 292 + f.Left + f.Right);
}

TEST_F(KwFormTest, WindowShapeFollowsTheSize) {
  Create();
  Form->Show();
  TRegion r;
  ASSERT_TRUE(GetWindowRgn(Form.get(), r));
  EXPECT_EQ(r.BoundsRect(), Rect(0, 0, Form->Width() + 1, Form->Height() + 1));
  EXPECT_FALSE(r.Contains({0, 0})) << "rounded top corners";
  EXPECT_FALSE(r.Contains({Form->Width() - 1, 0}));
  EXPECT_TRUE(r.Contains({Form->Width() / 2, 0}));
  EXPECT_TRUE(r.Contains({0, 30}));
  EXPECT_TRUE(r.Contains({0, Form->Height() - 1})) << "square bottom corners";

  Form->SetBounds(Form->Left(), Form->Top(), 400, 260);
  ASSERT_TRUE(GetWindowRgn(Form.get(), r));
  EXPECT_EQ(r.BoundsRect(), Rect(0, 0, 401, 261));
  EXPECT_EQ(Form->LastSize(), (TPoint{400, 260}));
  EXPECT_EQ(Form->LastPos(), (TPoint{Form->Left(), Form->Top()}));
}

TEST_F(KwFormTest, FrameIsCutFromTheSkin) {
  Create();
  Form->Show();
  Application->ProcessMessages();
  TBitmap shot;
  PaintTo(Form.get(), shot);
  ASSERT_EQ(shot.Width(), Form->Width());
  TCanvas& skin = KwPictures.Image3->Canvas();
  const int W = Form->Width(), H = Form->Height();
  struct Case {
    int X, Y, SkinX, SkinY;
  } cases[] = {
      {15, 15, 15, 15},                 // left title cell
      {40, 15, 31 + 10, 15},            // middle title cells, tiled by 30
      {W - 20, 15, 62 + 10, 15},        // right title cell
      {1, 50, 94 + 1, 20},              // left border, tiled by 61 from y = 30
      {W - 2, 100, 140 + 2, 9},         // right border
      {50, H - 2, 99 + 16, 62 + 2},     // bottom edge, tiled by 30 from x = 4
      {W - 1, H - 1, 140 + 3, 62 + 3},  // bottom-right corner
  };
  for (const Case& c : cases)
    EXPECT_EQ(shot.Canvas().Pixel(c.X, c.Y), skin.Pixel(c.SkinX, c.SkinY)) << c.X << "," << c.Y;
}

}  // namespace

namespace {

// A screen of the suite: its description names a frame of the classic theme.
class TFdSkinnedForm : public TKwForm {
  TAV_PERSISTENT(TFdSkinnedForm)
public:
  explicit TFdSkinnedForm(TComponent* AOwner) : TKwForm(AOwner) {}
};
TAV_DEFINE_COMPONENT(TFdSkinnedForm, TKwForm, m) {}

const char kSkinnedForm[] = R"(object FRMskinned: TFdSkinnedForm
  Left = 100
  Top = 120
  Width = 300
  Height = 200
  BorderStyle = bsDialog
  Caption = 'Articles'
end
)";

TEST_F(KwFormTest, TheOwnFrameIsAppliedAfterTheDescription) {
  RegisterResource("TFdSkinnedForm", kSkinnedForm, sizeof kSkinnedForm - 1);
  std::unique_ptr<TFdSkinnedForm> form(new TFdSkinnedForm(nullptr));
  EXPECT_EQ(form->Name(), "FRMskinned");
  EXPECT_EQ(form->Caption(), "Articles");
  EXPECT_TRUE(form->Skinned());
  // One title bar: the own frame's, the described one kept for the classic theme.
  EXPECT_EQ(form->BorderStyle(), bsNone);
  EXPECT_EQ(form->SavedBorderStyle(), bsDialog);
  EXPECT_EQ(form->NonClientMargins().Top, 30);
}

}  // namespace
