#include "UTpsDiv.h"

#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWTpsDiv::TIWTpsDiv(TIWSession& Session) : TIWTransacPage(Session, "IWTpsDiv") {
  IWLabel1 = AddEntete("IWLabel1", "TEMPS DIVERS", 260, 360);
  AddHorloge();
  AddRetour();
  AddBadge(84);
  lbNumDiv = AddLabel("lbNumDiv", "Code");
  lbNumDiv->Place(20, 128, 145, 40, 14);
  EdtNumDiv = AddEdit("EdtNumDiv");
  EdtNumDiv->Place(170, 128, 200, 40, 14);
  EdtNumDiv->SetEnabled(false);
  EdtNumDiv->OnSubmit = [this] { EdtNumDivSubmit(); };
  EdtDesDiv = AddDesignation("EdtDesDiv", 128);
  AddPoste(172);
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbOper, EdtPost, EdtDesPost}) C->SetVisible(false);
  AddQuantites(216);
  lbQPro->SetText("Quantité");
  EdtQPro->FocusLock = true;
  EdtQPro->SetEnabled(false);
  AddValidation(546, false);
  AddTimeClose();
}

void TIWTpsDiv::edtMatrSubmit() {
  if (!EtapeBadge()) return;
  const std::string& Mode = Transac().TypeTransac;
  if (Mode != "DEB_DIV" && Mode != "FIN_DIV") return;
  EdtNumDiv->SetEnabled(true);
  EdtNumDiv->SetFocus();
}

void TIWTpsDiv::EdtNumDivSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  std::string Trouve;
  if (T.CtrlCodeMvt(EdtNumDiv->Text())) {
    Trouve = T.RechercheDebut("DIV");
    if (T.TypeTransac == "DEB_DIV") {
      if (Trouve != "N" && T.FinAuto != "X") {
        T.Message = "ERREUR\r\nVous avez déjà commencé cette opération diverse";
      } else {
        // The running booking ends with this start; a running sequence does
        // not refuse it.
        if (T.FinAuto == "X") T.EtatEnCours = T.CtrlSequenceEnCours();
        T.Message.clear();
      }
    } else if (Trouve == "O") {
      T.Message = "ERREUR\r\nVous avez plusieurs lignes pour cette opération diverse";
    } else if (Trouve == "N") {
      T.Message = "Pas de début trouvé";
    }
  }
  if (!T.Message.empty()) {
    Afficher(T.Message);
    EdtDesDiv->SetText("");
    EdtNumDiv->SetText("");
    EdtNumDiv->SetFocus();
    return;
  }
  EdtDesDiv->SetText(T.DesiDivers);
  if (T.TypeTransac == "FIN_DIV") {
    for (TIWControl* C : std::initializer_list<TIWControl*>{lbOper, EdtPost, EdtDesPost}) C->SetVisible(false);
    if (UserSession()->isOn("QUANTITE OBLIGE") || T.QteObligatoire == "X") {
      lbQPro->SetVisible(true);
      EdtQPro->SetVisible(true);
      EdtQPro->SetEnabled(true);
      EdtQPro->SetFocus();
    } else {
      OffreValidation(false, false);
    }
    return;
  }
  if (UserSession()->value("POSTE DIVERS") == "OUI") {
    btnValid->SetVisible(true);
    BtnAbdn->SetVisible(true);
    for (TIWControl* C : std::initializer_list<TIWControl*>{lbOper, EdtPost, EdtDesPost}) C->SetVisible(true);
    EdtPost->SetEnabled(true);
    EdtPost->SetFocus();
  } else {
    OffreValidation(false);
  }
}

void TIWTpsDiv::EdtPostSubmit() {
  if (EtapePoste()) OffreValidation(false);
}

void TIWTpsDiv::EdtQProSubmit() {
  if (!EtapeQuantite()) return;
  btnValid->SetVisible(true);
  BtnAbdn->SetVisible(true);
  if (UserSession()->value("TYPE VALIDATION") == "SCAN") EdtValid->SetVisible(true);
}

void TIWTpsDiv::btnValidClick() {
  Transac().NomOperateur = edtNom->Text();
  TIWTransacPage::btnValidClick();
}

void TIWTpsDiv::ResetPage() {
  Vide({edtMatr, edtNom, EdtNumDiv, EdtDesDiv, EdtPost, EdtDesPost, EdtQPro, EdtValid});
  EdtNumDiv->SetEnabled(false);
  EdtPost->SetEnabled(false);
  EdtQPro->SetEnabled(false);
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbQPro, EdtQPro, lbOper, EdtPost, EdtDesPost, BtnAbdn,
                                                          btnValid, EdtValid})
    C->SetVisible(false);
  edtMatr->SetFocus();
}

}  // namespace qrt
