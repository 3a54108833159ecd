// The stock detail of movement lines, "Détail des mouvement de stock"
// (FRMstkmove, opened with a filter on MVS_MVL_ID or by ACTstkmove):
// location, lot, serial number and quantity of each row, read only.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMstkmove : public TKwBaseForm {
  TAV_PERSISTENT(TFRMstkmove)
 public:
  explicit TFRMstkmove(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLstkmove = nullptr;
  TKwDbBrowse* DBRmvs = nullptr;

  void FRMstkmoveCreate(TObject* Sender);
};
