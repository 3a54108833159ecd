#include "TavVcl/controls/KwHookMsg.h"

#include <algorithm>
#include <vector>

#include "platform/gui/TypInfo.h"

TAV_DEFINE_COMPONENT(TKwHookMsg, TComponent, m) {}

namespace {
std::vector<TKwHookMsg*>* gChain = nullptr;
bool gChainRunning = false;
// The handler the application had before the first hook joined; it hears
// every message no hook handled, and gets its place back when the last
// hook leaves.
TMessageEvent gPrevious;
// The hook asked last, cleared when it is freed inside ProcessMessage.
TKwHookMsg* gAsking = nullptr;

void Install() {
  Application->OnMessage = [](TMsg& Msg, bool& Handled) {
    if (gChain && !gChain->empty()) gChain->front()->ChainHook(Msg, Handled);
    if (!Handled && gPrevious) gPrevious(Msg, Handled);
  };
}
}  // namespace

TKwHookMsg::TKwHookMsg(TComponent* AOwner) : TComponent(AOwner) {}

TKwHookMsg::~TKwHookMsg() {
  Destroying();
  if (gAsking == this) gAsking = nullptr;
  if (FActive) SetActive(false);
}

void TKwHookMsg::SetActive(bool Value) {
  if (Value == FActive) return;
  if (gChainRunning && !ComponentState().Contains(csDestroying)) return;
  if (Value) {
    if (!gChain) {
      gChain = new std::vector<TKwHookMsg*>();
      gPrevious = Application->OnMessage;
    }
    gChain->insert(gChain->begin(), this);
    Install();
  } else {
    std::erase(*gChain, this);
    if (gChain->empty()) {
      Application->OnMessage = gPrevious;
      gPrevious = nullptr;
      delete gChain;
      gChain = nullptr;
    }
  }
  FActive = Value;
}

bool TKwHookMsg::ProcessMessage(TMsg&) { return false; }

void TKwHookMsg::ChainHook(TMsg& Msg, bool& Handled) {
  bool wasRunning = gChainRunning;
  gChainRunning = true;
  TKwHookMsg* hook = this;
  while (hook) {
    if (hook->FHookType == htAll || IsKeyMessage(Msg.message)) {
      gAsking = hook;
      Handled = hook->ProcessMessage(Msg);
      if (gAsking != hook) break;  // freed inside ProcessMessage: no further hook
    }
    if (Handled || !gChain) break;
    auto it = std::find(gChain->begin(), gChain->end(), hook);
    hook = (it == gChain->end() || ++it == gChain->end()) ? nullptr : *it;
  }
  gAsking = nullptr;
  gChainRunning = wasRunning;
}

void TKwHookMsg::InitKeyMsg(TMsg& Msg) {
  KeyCode = static_cast<Word>(Msg.wParam & 0xFFFF);
  Shift = KeyDataToShiftState(Msg.lParam);
}
