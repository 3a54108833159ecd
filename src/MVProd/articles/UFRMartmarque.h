// The brands screen "Marques" (FRMartmarque): code and label; opened as a
// picker (Modal), a double click closes it with OK on the brand. A used
// brand cannot be deleted.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMartmarque : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartmarque)
public:
  explicit TFRMartmarque(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLartmarque = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMartmarqueCreate(TObject* Sender);
};
