// The read-only list of routing operations "Lignes des gammes"
// (FRMliggampar), the where-used list of a work centre: the opener's
// filter, its "Titre" as the caption, and "Gamme" opening the routing of
// the operation in hand.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwTable;
class TMenuItem;
class TPopupMenu;

class TFRMliggampar : public TKwBaseForm {
  TAV_PERSISTENT(TFRMliggampar)
 public:
  explicit TFRMliggampar(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLliggamme = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TPopupMenu* PMliste = nullptr;
  TMenuItem* MNIgamme = nullptr;

  void FRMliggamparCreate(TObject* Sender);
  void MNIgammeClick(TObject* Sender);
};
