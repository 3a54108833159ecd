// The tab order of a designed form: the modal dialog "Ordre de tabulation"
// that lists the designable controls of one container in tab order and
// reorders them by hand (up, down) or by position (rows with "Auto W",
// columns with "Auto v") before "Valider" gives them their new orders,
// and the automatic ordering of a whole form by position that the form
// editor applies. The sort keys are pure functions.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Forms.h"

class TButton;
class TKwDesigner;
class TKwSpeedButton;
class TLabel;
class TListBox;
class TPanel;

// The container's tab-order list for Designer (nullptr: no check of the
// owner): its own windowed descendants in tab order kept when they are
// components of the design form in the design state not hidden at design
// time, not a record navigator, a child of the container (a page: of a
// page control), and for a panel other than a drop panel, holding a listed
// control itself.
std::vector<TWinControl*> TabOrderControls(TWinControl* Container, const TKwDesigner* Designer);
// The keys the orders sort on, as text: top then left ("%.06d%.06d"), and
// the dialog's rows (top, left) or columns (left, top) in four digits each.
// Coordinates are held to the keys' range (0 to all nines).
std::string PositionKey6(int Top, int Left);
std::string PositionKey4(int First, int Second);
// Gives the controls of Container's tab-order list the orders 0, 1, 2 ...
// by position (top, then left; ties keep their order); true when one of
// them had another order.
bool SortTabOrderByPosition(TWinControl* Container, const TKwDesigner* Designer);
// Container by position, then every windowed child below it, each by its
// own; true when the container's own order changed.
bool AutoTabOrder(TWinControl* Container, const TKwDesigner* Designer);

class TFOrderTab : public TForm {
  TAV_PERSISTENT(TFOrderTab)
public:
  TPanel* PanMain;
  TLabel* Label1;
  TListBox* ListBox1;
  TKwSpeedButton* SbUp;
  TKwSpeedButton* SbDown;
  TButton* BtAutoW;
  TButton* BtAutoV;
  TButton* BtOk;
  TButton* BtCancel;

  explicit TFOrderTab(TComponent* AOwner = nullptr);
  TWinControl* Container = nullptr;
  TKwDesigner* Designer = nullptr;
  bool Changed = false;

  // The lines of Container's controls in tab order, the first selected.
  void Fill(TWinControl* AContainer);
  // The line of C: its tab order ("%.03d"), name, title or data field and
  // hint, joined by the character of code 1.
  static std::string LineOf(TControl* C);
  TControl* LineControl(int Index) const;
  void UpdateButtons();
  // The selected line's control selected in the designer.
  void ListBox1Click(TObject* Sender);
  void SbUpClick(TObject* Sender);
  void SbDownClick(TObject* Sender);
  void BtAutoWClick(TObject* Sender);
  void BtAutoVClick(TObject* Sender);
  // The controls of the lines take the orders 0, 1, 2 ..., the selection
  // announces the change and the design form is redrawn.
  void Apply();
  void ListBox1DrawItem(TWinControl* Control, int Index, const TRect& Rect, TOwnerDrawState State);

private:
  void Move(int Delta);
  void SortLines(bool Rows);
};

// The dialog on Container: the designer's selection is kept and given back
// after it. TabOrderShowModal, when set, runs it instead of ShowModal.
void ShowTabOrderDialog(TWinControl* Container, TKwDesigner* Designer);
extern std::function<TModalResult(TFOrderTab& Dialog)> TabOrderShowModal;
