// The delivery-note picker "Sélection de BL" (FRMtetmove): the movement
// headers, latest first; a double-click on one chooses it.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMtetmove : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtetmove)
public:
  explicit TFRMtetmove(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetmove = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMtetmoveCreate(TObject* Sender);
};
