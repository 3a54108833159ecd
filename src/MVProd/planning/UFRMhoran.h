// The plain editor of calendar year rows "Horaires annuel" (FRMhoran):
// weeks 10 and 12 of the year rows, with no behaviour of its own.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwTable;

class TFRMhoran : public TKwBaseForm {
  TAV_PERSISTENT(TFRMhoran)
 public:
  explicit TFRMhoran(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLhoran = nullptr;
};
