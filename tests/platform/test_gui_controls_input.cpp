// Input through Qt (offscreen) into the control tree: notification order,
// focus and its veto, tab order, mouse capture, activation, keys, wheel,
// messages, and the Synchronize wake-up of the event loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Threads.h"

namespace {

std::vector<std::string> gLog;

template <class Base>
class TRecorder : public Base {
 public:
  explicit TRecorder(TComponent* owner) : Base(owner) {}
  bool LogMoves = false;
  void Log(const std::string& what) { gLog.push_back(this->Name() + ":" + what); }
  void CMMouseEnter() override { Log("enter"), Base::CMMouseEnter(); }
  void CMMouseLeave() override { Log("leave"), Base::CMMouseLeave(); }
  void MouseDown(TMouseButton b, TShiftState s, int x, int y) override {
    Log(std::string(s.Contains(ssDouble) ? "down2 " : "down ") + std::to_string(b));
    Base::MouseDown(b, s, x, y);
  }
  void MouseMove(TShiftState s, int x, int y) override {
    if (LogMoves) Log("move " + std::to_string(x) + "," + std::to_string(y));
    Base::MouseMove(s, x, y);
  }
  void MouseUp(TMouseButton b, TShiftState s, int x, int y) override {
    Log("up " + std::to_string(b));
    Base::MouseUp(b, s, x, y);
  }
  void Click() override { Log("click"), Base::Click(); }
  void DblClick() override { Log("dblclick"), Base::DblClick(); }
  void CMTextChanged() override { Log("text"), Base::CMTextChanged(); }
  void CMFontChanged() override { Log("font"), Base::CMFontChanged(); }
  void CMColorChanged() override { Log("color"), Base::CMColorChanged(); }
  void CMEnabledChanged() override { Log("enabled"), Base::CMEnabledChanged(); }
  void CMVisibleChanged() override { Log("visible"), Base::CMVisibleChanged(); }
  void CMCursorChanged() override { Log("cursor"), Base::CMCursorChanged(); }
};

using TGraphicBox = TRecorder<TGraphicControl>;

class TBox : public TRecorder<TCustomControl> {
 public:
  explicit TBox(TComponent* owner) : TRecorder(owner) { SetTabStop(true); }
  int Activation = 0;  // 0: ask the parent
  int DlgCode = 0;
  std::function<void(TControl*)> OnCancelMode;
  std::vector<std::string> Keys;
  intptr_t LastExitMarker = -1;
  int WheelDelta = 0;
  bool HandleWheel = true;

  void CMCancelMode(TControl* sender) override {
    Log("cancelmode " + (sender ? sender->Name() : std::string("-")));
    if (OnCancelMode) OnCancelMode(sender);
  }
  void CMEnter(intptr_t wp) override {
    Log("cmenter");
    TRecorder::CMEnter(wp);
  }
  void CMExit(intptr_t wp) override {
    Log("cmexit");
    LastExitMarker = wp;
    TRecorder::CMExit(wp);
  }
  void WMSetFocus(TWinControl* prev) override { Log("setfocus"), TRecorder::WMSetFocus(prev); }
  void WMKillFocus(TWinControl* next) override { Log("killfocus"), TRecorder::WMKillFocus(next); }
  int WMMouseActivate(int hit) override { return Activation ? Activation : TRecorder::WMMouseActivate(hit); }
  int WMGetDlgCode() override { return DlgCode; }
  void KeyDown(Word& key, TShiftState s) override {
    Keys.push_back("down " + std::to_string(key) + (GetKeyState(VK_SHIFT) < 0 ? " shift" : ""));
    TRecorder::KeyDown(key, s);
  }
  void KeyPress(char32_t& key) override {
    Keys.push_back("press " + std::to_string(static_cast<int>(key)));
    TRecorder::KeyPress(key);
  }
  void KeyUp(Word& key, TShiftState s) override {
    Keys.push_back("up " + std::to_string(key));
    TRecorder::KeyUp(key, s);
  }
  bool DoMouseWheel(TShiftState s, int delta, TPoint p) override {
    WheelDelta = delta;
    return HandleWheel || TRecorder::DoMouseWheel(s, delta, p);
  }
};

class ControlsInput : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->Initialize();
    gLog.clear();
    Root = std::make_unique<TRecorder<TWinControl>>(nullptr);
    Root->SetName("Root");
    Root->SetBounds(200, 100, 400, 300);
    Root->Show();
  }
  void TearDown() override {
    Application->OnException = nullptr;
    Root.reset();
  }
  template <class T>
  T* Add(const std::string& name, int l, int t, int w = 50, int h = 20, TWinControl* parent = nullptr) {
    T* c = new T(Root.get());
    c->SetName(name);
    c->SetBounds(l, t, w, h);
    c->SetParent(parent ? parent : Root.get());
    return c;
  }
  std::unique_ptr<TRecorder<TWinControl>> Root;
};

