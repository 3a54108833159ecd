// Standard controls: label, button, check box, radio button, edit, memo,
// list box, combo box.
#pragma once

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Menus.h"
#include "platform/rtl/Classes.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
// Frame of edits, list boxes and panels (the first two form border styles).
using TBorderStyle = TFormBorderStyle;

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
  // A label read from a form description fits its caption once loaded.
  void Loaded() override;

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
  // Enter clicks the focused button, else the Default one; Escape the
  // Cancel one.
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  // Sets the form's ModalResult to the button's (when not 0), then OnClick.
  void Click() override;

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
  // The focus mark comes and goes with the focus.
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  // Steps the state as a user's click does.
  virtual void Toggle();

private:
  TCheckBoxState FState = cbUnchecked;
  bool FAllowGrayed = false;
  bool FClicksDisabled = false;
};

// A radio button: checking it unchecks the other radio buttons of the same
// parent; a click checks it (never unchecks it).
class TRadioButton : public TCustomControl {
  TAV_PERSISTENT(TRadioButton)
public:
  explicit TRadioButton(TComponent* AOwner);
  bool Checked() const { return FChecked; }
  void SetChecked(bool value);
  void Click() override;
  void KeyPress(char32_t& Key) override;
  bool CMDialogChar(char32_t CharCode, TShiftState Shift) override;

protected:
  void Paint() override;
  // The focus mark comes and goes with the focus.
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;

private:
  bool FChecked = false;
};

// ---- single-line edit ---------------------------------------------------------

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// Selection messages of the edits: EM_GETSEL answers start | end << 16 and
// writes them through WParam and LParam when those point at uint32_t;
// EM_SETSEL(start, end) selects (end -1: to the end; start -1: no selection).
enum : uint32_t { EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1 };

// The word of Text around Pos, its letters, digits and '_': [Start, End),
// empty where Pos touches none.
void WordAround(const std::u32string& Text, size_t Pos, size_t& Start, size_t& End);

// Of the positions 0..Count in a text, the one whose prefix ends nearest to
// X, Width(k) being the width of the first k characters (none before the
// first): the first of equals.
template <class TWidth>
size_t NearestPosition(int X, size_t Count, TWidth Width) {
  size_t best = 0;
  int bestDist = std::abs(X);
  for (size_t k = 1; k <= Count; ++k) {
    const int d = std::abs(X - Width(k));
    if (d < bestDist) {
      best = k;
      bestDist = d;
    }
  }
  return best;
}

// The third press of the mouse soon after a double click, where it was (the
// one that selects a whole text), timed by the events' own stamps: a busy
// client reads the third press late.
class TTripleClick {
public:
  // A double click at X, Y, now.
  void DoubleClicked(int X, int Y);
  // Whether this press, not extending with Shift, is that third one; the
  // double click is forgotten either way.
  bool ThirdPress(TShiftState Shift, int X, int Y);
  void Forget() { FArmed = false; }

private:
  int64_t FMs = 0;
  TPoint FPos{};
  bool FArmed = false;
};

// The edit. Positions count characters (code points). The text changes
// through typing, Backspace/Delete, Ctrl+X/C/V (and Shift+Delete,
// Ctrl+Insert, Shift+Insert), the mouse selects (drag, Shift+click, double
// click for a word). Own painting: override PaintWindow; the inherited one
// paints the background, the text, the selection and the caret.
class TCustomEdit : public TWinControl {
  TAV_PERSISTENT(TCustomEdit)
public:
  explicit TCustomEdit(TComponent* AOwner);
  ~TCustomEdit() override;

  int SelStart() const;
  void SetSelStart(int value);
  int SelLength() const;
  void SetSelLength(int value);
  std::string SelText() const;
  // Replaces the selection (as typing does, but regardless of ReadOnly and
  // MaxLength); the caret goes after the new text.
  void SetSelText(const std::string& value);
  void SelectAll();
  void ClearSelection();
  // One level of undo (Ctrl+Z): the last change by the user, a run of
  // typing counting as one; undoing again redoes. Text set in code clears it.
  bool CanUndo() const { return FCanUndo; }
  void Undo();
  void ClearUndo();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  void Clear() { SetText(""); }
  // The caret position (the moving end of the selection).
  int CaretPos() const { return FCaret; }

