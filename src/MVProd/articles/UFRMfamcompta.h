// The accounting families screen "Famille" (FRMfamcompta) with their
// sub-families; four buttons give the family's or sub-family's management
// or manufacturing rule to its articles once the user confirms. A used
// family or sub-family cannot be deleted.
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

class TFRMfamcompta : public TKwBaseForm {
  TAV_PERSISTENT(TFRMfamcompta)
public:
  explicit TFRMfamcompta(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLfamcompta = nullptr, *TBLsousfam = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBR2 = nullptr;
  TKwButton *BTNrgefam = nullptr, *BTNrfafam = nullptr, *BTNrgesfm = nullptr, *BTNrfasfm = nullptr;
  TKwDbLookup* DLKfic_art_idrub = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABsousfam = nullptr;

  void FRMfamcomptaCreate(TObject* Sender);
  // The four propagations: Rule true for the management rule, SubFamily
  // for the sub-family's rules.
  void PushRule(bool Management, bool SubFamily);
};
