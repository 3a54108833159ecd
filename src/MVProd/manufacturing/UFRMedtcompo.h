// "Composant" (FRMedtcompo): the modal dialog that adds a component line
// (SOF_RES) to an OF ("Mode=ADD", CdlID the OF line) or changes one
// ("MOD", CdlID the component line). The article fills the line (label,
// units, taxes, management rule, multi-dimension record); the quantity is
// checked against what was already served to the OF or returned, the line
// is priced and posted on "Valider", and the change of its reserved
// quantity is reported to the partner product. A line being added exists
// only once "Valider" posts it: "Annuler" leaves none.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "TavVcl/session/KwBaseForm.h"

class TKwButton;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwDbLookup;
class TKwLabel;
class TKwTable;

// The refusal of "Valider" for a line of quantity Old (OldEmpty: the line
// had none) changed to New, with Served delivered and Returned returned;
// empty when accepted.
std::string ComponentQuantityRefusal(bool OldEmpty, double Old, double New, double Served, double Returned);
// What the change of a line from Old to New reserves more (negative: less):
// what is still to serve after the change less what was before.
double ComponentReservationDelta(double Old, double New, double Served);

class TFRMedtcompo : public TKwBaseForm {
  TAV_PERSISTENT(TFRMedtcompo)
 public:
  explicit TFRMedtcompo(TComponent* AOwner);

  TKwTable* TBLligcomde = nullptr;
  TKwDbLookup* DLKcdl_art_id = nullptr;
  TKwDbLookup* DLKcdl_ofl_id = nullptr;
  TKwDbEdit* DBEcdl_desi = nullptr;
  TKwLabel* LABhprixrev = nullptr;
  TKwDbCheckBox* DCBcdl_hprixrev = nullptr;
  TKwButton* BTNmultidim = nullptr;
  TKwButton* BTN1 = nullptr;
  TKwButton* BTN2 = nullptr;

  void FRMedtcompoCreate(TObject* Sender);
  void ArticleChosen();  // after the article lookup
  void BTN1Click();      // "Valider"
  void BTN2Click();      // "Annuler"
  bool Adding() const { return FAdding; }
  double ReservationDelta() const { return FReservationDelta; }
  std::string OperationPickParams() const;

 private:
  void ApplyLabelRule();
  void ShowPriceBox();
  double LookUpPrice();
  void BeforePost();
  bool FAdding = false;
  int64_t FAffair = 0;
  double FOldQuantity = 0, FReservationDelta = 0;
  bool FOldEmpty = true, FOldOutOfCost = false;
};
