// Buttons of the control set, drawn from the theme's strips: the tool
// (speed) button with groups and a drop-down part, the push button with
// Default/Cancel keys, a focus border and an optional menu, and the small
// drop-down button of the edit controls.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwMenus.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"

class TKwCustomControl;

// Width of the drop-down part of a speed button, at its right edge.
inline constexpr int KwPopupPartWidth = 14;

// A non-windowed tool button: caption and image, groups (Down, GroupIndex,
// AllowAllUp), flat or framed, hot under the mouse, and an optional
// drop-down part that opens PopupMenu (or calls OnPopup) instead of
// clicking. A click fires on release inside, once the state is updated.
class TKwCustomSpeedButton : public TGraphicControl {
  TAV_PERSISTENT(TKwCustomSpeedButton)
public:
  explicit TKwCustomSpeedButton(TComponent* AOwner);
  ~TKwCustomSpeedButton() override;

  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value) { FAlignment = Value; }
  bool AllowAllUp() const { return FAllowAllUp; }
  // Applies to the whole group; a group that may not be all up and has no
  // button down gets this one down.
  void SetAllowAllUp(bool Value);
  bool Down() const { return FState.Contains(bsChecked); }
  // Ignored without a group, and releasing without AllowAllUp; releases
  // the other buttons of the group.
  void SetDown(bool Value);
  bool Flat() const { return FFlat; }
  void SetFlat(bool Value);
  int GroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  const std::string& Image() const { return FImage; }
  void SetImage(const std::string& Value);
  TKwImagePos ImagePos() const { return FImagePos; }
  void SetImagePos(TKwImagePos Value);
  bool ThemedFrame() const { return FThemedFrame; }
  void SetThemedFrame(bool Value);
  bool PopupBtn() const { return FPopupBtn; }
  void SetPopupBtn(bool Value);
  TKwPopupMenu* PopupMenu() const { return FPopupMenu; }
  // Shows the drop-down part while a menu is set.
  void SetPopupMenu(TKwPopupMenu* Value);
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);
  bool PopupShowing() const { return FPopupShowing; }
  TPoint PopupPos() const { return FPopupPos; }
  TKwBtnStates State() const { return FState; }
  bool Clicked() const { return FClicked; }

  // The hot state again from the cursor's position.
  void Refresh();
  // Releases the other buttons of the group (and unchecks their actions).
  void TurnSiblingsOff();

  // Called when the drop-down part is pressed and there is no menu.
  TNotifyEvent OnPopup;

  void Click() override;
  void DblClick() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMEnabledChanged() override;
  void CMTextChanged() override;

protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  bool OverPopupPart(int X) const { return FPopupBtn && X >= Width() - KwPopupPartWidth; }
  // Step for every other speed button of the parent in the same group.
  void ForEachSibling(const std::function<void(TKwCustomSpeedButton*)>& Step);
  // False when the button was freed meanwhile.
  bool DropDown();
  void PaintFrame(TCanvas& DC, int CellTop);
  void PaintContent(TCanvas& DC, TKwBtnStates S);

  TAlignment FAlignment = taCenter;
  bool FAllowAllUp = true;
  bool FClicked = false;
  bool FFlat = false;
  int FGroupIndex = 0;
  std::string FImage;
  TKwImagePos FImagePos = ipLeft;
  bool FThemedFrame = true;
  bool FPopupBtn = false;
  TKwPopupMenu* FPopupMenu = nullptr;
  bool FPopupShowing = false;
  TPoint FPopupPos;
  TKwBtnStates FState;
  bool FShowCaption = true;
};

class TKwSpeedButton : public TKwCustomSpeedButton {
  TAV_PERSISTENT(TKwSpeedButton)
public:
  explicit TKwSpeedButton(TComponent* AOwner) : TKwCustomSpeedButton(AOwner) {}
};

