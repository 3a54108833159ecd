// The progress types of routing operations "Type d'avancement d'une ligne
// de gamme" (FRMtypavance): code and label, a type still named by an
// operation kept from deletion, a double click choosing the row.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMtypavance : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtypavance)
 public:
  explicit TFRMtypavance(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtypavance = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMtypavanceCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
};
