// The technical families of level 2 "Famille technique" (FRMfamtarf2):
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

class TFRMfamtarf2 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfamtarf2)
public:
  explicit TFRMfamtarf2(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfamtarf2 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbEdit* DBEtype = nullptr;

  void FRMfamtarf2Create(TObject* Sender);
};
