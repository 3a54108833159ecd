// The lot and serial-number screen "Table des lots" ("Table des N° de
// série" for serial numbers, FRMlot): the lots of the opener's article (or
// of every article), the definitive ones and those of the caller's entry
// in progress; a new lot numbered by its article's formula before it is
// posted and unique per article; a lot still referenced kept from
// deletion; its genealogy downwards ("Nomenclature") and upwards ("Cas
// d'emploi") in two trees rebuilt when the lot or the page changes; the
// FEFO captions of the partner's preferences. Also the lot chooser of the
// launch dialog and of the stock entries.
#pragma once

#include "MVProd/manufacturing/MvLotScreen.h"
#include "TavVcl/session/KwBaseForm.h"

class TKwDbBrowse;
class TKwDbEdit;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;
class TTreeView;

class TFRMlot : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlot)
 public:
  explicit TFRMlot(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLlot = nullptr;
  TKwDbEdit* DEDlot_num = nullptr;
  TKwDbEdit* DEDlot_docu = nullptr;
  TKwDbEdit* DENlot_etat = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABnomenclature = nullptr;
  TKwTabSheet* TABcasemploi = nullptr;
  TKwTabSheet* TABdocuments = nullptr;
  TKwLabel* LABdivfef0 = nullptr;
  TKwLabel* LABdivfef1 = nullptr;
  TKwLabel* LABdivfef2 = nullptr;
  TKwLabel* LABdivfef3 = nullptr;
  TKwEdit* EDIfltdyn = nullptr;
  // The two genealogy trees, made on create.
  TTreeView* TRVnomenclature = nullptr;
  TTreeView* TRVcasemploi = nullptr;

  void FRMlotDataInit(TObject* Sender);
  void FRMlotCreate(TObject* Sender);
  void PGC1Changed(TObject* Sender);

  const TLotScreenParams& Params() const { return FParams; }
  // Rebuilds the tree of the page shown when it is out of date.
  void RefreshTrees();

 private:
  void BuildTree(TTreeView& Tree, bool Downwards);
  TLotScreenParams FParams;
  bool FNomenclatureStale = true, FUsesStale = true;
};
