// The cost headings screen "Rubriques" (FRMartrub): the articles of type
// RUB with their unit price, a new heading not managed (activity Z) and
// valued BA. A used heading cannot be deleted.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMartrub : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartrub)
public:
  explicit TFRMartrub(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwDbLookup* DLKart_uni_idv = nullptr;

  void FRMartrubDataInit(TObject* Sender);
  void FRMartrubCreate(TObject* Sender);
};
