// The professions screen "Profession" (FRMfoncol): the professions that
// collaborators refer to, and the delete of a profession in use refused.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwTable;

class TFRMfoncol : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfoncol)
public:
  explicit TFRMfoncol(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfoncol = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;  // nullptr without quick search
  TKwDbBrowse* DBR1 = nullptr;

  void FRMfoncolCreate(TObject* Sender);
};
