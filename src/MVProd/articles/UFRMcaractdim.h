// The dimensional characteristics of an article "Caractéristiques
// dimensionnelles" (FRMcaractdim): one record, net and gross weight,
// volume and surface; "Fermer" closes with OK.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwCustomQuery;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;

class TFRMcaractdim : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcaractdim)
public:
  explicit TFRMcaractdim(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcaractdim = nullptr;
  TKwButton* BTNfermer = nullptr;

  void FRMcaractdimCreate(TObject* Sender);
};
