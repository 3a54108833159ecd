// The list of control routings "Liste des gammes de controle"
// (FRMctgamtetlist): a status tree on the left ("Statut Gamme", then
// Active, Périmée, Non validée) filtering by the status bit, a quick
// search, the routing's record screen on a double click or, opened with
// AppelF4=X as a lookup, the choice of the row; its print "RPFctgamme1".
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;
class TTreeView;

// The extra condition of the list for the tree's node at Index (0 the root:
// none; 1 Active, 2 Périmée, 3 Non validée).
std::string ControlRoutingStatusFilter(int Index);

class TFRMctgamtetlist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMctgamtetlist)
public:
  explicit TFRMctgamtetlist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLctgamtet = nullptr;
  TKwPanel* PANleft = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TTreeView* TRVstatut = nullptr;

  void FRMctgamtetlistCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  // Selects the tree's node of Index (0 the root) and filters the list.
  void SelectStatus(int Index);
  void MenuItemClick(int ItemId);
  bool Picker() const { return FPicker; }

private:
  void ApplyStatusFilter();
  bool FPicker = false;
};
