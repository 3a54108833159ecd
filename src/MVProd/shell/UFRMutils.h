// The utilities screen "Utilitaires" (FRMutils): the packing of the blob
// files (the administrators', after a question) and the 1024 x 768 test,
// above a navigator on the parameter table.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TFRMutils : public TKwBaseForm {
  TAV_PERSISTENT(TFRMutils)
public:
  explicit TFRMutils(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  void BTNpackblobClick(TObject* Sender);
  void BTN1024Click(TObject* Sender);
};
