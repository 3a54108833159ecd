// The movements of one article, "Détail des mouvements d'un article"
// (FRMartmove2), latest first, read-only, opened from the article lists
// with the article as the filter.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;

class TFRMartmove2 : public TKwBaseForm {
  TAV_PERSISTENT(TFRMartmove2)
public:
  explicit TFRMartmove2(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligmove = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMartmove2Create(TObject* Sender);
};
