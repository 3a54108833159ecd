// "Détail saisie d'activité" (FRMvoirsaisof): the progress entries booked
// on one OF operation (opening parameter OflID), read-only.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMvoirsaisof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMvoirsaisof)
 public:
  explicit TFRMvoirsaisof(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsaisieof = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMvoirsaisofDataInit(TObject* Sender);
  void FRMvoirsaisofCreate(TObject* Sender);
};
