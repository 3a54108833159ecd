// The document types "Type de document" (FRMdoctype): code, label and the
// extensions of the documents of each type; a type in use is kept.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwGrid;
class TKwTable;

class TFRMdoctype : public TKwBaseForm {
  TAV_PERSISTENT(TFRMdoctype)
public:
  explicit TFRMdoctype(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLdoctype = nullptr;
  TKwGrid* DBR1 = nullptr;

  void FRMdoctypeCreate(TObject* Sender);
};
