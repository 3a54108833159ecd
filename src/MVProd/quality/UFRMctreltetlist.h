// The list of control records "Liste des relevés de contrôle"
// (FRMctreltetlist), newest first: a status tree beside it ("Statut RC",
// then Nouveaux, En cours, Soldés, Non Soldés) filtering by the status
// bits, a quick search, the record screen on a double click or, opened
// with AppelF4=X as a picker, the choice of the row; the print of a
// record with its routing's document. Also the list of control operation
// types "Liste des type d'opération de contrôle" (FRMcttypoplist), which
// opens the type screen.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwEdit;
class TKwLabel;
class TKwPanel;
class TKwTable;
class TTreeView;

// The extra condition of the record list for the tree's node at Index (0
// the root: none; 1 Nouveaux, 2 En cours, 3 Soldés, 4 Non Soldés).
std::string ControlRecordStatusFilter(int Index);
// The report that prints a control record of routing RoutingId: its CGT_DOCCRT,
// else "RPFcrtrapport1".
std::string ControlRecordReport(int64_t RoutingId);

class TFRMctreltetlist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMctreltetlist)
public:
  explicit TFRMctreltetlist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLctreltet = nullptr;
  TKwPanel* PANleft = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwLabel* LABcount = nullptr;  // the rows listed
  TTreeView* TRVstatut = nullptr;

  void FRMctreltetlistCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  // Selects the tree's node of Index (0 the root) and filters the list.
  void SelectStatus(int Index);
  void MenuItemClick(int ItemId);
  bool Picker() const { return FPicker; }

private:
  void ApplyStatusFilter();
  bool FPicker = false;
  bool FBuilding = false;
};

class TFRMcttypoplist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMcttypoplist)
public:
  explicit TFRMcttypoplist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLcttypop = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwLabel* LABcount = nullptr;  // the rows listed

  void FRMcttypoplistCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void MenuItemClick(int ItemId);
};
