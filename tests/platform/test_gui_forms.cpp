// Forms, screen, timers, pop-ups and offscreen rendering (Qt offscreen).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "PlatformGui.h"
#include "TestDb.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

namespace {

using platformtest::RunUntil;

TEST(GuiForms, ScreenListsTheOpenFormsAndCloseActions) {
  int before = Screen->FormCount();
  auto* a = TForm::CreateNew(nullptr);
  auto* b = TForm::CreateNew(nullptr);
  EXPECT_EQ(Screen->FormCount(), before + 2);
  EXPECT_EQ(Screen->Forms(before + 1), b);
  EXPECT_FALSE(a->Visible());
  int shows = 0;
  a->OnShow = [&](TObject*) { ++shows; };
  a->SetBounds(10, 10, 200, 100);
  a->Show();
  EXPECT_TRUE(a->Showing());
  EXPECT_EQ(shows, 1);
  // caNone keeps the form, caHide hides it, caFree frees it later.
  TCloseAction next = caNone;
  a->OnClose = [&](TObject*, TCloseAction& act) { act = next; };
  a->Close();
  EXPECT_TRUE(a->Visible());
  next = caHide;
  a->Close();
  EXPECT_FALSE(a->Visible());
  next = caFree;
  a->Show();
  a->Close();
  EXPECT_TRUE(RunUntil([&] { return Screen->FormCount() == before + 1; }));
  delete b;
  EXPECT_EQ(Screen->FormCount(), before);
}

TEST(GuiForms, ModalFormReturnsItsModalResult) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(0, 0, 100, 80);
  TTimer t(nullptr);
  t.SetInterval(20);
  int ticks = 0;
  t.OnTimer = [&](TObject*) {
    if (++ticks == 2) f->SetModalResult(mrOk);
  };
  EXPECT_EQ(f->ShowModal(), mrOk);
  EXPECT_FALSE(f->Visible());
  EXPECT_GE(ticks, 2);
  // A refused close query keeps the loop going until it agrees.
  int asks = 0;
  f->OnCloseQuery = [&](TObject*, bool& can) { can = ++asks > 1; };
  ticks = 0;
  t.OnTimer = [&](TObject*) {
    if (ticks++ < 3) f->SetModalResult(mrYes);
  };
  EXPECT_EQ(f->ShowModal(), mrYes);
  EXPECT_EQ(asks, 2);
}

// A button's ModalResult closes the modal form with it (after OnClick had
// its say); Enter clicks the focused button, else the default one, Escape
// the cancel one.
TEST(GuiForms, ButtonsCloseAModalFormWithTheirModalResult) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(0, 0, 260, 120);
  auto* edit = new TEdit(f.get());
  edit->SetParent(f.get());
  edit->SetBounds(10, 10, 100, 22);
  auto button = [&](const char* Caption, int Left, TModalResult Result) {
    auto* b = new TButton(f.get());
    b->SetParent(f.get());
    b->SetCaption(Caption);
    b->SetBounds(Left, 60, 75, 25);
    b->SetModalResult(Result);
    return b;
  };
  TButton* ok = button("OK", 10, mrOk);
  ok->SetDefault(true);
  TButton* cancel = button("Annuler", 90, mrCancel);
  cancel->SetCancel(true);
  TButton* retry = button("Encore", 170, mrRetry);
  int okClicks = 0;
  ok->OnClick = [&](TObject*) {
    if (++okClicks == 1) f->SetModalResult(mrNone);  // a check that refuses once
  };
  struct TStep {
    std::function<void()> Do;
    TModalResult Expected;
  };
  const TStep steps[] = {
      {[&] { SimulateClick(ok, 5, 5); }, mrOk},  // the first click refused
      {[&] { SimulateClick(cancel, 5, 5); }, mrCancel},
      {[&] { edit->SetFocus(); SimulateKey(VK_RETURN); }, mrOk},
      {[&] { edit->SetFocus(); SimulateKey(VK_ESCAPE); }, mrCancel},
      {[&] { retry->SetFocus(); SimulateKey(VK_RETURN); }, mrRetry},
  };
  for (const TStep& step : steps) {
    TTimer t(nullptr);
    t.SetInterval(20);
    int ticks = 0;
    t.OnTimer = [&](TObject*) {
      if (ticks++ < 2) step.Do();
      else if (ticks > 50) f->SetModalResult(mrAbort);
    };
    EXPECT_EQ(f->ShowModal(), step.Expected);
  }
  EXPECT_EQ(okClicks, 3);
}

