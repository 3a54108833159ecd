// The end-of-pallet page TIWFinPalette ("FIN_PALETTE"): after the badge,
// the OF shows its current pallet number and the next one; the validation
// gives every line of the OF the next number. The OF field is enabled
// only by an accepted badge.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWFinPalette : public TIWTransacPage {
 public:
  explicit TIWFinPalette(TIWSession& Session);

  TIWLabel *IWLabel1, *Codo, *IWLabel2;
  TIWEdit *EdtOldPalette, *EdtNumPalette, *EdtDesOldPalette, *EdtDesPalette;

  void ResetPage() override;

 private:
  void EdtNumOFSubmit() override;
  void btnValidClick() override;
};

}  // namespace qrt
