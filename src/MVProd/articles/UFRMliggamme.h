// The operation models screen "Modèles opérations" (FRMliggamme): the
// prepared operations kept under the reserved routing header "OP" with
// their time lines and tools, each change carried over to the routing
// operations made from the model; also the picker of a model for the
// routing editor (GATModeF4) and for nomenclatures (NOTModeF4).
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TKwComboBox;
class TKwDbBrowse;
class TKwDbEdit;
class TKwDbNav;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwPanel;
class TKwTable;
class TKwCustomQuery;
class TMenuItem;
class TPopupMenu;

// The reserved routing header "OP" of the models, made when there is none.
int32_t ModelRoutingHeader();

class TFRMliggamme : public TKwBaseForm {
  TAV_PERSISTENT(TFRMliggamme)
 public:
  explicit TFRMliggamme(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLliggamme = nullptr;
  TKwTable* TBLtpsgamme = nullptr;
  TKwTable* TBLoutgamme = nullptr;
  TKwPanel* PANtop = nullptr;
  TKwDbNav* DBN1 = nullptr;
  TKwLabel* LABcode = nullptr;
  TKwDbEdit* DBEcode = nullptr;
  TKwEdit* EDTartcode = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwLabel* LABdesi = nullptr;
  TKwDbEdit* DBEdesi = nullptr;
  TKwEdit* EDThhmn = nullptr;
  // The operation type and the scheduling constraint.
  TKwComboBox* CBXtype = nullptr;
  TKwComboBox* CBXcontrainte = nullptr;
  TKwPageControl* PGCdetail = nullptr;
  TKwDbBrowse* DBRtemps = nullptr;
  TKwDbBrowse* DBRoutils = nullptr;
  TPopupMenu* PMliste = nullptr;
  TMenuItem* MNIcasemploi = nullptr;

  void FRMliggammeCreate(TObject* Sender);
  void DBR1DblClick(TObject* Sender);
  void MNIcasemploiClick(TObject* Sender);
  void CBXtypeChange(TObject* Sender);
  void CBXcontrainteChange(TObject* Sender);

  bool PickerMode() const { return FPicker; }

 private:
  // Values the model and carries it over to the operations made from it.
  void CarryOver(bool Value);
  void Scrolled();
  int32_t FHeader = 0;
  bool FPicker = false;
  bool FShowingType = false;
};
