// The production poles "Pôles de production" (FRMpoleprod) that work
// centres and costing data point to: code and label, a quick search whose
// words joined by "+" must all be found, a pole still named elsewhere kept
// from deletion.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMpoleprod : public TKwBaseForm {
  TAV_PERSISTENT(TFRMpoleprod)
 public:
  explicit TFRMpoleprod(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLpoleprod = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;

  void FRMpoleprodCreate(TObject* Sender);

 private:
  std::string FSearchExpr;
};
