// The movement codes, "Codes des mouvements" (FRMsyscodmov, opened by
// ACTsyscodmov without the shop-floor codes "ATE..."): every column of
// TBLsyscodmov, a quick search over the list's columns, read only outside
// debug mode. A saved code is loaded again into the parameter stores at
// once (PAR_I follows), and a code still used elsewhere is kept from
// deletion.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbEdit;
class TKwEdit;
class TKwLabel;
class TKwPanel;
class TKwTable;

class TFRMsyscodmov : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsyscodmov)
 public:
  explicit TFRMsyscodmov(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsyscodmov = nullptr;
  TKwPanel* PANnav = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbEdit* DBEcode = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwLabel* LABfltdyn = nullptr;
  TKwLabel* LABcount = nullptr;

  void FRMsyscodmovCreate(TObject* Sender);
  void FRMsyscodmovDataInit(TObject* Sender);
  // The words of EDIfltdyn applied to the list.
  void ApplySearch();

 private:
  std::string FSearchExpr;
};