  int MaxLength() const { return FMaxLength; }
  void SetMaxLength(int value) { FMaxLength = value < 0 ? 0 : value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value);
  char32_t PasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t value);
  TEditCharCase CharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase value);
  bool AutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool value) { FAutoSelect = value; }
  bool HideSelection() const { return FHideSelection; }
  void SetHideSelection(bool value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // Set by user edits, cleared when the text is set in code.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  // The caret is drawn while the edit has the focus unless hidden.
  void HideCaret();
  void ShowCaret();
  bool CaretShown() const { return FCaretHidden == 0; }

  // The character position nearest to a client point.
  int PositionAt(int X, int Y) const;

  TNotifyEvent OnChange;

  std::string GetText() const override;
  void SetTextBuf(const std::string& value) override;
  void WndProc(TMessage& Message) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  // A memo scrolls three lines a notch.
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // The first line shown (a memo).
  int TopLine() const { return FScrollY; }
  void DoEnter() override;
  void WMSetFocus(TWinControl* Previous) override;
  void WMKillFocus(TWinControl* Next) override;
  int WMGetDlgCode() override;
  void CreateParams(TCreateParams& Params) const override;
  void PaintWindow(TCanvas& Canvas) override;
  void CMFontChanged() override;

protected:
  // Called after every change of the text (user or code): OnChange.
  virtual void Change();
  // The area the text is laid out in, in client co-ordinates.
  virtual TRect TextArea() const;
  bool CanAutoSize(int& NewWidth, int& NewHeight) override;
  // The multi-line behaviour of the memo (Enter, Up/Down, lines).
  bool FMultiLine = false;
  bool FWantReturns = true, FWantTabs = false;
  // The edit text, line ends as CR LF in a memo.
  const std::u32string& Chars() const { return FChars; }
  // Replaces [start, start + count) by s as the user does (ReadOnly,
  // MaxLength, CharCase apply); false when refused.
  bool UserReplace(int start, int count, std::u32string s);
  void SetChars(std::u32string s, bool fromUser);
  void Select(int anchor, int caret);
  // Layout of the text: the width of a span of one line, the height of a
  // line, the indent of a line (its alignment). A control drawing its
  // text in several fonts overrides them.
  virtual int SpanWidth(int start, int count) const;
  virtual int LineHeight() const;
  virtual int LineIndent(int start, int length) const { return 0; }
  // Lines cut at the width of the text area (a memo's word wrap).
  virtual bool WrapsLines() const { return false; }
  // [start, start + removed) of the text became inserted characters.
  virtual void TextReplaced(int start, int removed, int inserted) {}
  // The selection or the caret may have moved.
  virtual void SelChange() {}
  struct TLine {
    int Start, Length;
  };
  std::vector<TLine> LayoutLines() const;
  int LineOf(int pos) const;
  // x of a position from the left of the text area, before scrolling.
  int XOf(int pos) const;
  int ScrollX() const { return FScrollX; }
  int ScrollY() const { return FScrollY; }

private:
  std::u32string Shown(int start, int count) const;
  std::u32string Cased(std::u32string s) const;
  void MoveCaret(int pos, bool extend);
  void EnsureCaretVisible();
  int WordStart(int pos) const;
  int WordEnd(int pos) const;

  std::u32string FChars;
  int FAnchor = 0, FCaret = 0;
  int FMaxLength = 0;
  bool FReadOnly = false;
  char32_t FPasswordChar = 0;
  TEditCharCase FCharCase = ecNormal;
  bool FAutoSelect = true, FHideSelection = true;
  TBorderStyle FBorderStyle = bsSingle;
  bool FModified = false;
  int FCaretHidden = 0;
  bool FSelecting = false;
  TTripleClick FTripleClick;
  int FScrollX = 0, FScrollY = 0;
  std::u32string FUndoChars;
  int FUndoAnchor = 0, FUndoCaret = 0;
  bool FCanUndo = false, FUndoTyping = false;
};

class TEdit : public TCustomEdit {
  TAV_PERSISTENT(TEdit)
public:
  explicit TEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}
};

// ---- memo ---------------------------------------------------------------------

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };

