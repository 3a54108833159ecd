// The manual movements screen "Mouvements manuels" (FRMligmove): stock
// movement lines without a header, entered under a code that allows
// manual movements. Only a new line is editable; the stock fields it asks
// follow the article's tracking and the code's direction, an issue of a
// tracked article picks its stock line ("Choix Stock"), and posting moves
// the stock and writes the line's stock-detail row.
#pragma once

#include <cstdint>

#include "MVProd/stock/UCODligmove.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbLookup;
class TKwLabel;
class TKwTable;

class TFRMligmove : public TKwBaseForm {
  TAV_PERSISTENT(TFRMligmove)
public:
  explicit TFRMligmove(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLligmove = nullptr;
  TKwTable* TBLarticle = nullptr;
  TKwTable* TBLsyscodmov = nullptr;
  TKwTable* TBLreggest = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbLookup* DLKmvl_scm_id = nullptr;
  TKwDbLookup* DLKmvl_art_id = nullptr;
  TKwDbLookup* DLKmvl_not_id = nullptr;
  TKwDbLookup* DLKmvl_uni_idco = nullptr;
  TKwDbLookup* DLKmvl_art_idaff = nullptr;
  TKwDbLookup* DLKmvl_art_idrub = nullptr;
  TKwDbLookup* DLKmvl_cdl_idof = nullptr;
  TKwDbLookup* DLKmvl_loc_id = nullptr;
  TKwDbLookup* DLKmvl_lot_id = nullptr;
  TKwDbLookup* DLKmvl_uni_idpx = nullptr;
  TKwDbEdit* DEDmvl_code = nullptr;
  TKwDbEdit* DEDmvl_datcre = nullptr;
  TKwDbEdit* DEDmvl_qtcom = nullptr;
  TKwDbEdit* DEDmvl_pxnet = nullptr;
  TKwDbEdit* DEDmvl_qtprix = nullptr;
  TKwLabel* LABaffaire = nullptr;
  TKwLabel* LABrubrique = nullptr;
  TKwLabel* LABloc = nullptr;
  TKwLabel* LABlot = nullptr;
  TKwButton* BTNmultidim = nullptr;
  TKwButton* BTNstock = nullptr;
  TKwButton* BTN1 = nullptr;

  void FRMligmoveCreate(TObject* Sender);
  void TBLligmoveAfterInsert();
  void TBLligmoveBeforePost();
  void TBLligmoveAfterPost();
  void TBLligmoveBeforeCancel();
  void TBLligmoveAfterScroll();
  void TBLligmoveOnStateChange();
  void DLKmvl_art_idAfterF4(TObject* Sender);
  void BTNstockClick(TObject* Sender);
  void BTNmultidimClick(TObject* Sender);
  void BTN1Click(TObject* Sender);
  void DEDmvl_qtcomExit(TObject* Sender);

  // The stock line chosen by "Choix Stock", 0 when none.
  int64_t ChosenStock() const { return FChosenStkId; }
  // What the entry shows of the stock fields now.
  TManualMoveControls Controls() const;

private:
  void ApplyStockControls();
  int64_t FChosenStkId = 0;
  double FQtyOnEnter = 0;
};
