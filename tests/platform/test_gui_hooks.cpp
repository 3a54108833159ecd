// Message hooks of the application loop, activation notification and the
// focus request of the run time (Qt offscreen).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "PlatformGui.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"
#include "platform/gui/StdCtrls.h"

namespace {

using platformtest::RunUntil;

class TKeyBox : public TCustomControl {
public:
  explicit TKeyBox(TComponent* o) : TCustomControl(o) { SetTabStop(true); }
  std::vector<std::string> Log;
  void KeyDown(Word& Key, TShiftState Shift) override {
    Log.push_back("down " + std::to_string(Key));
    TCustomControl::KeyDown(Key, Shift);
  }
  void KeyPress(char32_t& Key) override {
    Log.push_back(std::string("char ") + static_cast<char>(Key));
    TCustomControl::KeyPress(Key);
  }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Log.push_back("mouse " + std::to_string(x) + "," + std::to_string(y));
    TCustomControl::MouseDown(b, s, x, y);
  }
  int Selected = 0;
  void WndProc(TMessage& m) override {
    if (m.Msg == EM_SETSEL && m.WParam == 0 && m.LParam == -1) ++Selected;
    TCustomControl::WndProc(m);
  }
};

struct THookFixture : ::testing::Test {
  std::unique_ptr<TForm> Form{TForm::CreateNew(nullptr)};
  TKeyBox* Box = nullptr;
  void SetUp() override {
    Form->SetBounds(40, 40, 300, 200);
    Box = new TKeyBox(Form.get());
    Box->SetParent(Form.get());
    Box->SetBounds(10, 10, 120, 60);
    Form->Show();
    Box->SetFocus();
    ASSERT_EQ(FocusedControl(), Box);
  }
  void TearDown() override { Application->OnMessage = nullptr; }
};

TEST_F(THookFixture, OnMessageSeesInputFirstAndCanEatIt) {
  std::vector<TMsg> seen;
  bool eatKey = false, eatChar = false;
  Application->OnMessage = [&](TMsg& m, bool& handled) {
    seen.push_back(m);
    if (m.message == WM_KEYDOWN && eatKey) handled = true;
    if (m.message == WM_CHAR && eatChar) handled = true;
  };
  SimulateKey('A', {}, U'a');
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].message, WM_KEYDOWN);
  EXPECT_EQ(seen[0].wParam, 'A');
  EXPECT_EQ(seen[0].hwnd, Box->Handle());
  EXPECT_EQ(FindControl(seen[0].hwnd), Box);
  EXPECT_EQ(seen[1].message, WM_CHAR);
  EXPECT_EQ(seen[1].wParam, 'a');
  EXPECT_EQ(seen[2].message, WM_KEYUP);
  EXPECT_EQ(static_cast<uint32_t>(seen[2].lParam) & KF_UP_BIT, KF_UP_BIT);
  EXPECT_EQ(Box->Log, (std::vector<std::string>{"down 65", "char a"}));

  // An eaten character still leaves its key; an eaten key takes both.
  Box->Log.clear();
  eatChar = true;
  SimulateKey('B', {}, U'b');
  eatKey = true;
  SimulateKey('C', {}, U'c');
  EXPECT_EQ(Box->Log, (std::vector<std::string>{"down 66"}));

  // Mouse input: client co-ordinates of the control under the mouse.
  seen.clear();
  Box->Log.clear();
  SimulateMouseDown(Box, mbLeft, 7, 9);
  SimulateMouseUp(Box, mbLeft, 7, 9);
  ASSERT_GE(seen.size(), 2u);
  EXPECT_EQ(seen[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(LoWordS(seen[0].lParam), 7);
  EXPECT_EQ(HiWordS(seen[0].lParam), 9);
  EXPECT_EQ(seen[0].wParam & MK_LBUTTON, MK_LBUTTON);
  EXPECT_EQ(seen[0].pt, Box->ClientToScreen({7, 9}));
  EXPECT_EQ(Box->Log, (std::vector<std::string>{"mouse 7,9"}));
  Application->OnMessage = [&](TMsg& m, bool& handled) { handled = m.message == WM_LBUTTONDOWN; };
  Box->Log.clear();
  SimulateClick(Box, 3, 3);
  EXPECT_TRUE(Box->Log.empty());
}

TEST_F(THookFixture, KeyDataGivesTheShiftStateAndSystemKeys) {
  std::vector<TMsg> seen;
  Application->OnMessage = [&](TMsg& m, bool&) {
    if (m.message != WM_CHAR) seen.push_back(m);
  };
  SimulateKey('S', {ssCtrl});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].message, WM_KEYDOWN);
  EXPECT_EQ(seen[0].wParam & 0xFFFF, 'S');
  EXPECT_EQ(KeyDataToShiftState(seen[0].lParam), TShiftState{ssCtrl});
  seen.clear();
  SimulateKey('F', {ssAlt});
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].message, WM_SYSKEYDOWN);
  EXPECT_EQ(KeyDataToShiftState(seen[0].lParam), TShiftState{ssAlt});
  EXPECT_EQ(seen.back().message, WM_SYSKEYUP);
  // The "=" key keeps its virtual key (VK_OEM_PLUS) both ways.
  seen.clear();
  SimulateKey(0xBB, {}, U'=');
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen[0].wParam & 0xFFFF, 0xBB);
}

