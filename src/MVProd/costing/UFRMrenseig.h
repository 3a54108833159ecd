// The information item record "Renseignements" (FRMrenseig): an item's
// code, label, where it applies (costing, work post and its pole) and, in
// the older generation, the rubrics it groups (TBLrenseigrub). Only items
// of no model tab are shown unless opened for a variable ("From=MDV"); a
// saved copy takes the source's rubric links; an item a model or an
// operation uses is not deleted.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbLookup;
class TKwTable;

class TFRMrenseig : public TKwBaseForm {
  TAV_PERSISTENT(TFRMrenseig)
 public:
  explicit TFRMrenseig(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable *TBLrenseig = nullptr, *TBLrenseigrub = nullptr;
  TKwDbLookup *DLKrsg_enu_idact = nullptr, *DLKrsg_ent_idact = nullptr, *DLKrrb_rub_id = nullptr;

  void FRMrenseigCreate(TObject* Sender);
  void FRMrenseigDataInit(TObject* Sender);
  // The caption from the current item ("Caption" with "Code").
  void ItemScrolled();

 private:
  bool FActive = false, FDuplicate = false;
  int64_t FTabRefresh = 0;
};
