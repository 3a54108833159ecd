#include "uDuree.h"

#include "URc.h"
#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/QrtIni.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWduree::TIWduree(TIWSession& Session) : TIWTransacPage(Session, "IWduree") {
  IWLabel1 = AddEntete("IWLabel1", "OF", 80, 500);
  AddHorloge();
  AddRetour();
  edtDate = AddChamp(lbDate, "lbDate", "Date", "edtDate", 84, [this] { edtDateSubmit(); });
  AddBadge(128);
  edtMatr->SetEnabled(false);
  AddNumOF(172);
  lbCart = AddLabel("lbCart", "Article");
  lbCart->Place(20, 216, 145, 40, 14);
  EdtCart = AddInfo("EdtCart");
  EdtCart->Place(170, 216, 200, 40, 14);
  EdtDesArt = AddDesignation("EdtDesArt", 216);
  lbAffaire = AddLabel("lbAffaire", "Affaire");
  lbAffaire->Place(20, 260, 145, 40, 14);
  EdtAff = AddInfo("EdtAff");
  EdtAff->Place(170, 260, 200, 40, 14);
  EdtDesAff = AddDesignation("EdtDesAff", 260);
  AddPoste(304, "Edtpost");
  lbDuree = AddLabel("lbDuree", "Durée");
  lbDuree->Place(20, 348, 145, 40, 14);
  EdtDuree = AddEdit("EdtDuree");
  EdtDuree->Place(170, 348, 200, 40, 14);
  EdtDuree->FocusLock = true;
  EdtDuree->SetEnabled(false);
  EdtDuree->OnSubmit = [this] { EdtDureeSubmit(); };
  AddQuantites(392);
  EdtQPro->FocusLock = EdtQReb->FocusLock = true;
  AddValidation(546, true);
  AddTimeClose();
  SetActiveControl(edtDate);
}

TIWRc* TIWduree::Rc() {
  return Lazily(FRc, [this] { return std::make_unique<TIWRc>(Session()); });
}

std::string TIWduree::LitDate(std::string& Jour) const {
  // "DD/MM/YYYY" whatever the server's settings; a day the calendar has not
  // (31/02) is refused, and so is a day to come.
  constexpr TIWJour Premier{1900, 1, 1}, Dernier{9999, 12, 31};
  auto Lu = IWLitJour(edtDate->Text(), Premier, Dernier);
  if (!Lu) return "FORMAT INCORRECT";
  if (*Lu > IWLitJour(Aujourdhui(), Premier, Dernier).value_or(Dernier)) return IWValeurIncorrecte;
  Jour = IWJourEnTexte(*Lu);
  return "";
}

void TIWduree::edtDateSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  std::string Jour;
  if (std::string Refus = LitDate(Jour); !Refus.empty()) {
    Afficher(Refus);
    edtDate->SetText(Aujourdhui());
    edtDate->SetFocus();
    return;
  }
  T.DateFin = Jour;
  edtMatr->SetEnabled(true);
  edtMatr->SetFocus();
}

void TIWduree::EdtNumOFSubmit() {
  TTransac& T = Transac();
  if (!EtapeOF()) {
    RefusOF();
    return;
  }
  EdtCart->SetText(T.CodeArticle);
  EdtDesArt->SetText(T.DesiArticle);
  EdtDesOp->SetText(T.DesiOperation);
  EdtAff->SetText(T.CodeAffaireOF);
  EdtDesAff->SetText(T.DesiAffaireOF);
  EdtPost->SetText(T.CodePoste);
  EdtDesPost->SetText(T.DesiPoste);
  if (UserSession()->isOn("MODIF POSTE")) {
    EdtPost->SetEnabled(true);
    EdtPost->SetFocus();
  } else {
    EdtDuree->SetEnabled(true);
    EdtDuree->SetFocus();
  }
}

// The validation waits for a duration: offered here it would book 0 hours.
void TIWduree::EdtPostSubmit() {
  if (!EtapePoste()) return;
  EdtDuree->SetEnabled(true);
  EdtDuree->SetFocus();
}

void TIWduree::EdtDureeSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  // More than a day cannot be spent on one day.
  auto Duree = IWLitDuree(EdtDuree->Text(), kDureeMax);
  T.TempsPasse = Duree.value_or(0);
  if (!Duree) {
    RefuseValeur(EdtDuree, IWValeurIncorrecte);
    return;
  }
  Lu(EdtDuree);
  if (UserSession()->value("SAISIE QTE DUREE") != "OUI") {
    OffreValidation(true, false);
    return;
  }
  lbQPro->SetVisible(true);
  EdtQPro->SetVisible(true);
  EdtQPro->SetFocus();
}

void TIWduree::EdtQProSubmit() { QuantitePuisRebuts(); }

void TIWduree::EdtQRebSubmit() {
  if (!EtapeRebut()) return;
  OffreValidation(false);
}

void TIWduree::ValideSaisie(const std::string& Action) {
  TTransac& T = Transac();
  T.Message.clear();
  std::string Jour;
  if (std::string Refus = LitDate(Jour); !Refus.empty()) {
    Afficher(Refus);
    edtDate->SetText("");
    edtDate->SetFocus();
    return;
  }
  T.DateFin = Jour;
  if (!Valide()) return;
  if (UserSession()->value("SAISIE QTE DUREE") == "OUI" && TIWRc::Du(EdtQPro->Text(), T))
    Rc()->Lance(EdtQPro->Text(), edtMatr->Text(), edtNom->Text(), T);
  if (Action == "VALID") {
    Termine();
    return;
  }
  T.NumOF.clear();
  T.IdOF = T.IdOperation = 0;
  T.DesiOperation.clear();
  T.CodeArticle.clear();
  T.DesiArticle.clear();
  T.TempsPasse = 0;
  Vide({EdtNumOF, EdtCart, EdtDesArt, EdtAff, EdtDesAff, EdtDuree, EdtDesOp, EdtPost, EdtDesPost, EdtQPro,
        EdtQReb, EdtValid});
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb, BtnAbdn, BtnSuivant,
                                                          btnValid, EdtValid})
    C->SetVisible(false);
  EdtDuree->SetEnabled(false);
  EdtPost->SetEnabled(false);
  EdtNumOF->SetFocus();
}

void TIWduree::ResetPage() {
  edtDate->SetText(Aujourdhui());
  edtDate->SetEnabled(true);
  edtDate->SetFocus();
  Vide({edtMatr, edtNom, EdtNumOF, EdtDesOp, EdtCart, EdtDesArt, EdtAff, EdtDesAff, EdtDuree, EdtPost,
        EdtDesPost, EdtQPro, EdtQReb, EdtValid});
  for (TIWControl* C : std::initializer_list<TIWControl*>{edtMatr, EdtNumOF, EdtCart, EdtDuree, EdtPost})
    C->SetEnabled(false);
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbQReb, EdtQReb, BtnAbdn, BtnSuivant,
                                                          btnValid, EdtValid})
    C->SetVisible(false);
}

}  // namespace qrt
