// The work centres screen "Postes de charge" (FRMposte): the centres with
// their resources, timetable group, load type and cycle; the operations in
// progress on the centre and their move to another centre; its operators in
// order and their assignment to the orders' operations; its costing data;
// its machine calendar of exceptions generated from the timetables; its
// cadence counts and capacity rows. Routines of the areas above the
// articles come through WorkCentreHooks(); a hook left empty leaves its
// button disabled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/session/KwBaseForm.h"

class TCheckBox;
class TKwButton;
class TKwComboBox;
class TKwDbBrowse;
class TKwEdit;
class TKwLabel;
class TKwPageControl;
class TKwPanel;
class TKwTabSheet;
class TKwTable;
class TMenuItem;
class TPopupMenu;

class TFRMposte : public TKwBaseForm {
  TAV_PERSISTENT(TFRMposte)
 public:
  explicit TFRMposte(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwTable* TBLposte = nullptr;
  TKwTable* TBLligof = nullptr;
  TKwTable* TBLcolpst = nullptr;
  TKwTable* TBLcalamachj = nullptr;
  TKwTable* TBLchgpst = nullptr;
  TKwTable* TBLcadence = nullptr;
  TKwPageControl* PGC1 = nullptr;
  TKwTabSheet* TABliste = nullptr;
  TKwTabSheet* TABencours = nullptr;
  TKwTabSheet* TABoperateurs = nullptr;
  TKwTabSheet* TABrenseig = nullptr;
  TKwTabSheet* TABcalendrier = nullptr;
  TKwTabSheet* TABcadence = nullptr;
  TKwTabSheet* TABdebug = nullptr;
  TKwDbBrowse* DBR1 = nullptr;
  TKwDbBrowse* DBR2 = nullptr;
  TKwDbBrowse* DBR3 = nullptr;
  TKwDbBrowse* DBR4 = nullptr;
  TKwDbBrowse* DBRcmj = nullptr;
  TKwDbBrowse* DBRcad = nullptr;
  TKwEdit* EDTsearch = nullptr;
  TCheckBox* CHKinact = nullptr;
  TKwComboBox* CBXtypres = nullptr;
  TKwComboBox* CBXregr = nullptr;
  TKwComboBox* CBXtypchg = nullptr;
  TKwComboBox* CBXunitpscyc = nullptr;
  TKwLabel* LABcapa = nullptr;
  TKwLabel* LABtpscycle = nullptr;
  TKwLabel* LABfic = nullptr;
  TControl* DBEcapa = nullptr;
  TControl* DBEtpscycle = nullptr;
  TControl* DLKfic = nullptr;
  TKwPanel* PANcouleur = nullptr;
  TKwPanel* PANrsg = nullptr;
  TKwButton* BTNcalcul = nullptr;
  TKwButton* BTNmajoper = nullptr;
  TKwButton* BTNchgposte = nullptr;
  TKwButton* BTNrecharger = nullptr;
  TKwButton* BTNimportcad = nullptr;
  TKwButton* BTNmajcad = nullptr;
  TKwButton* BTNgraph = nullptr;
  TKwButton* BTNgraphmulti = nullptr;
  TKwLabel* LABprogress = nullptr;
  TPopupMenu* PMliste = nullptr;
  TPopupMenu* PMmaj = nullptr;
  // The generation dialog.
  TKwPanel* PANgencmj = nullptr;
  TKwEdit* EDTdate1 = nullptr;
  TKwEdit* EDTdate2 = nullptr;
  TCheckBox* CHKpurge = nullptr;
  TKwComboBox* CBXhjo = nullptr;
  // The dialog moving the operations in progress.
  TKwPanel* PANmajoflpst = nullptr;
  TKwComboBox* CBXpst1 = nullptr;
  TKwLabel* LABfiltreop = nullptr;
  // The dialog giving the centre's cadence counts to an operation.
  TKwPanel* PANmajofcad = nullptr;
  TKwEdit* EDTcaddate1 = nullptr;
  TKwEdit* EDTcadtime1 = nullptr;
  TKwEdit* EDTcaddate2 = nullptr;
  TKwEdit* EDTcadtime2 = nullptr;
  TKwComboBox* CBXcadof = nullptr;
  TKwComboBox* CBXcadop = nullptr;

  void FRMposteDataInit(TObject* Sender);
  void FRMposteCreate(TObject* Sender);
  void CHKinactClick(TObject* Sender);
  void CBXtypresChange(TObject* Sender);
  void CBXregrChange(TObject* Sender);
  void CBXtypchgChange(TObject* Sender);
  void CBXunitpscycChange(TObject* Sender);
  void BTNcouleurClick(TObject* Sender);
  void MNIcasemploiClick(TObject* Sender);
  void DBR3DblClick(TObject* Sender);
  void BTNmajoperClick(TObject* Sender);
  void MNIdeceposteClick(TObject* Sender);
  void MNItousClick(TObject* Sender);
  void BTNchgposteClick(TObject* Sender);
  void BTNselopClick(TObject* Sender);
  void BTNrechargerClick(TObject* Sender);
  void BTNgenerationClick(TObject* Sender);
  void BTNimportcadClick(TObject* Sender);
  void BTNmajcadClick(TObject* Sender);
  void BTNgraphClick(TObject* Sender);
  void BTNgraphmultiClick(TObject* Sender);
  void BTNcalculClick(TObject* Sender);
  void CBXcadofChange(TObject* Sender);
  void BTNcadopClick(TObject* Sender);
  void BTNdialogOkClick(TObject* Sender);
  void BTNdialogCancelClick(TObject* Sender);

  // The operations "Sélection OP" chose (a comma list of OFL_ID).
  const std::string& SelectedOperations() const { return FSelection; }
  // Today for the generation's checks (tests set it).
  TDateTime Today = 0;

 private:
  // The controls that follow the centre in hand.
  void Scrolled();
  // Panel shown in its modal window titled Caption; its "V" gives 1.
  int RunDialog(TKwPanel* Panel, const std::string& Caption);
  // The operators of the open operations of Condition updated after the
  // question naming Scope.
  void UpdateOperators(const std::string& Condition, const std::string& Scope);
  int32_t CentreId();
  bool FReady = false;
  bool FShowing = false;
  std::string FSelection;
  std::string FSearchExpr;
  // The ids behind the cadence dialog's lists.
  std::vector<int32_t> FCadenceOrders, FCadenceOperations;
};
