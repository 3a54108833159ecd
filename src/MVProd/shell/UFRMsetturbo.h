// The quick-access editor "Turbo boutons" (FRMsetturbo): 20 slot panels
// with a button each, filled by dragging entries of the navigation menu
// onto them, each slot's menu clearing, inserting, deleting or choosing its
// picture, and the definition written into COL_TURBO of the users screen's
// current row when the user validates (the TBLparam navigator's post).
#pragma once

#include "MVProd/shell/MvTurbo.h"
#include "TavVcl/session/KwBaseForm.h"

class TControl;
class TKwButton;
class TKwCustomQuery;
class TKwDbNav;
class TKwPanel;
class TKwTable;

class TFRMsetturbo : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsetturbo)
 public:
  explicit TFRMsetturbo(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMsetturbo() override;

  TKwPanel* PAN1 = nullptr;
  TKwTable* TBLparam = nullptr;
  TKwDbNav* NAV1 = nullptr;

  // Panels "PANtbzp1".."PANtbzp20" and their buttons "BTNtbzc1".."BTNtbzc20".
  TKwPanel* SlotPanels[kTurboSlotCount] = {};
  TKwButton* SlotButtons[kTurboSlotCount] = {};
  TTurboSlots Slots;
  bool Changed = false;
  // The users screen's table whose current row's COL_TURBO is edited.
  TKwCustomQuery* Users = nullptr;

  void FRMsetturboDataInit(TObject* Sender);
  void FRMsetturboCreate(TObject* Sender);
  void LoadTurboBar();
  void SaveTurboBar();
  // Slot N, or every slot when N is 0.
  void RefreshTurboSlots(int N);
  void TurboSlotMenuClick(TObject* Sender, int Code);
  // The navigation menu's drag: 'O' while moving, 'E' at the end.
  void TurboDragHook(char Step, bool Dropped);
  // The slot under the cursor, 0 when none.
  int SlotUnderCursor() const;

 private:
  void ResetHighlight();
  void AssignLabel(int Slot, TControl* Label);
  int FTarget = 0;  // the highlighted slot
};

// Opens the editor on Users (a TBLcollaborat table positioned on the user
// to edit, with COL_TURBO among its fields).
TFRMsetturbo* OpenTurboEditor(TKwCustomQuery& Users);
// Clears the change flag of every open editor of Users (the users screen
// does it before each edit of a collaborator).
void ClearTurboChanged(TKwCustomQuery& Users);
