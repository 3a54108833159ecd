// The site picker "Sélection d'un site" (FRMselsite): one site, or with
// MultiSelect=X several sites as a mask kept in the integer parameter
// SITES_SELECTED, toggled by a double click and shown by a check mark.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwPanel;
class TKwTable;

class TFRMselsite : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselsite)
public:
  explicit TFRMselsite(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLsite = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  bool MultiSelect = false;

  void FRMselsiteCreate(TObject* Sender);
  void FRMselsiteDataInit(TObject* Sender);
  // The current row's site toggled in the mask (multiple choice), or the
  // modal picker closed with OK (single choice).
  void DBR1DblClick();
};
