// The furnace check page TIWVerifFour ("VERIF_FOUR"): after the badge, an
// OF operation, and whether a furnace-load file of the OF is waiting or
// processed in the check folder ([CONFIG] REP VERIF FOUR), with its lane.
// It writes nothing.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWVerifFour : public TIWTransacPage {
 public:
  explicit TIWVerifFour(TIWSession& Session);

  TIWLabel* lbposition;
  TIWEdit* EdtPosition;

  void ResetPage() override;
  // The article and lane fields hidden (the opener's step).
  void CacheSuite();

 private:
  void EdtNumOFSubmit() override;
  void btnValidClick() override;
};

}  // namespace qrt