// A modal form stays owned by the window it was opened from: that window takes
// no clicks until the modal form closes, and takes them again afterwards.
TEST(GuiForms, ModalFormHoldsBackTheClicksOfItsOwner) {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  main->SetBounds(0, 0, 400, 300);
  auto* mainButton = new TButton(main.get());
  mainButton->SetParent(main.get());
  mainButton->SetBounds(10, 10, 80, 25);
  int mainClicks = 0;
  mainButton->OnClick = [&](TObject*) { ++mainClicks; };
  Application->SetMainForm(main.get());
  main->Show();
  std::unique_ptr<TForm> dialog(TForm::CreateNew(nullptr));
  dialog->SetBounds(200, 150, 150, 100);
  auto* ok = new TButton(dialog.get());
  ok->SetParent(dialog.get());
  ok->SetBounds(10, 10, 80, 25);
  ok->OnClick = [&](TObject*) { dialog->SetModalResult(mrOk); };
  TTimer t(nullptr);
  t.SetInterval(20);
  int ticks = 0;
  t.OnTimer = [&](TObject*) {
    if (++ticks == 1) SimulateClick(mainButton, 5, 5);
    else if (ticks == 2) SimulateClick(ok, 5, 5);
    else dialog->SetModalResult(mrAbort);
  };
  EXPECT_EQ(dialog->ShowModal(), mrOk);
  t.SetEnabled(false);
  EXPECT_EQ(mainClicks, 0);
  SimulateClick(mainButton, 5, 5);
  EXPECT_EQ(mainClicks, 1);
  Application->SetMainForm(nullptr);
}

// A window opened modally on a mouse press (a picker's button) takes the
// next press itself: the control pressed first no longer holds the mouse
// and gets neither a second press nor a click.
class TPressOpens : public TCustomControl {
public:
  using TCustomControl::TCustomControl;
  std::function<void()> OnPress;
  int Presses = 0;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (++Presses == 1 && OnPress) OnPress();
  }
};

TEST(GuiForms, AWindowOpenedModallyOnAPressTakesTheNextPress) {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  main->SetBounds(0, 0, 400, 300);
  auto* opener = new TPressOpens(main.get());
  opener->SetParent(main.get());
  opener->SetBounds(10, 10, 60, 25);
  int openerClicks = 0;
  opener->OnClick = [&](TObject*) { ++openerClicks; };
  main->Show();
  std::unique_ptr<TForm> picker(TForm::CreateNew(nullptr));
  picker->SetBounds(0, 0, 200, 120);
  auto* list = new TButton(picker.get());
  list->SetParent(picker.get());
  list->SetBounds(10, 10, 80, 25);
  int listClicks = 0;
  list->OnClick = [&](TObject*) {
    ++listClicks;
    picker->SetModalResult(mrOk);
  };
  TModalResult result = mrNone;
  opener->OnPress = [&] {
    TTimer t(nullptr);
    t.SetInterval(20);
    int ticks = 0;
    t.OnTimer = [&](TObject*) {
      if (++ticks == 1) SimulateClick(list, 5, 5);
      else if (ticks > 50) picker->SetModalResult(mrAbort);
    };
    result = picker->ShowModal();
  };
  SimulateMouseDown(opener, mbLeft, 5, 5);
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(listClicks, 1);
  EXPECT_EQ(opener->Presses, 1);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  SimulateMouseUp(opener, mbLeft, 5, 5);  // the release of the first press
  EXPECT_EQ(openerClicks, 0);
}

class TTimedPanel : public TWinControl {
public:
  using TWinControl::TWinControl;
  int Fired = 0;
  void WMTimer(int id) override {
    if (id == 7) ++Fired;
  }
};

TEST(GuiForms, TimersFire) {
  TTimer t(nullptr);
  int n = 0;
  t.SetInterval(10);
  t.OnTimer = [&](TObject*) { ++n; };
  EXPECT_TRUE(RunUntil([&] { return n >= 2; }));
  t.SetEnabled(false);
  int stopped = n;
  Application->ProcessMessages();
  EXPECT_EQ(n, stopped);

  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  auto* p = new TTimedPanel(f.get());
  p->SetParent(f.get());
  f->Show();
  p->SetTimer(7, 10);
  EXPECT_TRUE(RunUntil([&] { return p->Fired >= 1; }));
  p->KillTimer(7);
}

TEST(GuiForms, PopupPlacementStaysOnScreen) {
  TRect area = Rect(0, 0, 800, 600);
  struct Case {
    TRect anchor;
    TPoint size, want;
  };
  for (Case k : {Case{Rect(100, 100, 200, 120), {150, 200}, {100, 120}},   // below
                 Case{Rect(100, 500, 200, 520), {150, 200}, {100, 300}},   // above near the bottom
                 Case{Rect(700, 100, 790, 120), {150, 200}, {650, 120}}})  // shifted left
    EXPECT_EQ(PopupPosition(k.anchor, k.size, area), k.want);
}

