// The brand picker "Choix de la marque" (FRMselmarque, keys PrefID,
// LienID): the brands under which the article LienID is listed among the
// equivalences of Prefix; a double click closes with OK on the line, whose
// TBLliggroup.GPL_ARM_ID the caller takes.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwTable;

class TFRMselmarque : public TKwBaseForm {
  TAV_PERSISTENT(TFRMselmarque)
public:
  explicit TFRMselmarque(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLliggroup = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMselmarqueCreate(TObject* Sender);
};