using Log = std::vector<std::string>;

TEST_F(ControlsInput, MouseNotificationsInPlatformOrder) {
  TBox* a = Add<TBox>("A", 10, 10);
  TGraphicBox* s = Add<TGraphicBox>("S", 100, 10);
  gLog.clear();
  SimulateMouseMove(a, 5, 5);
  SimulateMouseMove(a, 6, 5);
  SimulateClick(a, 6, 5);
  SimulateMouseMove(s, 1, 1);
  SimulateClick(s, 1, 1);
  SimulateMouseLeave();
  EXPECT_EQ(gLog, (Log{"A:enter", "A:setfocus", "A:cmenter", "A:down 0", "A:click", "A:up 0", "A:leave",
                       "S:enter", "A:cancelmode S", "S:down 0", "S:click", "S:up 0", "S:leave"}));

  // Released outside the control: no click. Right button: no click. The
  // mouse had left: the press tells the control it is over it again.
  gLog.clear();
  SimulateMouseDown(s, mbLeft, 1, 1);
  SimulateMouseUp(s, mbLeft, 60, 1);
  SimulateClick(s, 1, 1, mbRight);
  EXPECT_EQ(gLog,
            (Log{"S:enter", "A:cancelmode S", "S:down 0", "S:up 0", "A:cancelmode S", "S:down 1", "S:up 1"}));

  gLog.clear();
  SimulateDblClick(s, 1, 1);
  EXPECT_EQ(gLog, (Log{"A:cancelmode S", "S:down 0", "S:click", "S:up 0", "A:cancelmode S", "S:dblclick",
                       "S:down2 0", "S:up 0"}));
}

// A control shown under a mouse at rest (a screen opened, a page of
// buttons turned there) hears that the mouse is over it from the first
// press, before the press itself.
TEST_F(ControlsInput, APressOnAControlShownUnderTheRestingMouseEntersItFirst) {
  TGraphicBox* before = Add<TGraphicBox>("B", 10, 10);
  TGraphicBox* after = Add<TGraphicBox>("C", 10, 10);
  after->Hide();
  SimulateMouseMove(before, 5, 5);
  before->Hide();
  after->Show();
  gLog.clear();
  SimulateClick(after, 5, 5);
  EXPECT_EQ(gLog, (Log{"B:leave", "C:enter", "C:down 0", "C:click", "C:up 0"}));
}

TEST_F(ControlsInput, DoubleClicksNeedTheWindowClassStyle) {
  struct TNoDbl : TBox {
    using TBox::TBox;
    void CreateParams(TCreateParams& p) const override {
      TBox::CreateParams(p);
      p.WindowClass.style &= ~CS_DBLCLKS;
    }
  };
  auto* a = Add<TNoDbl>("A", 10, 10);
  a->SetFocus();
  gLog.clear();
  SimulateDblClick(a, 1, 1);
  EXPECT_EQ(gLog, (Log{"A:enter", "A:cancelmode A", "A:down 0", "A:click", "A:up 0", "A:cancelmode A", "A:down 0",
                       "A:click", "A:up 0"}));
}