class TFocusEdit : public TWinControl {
public:
  explicit TFocusEdit(TComponent* o) : TWinControl(o) { SetTabStop(true); }
};

TEST(GuiForms, PopupKeepsTheFocusAndClosesOnAnOutsideClick) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(0, 0, 300, 200);
  auto* edit = new TFocusEdit(f.get());
  edit->SetParent(f.get());
  edit->SetBounds(10, 10, 100, 20);
  f->Show();
  edit->SetFocus();
  ASSERT_EQ(FocusedControl(), edit);
  TFloatWindow pop(nullptr);
  pop.SetBounds(0, 0, 120, 90);
  int closed = 0;
  pop.OnCloseUp = [&](TObject*) { ++closed; };
  TRect area = Screen->WorkAreaRect();
  TRect anchor = Rect(area.Left + 20, area.Bottom - 30, area.Left + 120, area.Bottom - 10);
  pop.Popup(anchor);
  Application->ProcessMessages();
  EXPECT_TRUE(pop.IsOpen());
  EXPECT_EQ(pop.Top(), anchor.Top - 90);  // flipped above
  EXPECT_EQ(pop.Left(), anchor.Left);
  EXPECT_EQ(FocusedControl(), edit);
  SimulateClick(&pop, 5, 5);  // inside: stays open
  EXPECT_TRUE(pop.IsOpen());
  EXPECT_EQ(FocusedControl(), edit);
  SimulateClick(f.get(), 250, 150);  // outside
  EXPECT_FALSE(pop.IsOpen());
  EXPECT_EQ(closed, 1);
}

class TPaintedForm : public TForm {
public:
  TPaintedForm() : TForm(nullptr, TCreateNew{}) {}
  void Paint() override {
    Canvas().Brush().Color = clRed;
    Canvas().FillRect(Rect(10, 10, 30, 20));
  }
};

TEST(GuiForms, FormRendersToAPng) {
  tavtest::TempDir dir;
  TPaintedForm f;
  f.SetBounds(0, 0, 60, 40);
  f.Show();
  Application->ProcessMessages();
  std::string file = dir.File("form.png");
  RenderToPng(&f, file);
  TPicture pic;
  pic.LoadFromFile(file);
  // The window the layer paints: the window system's frame is not in it.
  ASSERT_EQ(pic.Width(), f.ClientWidth());
  TBitmap& b = pic.Bitmap();
  EXPECT_EQ(b.Canvas().Pixel(15, 15), clRed);
  EXPECT_EQ(b.Canvas().Pixel(40, 30), ColorToRGB(clBtnFace));
}

TEST(GuiForms, ClipboardTextAndActiveControlRefusal) {
  SetClipboardText("Bonjour é");
  EXPECT_EQ(GetClipboardText(), "Bonjour é");
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  auto* a = new TFocusEdit(f.get());
  a->SetParent(f.get());
  auto* hidden = new TFocusEdit(f.get());
  hidden->SetParent(f.get());
  hidden->SetVisible(false);
  f->Show();
  EXPECT_TRUE(f->SetActiveControl(a));
  EXPECT_EQ(f->ActiveControl(), a);
  EXPECT_FALSE(f->SetActiveControl(hidden));  // cannot take the focus
  EXPECT_EQ(f->ActiveControl(), a);
  EXPECT_EQ(GetParentForm(a), f.get());
}

}  // namespace

