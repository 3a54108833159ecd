// The languages screen "Traduction - Langues" (FRMtranslng): the languages
// of translated data with the quick search, and the delete of a language
// in use refused.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwTable;

class TFRMtranslng : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtranslng)
public:
  explicit TFRMtranslng(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtranslng = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;  // nullptr without quick search
  TKwDbBrowse* DBR1 = nullptr;

  void FRMtranslngCreate(TObject* Sender);
};
