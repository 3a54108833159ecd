// The outstanding orders of a third party "Encours" (FRMTiersEncours, key
// TieID), opened from the third-party list's menu: its sales-order lines
// not yet closed nor wholly delivered, and the amount still to deliver
// (each line's total in proportion to its quantity left).
#pragma once

#include <cstdint>
#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwLabel;
class TKwTable;
class TSqlText;

// The condition on TBLligcomde of a third party's outstanding sales lines.
TSqlText OutstandingLinesFilter(int64_t TieId);
// The amount of those lines still to deliver.
double OutstandingAmount(int64_t TieId);

class TFRMTiersEncours : public TKwBaseForm {
  TAV_PERSISTENT(TFRMTiersEncours)
public:
  explicit TFRMTiersEncours(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwLabel* LABtiers = nullptr;
  TKwLabel* LABencours = nullptr;

  void FRMTiersEncoursCreate(TObject* Sender);
};
