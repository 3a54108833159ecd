#include "USortieFour.h"

#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWSortieFour::TIWSortieFour(TIWSession& Session) : TIWTransacPage(Session, "IWSortieFour") {
  AddTitre(20, 20, 500);
  AddRetour();
  AddHorloge();
  AddBadge(80);
  AddValidation(546, false);
  AddTimeClose();
  ResetPage();
}

void TIWSortieFour::ResetPage() {
  Vide({edtMatr, edtNom, EdtValid});
  Montre({btnValid, BtnAbdn, EdtValid}, false);
  edtMatr->SetFocus();
}

void TIWSortieFour::edtMatrSubmit() {
  if (EtapeBadge()) OffreValidation(false);
}

void TIWSortieFour::btnValidClick() {
  TTransac& T = Transac();
  T.NomOperateur = edtNom->Text();
  T.Message.clear();
  T.Valide();
  // The test identifiers that no OF carries.
  if (!T.Message.empty()) Afficher(T.Message);
  Termine();
}

}  // namespace qrt
