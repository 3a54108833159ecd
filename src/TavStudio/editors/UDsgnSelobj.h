// The designer's list of child controls ("Contrôles fils"): a modal list of
// the designable children of one container of the design form, each line
// its name, its title or data field and its position, so that hidden or
// overlapped controls can be reached. A click selects the line's control on
// the design surface; the dialog changes nothing but the selection.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/gui/Forms.h"

class TKwDesigner;
class TListBox;
class TPanel;
class TButton;

// The designer the list works for (the command dispatcher sets it).
extern TKwDesigner* SelObjDesigner;

// Whether C is listed among Container's children for Designer: owned by
// the design form, in the design state, not hidden at design time, and a
// child of Container (a tab sheet only under a page control).
bool ChildListable(TControl* C, TWinControl* Container, const TKwDesigner* Designer);
// The title of C: a panel's title, the data field of a data edit, lookup,
// check box or enumeration box; empty otherwise.
std::string ControlTitle(TControl* C);
// The line of C: name, title or data field, "X=" left, "Y=" top, joined by
// the character of code 1.
std::string ChildLine(TControl* C);
// The listable children of Container with their lines, in control order.
std::vector<std::pair<TControl*, std::string>> ChildControlLines(TWinControl* Container, const TKwDesigner* Designer);

// Draws line Index of an owner-drawn List: its texts separated by the
// character of code 1, each at its offset of At from the line's left edge.
void DrawFieldsLine(TListBox* List, int Index, const TRect& Rect, TOwnerDrawState State, const std::vector<int>& At);

class TFSelectObj : public TForm {
  TAV_PERSISTENT(TFSelectObj)
public:
  TPanel* PanMain;
  TButton* BtCancel;
  TPanel* KwPanel1;
  TListBox* ListBox1;

  explicit TFSelectObj(TComponent* AOwner = nullptr);
  TWinControl* Container = nullptr;
  void FillList(TWinControl* Container);
  void ListBox1Click(TObject* Sender);
  void ListBox1DrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);
};

// The dialog on Container, shown modally (SelectObjShowModal when set).
void ShowChildControls(TWinControl* Container);
extern std::function<void(TFSelectObj& Dialog)> SelectObjShowModal;
