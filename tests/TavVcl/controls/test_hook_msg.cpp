// The message hook chain on the application's message handler.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TavVcl/controls/KwCustomControl.h"
#include "TavVcl/controls/KwHookMsg.h"

namespace {

class TProbeHook : public TKwHookMsg {
public:
  TProbeHook(std::string name, std::vector<std::string>& log) : TKwHookMsg(nullptr), FName(std::move(name)), FLog(log) {}
  bool ProcessMessage(TMsg& Msg) override {
    FLog.push_back(FName);
    auto process = OnProcess;  // the hook may free itself inside
    return process ? process(this, Msg) : Answer;
  }
  std::function<bool(TProbeHook*, TMsg&)> OnProcess;
  bool Answer = false;

private:
  std::string FName;
  std::vector<std::string>& FLog;
};

TMsg Message(uint32_t message, intptr_t wParam = 0) {
  TMsg m;
  m.message = message;
  m.wParam = wParam;
  return m;
}

// Offers a message as the loop does; answers Handled.
bool Offer(TMsg m) {
  bool handled = false;
  if (Application->OnMessage) Application->OnMessage(m, handled);
  return handled;
}

class KwHookMsg : public ::testing::Test {
protected:
  void SetUp() override {
    KwCtrlsInitialize();
    Application->OnMessage = nullptr;
  }
  void TearDown() override { Application->OnMessage = nullptr; }
  std::vector<std::string> Log;
};

TEST_F(KwHookMsg, NewestHookAsksFirstAndAnAnswerEndsTheChain) {
  TProbeHook a("A", Log), b("B", Log);
  EXPECT_FALSE(a.Active());
  EXPECT_EQ(a.HookType(), htKeys);
  a.SetActive(true);
  b.SetActive(true);
  b.Answer = true;
  EXPECT_TRUE(Offer(Message(WM_KEYDOWN, 'A')));
  EXPECT_EQ(Log, (std::vector<std::string>{"B"}));
  Log.clear();
  b.Answer = false;
  EXPECT_FALSE(Offer(Message(WM_KEYDOWN, 'A')));
  EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
}

TEST_F(KwHookMsg, KeyHooksPassOtherMessagesOnUnseen) {
  TProbeHook all("All", Log), keys("Keys", Log);
  all.SetHookType(htAll);
  all.SetActive(true);
  keys.SetActive(true);
  Offer(Message(WM_MOUSEMOVE));
  EXPECT_EQ(Log, (std::vector<std::string>{"All"}));
  Log.clear();
  for (uint32_t m : {0x100u, 0x102u, 0x108u}) Offer(Message(m));
  EXPECT_EQ(Log.size(), 6u);
  Log.clear();
  Offer(Message(0x109));
  EXPECT_EQ(Log, (std::vector<std::string>{"All"}));
}

TEST_F(KwHookMsg, LeavingTheChainMovesTheHandler) {
  TProbeHook a("A", Log), b("B", Log);
  a.SetActive(true);
  EXPECT_TRUE(Application->OnMessage);
  a.SetActive(false);
  EXPECT_FALSE(Application->OnMessage);

  a.SetActive(true);
  b.SetActive(true);
  b.SetActive(false);  // the first of two
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(Log, (std::vector<std::string>{"A"}));
  Log.clear();
  b.SetActive(true);
  a.SetActive(false);  // the second
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(Log, (std::vector<std::string>{"B"}));
  b.SetActive(false);
  EXPECT_FALSE(Application->OnMessage);
}

TEST_F(KwHookMsg, AnEarlierHandlerHearsWhatNoHookTookAndComesBack) {
  int earlier = 0;
  Application->OnMessage = [&](TMsg&, bool&) { ++earlier; };
  TProbeHook a("A", Log);
  a.SetActive(true);
  a.Answer = true;
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(earlier, 0);
  a.Answer = false;
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(earlier, 1);
  a.SetActive(false);
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(earlier, 2);
}

TEST_F(KwHookMsg, ChangesFromInsideTheChainAreRefusedButFreeingLeaves) {
  TProbeHook a("A", Log), b("B", Log);
  a.SetActive(true);
  b.SetActive(true);
  b.OnProcess = [](TProbeHook* self, TMsg&) {
    self->SetActive(false);
    return false;
  };
  Offer(Message(WM_KEYDOWN));
  EXPECT_TRUE(b.Active());
  EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
  Log.clear();

  auto* c = new TProbeHook("C", Log);
  c->SetActive(true);
  c->OnProcess = [](TProbeHook* self, TMsg&) {
    delete self;
    return false;
  };
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(Log, (std::vector<std::string>{"C"}));  // older hooks do not see that message
  Log.clear();
  Offer(Message(WM_KEYDOWN));
  EXPECT_EQ(Log, (std::vector<std::string>{"B", "A"}));
}

TEST_F(KwHookMsg, InjectedKeysReachTheChainAndDecodeTheirShiftState) {
  std::unique_ptr<TForm> f(TForm::CreateNew(nullptr));
  f->SetBounds(40, 40, 200, 100);
  auto* ctl = new TKwCustomControl(f.get());
  ctl->SetParent(f.get());
  ctl->SetBounds(10, 10, 80, 20);
  f->Show();
  Application->ProcessMessages();
  ctl->SetFocus();
  TProbeHook h("H", Log);
  h.SetActive(true);
  Word code = 0;
  TShiftState shift;
  h.OnProcess = [&](TProbeHook* self, TMsg& m) {
    if (m.message == WM_KEYDOWN && (m.wParam & 0xFFFF) == 'S') {
      self->InitKeyMsg(m);
      code = self->KeyCode;
      shift = self->Shift;
      return true;
    }
    return false;
  };
  int keys = 0;
  ctl->OnKeyDown = [&](TObject*, Word& k, TShiftState) {
    if (k == 'S') ++keys;
  };
  SimulateKey('S', {ssCtrl});
  Application->ProcessMessages();
  EXPECT_EQ(code, 'S');
  EXPECT_EQ(shift, (TShiftState{ssCtrl}));
  EXPECT_EQ(keys, 0);  // the hook ate it
  EXPECT_FALSE(Log.empty());
}

}  // namespace
