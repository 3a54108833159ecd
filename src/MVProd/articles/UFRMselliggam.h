// The lookup of the operations of one routing "Opérations de la gamme"
// (FRMselliggam), the picker of a linked operation: the caller's filter,
// a double click choosing the row.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMselliggam : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselliggam)
 public:
  explicit TFRMselliggam(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLliggamme = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMselliggamCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
};
