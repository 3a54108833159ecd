// The load simulations "Graphe par OF" (FRMplanshow): the list of
// simulations with their dates and options, "Calcul" (the selected
// simulation computed again), "MAJ des OF" (its planned dates written back
// into the OF lines and the hand-planned operations, in one transaction),
// the deletion of a simulation taking its load items, and the tab
// "Planning" that hosts the load-planning board on the selected simulation
// (built on entering the tab, freed on leaving it or with the screen), and
// "Export Excel" (its own click or the menu's "Modèle 1": the OFs of the
// simulation's horizon; "Modèle 2": its load items per operation).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TFRMmvcharge;
class TKwButton;
class TKwDbBrowse;
class TKwDbNav;
class TKwEdit;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;

class TFRMplanshow : public TKwBaseForm {
  TAV_PERSISTENT(TFRMplanshow)
 public:
  explicit TFRMplanshow(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMplanshow() override;

  TKwTable* TBLplantete = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwButton* BTNcalc = nullptr;
  TKwButton* BTNmajof = nullptr;
  TKwButton* BTNexcel = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABplanning = nullptr;
  TKwPanel* PANplanning = nullptr;

  void FRMplanshowCreate(TObject* Sender);
  void FRMplanshowDataInit(TObject* Sender);
  void BTNcalcClick(TObject* Sender);
  void BTNmajofClick(TObject* Sender);
  void PGC1Changing(TObject* Sender, TKwTabSheet* Page, bool& AllowChange);
  void BTNexcelClick(TObject* Sender);
  void BTNexcelMenuItemClick(TObject* Sender, int ItemId);
  // The workbook exports of the current simulation (MvPlanExport.h); the
  // result opens with the desktop's program once it is written.
  void ExportExcel();
  void ExportExcel2();

  // The board while the "Planning" tab is shown; null otherwise.
  TFRMmvcharge* Board() const { return FBoard.get(); }
  // Writes the planned dates of simulation Id into its OF lines (and the
  // need date with CHG_MAJDELAI "O") and into its hand-planned operations.
  static void UpdateOFs(int64_t Id);

 private:
  void ShowBoard();
  void FreeBoard();
  void SetListMode(bool List);
  int64_t CurrentId() const;
  bool FBuilt = false;
  std::unique_ptr<TFRMmvcharge> FBoard;
  std::string FSearchExpr;
};
