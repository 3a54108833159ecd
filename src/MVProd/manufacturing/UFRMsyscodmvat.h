// The shop-floor time codes, "Code temps atelier" (FRMsyscodmvat, opened by
// ACTsyscodmvat on the codes "ATE..."): the kinds of time operators book,
// as movement codes. A new code starts as "ATE_", created by hand and
// offered to shop-floor entries; a code must begin with "ATE_"; a system
// code (not created by hand) and a code still used elsewhere cannot be
// deleted; "ATE_PRE" shows no compulsory-quantity box.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwDbNav;
class TKwEdit;
class TKwLabel;
class TKwTable;

class TFRMsyscodmvat : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsyscodmvat)
 public:
  explicit TFRMsyscodmvat(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsyscodmov = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbEdit* DBEcode = nullptr;
  TKwLabel* LABqteoblig = nullptr;
  TKwDbCheckBox* DCBqteoblig = nullptr;
  TKwEdit* EDIfltdyn = nullptr;

  void FRMsyscodmvatCreate(TObject* Sender);
  // The navigator's options and the quantity box for the current row.
  void ShowRow();
  // The words of EDIfltdyn applied to the list.
  void ApplySearch();

 private:
  std::string FSearchExpr;
  bool FReady = false;
};
