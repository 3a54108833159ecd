// The services screen "Prestations" (FRMartprest): the articles of type
// PRE, a new service not managed (activity Z) in the unit U_UNI_ID, its
// handling unit the valuation unit on save; the type list offers PRE and
// TAX.
#pragma once

#include "MVProd/articles/MvCodeLists.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMartprest : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartprest)
public:
  explicit TFRMartprest(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwComboBox* CBXtype = nullptr;

  void FRMartprestDataInit(TObject* Sender);
  void FRMartprestCreate(TObject* Sender);

private:
  TCodeLists FCodeLists;
};
