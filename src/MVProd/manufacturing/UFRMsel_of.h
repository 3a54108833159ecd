// "Sélection OF" (FRMsel_of): picks one OF header line, or in launch mode
// ("Mode=SEL_LANCEMENT", the operations hidden) one launch line, with the
// operations of the current OF below. Opened by name, also as the lookup
// screen of the OF columns; without a "Filter" of the opener it lists the
// OF headers whose supply type is not CPR, newest code first. The caller
// reads the current row of TBLligcomde after a modal result of OK.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwPanel;
class TKwTable;

class TFRMsel_of : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsel_of)
 public:
  explicit TFRMsel_of(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLligof = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwPanel* PANoper = nullptr;

  void FRMsel_ofCreate(TObject* Sender);
  void FRMsel_ofDataInit(TObject* Sender);
};
