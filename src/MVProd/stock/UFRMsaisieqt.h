// The quantity dialog "Quantités" (FRMsaisieqt) of the draft movement
// entry: a preparation line's quantity as a number of parcels times a
// count per parcel, with the location, state, lot and packaging article of
// the stock to create (the user's parameter row). "Valider" refuses a
// quantity above what remains to deliver unless over-delivery is allowed;
// "Annuler" closes without a result.
#pragma once

#include "MVProd/stock/UCODsaisieqt.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbEnum;
class TKwDbLookup;
class TKwEdit;
class TKwLabel;
class TKwTable;

class TFRMsaisieqt : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsaisieqt)
public:
  explicit TFRMsaisieqt(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLparam = nullptr;
  TKwEdit* EDTparcolis = nullptr;
  TKwEdit* EDTnbcolis = nullptr;
  TKwEdit* EDTquantite = nullptr;
  TKwLabel* LABunite1 = nullptr;
  TKwLabel* LABunite2 = nullptr;
  TKwLabel* LABloc = nullptr;
  TKwLabel* LABetat = nullptr;
  TKwLabel* LABlot = nullptr;
  TKwDbLookup* DLKpar_loc_id = nullptr;
  TKwDbEnum* DBEpar_etatstk = nullptr;
  TKwDbLookup* DLKpar_lot_id = nullptr;
  TKwButton* BTNvalider = nullptr;
  TKwButton* BTNannuler = nullptr;

  void FRMsaisieqtDataInit(TObject* Sender);
  void FRMsaisieqtCreate(TObject* Sender);
  void FRMsaisieqtCloseQuery(TObject* Sender, bool& CanClose);
  void EDTparcolisExit(TObject* Sender);
  void EDTnbcolisExit(TObject* Sender);
  void EDTquantiteExit(TObject* Sender);
  void DLKpar_lot_idBeforeF4(TObject* Sender);

  // The values the edits hold, each clamped as on exit.
  TParcelQty Values() const;

private:
  void ShowValues(const TParcelQty& Q);
};
