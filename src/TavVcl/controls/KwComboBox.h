// The combo box of the control set: the edit in its combo style with the
// drop-down button, and a list box that floats below it as a pop-up that
// never takes the focus. By default a pick list (the text cannot be typed
// and follows the selected item); the list may show check boxes
// (MultiSelect), and owner-drawn items are drawn the same way in the edit.
#pragma once

#include <string>

#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwListBox.h"

class TKwCustomComboBox : public TKwCustomEdit {
  TAV_PERSISTENT(TKwCustomComboBox)
public:
  explicit TKwCustomComboBox(TComponent* AOwner);
  ~TKwCustomComboBox() override;

  TKwListBox* List() const { return FList; }
  TKwListBoxStrings* Items() const;
  void SetItems(const TStrings& Value);
  bool Checked(int Index) const;
  void SetChecked(int Index, bool Value);
  int ItemIndex() const;
  // The list selects Index; the text follows, then OnChange.
  void SetItemIndex(int Index);
  bool MultiSelect() const;
  void SetMultiSelect(bool Value);
  int DropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  // 0: as wide as the combo box + 1; negative values become 0.
  int ListWidth() const { return FListWidth; }
  void SetListWidth(int Value);
  bool DroppedDown() const { return FDroppedDown; }
  bool NoTyping() const { return FNoTyping; }
  void SetNoTyping(bool Value) { FNoTyping = Value; }
  int DropIndex() const { return FDropIndex; }
  const TKwDrawItemEvent& OnDrawItem() const { return FList->OnDrawItem; }
  // The edit part draws the selected item through the same handler.
  void SetOnDrawItem(TKwDrawItemEvent Event);

  // Shows the list below the combo box (above it when the screen ends
  // first), the item of the text selected and in view.
  void DropDown();
  // Hides the list; with Accept a moved selection becomes the text.
  void CloseUp(bool Accept);
  // The selection changed: the text follows (unless MultiSelect or
  // IndexMode), then DoChange unless the items are being changed.
  void ItemIndexChanged(bool FromUser);
  // The selection moved by Delta from the item of the text.
  void MoveBy(int Delta);

  // Calls OnChange; the data-aware combo boxes override it.
  virtual void DoChange();

  void ButtonDown(TObject* Sender) override;
  void DoCancelMode(TControl* Sender) override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(char32_t& Key) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  bool CMDialogKey(Word CharCode, TShiftState Shift) override;
  void SetParent(TWinControl* AParent) override;
  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

protected:
  void TMThemeChanged() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  // The text does not follow the selection, and the drop-down selects
  // ItemIndex rather than the item of the text.
  bool FIndexMode = false;

private:
  void DoItemsChange(TObject* Sender);
  void DoOnEditPaint(TObject* Sender, TCanvas& Canvas, bool& Handled);
  int ListWidthFor(int ComboWidth) const;

  TKwListBox* FList = nullptr;
  bool FDroppedDown = false;
  bool FNoTyping = true;
  bool FInItemsChange = false;
  int FDropIndex = -1;
  int FDropDownCount = 8;
  int FListWidth = 0;
  bool FListFlat = false;
};

class TKwComboBox : public TKwCustomComboBox {
  TAV_PERSISTENT(TKwComboBox)
public:
  explicit TKwComboBox(TComponent* AOwner) : TKwCustomComboBox(AOwner) {}
};
