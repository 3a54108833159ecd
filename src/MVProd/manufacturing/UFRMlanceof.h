// The launch dialog "Lancement d'OF" (FRMlanceof): the quantity to launch
// and, for an article traced by lot, the lot to produce, "<En cours>" for
// a new one that the launch makes or an existing one picked in the lot
// screen ("..."), whose id it keeps in ChosenLaunchLotID. "Lancer" closes
// with OK, "Annuler" with Cancel. It is the default of OFLaunchDialog().
#pragma once

#include <cstdint>

#include "TavVcl/session/KwBaseForm.h"

class TButton;
class TKwEdit;
class TKwLabel;

class TFRMlanceof : public TKwBaseForm {
  TAV_PERSISTENT(TFRMlanceof)
 public:
  explicit TFRMlanceof(TComponent* AOwner) : TKwBaseForm(AOwner) {}

  TKwLabel* LABqt = nullptr;
  TKwEdit* EDIqt = nullptr;
  TKwLabel* LABlot = nullptr;
  TKwEdit* EDIlot = nullptr;
  TButton* BTNlot = nullptr;
  TButton* BTN1 = nullptr;
  TButton* BTN2 = nullptr;
  // The lot picked with "..."; 0 when none.
  int64_t ChosenLaunchLotID = 0;

  void FRMlanceofCreate(TObject* Sender);
  void BTNlotClick(TObject* Sender);

  // The quantity field's value; the quantity shown with four decimals.
  double Quantity() const;
  void SetQuantity(double Value);
  // True when the lot field is shown (a lot-traced article).
  bool LotShown() const;

 private:
  int64_t FArtId = 0, FCdlId = 0;
};
