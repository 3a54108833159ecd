#include "UVerifFour.h"

#include "MVProd_QRT/engine/UFichiers.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWVerifFour::TIWVerifFour(TIWSession& Session) : TIWTransacPage(Session, "IWVerifFour") {
  AddEntetePlaque();
  // The lane found is shown, not keyed.
  EdtPosition = AddChamp(lbposition, "lbposition", "Position", "EdtPosition", 215, nullptr);
  EdtPosition->SetReadOnly(true);
  AddValidation(546, false);
  AddTimeClose();
  ResetPage();
  EdtPosition->SetEnabled(false);
}

void TIWVerifFour::CacheSuite() { Montre({lbCart, EdtCart, EdtDesArt, lbposition, EdtPosition}, false); }

void TIWVerifFour::ResetPage() {
  Vide({edtMatr, edtNom, EdtNumOF, EdtDesOp, EdtCart, EdtDesArt, EdtValid});
  EdtNumOF->SetEnabled(false);
  Montre({btnValid, BtnAbdn, EdtValid}, false);
  edtMatr->SetFocus();
}

void TIWVerifFour::EdtNumOFSubmit() {
  TTransac& T = Transac();
  bool Accepte = EtapeOF();
  T.Couloir.clear();
  if (Accepte) {
    OffreValidation(false);
    EdtDesOp->SetText(T.DesiOperation);
    MontreArticle();
    Active({lbposition, EdtPosition}, nullptr);
    std::string Nom, Couloir;
    EdtPosition->SetText("");
    if (ChercheFichierFour(UserSession()->RepVerifFour, T.NumOF, Nom, Couloir)) {
      EdtPosition->SetText(Couloir);
      T.Message = MessageDejaTraite(T.NumOF, Nom);
    } else {
      T.Message = "OF : " + T.NumOF + " NON TRAITE";
    }
  }
  Afficher(T.Message);
  EdtNumOF->SetFocus();
}

void TIWVerifFour::btnValidClick() {
  // Nothing to write: the page stays for the next check.
  Transac().Init();
  ResetPage();
}

}  // namespace qrt
