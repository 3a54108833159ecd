// The colours screen "Table des couleurs" (FRMcouleur): the colour rows
// with a preview of each colour, a panel showing the current one and a
// button choosing it in the colour dialog; a colour in use is not deleted.
#pragma once

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwCustomQuery;
class TKwTable;

class TFRMcouleur : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcouleur)
public:
  explicit TFRMcouleur(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcouleur = nullptr;
  TKwPanel* PANcolor = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMcouleurCreate(TObject* Sender);
  void TBLcouleurAfterScroll(TKwCustomQuery* Sender);
  void TBLcouleurBeforeDelete(TKwCustomQuery* Sender);
  void BTNcolorClick(TObject* Sender);
};