TEST_F(ControlsInput, PropertyChangeNotifications) {
  TBox* a = Add<TBox>("A", 10, 10);
  TGraphicBox* s = Add<TGraphicBox>("S", 100, 10);
  gLog.clear();
  a->SetText("x");
  a->SetText("x");  // unchanged: nothing
  a->Font().SetSize(14);
  a->SetColor(clRed);
  a->SetCursor(crHandPoint);
  a->SetEnabled(false);
  a->SetVisible(false);
  EXPECT_EQ(gLog, (Log{"A:text", "A:font", "A:color", "A:cursor", "A:enabled", "A:visible"}));

  // A parent's font reaches the children that follow it.
  gLog.clear();
  Root->Font().SetStyle(1 << fsBold);
  EXPECT_EQ(gLog, (Log{"Root:font", "S:font"}));
  EXPECT_EQ(s->Font().Style(), 1 << fsBold);
}

TEST_F(ControlsInput, FocusChangeOrderAndTabWalk) {
  TBox* a = Add<TBox>("A", 10, 10);
  auto* panel = Add<TRecorder<TWinControl>>("P", 10, 50, 300, 100);
  TBox* b = Add<TBox>("B", 5, 5, 50, 20, panel);
  TBox* c = Add<TBox>("C", 100, 5, 50, 20, panel);
  TBox* d = Add<TBox>("D", 10, 200);
  TBox* noStop = Add<TBox>("N", 100, 200);
  noStop->SetTabStop(false);
  TBox* off = Add<TBox>("O", 200, 200);
  off->SetEnabled(false);

  a->SetFocus();
  gLog.clear();
  b->SetFocus();
  EXPECT_EQ(gLog, (Log{"A:killfocus", "B:setfocus", "A:cmexit", "B:cmenter"}));

  struct Step {
    TShiftState shift;
    TWinControl* expected;
  } steps[] = {
      {{}, c}, {{}, d}, {{}, a}, {{}, b}, {{ssShift}, a}, {{ssShift}, d}, {{ssShift}, c},
  };
  for (const Step& st : steps) {
    SimulateKey(VK_TAB, st.shift);
    EXPECT_EQ(FocusedControl(), st.expected) << st.expected->Name();
  }
  // The tab order, not the creation order, decides.
  d->SetTabOrder(0);
  a->SetFocus();
  SimulateKey(VK_TAB, {ssShift});
  EXPECT_EQ(FocusedControl(), d);
  // Arrows walk the siblings.
  b->SetFocus();
  SimulateKey(VK_RIGHT);
  EXPECT_EQ(FocusedControl(), c);

  EXPECT_THROW(off->SetFocus(), EInvalidOperation);
  // Hiding the focused control takes the focus away with notifications.
  gLog.clear();
  c->Hide();
  EXPECT_EQ(FocusedControl(), nullptr);
  EXPECT_EQ(gLog.at(0), "C:killfocus");
  EXPECT_EQ(gLog.at(1), "C:cmexit");
}

TEST_F(ControlsInput, CancelModeVetoKeepsFocusAndEatsTheClick) {
  TBox* edit = Add<TBox>("E", 10, 10);
  TBox* other = Add<TBox>("X", 100, 10);
  TGraphicBox* shape = Add<TGraphicBox>("S", 200, 10);
  edit->SetFocus();
  bool refuse = true;
  edit->OnCancelMode = [&](TControl*) {
    if (refuse) Abort();
  };
  int reported = 0;
  Application->OnException = [&](TObject*, const std::exception&) { ++reported; };
  gLog.clear();
  SimulateClick(other, 5, 5);
  SimulateClick(shape, 5, 5);
  EXPECT_EQ(FocusedControl(), edit);
  EXPECT_EQ(gLog, (Log{"X:enter", "E:cancelmode X", "X:up 0", "X:leave", "S:enter", "E:cancelmode S", "S:up 0"}));
  EXPECT_EQ(reported, 0);  // the silent abort is not reported
  EXPECT_EQ(GetCaptureControl(), nullptr);

  // Another error is reported once and eats the click the same way.
  edit->OnCancelMode = [](TControl*) { throw EConvertError("refused"); };
  gLog.clear();
  SimulateMouseDown(other, mbLeft, 5, 5);
  EXPECT_EQ(reported, 1);
  EXPECT_EQ(FocusedControl(), edit);
  EXPECT_EQ(gLog, (Log{"S:leave", "X:enter", "E:cancelmode X"}));
  SimulateMouseUp(other, mbLeft, 5, 5);

  // Accepted: the click goes through and the focus moves.
  edit->OnCancelMode = nullptr;
  gLog.clear();
  SimulateClick(other, 5, 5);
  EXPECT_EQ(FocusedControl(), other);
  EXPECT_EQ(gLog, (Log{"E:cancelmode X", "E:killfocus", "X:setfocus", "E:cmexit", "X:cmenter", "X:down 0",
                       "X:click", "X:up 0"}));
}

