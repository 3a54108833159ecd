// The check box and the radio button of the control set, drawn from the
// theme's 13 x 13 glyph strips: a checked state toggled by click, double
// click, Space and the caption's accelerator, hot and pressed looks, and
// mouse handling that treats the control and its caption label as one.
// A radio button in radio style unchecks the other radio buttons of its
// parent and group when it becomes checked.
#pragma once

#include "TavVcl/controls/KwCustomControl.h"

class TKwCustomCbRb : public TKwCustomControl {
  TAV_PERSISTENT(TKwCustomCbRb)
public:
  explicit TKwCustomCbRb(TComponent* AOwner);

  bool Checked() const { return FChecked; }
  // Stores, repaints and calls OnChange, even when the value stays.
  virtual void SetChecked(bool Value);
  bool Hot() const { return FHot; }
  bool Pressed() const { return FPressed; }
  // The top of the glyph cell the current state shows.
  int GlyphOffset() const;

  TNotifyEvent OnChange;

  // The caption's accelerator: toggles.
  virtual void LabelFocusedOnAccelChar(TObject* Sender);
  // The cursor lies on the control or on its shown caption.
  bool IsPointInControl() const;
  void UpdateCaptionPos(bool Force) override;

  void Click() override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyUp(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;
  void CMEnabledChanged() override;

protected:
  void TMThemeChanged() override { Invalidate(); }
  void SetHotPressed(bool Hot, bool Pressed);

  bool FChecked = false;
  bool FHot = false;
  bool FPressed = false;

private:
  void LabelMouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
};

class TKwCustomCheckBox : public TKwCustomCbRb {
  TAV_PERSISTENT(TKwCustomCheckBox)
public:
  explicit TKwCustomCheckBox(TComponent* AOwner);

protected:
  void Paint() override;
};

class TKwCheckBox : public TKwCustomCheckBox {
  TAV_PERSISTENT(TKwCheckBox)
public:
  explicit TKwCheckBox(TComponent* AOwner) : TKwCustomCheckBox(AOwner) {}
};

class TKwCustomRadioButton : public TKwCustomCbRb {
  TAV_PERSISTENT(TKwCustomRadioButton)
public:
  explicit TKwCustomRadioButton(TComponent* AOwner);

  // In radio style, checking turns off the others of the parent and group.
  void SetChecked(bool Value) override;
  int GroupIndex() const { return FGroupIndex; }
  // At run time the button becomes the checked one of its new group.
  void SetGroupIndex(int Value);
  bool RadioBtnStyle() const { return FRadioBtnStyle; }
  void SetRadioBtnStyle(bool Value);
  // Called on every button that checking Sender turned off.
  virtual void SiblingsOff(TKwCustomRadioButton* Sender) {}

  // Checks only: in radio style the mouse, Space and the accelerator never
  // uncheck a checked button (another one of its group does).
  void LabelFocusedOnAccelChar(TObject* Sender) override;
  void Click() override;
  void DblClick() override;
  void KeyUp(Word& Key, TShiftState Shift) override;

protected:
  void Paint() override;

private:
  int FGroupIndex = 0;
  bool FRadioBtnStyle = true;
};

class TKwRadioButton : public TKwCustomRadioButton {
  TAV_PERSISTENT(TKwRadioButton)
public:
  explicit TKwRadioButton(TComponent* AOwner) : TKwCustomRadioButton(AOwner) {}
};
