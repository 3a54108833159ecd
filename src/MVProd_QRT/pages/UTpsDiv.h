// The miscellaneous time page TIWTpsDiv: the start ("DEB_DIV") and the end
// ("FIN_DIV") of an activity named by a shop-floor movement code ("ATE_"
// and the keyed code) instead of an OF; a start may ask the workstation
// (POSTE DIVERS), an end the quantity (QUANTITE OBLIGE or the code's flag).
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWTpsDiv : public TIWTransacPage {
 public:
  explicit TIWTpsDiv(TIWSession& Session);

  TIWLabel *IWLabel1, *lbNumDiv;
  TIWEdit *EdtNumDiv, *EdtDesDiv;

  void ResetPage() override;

 private:
  void edtMatrSubmit() override;
  void EdtNumDivSubmit();
  void EdtPostSubmit() override;
  void EdtQProSubmit() override;
  void btnValidClick() override;
};

}  // namespace qrt