TEST_F(ControlsInput, CaptureKeepsMovesOnTheCapturingControl) {
  TBox* a = Add<TBox>("A", 10, 10);
  TBox* b = Add<TBox>("B", 100, 10);
  a->LogMoves = b->LogMoves = true;
  gLog.clear();
  SimulateMouseDown(a, mbLeft, 5, 5);
  EXPECT_EQ(GetCaptureControl(), a);
  SimulateMouseMove(b, 5, 5, {ssLeft});  // over B, captured by A
  SimulateMouseUp(b, mbLeft, 5, 5);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  SimulateMouseMove(b, 6, 5);
  EXPECT_EQ(gLog,
            (Log{"A:enter", "A:setfocus", "A:cmenter", "A:down 0", "A:leave", "B:enter", "A:move 95,5", "A:up 0",
                 "B:move 6,5"}));

  // Explicit capture; taking it away sends cancel mode to the holder's window.
  struct TCancelled : TBox {
    using TBox::TBox;
    int Cancelled = 0;
    void WMCancelMode() override {
      ++Cancelled;
      TBox::WMCancelMode();
    }
  };
  auto* holder = Add<TCancelled>("H", 200, 10);
  holder->LogMoves = true;
  holder->SetMouseCapture(true);
  gLog.clear();
  SimulateMouseMove(b, 1, 1);
  ASSERT_FALSE(gLog.empty());
  EXPECT_EQ(gLog.back(), "H:move -99,1");
  a->SetMouseCapture(true);
  EXPECT_EQ(holder->Cancelled, 1);
  ReleaseCapture();
}

TEST_F(ControlsInput, NoActivateControlsDoNotTakeTheFocus) {
  TBox* edit = Add<TBox>("E", 10, 10);
  TBox* popup = Add<TBox>("P", 100, 10);
  popup->Activation = MA_NOACTIVATE;
  TBox* eater = Add<TBox>("X", 200, 10);
  eater->Activation = MA_NOACTIVATEANDEAT;
  auto* bar = Add<TBox>("B", 5, 5, 20, 10, popup);  // asks its parent
  edit->SetFocus();
  gLog.clear();
  SimulateClick(popup, 40, 15);
  SimulateClick(bar, 2, 2);
  SimulateClick(eater, 5, 5);
  EXPECT_EQ(FocusedControl(), edit);
  EXPECT_EQ(gLog, (Log{"P:enter", "E:cancelmode P", "P:down 0", "P:click", "P:up 0", "P:leave", "B:enter",
                       "E:cancelmode B", "B:down 0", "B:click", "B:up 0", "B:leave", "X:enter", "X:up 0"}));
}

