// The technical families of level 1 "Famille technique" (FRMfamtarf1):
// opened from the article file (key FromArticle), the type field hidden and
// a new family given the shown article's type. A used family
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

class TFRMfamtarf1 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfamtarf1)
public:
  explicit TFRMfamtarf1(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLfamtarf1 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbEdit* DBEtype = nullptr;

  void FRMfamtarf1Create(TObject* Sender);
};

// What the three levels' screens share, on Table (columns of Prefix,
// "FT1".."FT3"): the list's columns, a used family kept and, opened from the
// article file (key FromArticle), the type field hidden and a new family
// given the shown article's type; with RestrictToType the list shows that
// type only and comes back to its record.
void SetUpTechnicalFamilies(TKwBaseForm& Form, TKwTable& Table, TKwDbBrowse& List, TKwDbEdit& Type,
                            const std::string& Prefix, bool RestrictToType);
