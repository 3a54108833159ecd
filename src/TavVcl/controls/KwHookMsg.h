// Hooks on the application's message loop: active hooks form one chain,
// the newest asked first; a hook that handles a message ends the chain.
#pragma once

#include "TavVcl/controls/KwCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Messages.h"

class TKwHookMsg : public TComponent {
  TAV_PERSISTENT(TKwHookMsg)
public:
  explicit TKwHookMsg(TComponent* AOwner);
  ~TKwHookMsg() override;
  bool Active() const { return FActive; }
  // Joins (first place) or leaves the chain; refused while the chain runs,
  // except for a hook being destroyed.
  void SetActive(bool Value);
  TKwHookType HookType() const { return FHookType; }
  void SetHookType(TKwHookType Value) { FHookType = Value; }
  // The application's message handler, called on the chain's first hook.
  void ChainHook(TMsg& Msg, bool& Handled);
  // KeyCode and Shift from a key message.
  void InitKeyMsg(TMsg& Msg);
  // True when the hook handled the message.
  virtual bool ProcessMessage(TMsg& Msg);

  Word KeyCode = 0;
  TShiftState Shift;

private:
  bool FActive = false;
  TKwHookType FHookType = htKeys;
};