TEST_F(ControlsInput, KeysGoToTheFocusedControl) {
  TBox* a = Add<TBox>("A", 10, 10);
  TBox* b = Add<TBox>("B", 100, 10);
  a->SetFocus();
  SimulateKey('A', {ssShift}, U'A');
  SimulateText("é");
  EXPECT_EQ(a->Keys, (std::vector<std::string>{"down 65 shift", "press 65", "up 65", "press 233"}));
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // released by the key-up

  // A control that wants Tab gets it as a key; the focus stays.
  a->Keys.clear();
  a->DlgCode = DLGC_WANTTAB;
  SimulateKey(VK_TAB, {}, U'\t');
  EXPECT_EQ(FocusedControl(), a);
  EXPECT_EQ(a->Keys, (std::vector<std::string>{"down 9", "press 9", "up 9"}));
  // Otherwise Tab is a dialog key: neither key down nor character.
  a->Keys.clear();
  a->DlgCode = 0;
  SimulateKey(VK_TAB, {}, U'\t');
  EXPECT_EQ(FocusedControl(), b);
  EXPECT_EQ(a->Keys, (std::vector<std::string>{}));

  // Enter not wanted: offered to the controls as a dialog key.
  struct TDefault : TBox {
    using TBox::TBox;
    int Seen = 0;
    bool CMDialogKey(Word key, TShiftState s) override {
      if (key == VK_RETURN) return ++Seen, true;
      return TBox::CMDialogKey(key, s);
    }
  };
  auto* def = Add<TDefault>("D", 200, 10);
  b->Keys.clear();
  SimulateKey(VK_RETURN, {}, U'\r');
  EXPECT_EQ(def->Seen, 1);
  EXPECT_EQ(b->Keys, (std::vector<std::string>{"up 13"}));
}

TEST_F(ControlsInput, AcceleratorsComeAsDialogChars) {
  struct TButtonLike : TBox {
    using TBox::TBox;
    bool CMDialogChar(char32_t ch, TShiftState s) override {
      if (IsAccel(ch, Caption()) && s.Contains(ssAlt)) return Log("accel"), true;
      return TBox::CMDialogChar(ch, s);
    }
  };
  TBox* a = Add<TBox>("A", 10, 10);
  auto* ok = Add<TButtonLike>("OK", 100, 10);
  ok->SetCaption("&Valider");
  a->SetFocus();
  gLog.clear();
  SimulateKey('V', {ssAlt}, U'v');
  SimulateKey('V', {}, U'v');
  EXPECT_EQ(gLog, (Log{"OK:accel"}));
  EXPECT_EQ(a->Keys, (std::vector<std::string>{"down 86", "up 86", "down 86", "press 118", "up 86"}));
  // A control that wants the characters keeps the plain ones; with Alt the
  // window's accelerator wins.
  a->DlgCode = DLGC_WANTCHARS;
  a->Keys.clear();
  gLog.clear();
  SimulateKey('V', {ssAlt}, U'v');
  SimulateKey('V', {}, U'v');
  EXPECT_EQ(gLog, (Log{"OK:accel"}));
  EXPECT_EQ(a->Keys, (std::vector<std::string>{"down 86", "up 86", "down 86", "press 118", "up 86"}));
}

