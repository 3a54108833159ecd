// The object field at the top of the report designer's inspector, its
// drop-down list of the report's objects, and the grid's in-place editor.
// The field names the selected object in bold and its class in grey
// ("Text1  (TfrxMemoView)"), or shows "(Multi-sélection)"; choosing an
// object in the list selects it alone. The editor keeps Ctrl+X, Ctrl+C and
// Ctrl+V for itself and applies its text when it loses the focus.
#pragma once

#include <string>

#include "TavReport2/inspector/KwInspectorLists.h"
#include "platform/gui/ExtCtrls.h"

class TKwInspectorContext;

// "Name  (Class)": the text of an object in the field and the list.
std::string KwObjectText(const TComponent* Object);

class TKwObjectEdit : public TPanel {
public:
  explicit TKwObjectEdit(TComponent* AOwner);
  TKwInspectorContext* FInspector = nullptr;

  // The field's text for the inspector's selection.
  std::string ShownText() const;

protected:
  void Paint() override;
};

class TKwObjList : public TKwCustomList {
public:
  explicit TKwObjList(TComponent* AOwner);
  TKwInspectorContext* FInspector = nullptr;
  TKwObjectEdit* FObjectEdit = nullptr;

  void ItemDraw(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State) override;
  void CloseUp(bool Accept) override;
  void DropDown() override;
  void LoadItems() override;
};

class TKwEditor : public TEdit {
public:
  explicit TKwEditor(TComponent* AOwner);
  TKwDrawerLink* FDrawer = nullptr;

  void KeyDown(Word& Key, TShiftState Shift) override;
  void DoExit() override;
};
