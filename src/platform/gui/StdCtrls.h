// Standard controls: label, button, check box.
#pragma once

#include <string>

#include "platform/gui/Controls.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };

class TCustomLabel : public TGraphicControl {
  TAV_PERSISTENT(TCustomLabel)
public:
  explicit TCustomLabel(TComponent* AOwner);
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value);
  bool Transparent() const { return FTransparent; }
  void SetTransparent(bool value);
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool value);
  // The control that its accelerator focuses.
  TWinControl* FocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* value);
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;
  void CMTextChanged() override;
  void CMFontChanged() override;

protected:
  void Paint() override;
  // Draws (or with CalcOnly measures into Rect) the caption.
  virtual void DoDrawText(TRect& Rect, bool CalcOnly);
  // Fits the bounds to the caption when AutoSize is set.
  virtual void AdjustBounds();
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  TAlignment FAlignment = taLeftJustify;
  bool FTransparent = false, FWordWrap = false, FShowAccelChar = true;
  TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
  TAV_PERSISTENT(TLabel)
public:
  explicit TLabel(TComponent* AOwner) : TCustomLabel(AOwner) {}
};

// A push button: the click comes from the mouse, Space or its accelerator.
class TButton : public TCustomControl {
  TAV_PERSISTENT(TButton)
public:
  explicit TButton(TComponent* AOwner);
  // The value a modal form takes when the button is pressed (0: none).
  int ModalResult() const { return FModalResult; }
  void SetModalResult(int value) { FModalResult = value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool value) { FDefault = value; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool value) { FCancel = value; }
  void KeyPress(char32_t& Key) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

protected:
  void Paint() override;

private:
  int FModalResult = 0;
  bool FDefault = false, FCancel = false;
};

enum TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

// A check box: a click (mouse, Space, accelerator) steps the state and
// calls OnClick; setting Checked in code calls OnClick too.
class TCheckBox : public TCustomControl {
  TAV_PERSISTENT(TCheckBox)
public:
  explicit TCheckBox(TComponent* AOwner);
  bool Checked() const { return FState == cbChecked; }
  void SetChecked(bool value) { SetState(value ? cbChecked : cbUnchecked); }
  TCheckBoxState State() const { return FState; }
  void SetState(TCheckBoxState value);
  bool AllowGrayed() const { return FAllowGrayed; }
  void SetAllowGrayed(bool value) { FAllowGrayed = value; }
  void Click() override;
  void KeyPress(char32_t& Key) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

protected:
  void Paint() override;
  // Steps the state as a user's click does.
  virtual void Toggle();

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  bool FClicksDisabled = false;
};
