// The OF list "Liste des OF" (FRMoflist): the manufacturing orders of the
// line table filtered by a tree of depots and OF states, by the closed OFs
// shown or not and by a quick search, with the OF commands in its pop-up
// menu (record, article, nomenclature, where-used, routing, covered needs,
// launch, receipt, closing, cost price, grouped closing and receipt,
// prints), each followed by a refresh. Opened with "AppelF4=X" it is a
// lookup list that a double click closes with OK.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TKwCheckBox;
class TKwDbBrowse;
class TKwEdit;
class TKwPanel;
class TKwTable;
class TTreeView;

class TFRMoflist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMoflist)
public:
  explicit TFRMoflist(TComponent* AOwner);
  ~TFRMoflist() override;

  TKwTable* TBLligcomde = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwCheckBox* CHKofs = nullptr;
  TKwPanel* PANtv = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TTreeView* TRVdepots = nullptr;

  void FRMoflistDataInit(TObject* Sender);
  void FRMoflistCreate(TObject* Sender);
  void FRMoflistShow(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  // The tree's node Index in display order (0 "Tous les dépots").
  void SelectNode(int Index);
  // The filters of the tree and of "Avec OF soldés", then a refresh.
  void ApplyTreeFilter();
  // The pop-up menu's text for the current line.
  std::string MenuText();
  void MenuItemClick(int Item);

private:
  struct TDataDepot;
  std::vector<TDataDepot*> FNodes;
  bool FShown = false, FLookup = false;
  std::unique_ptr<TBitmap> FOption;
};
