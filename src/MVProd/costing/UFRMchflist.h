// The costing list "Liste des chiffrages" (FRMchflist): the costings with a
// tree of states that filters them once the list is shown, a search over
// all the grid's columns, and a button that asks the partner for the fate
// of the proposed costings. A double click opens the costing's sheet, or
// returns the costing when the list was opened as a picker ("AppelF4=X").
// And the costing groups "Regroupement de chiffrage" (FRMchifgrp), each new
// group coded by the "CHG" counter.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;
class TTreeView;

// The state filter of the list's tree node Index (0 the root: none).
std::string CostingStateFilter(int Index);

class TFRMchflist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMchflist)
 public:
  explicit TFRMchflist(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLtetcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwEdit *EDIfltdyn = nullptr, *EDI1 = nullptr;
  TKwPanel *PANtv = nullptr, *PANflt = nullptr;
  TKwButton* BTNrechchifatrf = nullptr;
  TTreeView* StateTree() const { return FStateTree; }

  void FRMchflistCreate(TObject* Sender);
  void FRMchflistShow(TObject* Sender);
  void FRMchflistDataInit(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void DBR1MenuItemClick(int Item);
  // "Actualisation chiffrage a transfo.": the partner's states.
  void BTNrechchifatrfClick(TObject* Sender);
  // Node Index of the tree selected (0 the root), as the user does.
  void SelectState(int Index);
  // The search edit's text applied to the list.
  void Search();

 private:
  void StateChanged();
  bool FSelectMode = false, FShown = false;
  TTreeView* FStateTree = nullptr;
  std::string FSearchExpr;
};

class TFRMchifgrp : public TKwBaseForm {
  TAV_PERSISTENT(TFRMchifgrp)
 public:
  explicit TFRMchifgrp(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLchifgrp = nullptr;
  TKwDbBrowse* DBR1 = nullptr;

  void FRMchifgrpCreate(TObject* Sender);
};
