// "Suivi de production" (FRMsuiviprod): the live board of the shop floor's
// production bookings (MvProductionBoard.h) in an advanced string grid, the
// operator's code and name merged over his rows, each data cell coloured
// by planned against spent time and finished work; refreshed by
// "Actualisation" and by a timer whose switch and period are the screen's
// settings row in TBLparam (made on first opening; the switch off stops
// the timer and locks the period at once, every post of the row restarts
// it). A refresh still running when the timer fires skips that tick.
#pragma once

#include <functional>

#include "TavVcl/session/KwBaseForm.h"

class TAdvStringGrid;
class TKwButton;
class TKwDbCheckBox;
class TKwDbEdit;
class TKwPanel;
class TKwTable;
class TTimer;

class TFRMsuiviprod : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsuiviprod)
 public:
  explicit TFRMsuiviprod(TComponent* AOwner);

  TKwTable* TBLparam = nullptr;
  TKwDbCheckBox* DCBpar_bool1 = nullptr;
  TKwDbEdit* DBEpar_int1 = nullptr;
  TKwButton* BTNactualiser = nullptr;
  TKwPanel* PANmain = nullptr;
  TAdvStringGrid* TSGsuiviprod = nullptr;
  TTimer* Timer = nullptr;
  // The moment the running bookings are timed to; now unless replaced.
  std::function<double()> Clock;

  void FRMsuiviprodCreate(TObject* Sender);
  void FillBoard();
  void ApplySettings();

 private:
  void SwitchChanged();
  bool FFilling = false;
};
