// The reel production page TIWReceptionBobine ("RECEPTION_BOBINE"): after
// the badge, the OF whose need line names the mother reel (its lot, article
// and need quantity proposed, the location "ATTRECEPTION" proposed), the
// quantity taken from the reel checked against the lot's stock there, and
// the quantity produced. The validation leaves the desktop client its
// "OFR" and "OFSB" tasks.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWReceptionBobine : public TIWTransacPage {
 public:
  explicit TIWReceptionBobine(TIWSession& Session);

  TIWLabel *lbLotMat, *lbNumPal, *lbQte;
  TIWEdit *EdtlotMat, *EdtLori, *EdtNumPal, *EdtQte;

  void ResetPage() override;

 private:
  void EdtNumOFSubmit() override;
  void EdtQteSubmit();
  void EdtQProSubmit() override;
  void EdtLoriSubmit();
  void EdtlotMatSubmit();
  void EdtNumPalSubmit();
};

}  // namespace qrt