TEST(ControlsAccel, HotkeyOfACaption) {
  struct Case {
    const char* text;
    const char* hot;
  } cases[] = {
      {"&Fichier", "F"},
      {"Enregistrer && &quitter", "q"},
      {"a&&b", ""},
      {"&\xc3\xa9"
       "diter",
       "\xc3\xa9"},
      {"fin&", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetHotkey(c.text), c.hot) << c.text;
  EXPECT_TRUE(IsAccel(U'f', "&Fichier"));
  EXPECT_TRUE(IsAccel(U'\u00C9',
                      "&\xc3\xa9"
                      "diter"));
  EXPECT_FALSE(IsAccel(U'E',
                       "&\xc3\xa9"
                       "diter"));
  EXPECT_FALSE(IsAccel(U'a', "a&&b"));
}

TEST_F(ControlsInput, HandlersMayFreeTheirControl) {
  TBox* a = Add<TBox>("A", 10, 10);
  a->OnClick = [a](TObject*) { delete a; };
  gLog.clear();
  SimulateClick(a, 5, 5);
  EXPECT_EQ(gLog, (Log{"A:enter", "A:setfocus", "A:cmenter", "A:down 0", "A:click"}));
  EXPECT_EQ(FocusedControl(), nullptr);
  TBox* b = Add<TBox>("B", 10, 10);
  b->SetFocus();
  b->OnKeyDown = [b](TObject*, Word&, TShiftState) { delete b; };
  SimulateKey(VK_ESCAPE, {}, U'\x1b');
  EXPECT_EQ(Root->ControlCount(), 0);
  Application->ProcessMessages();  // the windows go on the next turn of the loop
}

TEST_F(ControlsInput, WheelDeltaAndBubbling) {
  TBox* outer = Add<TBox>("O", 10, 10, 200, 200);
  TBox* inner = Add<TBox>("I", 10, 10, 50, 50, outer);
  inner->HandleWheel = false;
  SimulateMouseWheel(inner, -120, 5, 5);
  EXPECT_EQ(inner->WheelDelta, -120);
  EXPECT_EQ(outer->WheelDelta, -120);
  outer->WheelDelta = 0;
  inner->HandleWheel = true;
  SimulateMouseWheel(inner, 120, 5, 5);
  EXPECT_EQ(inner->WheelDelta, 120);
  EXPECT_EQ(outer->WheelDelta, 0);
}

TEST_F(ControlsInput, TransparentHitTestPassesTheClickToTheParent) {
  struct TGlass : TBox {
    using TBox::TBox;
    int WMNCHitTest(TPoint) override { return HTTRANSPARENT; }
  };
  TBox* under = Add<TBox>("U", 10, 10, 200, 200);
  auto* glass = Add<TGlass>("G", 10, 10, 50, 50, under);
  gLog.clear();
  SimulateClick(glass, 5, 5);
  EXPECT_EQ(gLog, (Log{"G:enter", "U:setfocus", "U:cmenter", "U:down 0", "U:click", "U:up 0"}));
}

TEST_F(ControlsInput, SelfPaintedTitleIsNonClient) {
  struct TTitled : TBox {
    using TBox::TBox;
    std::vector<int> NcDowns;
    TMargins NonClientMargins() const override { return {4, 30, 4, 4}; }
    int WMNCHitTest(TPoint screen) override {
      TPoint p = ScreenToClient(screen);
      if (p.Y < 0 && p.Y >= -30 && p.X >= 0) return HTCAPTION;
      return TBox::WMNCHitTest(screen);
    }
    void WMNCButtonDown(TMouseButton b, int hit, TPoint screen) override {
      NcDowns.push_back(hit);
      TBox::WMNCButtonDown(b, hit, screen);
    }
  };
  TTitled window(nullptr);
  window.SetName("W");
  window.SetBounds(600, 100, 200, 150);
  window.Show();
  gLog.clear();
  SimulateClick(&window, 10, -10);  // on the title
  SimulateClick(&window, -2, 10);   // on the left border
  SimulateClick(&window, 10, 10);   // in the client area
  EXPECT_EQ(window.NcDowns, (std::vector<int>{HTCAPTION, HTBORDER}));
  EXPECT_EQ(gLog, (Log{"W:enter", "W:setfocus", "W:cmenter", "W:cancelmode W", "W:cancelmode W", "W:down 0",
                       "W:click", "W:up 0"}));
}

TEST_F(ControlsInput, MessagesReachTheVirtualNotifications) {
  TBox* a = Add<TBox>("A", 10, 10);
  // The commit request marker travels with the exit notification.
  a->Perform(CM_EXIT, 12345678);
  EXPECT_EQ(a->LastExitMarker, 12345678);
  EXPECT_EQ(a->Perform(WM_MOUSEACTIVATE), MA_ACTIVATE);

  // An own message broadcast to every control by Perform, in order.
  constexpr uint32_t TM_OWN = WM_USER + 0x123;
  struct TThemed : TBox {
    using TBox::TBox;
    void WndProc(TMessage& m) override {
      if (m.Msg == TM_OWN) Log("own " + std::to_string(m.WParam) + "," + std::to_string(m.LParam));
      TBox::WndProc(m);
    }
  };
  auto* t1 = Add<TThemed>("T1", 100, 10);
  auto* t2 = Add<TThemed>("T2", 200, 10);
  gLog.clear();
  for (int i = 0; i < Root->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TControl*>(Root->Components(i))) c->Perform(TM_OWN, 1, 2);
  EXPECT_EQ(gLog, (Log{"T1:own 1,2", "T2:own 1,2"}));
  (void)t1, (void)t2;
}

TEST_F(ControlsInput, FreedControlsLeaveNoDanglingState) {
  TBox* a = Add<TBox>("A", 10, 10);
  a->SetFocus();
  SimulateMouseDown(a, mbLeft, 1, 1);
  EXPECT_EQ(GetCaptureControl(), a);
  delete a;
  EXPECT_EQ(FocusedControl(), nullptr);
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(MouseControl(), nullptr);
  // A parent frees its children, wherever they are owned.
  auto* panel = Add<TBox>("P", 10, 10, 100, 100);
  auto* child = new TBox(nullptr);
  child->SetParent(panel);
  child->SetFocus();
  delete panel;
  EXPECT_EQ(FocusedControl(), nullptr);
  EXPECT_EQ(Root->ControlCount(), 0);
}

TEST_F(ControlsInput, SynchronizeRunsFromTheEventLoop) {
  struct TWorker : TThread {
    bool Ran = false;
    TThreadID RanOn = 0;
    void Execute() override {
      Synchronize([this] {
        Ran = true;
        RanOn = GetCurrentThreadId();
      });
    }
  } worker;
  worker.Start();
  for (int i = 0; i < 2000 && !worker.Finished(); ++i) {
    Application->ProcessMessages();
    Sleep(1);
  }
  worker.WaitFor();
  EXPECT_TRUE(worker.Ran);
  EXPECT_EQ(worker.RanOn, MainThreadID());
}

}  // namespace

