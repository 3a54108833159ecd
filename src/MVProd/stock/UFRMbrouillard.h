// The draft movement entry "Saisie brouillard" (FRMbrouillard): one
// preparation list completed before it becomes stock movements. For an exit
// the operator picks the stock each line takes (automatically, from a chosen
// stock line, given back one by one or all); for an entry records what
// arrives (temporary lines with depot, state, lot, serial numbers, weight,
// parcels, non-conforming quantity). The list is then validated into a
// movement (a reopened movement by its differences), kept for later
// ("Mise en attente") or abandoned (the list and its picks removed). An
// opener without a Filter names the code, order, order line or movement
// line, and the screen finds or builds the list; one workstation at a time
// works on a list.
#pragma once

#include <cstdint>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbEnum;
class TKwDbLookup;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;

class TFRMbrouillard : public TKwBaseForm {
  TAV_PERSISTENT(TFRMbrouillard)
public:
  explicit TFRMbrouillard(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  ~TFRMbrouillard() override;

  TKwTable* TBLliglistpre = nullptr;
  TKwTable* TBLtetlistpre = nullptr;
  TKwTable* TBLligcomde = nullptr;
  TKwTable* TBLtetcomde = nullptr;
  TKwTable* TBLstotemp = nullptr;
  TKwTable* TBLstock = nullptr;
  TKwTable* TBLservices = nullptr;
  TKwPanel* PANretour = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABexit = nullptr;
  TKwTabSheet* TABentry = nullptr;
  TKwTabSheet* TABprest = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwDbBrowse* DBR4 = nullptr;
  TKwDbBrowse* DBR5 = nullptr;
  TKwDbBrowse* DBRprest = nullptr;
  TKwButton* BTNarchive = nullptr;
  TKwButton* BTNaffa = nullptr;
  TKwButton* BTNvalid = nullptr;
  TKwButton* BTNactstk = nullptr;
  TKwButton* BTNadd = nullptr;
  TKwButton* BTNdel = nullptr;
  TKwButton* BTNdelall = nullptr;
  TKwButton* BTNmdimstk = nullptr;
  TKwButton* BTNmultidim = nullptr;
  TKwButton* BTNmultidimac = nullptr;
  TKwButton* BTNmdim2 = nullptr;
  TKwButton* BTNplus = nullptr;
  TKwButton* BTNmoins = nullptr;
  TKwButton* BTNcolis = nullptr;
  TKwButton* BTNrebut = nullptr;
  TKwEdit* EDTstock = nullptr;
  TKwEdit* EDTdispo = nullptr;
  TKwEdit* EDTdispolig = nullptr;
  TKwPanel* PANexit = nullptr;
  TKwPanel* PANentry = nullptr;
  TKwPanel* PANvracexit = nullptr;
  TKwPanel* PANvracentry = nullptr;
  TKwPanel* PANserie = nullptr;
  TKwEdit* EDTqtser = nullptr;
  TKwDbEdit* DEDquant = nullptr;
  TKwDbEdit* DEDstt_qtcom = nullptr;
  TKwDbEdit* DEDlil_qtliv = nullptr;
  TKwDbEdit* DEDlil_qtliv2 = nullptr;
  TKwDbEdit* DEDstt_docu = nullptr;
  TKwDbEdit* DEDlil_qtreb = nullptr;
  TKwDbLookup* DLKstt_loc_id = nullptr;
  TKwDbLookup* DLKstt_lot_id = nullptr;
  TKwDbLookup* DLKstt_lot_idser = nullptr;
  TKwDbLookup* DLKstt_art_id = nullptr;
  TKwDbEnum* DBEstt_etat = nullptr;

  void FRMbrouillardDataInit(TObject* Sender);
  void FRMbrouillardCreate(TObject* Sender);
  void FRMbrouillardShow(TObject* Sender);
  void FRMbrouillardCloseQuery(TObject* Sender, bool& CanClose);
  void TBLliglistpreAfterScroll();
  void TBLliglistpreStateChange();
  void TBLliglistpreAfterPost();
  void TBLtetlistpreAfterPost();
  void TBLstotempBeforePost();
  void TBLstotempAfterPost();
  void TBLstotempAfterInsert();
  void TBLstotempAfterScroll();
  // Leaving a pick's quantity (exit and entry tabs): its weight under the
  // gram switch, then the multi-dimension calculator when it changed.
  void PickQuantityExit();
  // Leaving a bulk line's quantity: the calculator when it changed.
  void BulkQuantityExit();
  void BTNarchiveClick(TObject* Sender);
  void BTNvalidClick(TObject* Sender);
  void DBR1MenuItemClick(int Item);
  // Exit tab.
  void BTNaffaClick(TObject* Sender);
  void BTNaddClick(TObject* Sender);
  void BTNdelClick(TObject* Sender);
  void BTNdelallClick(TObject* Sender);
  void BTNactstkClick(TObject* Sender);
  // Entry tab.
  void BTNplusClick(TObject* Sender);
  void CountSerialPieces(int Pieces);
  void BTNmoinsClick(TObject* Sender);
  void BTNcolisClick(TObject* Sender);
  void BTNrebutClick(TObject* Sender);
  void DLKstt_loc_idAfterF4(TObject* Sender);
  void DLKstt_lot_idBeforeF4(TObject* Sender);
  void DLKstt_lot_idserBeforeF4(TObject* Sender);

  // The three stock figures of the current line ("Stock :", "Dispo :",
  // "Dispo ligne :"), empty before the form is shown or for an entry.
  void RefreshStockFigures();
  void DeleteList();
  void PrintList();

  int64_t ListId() const { return FListId; }
  bool IsExit() const { return FExit; }
  bool Reopened() const { return FReopened; }
  bool Done() const { return FDone; }
  // Whether the list is held by another workstation (this screen then
  // shows it only to close).
  bool LockedElsewhere() const { return FLockedElsewhere; }

private:
  int Direction() const { return FExit ? -1 : 1; }
  void RereadTempLines();
  // The multi-dimension calculator on MdmId for Qty in Mode ("EDIT",
  // "SHOW"); its quantity after an OK, else Qty.
  double MdimDialog(double Qty, int64_t MdmId, const std::string& Mode);
  void TempMdimClick();
  void PostLine();

  int64_t FListId = 0, FScmId = 0, FScmFrom = 0, FDepot = 0, FCarrier = 0;
  int64_t FOpenerList = 0;
  bool FExit = false, FReturn = false, FReopened = false, FNegativeLinks = false;
  bool FConsAuto = false, FPcManu = false, FGrouped = false;
  bool FShown = false, FDone = false, FCloseAtOnce = false, FInMdim = false;
  // The quantities when their edit was entered.
  double FPickQtyOnEnter = 0, FBulkQtyOnEnter = 0;
  bool FLot = false, FLocation = false, FSerial = false;
  bool FLockHeld = false, FLockedElsewhere = false;
  double FOldTempQty = 0;
};