TEST_F(THookFixture, GetMessageHooksRunNewestFirstBeforeOnMessage) {
  std::vector<std::string> order;
  int a = 0, b = 0;
  a = SetGetMessageHook([&](TMsg& m) {
    if (m.message == WM_KEYDOWN) order.push_back("a");
  });
  b = SetGetMessageHook([&](TMsg& m) {
    if (m.message != WM_KEYDOWN) return;
    order.push_back("b");
    if (m.wParam == 'X') m.message = WM_NULL;  // eaten
    if (m.wParam == 'U') UnhookGetMessageHook(b);  // leaves while running
  });
  Application->OnMessage = [&](TMsg& m, bool&) {
    if (m.message == WM_KEYDOWN) order.push_back("app");
  };
  SimulateKey('Q');
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "app"}));
  order.clear();
  Box->Log.clear();
  SimulateKey('X');
  EXPECT_EQ(order, (std::vector<std::string>{"b"}));
  EXPECT_TRUE(Box->Log.empty());
  order.clear();
  SimulateKey('U');
  SimulateKey('Q');
  EXPECT_EQ(order, (std::vector<std::string>{"b", "a", "app", "a", "app"}));
  EXPECT_FALSE(UnhookGetMessageHook(b));
  EXPECT_TRUE(UnhookGetMessageHook(a));
}

TEST(GuiHooks, ActivationIsNotifiedToTheApplicationAndTheHooks) {
  Application->Initialize();
  std::vector<std::string> events;
  Application->OnActivate = [&](TObject*) { events.push_back("activate"); };
  Application->OnDeactivate = [&](TObject*) { events.push_back("deactivate"); };
  std::vector<intptr_t> appMsgs;
  int id = SetGetMessageHook([&](TMsg& m) {
    if (m.message == WM_ACTIVATEAPP) appMsgs.push_back(m.wParam);
  });
  {
    std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
    f->SetBounds(0, 0, 100, 100);
    f->Show();
    EXPECT_TRUE(RunUntil([&] { return Application->Active(); }, 1000));
  }
  // The offscreen platform never loses the activation: the layer's entry
  // that the window system's change calls.
  NotifyApplicationActivation(false);
  EXPECT_FALSE(Application->Active());
  NotifyApplicationActivation(false);  // no change, no event
  UnhookGetMessageHook(id);
  Application->OnActivate = nullptr;
  Application->OnDeactivate = nullptr;
  NotifyApplicationActivation(true);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), "deactivate");
  EXPECT_EQ(std::count(events.begin(), events.end(), "deactivate"), 1);
  ASSERT_FALSE(appMsgs.empty());
  EXPECT_EQ(appMsgs.back(), 0);
}

// A container showing one child at a time, as a page control does.
class TPages : public TWinControl {
public:
  using TWinControl::TWinControl;
  void ShowControl(TControl* c) override {
    for (int i = 0; i < ControlCount(); ++i) Controls(i)->SetVisible(Controls(i) == c);
    TWinControl::ShowControl(c);
  }
};

TEST(GuiHooks, FocusRequestTurnsPagesAndSelectsTheText) {
  Application->Initialize();
  ASSERT_TRUE(DialogHooks().FocusControl);
  ASSERT_TRUE(DialogHooks().TerminateApplication);
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(0, 0, 300, 200);
  auto* pages = new TPages(f.get());
  pages->SetParent(f.get());
  pages->SetBounds(0, 0, 300, 200);
  auto* page1 = new TPages(f.get());
  auto* page2 = new TPages(f.get());
  for (TPages* p : {page1, page2}) {
    p->SetParent(pages);
    p->SetBounds(0, 0, 300, 200);
  }
  page2->SetVisible(false);
  auto* box = new TKeyBox(f.get());
  box->SetParent(page2);
  box->SetBounds(5, 5, 50, 20);
  f->Show();
  DialogHooks().FocusControl(box);
  EXPECT_TRUE(page2->Visible());
  EXPECT_FALSE(page1->Visible());
  EXPECT_EQ(FocusedControl(), box);
  EXPECT_EQ(box->Selected, 1);
  // A control that cannot take the focus is only brought into view.
  box->SetEnabled(false);
  page1->SetVisible(true);
  page2->SetVisible(false);
  DialogHooks().FocusControl(box);
  EXPECT_TRUE(page2->Visible());
  EXPECT_EQ(box->Selected, 1);
}

}  // namespace
