// The about box "A Propos de" (FRMapropos): the version on a sky-blue
// panel, shown without a border, closed by OK.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TFRMapropos : public TKwBaseForm {
  TAV_PERSISTENT(TFRMapropos)
public:
  explicit TFRMapropos(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  void FRMaproposCreate(TObject* Sender);
};
