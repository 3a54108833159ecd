// The pause page TIWPause: the start ("DEB_PSE") of an operator's pause
// suspends his running bookings, its end ("FIN_PSE") resumes them; with
// SAISIE MOTIF PAUSE on, a start also takes a stop code. Messages are
// alerts; a refused badge closes the page two seconds later.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWPause : public TIWTransacPage {
 public:
  explicit TIWPause(TIWSession& Session);

  TIWLabel* IWLabel1;
  TIWLabel* lbCDep;
  TIWEdit *EdtCDep, *EdtDesCDep;

  void ResetPage() override;

 private:
  void edtMatrSubmit() override;
  void EdtCDepSubmit();
  void BtnAbdnClick() override;
  // The close hides the page and keeps the record.
  void TimeCloseTimer() override { Hide(); }
};

}  // namespace qrt