class TCustomMemo;
// The lines of a memo: a view of its text (line ends CR LF).
class TMemoStrings : public TStrings {
public:
  explicit TMemoStrings(TCustomMemo* memo) : FMemo(memo) {}
  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  void Insert(int Index, const std::string& S) override;
  void Delete(int Index) override;
  void Clear() override;

protected:
  int GetCount() const override;
  std::string GetTextStr() const override;
  void SetTextStr(std::string_view Value) override;

private:
  std::vector<std::string> All() const;
  void SetAll(const std::vector<std::string>& lines);
  TCustomMemo* FMemo;
};

class TCustomMemo : public TCustomEdit {
  TAV_PERSISTENT(TCustomMemo)
public:
  explicit TCustomMemo(TComponent* AOwner);
  ~TCustomMemo() override;
  TStrings& Lines() { return *FLines; }
  TStrings* LinesPtr() { return FLines.get(); }
  bool WantReturns() const { return FWantReturns; }
  void SetWantReturns(bool value) { FWantReturns = value; }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool value) { FWantTabs = value; }
  // Word wrap cuts the lines shown at the memo's width (not with a
  // horizontal scroll bar); Lines keeps the text's own lines.
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool value);
  TScrollStyle ScrollBars() const { return FScrollBars; }
  void SetScrollBars(TScrollStyle value);
  // Line shown (from 0) and column of the caret.
  TPoint CaretPosition() const;

protected:
  bool WrapsLines() const override;

private:
  friend class TMemoStrings;
  std::unique_ptr<TMemoStrings> FLines;
  bool FWordWrap = true;
  TScrollStyle FScrollBars = ssNone;
};

class TMemo : public TCustomMemo {
  TAV_PERSISTENT(TMemo)
public:
  explicit TMemo(TComponent* AOwner) : TCustomMemo(AOwner) {}
};

// ---- list box -----------------------------------------------------------------

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed };
using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TCustomListBox;
// Items of a list box: a string list that keeps the box's selection and
// painting in step.
class TListBoxStrings : public TStringList {
public:
  explicit TListBoxStrings(TCustomListBox* box) : FBox(box) {}

protected:
  void Changed() override;

private:
  TCustomListBox* FBox;
};

// A list of texts; the user selects with the mouse and the arrow, Home,
// End, Page keys and by typing an item's first letter. OnClick reports a
// selection changed by the user; OnDblClick a double click on an item.
class TCustomListBox : public TCustomControl {
  TAV_PERSISTENT(TCustomListBox)
public:
  explicit TCustomListBox(TComponent* AOwner);
  ~TCustomListBox() override;
  TStringList& Items() { return *FItems; }
  TStringList* ItemsPtr() { return FItems.get(); }
  int Count() const { return FItems->Count(); }
  // -1: none.
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  bool MultiSelect() const { return FMultiSelect; }
  void SetMultiSelect(bool value);
  bool Selected(int index) const;
  void SetSelected(int index, bool value);
  int SelCount() const;
  void ClearSelection();
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool value) { FItems->SetSorted(value); }
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int value);
  int ItemHeight() const;
  void SetItemHeight(int value);
  TListBoxStyle Style() const { return FStyle; }
  void SetStyle(TListBoxStyle value);
  TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle value);
  // The item at a client point; -1 when none.
  int ItemAtPos(TPoint Pos, bool Existing) const;
  TRect ItemRect(int index) const;
  void Clear() { FItems->Clear(); }

  TDrawItemEvent OnDrawItem;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void DblClick() override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  // An ItemIndex read before the Items is applied once all is read.
  void Loaded() override;
  int WMGetDlgCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  void CreateParams(TCreateParams& Params) const override;

protected:
  void Paint() override;
  // Paints one item (owner draw: OnDrawItem).
  virtual void DrawItem(int Index, const TRect& Rect, TOwnerDrawState State);
  void ItemsChanged();
  // The user moved the selection to index (clicks report it).
  void UserSelect(int index, TShiftState Shift);
  int VisibleCount() const;

