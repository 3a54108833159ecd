// The companies screen "Etablissement" (FRMsociete): the company list,
// company 1 in bold, and the company table's rules wired to its events.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwGrid;
class TKwPanel;
class TKwTable;

class TFRMsociete : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsociete)
public:
  explicit TFRMsociete(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsociete = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwGrid* DBR1 = nullptr;

  void FRMsocieteCreate(TObject* Sender);
  void FRMsocieteDataInit(TObject* Sender);
};
