#include "UPause.h"

#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWPause::TIWPause(TIWSession& Session) : TIWTransacPage(Session, "IWPause") {
  StyleMessages = TIWMessageStyle::Alert;
  IWLabel1 = AddEntete("IWLabel1", "PAUSE", 140, 460);
  AddRetour("IWButton1");
  AddBadge(110, "IWLabel2");
  EdtCDep = AddChamp(lbCDep, "lbCDep", "Code Arret", "EdtCDep", 170, [this] { EdtCDepSubmit(); });
  EdtDesCDep = AddDesignation("EdtDesCDep", 170);
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbCDep, EdtCDep, EdtDesCDep}) C->SetVisible(false);
  AddValidation(546, false);
  AddTimeClose();
}

void TIWPause::edtMatrSubmit() {
  TTransac& T = Transac();
  bool Accepte = T.CtrlCollaborateur(edtMatr->Text());
  if (Accepte && !UserSession()->isNon("SAISIE PRESENCE")) Accepte = T.RechercheDebut("M") != "N";
  if (Accepte && T.TypeTransac == "FIN_PSE") Accepte = T.RechercheDebut("PSE") != "N";
  if (Accepte && T.RechercheDebut("P") == "N") {
    T.Message = "Vous n'avez pas de pointage en cours";
    Accepte = false;
  }
  if (!Accepte) {
    Afficher(T.Message);
    edtMatr->SetText("");
    edtMatr->SetFocus();
    TimeClose->SetEnabled(true);
    return;
  }
  edtNom->SetText(T.NomOperateur);
  if (UserSession()->value("SAISIE MOTIF PAUSE") != "OUI") {
    OffreValidation(false);
    return;
  }
  for (TIWControl* C : std::initializer_list<TIWControl*>{EdtDesCDep, EdtCDep, lbCDep}) C->SetVisible(true);
  EdtCDep->SetEnabled(true);
  EdtCDep->SetFocus();
}

void TIWPause::EdtCDepSubmit() {
  TTransac& T = Transac();
  if (!T.CtrlCodePause(EdtCDep->Text())) {
    Afficher(T.Message);
    EdtCDep->SetText("");
    EdtCDep->SetFocus();
    return;
  }
  EdtDesCDep->SetText(T.DesiPause);
  OffreValidation(false);
}

void TIWPause::BtnAbdnClick() {
  if (!ValidationOfferte()) return;
  ShowMessage("Abandon");
  TIWTransacPage::BtnAbdnClick();
}

void TIWPause::ResetPage() {
  edtMatr->SetText("");
  edtNom->SetText("");
  btnValid->SetVisible(false);
  BtnAbdn->SetVisible(false);
  for (TIWEdit* E : {EdtValid, EdtCDep, EdtDesCDep}) {
    E->SetText("");
    E->SetVisible(false);
  }
  lbCDep->SetVisible(false);
}

}  // namespace qrt