private:
  friend class TListBoxStrings;
  void MakeVisible(int index);
  std::unique_ptr<TListBoxStrings> FItems;
  std::vector<bool> FSelected;  // MultiSelect
  int FItemIndex = -1, FTopIndex = 0, FItemHeight = 0, FAnchor = -1;
  int FLoadedIndex = -2;  // -2: none read
  bool FMultiSelect = false;
  TListBoxStyle FStyle = lbStandard;
  TBorderStyle FBorderStyle = bsSingle;
  bool FUserChange = false;
};

class TListBox : public TCustomListBox {
  TAV_PERSISTENT(TListBox)
public:
  explicit TListBox(TComponent* AOwner) : TCustomListBox(AOwner) {}
};

// ---- combo box ----------------------------------------------------------------

enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed };
// Draws item Index of an owner-drawn combo box in Rect of Canvas: in the
// open list (odSelected on the highlighted line) and in the box itself
// (odFocused there, with odSelected while the box has the focus).
using TComboDrawItemEvent = std::function<void(TCanvas& Canvas, int Index, const TRect& Rect, TOwnerDrawState State)>;

class TFloatWindow;
class TComboListBox;
// An edit with a list. csDropDown: editable text and a drop-down list;
// csDropDownList: the text is always an item, chosen in the list, with the
// arrow keys or by typing its first letter; csSimple: editable, no list.
// F4 and Alt+Down open the list, Enter takes the highlighted item, Escape
// closes it unchanged. OnChange follows the text (typed or chosen),
// OnSelect reports an item chosen by the user. csOwnerDrawFixed is
// csDropDownList with its items drawn by OnDrawItem, ItemHeight high.
class TCustomComboBox : public TCustomEdit {
  TAV_PERSISTENT(TCustomComboBox)
public:
  explicit TCustomComboBox(TComponent* AOwner);
  ~TCustomComboBox() override;
  TComboBoxStyle Style() const { return FStyle; }
  void SetStyle(TComboBoxStyle value);
  TStringList& Items() { return *FItems; }
  TStringList* ItemsPtr() { return FItems.get(); }
  int ItemIndex() const { return FItemIndex; }
  void SetItemIndex(int value);
  bool Sorted() const { return FItems->Sorted(); }
  void SetSorted(bool value) { FItems->SetSorted(value); }
  int ItemHeight() const { return FItemHeight; }
  void SetItemHeight(int value) { FItemHeight = value > 0 ? value : 16; }
  TComboDrawItemEvent OnDrawItem;
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int value) { FDropDownCount = value > 0 ? value : 1; }
  bool DroppedDown() const;
  void SetDroppedDown(bool value);
  // The open list (nullptr when closed).
  TCustomListBox* DropDownList() const;
  // Closes the list; Accept takes its highlighted item.
  void CloseUp(bool Accept);

  TNotifyEvent OnSelect;
  TNotifyEvent OnDropDown;
  TNotifyEvent OnCloseUp;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void WMKillFocus(TWinControl* Next) override;
  void PaintWindow(TCanvas& Canvas) override;
  int WMGetDlgCode() override;
  void SetTextBuf(const std::string& value) override;
  // ItemIndex or Text read before the Items are applied once all is read.
  void Loaded() override;

protected:
  TRect TextArea() const override;
  void Change() override;
  // The user chose item index: the text follows, OnChange and OnSelect.
  void ChooseItem(int index);

private:
  friend class TComboListBox;
  void ItemsChanged();
  // csDropDownList or csOwnerDrawFixed: the text is always an item.
  bool ListOnly() const { return FStyle == csDropDownList || FStyle == csOwnerDrawFixed; }
  std::unique_ptr<TStringList> FItems;
  int FItemHeight = 16;
  TComboBoxStyle FStyle = csDropDown;
  int FItemIndex = -1, FDropDownCount = 8;
  TFloatWindow* FPopup = nullptr;
  TComboListBox* FList = nullptr;
  bool FSyncing = false, FJustClosed = false;
  int FLoadedIndex = -2;  // -2: none read
  std::string FLoadedText;
  bool FTextLoaded = false;
  TPoint FClosedAt;
};

class TComboBox : public TCustomComboBox {
  TAV_PERSISTENT(TComboBox)
public:
  explicit TComboBox(TComponent* AOwner) : TCustomComboBox(AOwner) {}
};
