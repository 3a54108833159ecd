#include "UFAFF.h"

#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWFinAffaire::TIWFinAffaire(TIWSession& Session) : TIWdebutAffaire(Session, "IWFinAffaire") {}

void TIWFinAffaire::EdtCodeAFFSubmit() {
  if (!EtapeAffaire()) return;
  TTransac& T = Transac();
  // One running booking or a sequence of them: both end by the validation.
  if (T.RechercheDebut("AFF") != "N") {
    OffreValidation(false);
    return;
  }
  if (T.Message.empty()) T.Message = "Pas de début trouvé";
  Afficher(T.Message);
  EdtCodeAFF->SetText("");
  EdtCodeAFF->SetFocus();
}

void TIWFinAffaire::btnValidClick() {
  Transac().NomOperateur = edtNom->Text();
  TIWTransacPage::btnValidClick();
}

}  // namespace qrt
