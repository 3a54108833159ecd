#include "UPresence.h"

#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/Udialog.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

const TIWColor clRefus = IWRgb(255, 0, 0);

namespace {

constexpr int kPresence = 161;

}  // namespace

TIWPresence::TIWPresence(TIWSession& Session) : TIWTransacPage(Session, "IWPresence") {
  Transac().IdCodeMvt = kPresence;

  IWLabel1 = AddHeading("IWLabel1", "POINTAGE PRESENCE", 20);
  IWButton1 = AddReturnButton("IWButton1", "Retour menu", [this] { IWButton1Click(); });
  RbArriv = AddRadioButton("RbArriv", "Arrivée", "Action");
  RbArriv->Place(150, 120, 230, 64, 20);
  RbArriv->OnClick = [this] { Choix("ARRIVE"); };
  RbDepart = AddRadioButton("RbDepart", "Départ", "Action");
  RbDepart->Place(400, 120, 230, 64, 20);
  RbDepart->OnClick = [this] { Choix("DEPART"); };
  RbPause = AddRadioButton("RbPause", "Pause", "Action");
  RbPause->Place(650, 120, 230, 64, 20);
  RbPause->OnClick = [this] { Choix("PAUSE"); };
  RbPause->SetVisible(UserSession()->isOn("SAISIE PAUSE"));

  lbMatr2 = AddLabel("lbMatr2", "Opérateur");
  lbMatr2->Place(150, 230, 180, 56, 18);
  edtMatr = AddEdit("edtMatr");
  edtMatr->Place(340, 230, 220, 56, 18);
  edtMatr->SetEnabled(false);
  edtMatr->OnSubmit = [this] { edtMatrSubmit(); };
  edtNom = AddInfo("edtNom");
  edtNom->Place(570, 230, 380, 56, 18);
  EdtMess = AddInfo("EdtMess");
  EdtMess->Place(150, 330, 800, 60, 18);
  edtMess1 = AddInfo("edtMess1");
  edtMess1->Place(150, 410, 800, 60, 18);
  AddTimeClose();
  ResetPage();
  RbArriv->SetFocus();
}

TIWDialog* TIWPresence::Dialog() {
  return Lazily(FDialog, [this] { return std::make_unique<TIWDialog>(Session()); });
}

void TIWPresence::Choix(const char* Mode) {
  TTransac& T = Transac();
  T.Init();
  T.IdCodeMvt = kPresence;
  T.TypeTransac = Mode;
  edtMatr->SetEnabled(true);
  edtMatr->SetFocus();
  if (T.TypeTransac == "ARRIVE") {
    edtMess1->SetText("");
    edtMess1->SetVisible(false);
  }
}

void TIWPresence::Refus(const std::string& Text) {
  EdtMess->SetColor(clRefus);
  EdtMess->SetText(Text);
}

void TIWPresence::edtMatrSubmit() {
  TTransac& T = Transac();
  const std::string& Mode = T.TypeTransac;
  edtMess1->SetText("");
  edtMess1->SetVisible(false);
  if (!T.CtrlCollaborateur(edtMatr->Text())) {
    Refus(T.Message);
  } else {
    edtNom->SetText(T.NomOperateur);
    std::string Presence = T.RechercheDebut("M");
    if (Mode == "ARRIVE" && Presence != "N") {
      Refus("Vous êtes présent depuis " + T.DateDebut);
    } else if ((Mode == "DEPART" || Mode == "PAUSE") && Presence == "N") {
      // A pause needs the start of the attendance it interrupts.
      Refus("Vous n'avez pas pointé votre arrivée");
    } else {
      T.Message.clear();
      try {
        T.Valide();
        // A booking made before the clear of a refusal is not shown in red.
        EdtMess->SetColor(clNone);
        EdtMess->SetText(Mode + "  " + T.DateDebut);
        edtMess1->SetText("Durée de Présence : " + T.TempsPasseTexte);
        edtMess1->SetVisible(Mode == "DEPART");
      } catch (const EQrtRefus& E) {
        // The same badge arrived on another terminal a moment before.
        Refus(E.what());
      }
    }
  }
  EdtMess->SetVisible(true);
  T.Init();
  T.IdCodeMvt = kPresence;
  TimeClose->SetEnabled(true);
}

// The attendance page returns to the menu at once.
void TIWPresence::IWButton1Click() {
  ResetPage();
  Hide();
}

void TIWPresence::TimeCloseTimer() {
  TimeClose->SetEnabled(false);
  ResetPage();
  edtMatr->SetFocus();
}

void TIWPresence::ResetPage() {
  edtMatr->SetText("");
  edtNom->SetText("");
  for (TIWEdit* E : {EdtMess, edtMess1}) {
    E->SetColor(clNone);
    E->SetText("");
    E->SetVisible(false);
  }
}

}  // namespace qrt
