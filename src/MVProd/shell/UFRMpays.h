// The countries screen "Pays" (FRMpays): the country list, the edits of a
// country with its language, and the delete of a country in use refused.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwTable;

class TFRMpays : public TKwBaseForm {
  TAV_PERSISTENT(TFRMpays)
public:
  explicit TFRMpays(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLpays = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;  // nullptr without quick search
  TKwDbBrowse* DBR1 = nullptr;

  void FRMpaysCreate(TObject* Sender);
};
