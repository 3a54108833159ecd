// The tools screen "Outillage" (FRMartoutil): the articles of type OUT
// (the opener's Filter when it gives one), a new tool's defaults, the
// stock checks of the article file, the row menu opening the tool's cost
// price, restrictions, routings, nomenclatures, orders, stock, movements
// and uses, and its number of imprints carried into the operations that
// use it. A used tool cannot be deleted.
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

class TFRMartoutil : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartoutil)
public:
  explicit TFRMartoutil(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLarticle = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TABregles = nullptr, *TABdocuments = nullptr;
  TKwDbCheckBox* DCBart_stock = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  // The net price of the line of origin in the site's currency.
  TKwEdit* EDTprix = nullptr;
  TKwDbLookup* DLKart_rge_id = nullptr;

  void FRMartoutilDataInit(TObject* Sender);
  void FRMartoutilCreate(TObject* Sender);
  // The row menu's items on the current tool.
  void MenuItemClick(int Item);

private:
  void ShowOriginPrice();
};
