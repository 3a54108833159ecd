// The exchange field mapping screen "Paramétrage des flux" (FRMparechmv):
// one row per extra field copy between the two products, import rows
// (action JOIN) read by the article import, export rows (OF, OFA, OFL,
// OFR) written on the sales line an OF came from. The lists show only the
// controls a row's action uses and preset the tables it implies.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbEnum;
class TKwDbLookup;
class TKwLabel;
class TKwTable;

class TFRMparechmv : public TKwBaseForm {
  TAV_PERSISTENT(TFRMparechmv)
public:
  explicit TFRMparechmv(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparechmv = nullptr;
  TKwDbEnum *DENpmv_echmv = nullptr, *DENpmv_tabmv = nullptr, *DENpmv_tabop = nullptr, *DENpmv_typchp = nullptr,
            *DENpmv_action = nullptr;
  TKwDbEdit *DEDpmv_chpmv = nullptr, *DEDpmv_chpop = nullptr;
  TKwDbLookup* DLKpmv_cpp_id = nullptr;
  TKwButton *BTNchpmv = nullptr, *BTNchpop = nullptr;
  TKwLabel* LABpmv_echmv = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMparechmvCreate(TObject* Sender);

  // The controls the current row's action uses: the exchange and the
  // configurable field for JOIN, the production column otherwise.
  void ShowActionControls();
  void ExchangeExit();
  void ActionExit();
  void ProductionColumnClick();
  void PartnerColumnClick();

private:
  int64_t Value(const char* Column) const;
  void SetValue(const char* Column, int64_t Value);
  void LookupBeforeF4();
  void AfterInsert();
  void BeforePost(TKwCustomQuery* Q);
  bool FReady = false;
};
