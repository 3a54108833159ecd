// The movements of an article or of an order line, "Mouvements d'un
// article" (FRMartmove, opened with a filter on the movement lines and an
// optional Caption): the lines newest first with the ordering customer,
// the order line and, below, the stock detail of the current line.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMartmove : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartmove)
 public:
  explicit TFRMartmove(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligmove = nullptr;
  TKwTable* TBLtiers = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLstkmove = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;

  void FRMartmoveCreate(TObject* Sender);
  void FRMartmoveDataInit(TObject* Sender);
};
