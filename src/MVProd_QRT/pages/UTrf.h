// The stock transfer page TIWTrf ("TRANSFERT"): the operator's badge, then
// a lot (or an article kept without lot), its origin location, the
// quantity and the destination; the validation queues the stock-out and
// the stock-in in the commercial product's import queue and logs who moved
// what. Validation by the button only; the page closes one second later.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWTrf : public TIWTransacPage {
 public:
  explicit TIWTrf(TIWSession& Session);

  TIWLabel *lbLot, *IWLabel1, *lbLori, *lbQte, *lbLDest;
  TIWEdit *EdtLot, *EdtLori, *EdtQte, *EdtLDest;

  void ResetPage() override;
  // The fields after the lot, hidden (the opener's step).
  void CacheSuite();

 private:
  void edtMatrSubmit() override;
  void EdtLotSubmit();
  void EdtCartSubmit();
  void EdtLoriSubmit();
  void EdtQteSubmit();
  void EdtLDestSubmit();
  void btnValidClick() override;

  double FStockOrigine = 0;  // the lot's stock at the origin
};

}  // namespace qrt
