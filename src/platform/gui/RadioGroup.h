// The radio group: a framed box with its caption and one round button per
// item, in columns; a click on an item (or the arrows while focused)
// selects it and runs OnClick. ItemIndex -1 selects none.
#pragma once

#include <memory>

#include "platform/gui/Controls.h"
#include "platform/rtl/Classes.h"

class TRadioGroup : public TCustomControl {
  TAV_PERSISTENT(TRadioGroup)
public:
  explicit TRadioGroup(TComponent* AOwner);
  ~TRadioGroup() override;

  TStringList& Items() { return *FItems; }
  TStringList* ItemsPtr() { return FItems.get(); }
  int ItemIndex() const { return FItemIndex; }
  // Out of range selects none; a change runs OnClick.
  void SetItemIndex(int value);
  int Columns() const { return FColumns; }
  void SetColumns(int value);
  // The item at a client point; -1 outside the items.
  int ItemAt(int X, int Y) const;
  // The rectangle of item Index in client co-ordinates.
  TRect ItemRect(int Index) const;

  // OnClick runs on a change of the selection only, not on every click.
  void Click() override {}
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void KeyDown(Word& Key, TShiftState Shift) override;

protected:
  void Paint() override;

private:
  std::unique_ptr<TStringList> FItems;
  int FItemIndex = -1;
  int FColumns = 1;
};
