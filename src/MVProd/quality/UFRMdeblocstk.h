// The screen "Blocage / déblocage qualité" (FRMdeblocstk), opened by the
// stock list on the line named by PAR_I "DeblocStkID" (locked by the list
// meanwhile): the line's article, label, document and lot, and the
// quantity to move with its new state. The post moves it in one
// transaction (MvStockBlocking.h).
#pragma once

#include <cstdint>
#include <memory>

#include "TavVcl/session/KwBaseForm.h"

class TKwLabel;
class TKwPanel;
class TKwTable;
class TKwTransaction;

class TFRMdeblocstk : public TKwBaseForm {
  TAV_PERSISTENT(TFRMdeblocstk)
public:
  explicit TFRMdeblocstk(TComponent* AOwner);
  ~TFRMdeblocstk() override;

  TKwTable* TBLstock = nullptr;
  TKwPanel* PANstock = nullptr;
  TKwPanel* PANblocage = nullptr;
  TKwLabel* LABdesi = nullptr;

  void FRMdeblocstkCreate(TObject* Sender);

private:
  double FOldQuantity = 0;
  int64_t FOldState = 0;
  std::unique_ptr<TKwTransaction> FTransaction;
};
