#include "UROF.h"

#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWROF::TIWROF(TIWSession& Session) : TIWOF(Session, "IWROF") {
  IWLabel1->SetText("ROF");
  LbQRec->SetText("Réception");
  for (TIWControl* C : std::initializer_list<TIWControl*>{lbOper, EdtPost, EdtDesPost})
    C->SetVisible(false);
  lbLstCde->OnDblClick = nullptr;
}

void TIWROF::edtMatrSubmit() {
  TTransac& T = Transac();
  if (!EtapeBadge()) return;
  if (T.TypeTransac == "REC_OF" && UserSession()->value("VISU INFO") == "OUI") {
    T.EtatEnCours = T.CtrlSequenceEnCours();
    if (T.EtatEnCours == "OK") AfficheEnCours();
  }
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWROF::EdtNumOFSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  std::string NumOF, Operation;
  if (!DecoupeOF(EdtNumOF->Text(), NumOF, Operation)) NumOF = EdtNumOF->Text();
  std::string Trouve;
  // The operator's running bookings on the OF, whatever the operation.
  if (T.CtrlOF(NumOF, Operation)) Trouve = T.RechercheDebut("MO");
  if (!T.Message.empty()) {
    RefusOF();
    return;
  }
  AfficheOF();
  TimeClose->SetInterval(2000);
  MontreFin(Trouve);
}

void TIWROF::EdtQRebSubmit() {
  if (!EtapeRebut()) return;
  OffreValidation(false, false);
}

}  // namespace qrt
