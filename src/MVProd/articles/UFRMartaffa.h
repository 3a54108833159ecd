// The affairs screen "Affaires" (FRMartaffa): the project articles (AFF),
// every new record or copy given the default taxes and the site's unit, and
// the row menu opening the affair's cost price, restrictions, routings,
// budget and technical-office nomenclatures, orders, stock and movements.
// A used affair cannot be deleted.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbCheckBox;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMartaffa : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartaffa)
public:
  explicit TFRMartaffa(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;

  void FRMartaffaDataInit(TObject* Sender);
  void FRMartaffaCreate(TObject* Sender);
  void MenuItemClick(int Item);
};
