// The feasibility test "Test de faisabilité" (FRMtestfaisa; keys Mode
// "Auto" with ArtID, QtCom, DatNeg, Appel "VTE", iMidOri): the article,
// quantity and date of the user's parameter row simulated level by level
// into the user's result rows, the stock evolution of the current row's
// article, the print of the rows, the selection of manufactured rows and
// one OF per selected shortage.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TBitmap;
class TButton;
class TCanvas;
class TKwDbBrowse;
class TKwDbLookup;
class TKwLabel;
class TKwPanel;
class TKwTable;

class TFRMtestfaisa : public TKwBaseForm {
  TAV_PERSISTENT(TFRMtestfaisa)
public:
  explicit TFRMtestfaisa(TComponent* AOwner);
  ~TFRMtestfaisa() override;

  TKwTable *TBLparam = nullptr, *TBLtmpnol = nullptr, *TBLevolstock = nullptr;
  TKwDbBrowse *DBR1 = nullptr, *DBRevolstock = nullptr;
  TButton *BTNapply = nullptr, *BTNimp = nullptr, *BTNcreof = nullptr, *BTNselall = nullptr;
  TKwDbLookup* DBLart = nullptr;
  TKwPanel* PANstatus = nullptr;
  TKwLabel* LABstatus = nullptr;

  void FRMtestfaisaDataInit(TObject* Sender);
  void FRMtestfaisaCreate(TObject* Sender);
  void BTNapplyClick(TObject* Sender);
  void BTNimpClick(TObject* Sender);
  void BTNselallClick(TObject* Sender);
  void BTNcreofClick(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  // The exclusion switch of FAIS_EXCLUOFVTE, read at opening.
  bool Exclude() const { return FExclude; }
  // The result list's cell ACol of a row of texts Values: the article code
  // indented by its level, the shortage mark in the TP0_ID column, the
  // selection mark over the TP0_SELUSR column.
  void PaintResultCell(TCanvas& Canvas, int ACol, const std::vector<std::string>& Values);
  // The stock evolution's quantity right-aligned in the quantity format.
  void PaintEvolutionCell(TCanvas& Canvas, int ACol, const std::vector<std::string>& Values);

protected:
  void Loaded() override;

private:
  bool FExclude = false;
  // Waiting for another session's simulation ("Simuler" reads "Annuler"),
  // and that wait cancelled.
  bool FWaiting = false, FCancelWait = false;
  std::unique_ptr<TBitmap> FShortage, FCheck;
};
