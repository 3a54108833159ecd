// The single-line edit of the control set: an own control holding an inner
// edit, a drop-down button and, for dates, a drop-down calendar. Styles
// plain, numeric, date and combo; a display format, a numeric Value, the
// character filter with its sign rule and paste filter, and the validation
// that keeps the focus in a field whose value is refused.
#pragma once

#include <functional>
#include <string>

#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/controls/KwCustomControl.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/DateUtils.h"

class TKwCalendar;
class TKwCustomEdit;
class TKwPopupMenu;

// WParam of CM_EXIT sent to the focused control before a record is posted:
// the edit commits its text.
inline constexpr intptr_t KW_COMMIT_EXIT = 12345678;
// Display format of a numeric edit, and the format a date edit stores instead.
// A date edit shows four-digit years, not "DD/MM/YY": a validated text is
// read again by the century rule, which would move any date outside its
// hundred-year window to another century (15/03/1950 shown as 15/03/50
// comes back as 2050). A two-digit year typed still takes that rule, and
// the rewritten text shows the century it chose.
inline constexpr const char* KW_NUMERIC_FORMAT = "### ### ### ##0.00";
inline constexpr const char* KW_DATE_FORMAT = "DD/MM/YYYY";

using TKwOwnerPaintEvent = std::function<void(TObject* Sender, TCanvas& Canvas, bool& Handled)>;

// The inner edit of TKwCustomEdit.
class TKwEditWrapper : public TCustomEdit {
  TAV_PERSISTENT(TKwEditWrapper)
public:
  explicit TKwEditWrapper(TComponent* AOwner);
  TKwCustomEdit* OwnerEdit = nullptr;
  // Paints the content instead of the edit when it sets Handled.
  TKwOwnerPaintEvent OnOwnerPaint;

  void PaintWindow(TCanvas& Canvas) override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  int WMGetDlgCode() override;
  int WMMouseActivate(int HitTest) override;
  // Another control (Sender) takes the mouse: a refused value raises EAbort,
  // which cancels the click and keeps the focus.
  void CMCancelMode(TControl* Sender) override;
  void CMExit(intptr_t WParam) override;
  bool TakesFocusOnClick() const override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;

private:
  // The raw text's position under X of a numeric edit that showed its
  // formatted value (the same count of digits, sign and point before it).
  int NumericPositionAt(int X) const;
  bool FFocusedByPress = false;
};

class TKwCustomEdit : public TKwCustomControl, public IKwEditButtonOwner {
  TAV_PERSISTENT(TKwCustomEdit)
public:
  explicit TKwCustomEdit(TComponent* AOwner);
  ~TKwCustomEdit() override;

  TKwEditWrapper* Inner() const { return FInner; }
  TKwEditButton* Button() const { return FButton; }
  TKwCalendar* Calendar() const { return FCalendar; }
  TLabel* PrefixLabel() const { return FPrefixLabel; }

  bool DisplayOnly() const { return FDisplayOnly; }
  void SetDisplayOnly(bool Value);
  TKwEditStyle EditStyle() const { return FEditStyle; }
  void SetEditStyle(TKwEditStyle Value);
  const std::string& Format() const { return FFormat; }
  void SetFormat(const std::string& Value);
  bool EditFocused() const override { return FEditFocused; }
  double MaxValue() const { return FMaxValue; }
  void SetMaxValue(double Value) { FMaxValue = Value; }
  double MinValue() const { return FMinValue; }
  void SetMinValue(double Value) { FMinValue = Value; }
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t C);
  TKwPopupMenu* PopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TKwPopupMenu* Menu);
  bool InplaceEditor() const { return FInplaceEditor; }
  void SetInplaceEditor(bool Value) { FInplaceEditor = Value; }
  bool ButtonVisible() const;
  void SetButtonVisible(bool Value);

  // Forwarded to the inner edit.
  bool AutoSelect() const;
  void SetAutoSelect(bool Value);
  TEditCharCase CharCase() const;
  void SetCharCase(TEditCharCase Value);
  int MaxLength() const;
  void SetMaxLength(int Value);
  bool Modified() const;
  void SetModified(bool Value);
  bool ReadOnly() const;
  void SetReadOnly(bool Value);
  int SelStart() const;
  void SetSelStart(int Value);
  int SelLength() const;
  void SetSelLength(int Value);
  std::string SelText() const;
  void SetSelText(const std::string& Value);
  bool EditTabStop() const;
  // The inner edit takes the tab stop; the control itself never has one.
  void SetEditTabStop(bool Value);
  void SelectAll();
  // The inner text; setting it notifies the control (CM_TEXTCHANGED).
  std::string GetText() const override;
  void SetTextBuf(const std::string& Value) override;
  // The text as a number: 0 when empty or not a number.
  double Value() const;
  void SetValue(double V);

  TNotifyEvent OnChange;
  TNotifyEvent OnValidate;
  void SetOnKeyPress(TKeyPressEvent Handler);

  // ---- operations the data-aware edits override ----
  virtual void DoCancelMode(TControl* Sender) {}
  virtual void ButtonClick() {}
  // Sender: the button when clicked, nullptr from the keyboard.
  void ButtonDown(TObject* Sender) override;
  virtual void CalendarChanged(TDateTime) {}
  virtual void IsValidChar(char32_t& Key);
  // Tab is about to move the focus on; false keeps it in the edit.
  virtual bool TabLeaving() { return true; }
  // Checks a modified value, then asks OnValidate. A numeric edit without
  // a range (MinValue = MaxValue = 0) still asks OnValidate: answering at
  // once would let a value that the form's own check refuses be posted.
  virtual bool Validate();

  void DoChange();
  void CalendarDayClick(TObject* Sender);

  bool Focused() const override;
  bool CanFocus() const override;
  void SetFocus() override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  void PaintWindow(TCanvas& Canvas) override;
  void SetEditMode(TEditMode Mode) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  void CMFontChanged() override;
  void CMColorChanged() override;
  void CMEnabledChanged() override;
  // The text is never copied out when masked.
  bool TextIsSecret() const override;

