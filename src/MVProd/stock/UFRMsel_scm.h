// The movement codes picker "Codes mouvements" (FRMsel_scm), which the
// movement-code lookups open with their own parameters.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMsel_scm : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsel_scm)
public:
  explicit TFRMsel_scm(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsyscodmov = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMsel_scmCreate(TObject* Sender);
};