namespace {

TEST(GuiForms, AutoScrollShowsBarsForControlsOutsideAndScrollsThem) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBorderStyle(bsNone);
  f->SetBounds(0, 0, 200, 150);
  f->SetAutoScroll(true);
  auto* near = new TCustomControl(f.get());
  near->SetParent(f.get());
  near->SetBounds(10, 10, 50, 20);
  auto* bar = new TCustomControl(f.get());  // aligned controls do not count
  bar->SetParent(f.get());
  bar->SetHeight(500);
  bar->SetAlign(alLeft);
  f->Show();
  EXPECT_FALSE(f->VertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(f->ClientWidth(), 200);
  auto* far = new TCustomControl(f.get());
  far->SetParent(f.get());
  far->SetBounds(20, 300, 50, 40);
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  EXPECT_TRUE(f->VertScrollBar().IsScrollBarVisible());
  EXPECT_FALSE(f->HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(f->VertScrollBar().Range(), 340);
  EXPECT_EQ(f->ClientWidth(), 200 - sb);
  // Position moves the controls and stays in its range.
  f->VertScrollBar().SetPosition(100);
  EXPECT_EQ(far->Top(), 200);
  EXPECT_EQ(near->Top(), -90);
  f->VertScrollBar().SetPosition(1000);
  EXPECT_EQ(f->VertScrollBar().Position(), 340 - 150);
  EXPECT_EQ(far->Top(), 300 - 190);
  // In view: scrolled so the control's top-left corner shows.
  f->ScrollInView(near);
  EXPECT_EQ(f->VertScrollBar().Position(), 10);
  EXPECT_EQ(near->Top(), 0);
  f->ScrollInView(far);
  EXPECT_EQ(far->Top() + far->Height(), f->ClientHeight());
  // The wheel scrolls up by three increments a notch.
  int before = f->VertScrollBar().Position();
  SimulateMouseWheel(f.get(), 120, 100, 50);
  EXPECT_EQ(f->VertScrollBar().Position(), before - 24);
  // A wide control brings the horizontal bar, which narrows the height.
  far->SetWidth(400);
  EXPECT_TRUE(f->HorzScrollBar().IsScrollBarVisible());
  EXPECT_EQ(f->ClientHeight(), 150 - GetSystemMetrics(SM_CYHSCROLL));
  // Without AutoScroll the bars go and the controls return.
  f->SetAutoScroll(false);
  EXPECT_FALSE(f->VertScrollBar().IsScrollBarVisible());
  EXPECT_EQ(f->VertScrollBar().Position(), 0);
  EXPECT_EQ(far->Top(), 300);
  EXPECT_EQ(f->ClientWidth(), 200);
}

}  // namespace

namespace {

TEST(GuiForms, ScreenCaptureComposesWindowsWithTheirOpacity) {
  auto make = [](TColor color, TRect r) {
    auto f = std::unique_ptr<TForm>(TForm::CreateNew(nullptr));
    f->SetBorderStyle(bsNone);
    f->SetColor(color);
    f->SetBoundsRect(r);
    return f;
  };
  std::unique_ptr<TForm> red = make(clRed, Bounds(1000, 1000, 100, 100));
  std::unique_ptr<TForm> blue = make(clBlue, Bounds(1050, 1050, 100, 100));
  red->Show();
  blue->SetAlphaBlend(true);
  blue->SetAlphaBlendValue(128);
  blue->Show();
  Application->ProcessMessages();
  TBitmap shot;
  CaptureScreen(shot, Bounds(1000, 1000, 200, 200));
  ASSERT_EQ(shot.Width(), 200);
  auto near = [](TColor c, TColor want) {
    return std::abs(GetRValue(c) - GetRValue(want)) <= 2 && std::abs(GetGValue(c) - GetGValue(want)) <= 2 &&
           std::abs(GetBValue(c) - GetBValue(want)) <= 2;
  };
  TColor desk = ColorToRGB(clBackground);
  EXPECT_EQ(shot.Canvas().Pixel(10, 10), clRed);
  EXPECT_EQ(shot.Canvas().Pixel(190, 10), desk);
  EXPECT_TRUE(near(shot.Canvas().Pixel(75, 75), RGB(127, 0, 128))) << std::hex << shot.Canvas().Pixel(75, 75);
  EXPECT_TRUE(near(shot.Canvas().Pixel(140, 140),
                   RGB((GetRValue(desk) * 127) / 255, (GetGValue(desk) * 127) / 255, 128 + (GetBValue(desk) * 127) / 255)));
  // A fade-out hides the window and gives it back its opacity.
  blue->FadeOut(3, 1);
  EXPECT_FALSE(blue->Visible());
  CaptureScreen(shot, Bounds(1000, 1000, 200, 200));
  EXPECT_EQ(shot.Canvas().Pixel(75, 75), clRed);
  blue->FadeIn(3, 1);
  EXPECT_TRUE(blue->Visible());
  CaptureScreen(shot, Bounds(1000, 1000, 200, 200));
  EXPECT_TRUE(near(shot.Canvas().Pixel(75, 75), RGB(127, 0, 128)));
}

TEST(GuiForms, ReleaseComponentFreesAfterTheCurrentEvent) {
  TForm form(nullptr);
  auto* a = new TForm(&form);
  auto* b = new TForm(&form);
  a->Show();
  ReleaseComponent(a);
  ReleaseComponent(b);
  EXPECT_FALSE(a->Visible());
  EXPECT_EQ(form.ComponentCount(), 2);  // still there while the caller runs
  delete b;                             // freed before: the deferred free skips it
  Application->ProcessMessages();
  EXPECT_EQ(form.ComponentCount(), 0);

  // A form's Release is the same deferred free: its owner may free it first.
  auto* c = new TForm(&form);
  c->Show();
  c->Release();
  EXPECT_FALSE(c->Visible());
  delete c;
  Application->ProcessMessages();
  EXPECT_EQ(form.ComponentCount(), 0);
}

}  // namespace