protected:
  void TMThemeChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // Re-lays out the children with the current bounds.
  void Relayout();
  TLabel* FPrefixLabel = nullptr;

private:
  friend class TKwEditWrapper;
  void ApplySign(char32_t Sign);
  void PasteNumeric();

  TKwEditButton* FButton = nullptr;
  TKwCalendar* FCalendar = nullptr;
  TKwEditWrapper* FInner = nullptr;
  bool FDisplayOnly = false;
  TKwEditStyle FEditStyle = esNormal;
  std::string FFormat = KW_NUMERIC_FORMAT;
  bool FEditFocused = false;
  double FMaxValue = 0;
  double FMinValue = 0;
  char32_t FPasswordChar = 0;
  TKwPopupMenu* FPopupMenu = nullptr;
  bool FInplaceEditor = false;
  TKeyPressEvent FOnKeyPress;
};

class TKwEdit : public TKwCustomEdit {
  TAV_PERSISTENT(TKwEdit)
public:
  explicit TKwEdit(TComponent* AOwner) : TKwCustomEdit(AOwner) {}
  // "FMT=U" / "FMT=L": upper / lower case; another value: the display format
  // (through FindFormatProc when set). Items separated by "~".
  void SetPicture(const std::string& Value) override;
  void CalendarChanged(TDateTime D) override;
};

// An edit whose button is always shown; F4 (F2 at style level 2) clicks it.
class TKwCustomBtnEdit : public TKwCustomEdit {
  TAV_PERSISTENT(TKwCustomBtnEdit)
public:
  explicit TKwCustomBtnEdit(TComponent* AOwner);
  void SetPicture(const std::string& Value) override;
  void ButtonClick() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  const TNotifyEvent& OnButtonClick() const { return FOnButtonClick; }
  void SetOnButtonClick(TNotifyEvent Handler);

private:
  TNotifyEvent FOnButtonClick;
};

class TKwBtnEdit : public TKwCustomBtnEdit {
  TAV_PERSISTENT(TKwBtnEdit)
public:
  explicit TKwBtnEdit(TComponent* AOwner) : TKwCustomBtnEdit(AOwner) {}
};

// An edit with a coloured prefix text in front of it.
class TKwCustomPrefixEdit : public TKwCustomEdit {
  TAV_PERSISTENT(TKwCustomPrefixEdit)
public:
  explicit TKwCustomPrefixEdit(TComponent* AOwner);
  std::string Prefix() const;
  void SetPrefix(const std::string& Value);
  TColor PrefixColor() const { return FPrefixColor; }
  void SetPrefixColor(TColor Value);
  // Prefix + Text; writing strips the prefix only when the value starts
  // with it. Dropping the prefix's length of characters whatever they are
  // would cut the start off a value written without the prefix ("BE789"
  // under "FR" would become "789").
  std::string FullText() const;
  void SetFullText(const std::string& Value);
  void CMFontChanged() override;
  void CMCursorChanged() override;

private:
  TColor FPrefixColor = clRed;
};

class TKwPrefixEdit : public TKwCustomPrefixEdit {
  TAV_PERSISTENT(TKwPrefixEdit)
public:
  explicit TKwPrefixEdit(TComponent* AOwner) : TKwCustomPrefixEdit(AOwner) {}
};

// Set the display format of a date edit or a button edit from a picture
// text (shared by TKwEdit and TKwCustomBtnEdit).
void KwApplyEditPicture(TKwCustomEdit* Edit, const std::string& Value);
