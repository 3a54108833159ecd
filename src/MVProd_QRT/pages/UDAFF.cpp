#include "UDAFF.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWdebutAffaire::TIWdebutAffaire(TIWSession& Session, std::string Name) : TIWTransacPage(Session, std::move(Name)) {
  IWLabel1 = AddEntete("IWLabel1", "Affaire", 200, 400);
  AddRetour();
  AddBadge(90);
  EdtCodeAFF = AddChamp(A, "A", "Code Affaire", "EdtCodeAFF", 140, [this] { EdtCodeAFFSubmit(); });
  EdtDesAFF = AddDesignation("EdtDesAFF", 140);
  AddValidation(546, false);
  AddTimeClose();
  ResetPage();
}

void TIWdebutAffaire::ResetPage() {
  Vide({edtMatr, edtNom, EdtCodeAFF, EdtDesAFF, EdtValid});
  EdtCodeAFF->SetEnabled(false);
  Montre({EdtCodeAFF, btnValid, BtnAbdn, EdtValid}, false);
  edtMatr->SetFocus();
}

void TIWdebutAffaire::edtMatrSubmit() {
  if (!EtapeBadge()) return;
  Active({A, EdtCodeAFF}, EdtCodeAFF);
}

bool TIWdebutAffaire::EtapeAffaire() {
  TTransac& T = Transac();
  T.Message.clear();
  if (T.CtrlAffaire(EdtCodeAFF->Text())) {
    EdtDesAFF->SetText(T.DesiAffaire);
    return true;
  }
  Afficher(T.Message);
  EdtCodeAFF->SetText("");
  EdtCodeAFF->SetFocus();
  return false;
}

void TIWdebutAffaire::EdtCodeAFFSubmit() {
  if (EtapeAffaire()) OffreValidation(false);
}

void TIWdebutAffaire::btnValidClick() {
  TTransac& T = Transac();
  T.NomOperateur = edtNom->Text();
  OuvreSequence();
  T.Valide();
  // A job without OF, or an OF without operation, is told: it got no booking.
  const std::string Message = T.Message;
  Termine();
  if (!Message.empty()) Afficher(Message);
}

}  // namespace qrt