TEST_F(ControlsInput, ADragStartsPastItsThresholdAndDropsWhereAccepted) {
  TBox* src = Add<TBox>("S", 10, 10);
  TBox* yes = Add<TBox>("Y", 100, 10);
  TBox* no = Add<TBox>("N", 200, 10);
  std::vector<std::string> seen;
  yes->OnDragOver = [&](TObject*, TObject* Source, int, int, bool& Accept) { Accept = Source == src; };
  yes->OnDragDrop = [&](TObject*, TObject*, int X, int Y) {
    seen.push_back("drop " + std::to_string(X) + "," + std::to_string(Y));
  };
  no->OnDragOver = [&](TObject*, TObject*, int, int, bool& Accept) { Accept = false; };
  src->OnStartDrag = [&](TObject*) { seen.push_back("start"); };
  src->OnEndDrag = [&](TObject*, TObject* Target, int, int) {
    seen.push_back(std::string("end ") + (Target == yes ? "Y" : Target ? "?" : "-"));
  };
  src->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int, int) { src->BeginDrag(false, 8); };

  // Under the threshold no drag runs, and releasing gives it up: a click.
  SimulateMouseDown(src, mbLeft, 5, 5);
  SimulateMouseMove(src, 12, 5, {ssLeft});
  EXPECT_FALSE(src->Dragging());
  gLog.clear();
  SimulateMouseUp(src, mbLeft, 12, 5);
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(gLog, (Log{"S:click", "S:up 0"}));

  // Eight pixels start it; a refusing target leaves it undropped, the
  // accepting one gets the drop at its own co-ordinates.
  SimulateMouseDown(src, mbLeft, 5, 5);
  SimulateMouseMove(src, 5, 13, {ssLeft});
  EXPECT_TRUE(src->Dragging());
  SimulateMouseMove(no, 5, 5, {ssLeft});
  SimulateMouseMove(yes, 7, 6, {ssLeft});
  gLog.clear();
  SimulateMouseUp(yes, mbLeft, 7, 6);
  EXPECT_FALSE(src->Dragging());
  EXPECT_EQ(seen, (std::vector<std::string>{"start", "drop 7,6", "end Y"}));
  EXPECT_EQ(gLog, Log{});  // the release went to the drag, not a click

  // Released over a refusing control, or Escape: not dropped.
  for (bool escape : {false, true}) {
    seen.clear();
    SimulateMouseDown(src, mbLeft, 5, 5);
    SimulateMouseMove(no, 5, 5, {ssLeft});
    ASSERT_TRUE(src->Dragging());
    if (escape) {
      src->SetFocus();
      SimulateKey(VK_ESCAPE, {});
      EXPECT_FALSE(src->Dragging());
    }
    SimulateMouseUp(no, mbLeft, 5, 5);
    EXPECT_EQ(seen, (std::vector<std::string>{"start", "end -"})) << escape;
  }
}
