// The currencies screen "Devises" (FRMmonnaie): the currency list with its
// quick search, the edits of a currency, and the delete of a currency in
// use refused.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwTable;

class TFRMmonnaie : public TKwBaseForm {
  TAV_PERSISTENT(TFRMmonnaie)
public:
  explicit TFRMmonnaie(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLmonnaie = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;  // nullptr without quick search
  TKwDbBrowse* DBR1 = nullptr;

  void FRMmonnaieCreate(TObject* Sender);
};
