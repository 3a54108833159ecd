// The label of the control set: transparent, with a second font while the
// mouse is over it and a focus rectangle while its control has the focus.
// It is the caption label of every TKwCustomControl.
#pragma once

#include <memory>

#include "platform/gui/StdCtrls.h"

class TKwLabel : public TLabel {
  TAV_PERSISTENT(TKwLabel)
public:
  explicit TKwLabel(TComponent* AOwner);
  ~TKwLabel() override;
  TFont& FontEnter() { return *FFontEnter; }
  void SetFontEnter(const TFont& Value) { FFontEnter->Assign(&Value); }
  bool UseFontEnter() const { return FUseFontEnter; }
  void SetUseFontEnter(bool Value) { FUseFontEnter = Value; }
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

  // Set by the owning control on focus changes.
  bool ControlFocused = false;
  bool ShowFocusRect = false;
  TNotifyEvent OnAccelerator;
  // Least width of the caption column.
  int MinSpace = 0;
  bool MouseIn = false;
  // Vertical gap used when the label is placed beside its control.
  int CaptionGap = 0;

protected:
  void Paint() override;

private:
  std::unique_ptr<TFont> FFontEnter;
  bool FUseFontEnter = false;
};