// A windowed push button. Enter clicks the focused button, or the Default
// one on a modal form while no other push button has the focus; Escape
// clicks a Cancel button of a modal form. The focused button takes the
// default face from the form's button that had it and gives it back when
// it loses the focus. With OnMenuItemClick, a click opens the menu built
// from MenuItems instead of clicking. A click gives the parent form the
// button's ModalResult.
class TKwButton : public TCustomControl {
  TAV_PERSISTENT(TKwButton)
public:
  explicit TKwButton(TComponent* AOwner);
  ~TKwButton() override;

  bool Active() const { return FActive; }
  bool Cancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  bool Default() const { return FDefault; }
  void SetDefault(bool Value);
  bool DrawActiveBorders() const { return FDrawActiveBorders; }
  void SetDrawActiveBorders(bool Value);
  const std::string& Image() const { return FImage; }
  void SetImage(const std::string& Value);
  const std::string& MenuItems() const { return FMenuItems; }
  void SetMenuItems(const std::string& Value) { FMenuItems = Value; }
  TModalResult ModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  TKwBtnStates State() const { return FState; }
  TKwButton* PrevDefault() const { return FPrevDefault; }

  std::string GetCaption() const { return Caption(); }
  void SetCaption(const std::string& Value);

  // Performs the click: cancel mode to the form's active control, the
  // focus, the form's ModalResult, then the menu or the click itself.
  void SendClick();
  // The focus-border hand-over between the push buttons of a form.
  void IncludeFocusBorder();
  void ExcludeFocusBorder();
  void ExcludeDefault();
  // The hot state again from the cursor's position.
  void Refresh();

  TKwMenuItemClick OnMenuItemClick;
  TKwOnPopup OnPopup;

  void Click() override {}
  void KeyPress(char32_t& Key) override;
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;
  void CMFocusChanged(TWinControl* Focused) override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMEnabledChanged() override;
  void CMTextChanged() override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  bool WMEraseBkgnd(TCanvas&) override { return true; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

protected:
  void CreateWnd() override;
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  // The first other push button of the owner form showing the default face.
  TKwButton* DefaultSibling() const;
  void SetPrevDefault(TKwButton* Value);

  bool FActive = false;
  bool FCancel = false;
  bool FDefault = false;
  bool FDrawActiveBorders = true;
  std::string FImage;
  std::string FMenuItems;
  TModalResult FModalResult = mrNone;
  TKwBtnStates FState;
  TKwButton* FPrevDefault = nullptr;
};

// What an edit button asks of the edit it sits in, besides the control's
// CanClickButton.
class IKwEditButtonOwner {
public:
  virtual ~IKwEditButtonOwner() = default;
  // True while the edit's inner field has the focus.
  virtual bool EditFocused() const = 0;
  // The button (Sender) was pressed.
  virtual void ButtonDown(TObject* Sender) = 0;
};

// The drop-down button inside an edit control. The edit acts in its
// ButtonDown when the button is pressed; the button never clicks.
class TKwEditButton : public TSpeedButton {
  TAV_PERSISTENT(TKwEditButton)
public:
  // OwnerEdit: the edit it belongs to (also an IKwEditButtonOwner).
  TKwEditButton(TComponent* AOwner, TKwCustomControl* OwnerEdit);
  explicit TKwEditButton(TComponent* AOwner) : TKwEditButton(AOwner, nullptr) {}

  TKwCustomControl* OwnerEdit() const { return FOwnerEdit; }
  void SetOwnerEdit(TKwCustomControl* Value) { FOwnerEdit = Value; }
  bool MouseIn() const { return FMouseIn; }
  bool Pressed() const { return FPressed; }

  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void CMMouseEnter() override;
  void CMMouseLeave() override;
  void CMEnabledChanged() override;

protected:
  void Paint() override;

private:
  bool OwnerCanClick() const;

  TKwCustomControl* FOwnerEdit = nullptr;
  bool FMouseIn = false;
  bool FPressed = false;
};
