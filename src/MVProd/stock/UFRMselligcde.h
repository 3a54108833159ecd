// The order-line picker "Entêtes d'article" (FRMselligcde): the lines of
// one order, one row per article above and that article's lines below; a
// double-click on a line opens the draft movement entry on it with the
// opener's movement code (a return of sales lists the lines of the sales
// codes only).
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMselligcde : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselligcde)
public:
  explicit TFRMselligcde(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLligcomde2 = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;

  void FRMselligcdeCreate(TObject* Sender);
  void TBLligcomdeAfterScroll();
  void DBR2DblClick(TObject* Sender);

private:
  int64_t FScmId = 0, FCdtId = 0;
};
