#include "UCoProd.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWCoProd::TIWCoProd(TIWSession& Session) : TIWTransacPage(Session, "IWCoProd") {
  IWLabel1 = AddEntete("IWLabel1", "OF", 80, 500);
  AddRetour();
  AddBadge(84);
  AddNumOF(128);
  EdtCart = AddChamp(lbCart, "lbCart", "Article", "EdtCart", 172, [this] { EdtCartSubmit(); });
  EdtDesArt = AddDesignation("EdtDesArt", 172);
  AddQuantites(230);
  EdtQPro->FocusLock = true;
  AddValidation(546, true);
  AddTimeClose();
  ResetPage();
}

void TIWCoProd::AfficheBoutons(bool Visible) {
  btnValid->SetVisible(Visible);
  BtnAbdn->SetVisible(Visible);
  BtnSuivant->SetVisible(Visible && UserSession()->value("SEQUENCE OF") == "OUI");
}

void TIWCoProd::edtMatrSubmit() {
  AfficheBoutons(false);
  if (!EtapeBadge()) return;
  TTransac& T = Transac();
  T.CodeAffaireOF.clear();
  T.DesiAffaireOF.clear();
  T.IdOF = 0;
  T.CodeArticle.clear();
  T.DesiArticle.clear();
  T.QtePro = T.QteReb = 0;
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWCoProd::EdtNumOFSubmit() {
  TTransac& T = Transac();
  AfficheBoutons(false);
  T.CodeArticle.clear();
  T.DesiArticle.clear();
  T.IdArticle = 0;
  T.QtePro = 0;
  bool Accepte = EtapeOF();
  Vide({EdtQPro, EdtQReb, EdtCart, EdtDesArt});
  if (!Accepte) {
    RefusOF();
    return;
  }
  // The OF's own article is not the co-product.
  T.IdArticle = 0;
  EdtDesOp->SetText(T.DesiOperation);
  EdtCart->SetEnabled(true);
  EdtCart->SetFocus();
}

void TIWCoProd::EdtCartSubmit() {
  TTransac& T = Transac();
  AfficheBoutons(false);
  if (!T.CtrlCodeArticle(EdtCart->Text())) {
    Afficher(T.Message);
    EdtCart->SetText("");
    EdtCart->SetFocus();
    return;
  }
  EdtDesArt->SetText(T.DesiArticle);
  lbQPro->SetVisible(true);
  EdtQPro->SetVisible(true);
  EdtQPro->SetEnabled(true);
  EdtQPro->SetFocus();
}

void TIWCoProd::EdtQProSubmit() {
  TTransac& T = Transac();
  T.CtrlQuantite(EdtQPro->Text());
  if (!T.Message.empty()) {
    T.QtePro = 0;
    RefuseValeur(EdtQPro, T.Message);
    return;
  }
  if (!LitValeur(EdtQPro, kBornesQuantitePositive, T.QtePro, "Saisir une quantité")) return;
  AfficheBoutons(true);
  btnValid->SetFocus();
  if (UserSession()->value("TYPE VALIDATION") == "SCAN") {
    EdtValid->SetVisible(true);
    EdtValid->SetFocus();
  }
}

void TIWCoProd::ValideSaisie(const std::string& Action) {
  TTransac& T = Transac();
  // A quantity keyed since its step went through it again (SaisiesLues).
  std::string Manque;
  if (T.IdOF == 0) Manque += "\rNuméro d'OF inconnu";
  if (T.IdOperateur == 0) Manque += "\rOpérateur inconnu";
  if (T.IdArticle == 0) Manque += "\rArticle inconnu";
  if (T.QtePro == 0) Manque += "\rPas de quantité saisie";
  if (!Manque.empty()) {
    Afficher(Manque);
    return;
  }
  T.Valide();
  if (Action == "VALID") {
    Termine();
    return;
  }
  T.CodeArticle.clear();
  T.DesiArticle.clear();
  T.IdArticle = 0;
  T.QtePro = T.QteReb = 0;
  Vide({EdtCart, EdtDesArt, EdtQPro, EdtQReb, EdtValid});
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb, EdtValid})
    C->SetVisible(false);
  AfficheBoutons(false);
  EdtCart->SetFocus();
}

void TIWCoProd::ResetPage() {
  Vide({EdtCart, EdtDesArt, edtMatr, edtNom, EdtDesOp, EdtNumOF, EdtQPro, EdtQReb, EdtValid});
  EdtNumOF->SetEnabled(false);
  EdtCart->SetEnabled(false);
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb, EdtValid})
    C->SetVisible(false);
  AfficheBoutons(false);
  edtMatr->SetFocus();
}

}  // namespace qrt
