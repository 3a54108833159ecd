// The technical families of level 3 "Famille technique" (FRMfamtarf3):
// opened from the article file (key FromArticle), the type field hidden and
// a new family given the shown article's type, the list restricted to it. A used family
// cannot be deleted.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMfamtarf3 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfamtarf3)
public:
  explicit TFRMfamtarf3(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfamtarf3 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbEdit* DBEtype = nullptr;

  void FRMfamtarf3Create(TObject* Sender);
};
