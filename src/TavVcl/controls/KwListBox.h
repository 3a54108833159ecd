// The list box of the control set, painted by itself on the scroll control
// with the own vertical bar: items with per-item flags (checked, selected,
// a two-bit state), optional check boxes in front of them, owner drawing,
// selection by keys, by the mouse with auto-scroll while dragging outside,
// and the half-second type-ahead. The combo box floats one as its
// drop-down list (DropDownMode).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "TavVcl/controls/KwScrollBox.h"
#include "platform/rtl/Classes.h"

class TKwCustomComboBox;
class TTimer;

// The items of a list box: every line carries its flags beside the user's
// object, which Objects reads and writes as usual. Exchange, Move and Sort
// keep the flags with their line.
class TKwListBoxStrings : public TStringList {
public:
  TKwListBoxStrings() = default;
  ~TKwListBoxStrings() override;

  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  void Move(int CurIndex, int NewIndex) override;

  bool GetChecked(int Index) const { return Flags(Index) & 8; }
  void SetChecked(int Index, bool Value) { SetFlag(Index, 8, Value); }
  bool GetSelected(int Index) const { return Flags(Index) & 4; }
  void SetSelected(int Index, bool Value) { SetFlag(Index, 4, Value); }
  // Bits 0-1 of the flags (0..3).
  int GetStates(int Index) const { return Flags(Index) & 3; }
  void SetStates(int Index, int Value);

protected:
  void ReplaceLine(int Index, const std::string& S) override;

private:
  struct TItemInfo;
  TItemInfo* Info(int Index) const;
  uint8_t Flags(int Index) const;
  void SetFlag(int Index, uint8_t Bit, bool Value);
  void ClearInfos();
};

enum TKwDrawType { idsFocused, idsSelected, idsChecked, idsUnchecked, idsEditPart };
using TKwDrawState = TSmallSet<TKwDrawType>;
using TKwDrawItemEvent =
    std::function<void(TWinControl* Control, TCanvas& Canvas, int Index, const TRect& R, TKwDrawState State)>;
using TKwCloseUpEvent = std::function<void(TObject* Sender, bool Accept)>;

class TKwCustomListBox : public TKwCustomScrollCtrl {
  TAV_PERSISTENT(TKwCustomListBox)
public:
  explicit TKwCustomListBox(TComponent* AOwner);
  ~TKwCustomListBox() override;

  TKwListBoxStrings* Items() const { return FItems.get(); }
  // Assigns the lines (with their objects).
  void SetItems(const TStrings& Value);
  bool Checked(int Index) const { return FItems->GetChecked(Index); }
  // Reports to the combo box in drop-down mode, else OnCheckChange.
  void SetChecked(int Index, bool Value);
  bool Selected(int Index) const { return FItems->GetSelected(Index); }
  void SetSelected(int Index, bool Value) { FItems->SetSelected(Index, Value); }
  int States(int Index) const { return FItems->GetStates(Index); }
  void SetStates(int Index, int Value) { FItems->SetStates(Index, Value); }
  bool CheckedList() const { return FCheckedList; }
  void SetCheckedList(bool Value);
  int ItemIndex() const { return FItemIndex; }
  // Clamped to the items; scrolls the item into view; OnChange unless in
  // drop-down mode. Force runs it even when the index does not change.
  void SetItemIndex(int Value) { SetItemIndexEx(Value, false); }
  void SetItemIndexEx(int Value, bool Force);
  int TopIndex() const { return FTopIndex; }
  void SetTopIndex(int Value);
  bool DropDownMode() const { return FDropDownMode; }
  void SetDropDownMode(bool Value) { FDropDownMode = Value; }
  TKwCustomComboBox* OwnerCombo() const { return FOwnerCombo; }
  void SetOwnerCombo(TKwCustomComboBox* Value) { FOwnerCombo = Value; }
  bool DroppedDown() const { return FDroppedDown; }
  void SetDroppedDown(bool Value) { FDroppedDown = Value; }
  bool MouseSelecting() const { return FMouseSelecting; }
  bool CheckPressed() const { return FCheckPressed; }
  int CheckIndex() const { return FCheckIndex; }
  const std::string& SearchText() const { return FSearchText; }
  TTimer* Timer() const { return FTimer; }

  // Every row has this height: the font's line plus 1, at least the check
  // glyph plus 2 with check boxes.
  int GetItemHeight(int Index = 0) const;
  // Whole rows in the client area.
  int VisibleRows() const;
  // The item at a client point; ItemIndex outside the client area.
  int GetItemAtPos(TPoint P) const;
  // The vertical bar from the items and the rows shown.
  void ResyncScrollBar();
  // Auto-scroll tick while a mouse selection runs outside the list.
  void DoOnTimer();
  // The items changed (outside BeginUpdate/EndUpdate).
  void DoItemsChange(TObject* Sender);

  TKwCloseUpEvent OnCloseUp;
  TNotifyEvent OnChange;
  TNotifyEvent OnCheckChange;
  TKwDrawItemEvent OnDrawItem;

  void DoVertScroll(TObject* Sender, TKwScrollCode Code, int& Pos) override;
  void DoHorzScroll(TObject*, TKwScrollCode, int&) override {}
  void DoScrollBarSetFocus(TObject* Sender) override;
  void CreateParams(TCreateParams& Params) const override;
  int WMGetDlgCode() override { return DLGC_WANTARROWS; }
  int WMMouseActivate(int HitTest) override;
  bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseEnter() override;
  void MouseLeave() override;

protected:
  void CreateWnd() override;
  void Paint() override;
  void BoundsChanged(bool Resized) override;

private:
  void CheckMousePos(TPoint P);
  void CheckTimerInterval(TPoint P);
  bool MouseInCheckBoxes(int& Index) const;
  void InvalidateCheckBoxes();
  void ToggleChecked(int Index);
  // A mark changed: the combo box hears it in drop-down mode, else OnCheckChange.
  void CheckChanged();
  // Type-ahead: the first item from Start to the end, then from 0 to Stop,
  // whose start is SearchText.
  bool SelectMatch(int Start, int Stop);

  bool FCheckedList = false;
  uint32_t FSearchDeadline = 0;
  std::string FSearchText;
  std::unique_ptr<TKwListBoxStrings> FItems;
  int FItemIndex = -1;
  bool FDropDownMode = false;
  TKwCustomComboBox* FOwnerCombo = nullptr;
  bool FDroppedDown = false;
  int FTopIndex = 0;
  bool FMouseSelecting = false;
  bool FCheckPressed = false;
  int FCheckIndex = -1;
  TTimer* FTimer = nullptr;
};

class TKwListBox : public TKwCustomListBox {
  TAV_PERSISTENT(TKwListBox)
public:
  explicit TKwListBox(TComponent* AOwner) : TKwCustomListBox(AOwner) {}
};
