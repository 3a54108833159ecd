// The co-product page TIWCoProd: on an OF operation, one article and its
// quantity at a time, each validation a finished booking of the
// co-product ("COPROD"); "Suivant" records the article and stays on the OF
// for the next one, "Validation" records it and closes.
#pragma once

#include "UTransacPage.h"

namespace qrt {

class TIWCoProd : public TIWTransacPage {
 public:
  explicit TIWCoProd(TIWSession& Session);

  TIWLabel* IWLabel1;

  void ResetPage() override;

 private:
  void edtMatrSubmit() override;
  void EdtNumOFSubmit() override;
  void EdtCartSubmit();
  void EdtQProSubmit() override;
  void btnValidClick() override { ValideSaisie("VALID"); }
  void BtnSuivantClick() override { ValideSaisie("SUIVANT"); }
  void ValideSaisie(const std::string& Action);
  void AfficheBoutons(bool Visible);
};

}  // namespace qrt
