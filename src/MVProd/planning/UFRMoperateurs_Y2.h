// The operator picker of the planning board's "Affecter une ressource"
// (FRMoperateurs_Y2), opened modally with the board's parameter text: the
// active collaborators that the opener's Filter keeps (those of the work
// centre and those of none); OK or a double click on a row leaves the
// chosen collaborator current in TBLcollaborat, which the board reads.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwTable;

class TFRMoperateurs_Y2 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMoperateurs_Y2)
public:
  explicit TFRMoperateurs_Y2(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcollaborat = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwButton* BTNok = nullptr;

  void FRMoperateurs_Y2Create(TObject* Sender);
  void FRMoperateurs_Y2DataInit(TObject* Sender);
};
