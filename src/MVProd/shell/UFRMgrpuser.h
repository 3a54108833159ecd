// The user profiles screen "Profils utilisateurs" (FRMgrpuser): the
// profile list, the screen-element rights of the catalogue in the grid
// "TSGaut" and the menu rights of the ribbon's elements in the grid
// "TSGdrmenu", each with its navigation tree. Profile 1 is shown with
// every right and cannot be changed; only administrators change profiles.
#pragma once

#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;
class TStringGrid;
class TTreeNode;
class TTreeView;

class TFRMgrpuser : public TKwBaseForm {
  TAV_PERSISTENT(TFRMgrpuser)
public:
  explicit TFRMgrpuser(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLgrpuser = nullptr;
  TKwDbNav* NAV1 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwButton* BTNallrights = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet *TBSliste = nullptr, *TBSaut = nullptr, *TBSmenu = nullptr;
  TTreeView *TvAutorisation = nullptr, *TVdroitsmenu = nullptr;
  TStringGrid *TSGaut = nullptr, *TSGdrmenu = nullptr;
  TKwComboBox* CBXlevel = nullptr;  // the level pick list over TSGaut's level cell

  // Grid columns.
  static constexpr int ColObject = 1, ColCaption = 2, ColCheck = 3, ColComponent = 4;  // TSGdrmenu
  static constexpr int ColForm = 3, ColElement = 4, ColLevel = 5;                      // TSGaut

  void FRMgrpuserCreate(TObject* Sender);
  void FillMenuRights();
  void FillElementRights();
  // Ticks or unticks the menu right of TSGdrmenu's row Row (a separator
  // has none), into the profile's record.
  void ToggleMenuRight(int Row);
  // Gives TSGaut's row Row the level of Caption ("Consulter", "Masquer",
  // "Total"), into the profile's record.
  void ChooseLevel(int Row, const std::string& Caption);
  // Puts the level pick list over TSGaut's cell (ACol, ARow) when it is a
  // shown level cell of a profile that may change (not profile 1, and an
  // administrator's screen), hides it otherwise.
  void PlaceLevelBox(int ACol, int ARow);
  // Shows the rows of Grid that Node stands for (every row for a root).
  static void FilterRows(TStringGrid& Grid, const TTreeNode* Node);
  void BTNallrightsClick(TObject* Sender);

private:
  void AfterScroll();
  bool FMenuTreeBuilt = false, FAutTreeBuilt = false;
  int FLevelRow = 0;  // the row the level pick list stands on
  bool FPlacingLevel = false;
};
