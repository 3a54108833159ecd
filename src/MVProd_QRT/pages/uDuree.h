// The duration entry page TIWduree: time spent on an OF operation booked
// as a duration ("1H30", "1.5") for a day ("DD/MM/YYYY", today proposed)
// instead of a start and an end, with the quantities when SAISIE QTE
// DUREE is on; "Suivant" books it and keeps the operator and the day for
// the next OF. The validation ("DUREE") writes one finished booking.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWRc;

class TIWduree : public TIWTransacPage {
 public:
  explicit TIWduree(TIWSession& Session);

  TIWLabel *IWLabel1, *lbDate, *lbAffaire, *lbDuree;
  TIWEdit *edtDate, *EdtAff, *EdtDesAff, *EdtDuree;

  // The control report page, made when a report is first due.
  TIWRc* Rc();
  void ResetPage() override;

 private:
  void edtDateSubmit();
  void EdtNumOFSubmit() override;
  void EdtPostSubmit() override;
  void EdtDureeSubmit();
  void EdtQProSubmit() override;
  void EdtQRebSubmit() override;
  void btnValidClick() override { ValideSaisie("VALID"); }
  void BtnSuivantClick() override { ValideSaisie("SUIVANT"); }
  void ValideSaisie(const std::string& Action);
  // The day of edtDate as "DD/MM/YYYY"; the refusal's message otherwise:
  // "FORMAT INCORRECT" for a text that is not a date, "VALEUR INCORRECTE"
  // for a day after today (no time has been spent on it yet).
  std::string LitDate(std::string& Jour) const;

  TIWRc* FRc = nullptr;
};

}  // namespace qrt
