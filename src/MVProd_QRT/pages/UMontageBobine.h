// The reel mounting page TIWMontageBobine ("MONTAGE_BOBINE"): after the
// badge, the OF, the material lot (its mother reel number and length
// proposed), the reel number, the origin location and the quantity, checked
// against the lot's stock there. The validation leaves the desktop client
// its "OFIB" task, which carries the lot for the requirement line it makes.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWMontageBobine : public TIWTransacPage {
 public:
  explicit TIWMontageBobine(TIWSession& Session);

  TIWLabel *lbLotMat, *lbNumBob, *lbEmpl, *lbQte;
  TIWEdit *EdtlotMat, *EdtNumBob, *EdtLori, *EdtQte;

  void ResetPage() override;

 private:
  void EdtNumOFSubmit() override;
  void EdtlotMatSubmit();
  void EdtNumBobSubmit();
  void EdtLoriSubmit();
  void EdtQteSubmit();
};

}  // namespace qrt
