// The units screen "Unités" (FRMunite): its key Type (letters of A, V, S:
// purchase, sale, stock) restricts the list to that type, hides the type
// field, gives it to new units and makes the list read-only for a part of
// "AVS". A used unit cannot be deleted.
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

class TFRMunite : public TKwBaseForm {
  TAV_PERSISTENT(TFRMunite)
public:
  explicit TFRMunite(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLunite = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwDbEdit* DBEuni_machvte = nullptr;

  void FRMuniteCreate(TObject* Sender);
  void FRMuniteDataInit(TObject* Sender);
};
