// The shop-floor operators "Opérateurs" (FRMoperateurs): the collaborators
// without a third party or login, their work centre and whether they are
// active, and the manufacturing-order operations each is assigned to for
// booking, chosen through the operation picker's selection bits.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwPageControl;
class TKwTable;

class TFRMoperateurs : public TKwBaseForm {
  TAV_PERSISTENT(TFRMoperateurs)
 public:
  explicit TFRMoperateurs(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcollaborat = nullptr;
  TKwTable* TBLcoloper = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TCheckBox* CHKinact = nullptr;
  TKwButton* BTNaffecter = nullptr;
  TKwPageControl* PGC1 = nullptr;

  void FRMoperateursDataInit(TObject* Sender);
  void FRMoperateursCreate(TObject* Sender);
  void CHKinactClick(TObject* Sender);
  void BTNaffecterClick(TObject* Sender);

 private:
  void ApplyActiveFilter();
  std::string FSearchExpr;
};
