// The depots screen "Dépôts" (FRMlocalisat): the depots and locations,
// also the places of third parties, listed active only unless the opener
// filters them itself; a used one cannot be deleted, and its "Debug" tab
// merges it into another location ("Regroupe sur").
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMlocalisat : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlocalisat)
public:
  explicit TFRMlocalisat(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLlocalisat = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTloc_idregr = nullptr;
  TKwButton* BTNregroupe = nullptr;

  void FRMlocalisatDataInit(TObject* Sender);
  void FRMlocalisatCreate(TObject* Sender);
  void BTNregroupeClick(TObject* Sender);
};
