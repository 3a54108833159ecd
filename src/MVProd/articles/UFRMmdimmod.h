// The multi-dimension models screen "Modèle d'une multidimension"
// (FRMmdimmod): the models (instances only through a Filter), their
// formulas and data rows, a double click that picks a model, "Tester"
// running the calculator on the data row in hand, and the list menu's
// "Mise à jour de la base technique" pushing the model into its copies.
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwComboBox;
class TKwDbBrowse;
class TKwDbLookup;
class TKwDbMemo;
class TKwPageControl;
class TKwTabSheet;
class TKwTable;
class TMenuItem;
class TPopupMenu;

class TFRMmdimmod : public TKwBaseForm {
  TAV_PERSISTENT(TFRMmdimmod)
public:
  explicit TFRMmdimmod(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLmdimmod = nullptr;
  TKwTable* TBLmdimdat = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABvariables = nullptr;
  TKwTabSheet* TABdetail = nullptr;
  TKwTabSheet* TABdebug = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBRlignes = nullptr;
  TKwDbMemo* DBMformules = nullptr;
  TKwDbMemo* DBMligne = nullptr;
  TKwDbLookup* DBLunite = nullptr;
  TKwButton* BTNtester = nullptr;
  // The type of the data row among those of ENUmdimtype.
  TKwComboBox* CBXtype = nullptr;
  TPopupMenu* PMliste = nullptr;
  TMenuItem* MNImaj = nullptr;

  void FRMmdimmodCreate(TObject* Sender);
  void ListDblClick(TObject* Sender);
  void BTNtesterClick(TObject* Sender);
  void MNImajClick(TObject* Sender);
  void TypeChange(TObject* Sender);

private:
  // The type list shows the current data row's type.
  void ShowType();
  int64_t FUniId = 0;
  bool FShowingType = false;
};
