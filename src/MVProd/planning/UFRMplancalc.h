// The dialog "Simulation" (FRMplancalc): the user's load-calculation
// options on their parameter row (end date, as early / as late as
// possible, supply constraint and tooling kept hidden), stored by
// "Calcul", which then creates and computes a new simulation from the
// row's PAR_DATE1; closing drops unsaved changes.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwTable;

class TFRMplancalc : public TKwBaseForm {
  TAV_PERSISTENT(TFRMplancalc)
 public:
  explicit TFRMplancalc(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;

  void FRMplancalcCreate(TObject* Sender);
  void BTN1Click(TObject* Sender);
  void FRMplancalcCloseQuery(TObject* Sender, bool& CanClose);
};
