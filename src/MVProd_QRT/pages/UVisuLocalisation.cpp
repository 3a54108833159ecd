#include "UVisuLocalisation.h"

#include "MVProd_QRT/engine/uFunc.h"
#include "UHorsLigne.h"

namespace qrt {

TIWVisuLocalisation::TIWVisuLocalisation(TIWSession& Session) : TIWLocalisation(Session, "IWVisuLocalisation") {
  for (TIWEdit* E : {EdtLigne, EdtRang, EdtNiveau}) {
    E->OnSubmit = nullptr;
    E->SetEnabled(false);
  }
  EdtLigne->SetEnabled(false);
  EdtNumSerie->SetEnabled(false);
}

void TIWVisuLocalisation::ResetPage() {
  ViderChamps();
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWVisuLocalisation::EdtNumOFSubmit() {
  Transac().NumTole = 0;
  TIWLocalisation::EdtNumOFSubmit();
}

void TIWVisuLocalisation::EdtNumToleSubmit() {
  TTransac& T = Transac();
  int Tole = 0;
  if (!EtapeTole(Tole)) return;
  // Plate 0 looks up the first plate.
  T.NumSerie = TIWHorsLigne::SerieTole(T, Tole != 0 ? Tole : 1);
  EdtNumSerie->SetText(T.NumSerie);
  EdtNumSerie->SetFocus();
}

void TIWVisuLocalisation::EdtNumSerieSubmit() {
  TTransac& T = Transac();
  T.NumSerie = EdtNumSerie->Text();
  T.IdSerie = 0;
  if (!T.CtrlNumSerie(T.NumSerie)) {
    Afficher(T.Message);
    EdtNumSerie->SetFocus();
    return;
  }
  EdtLigne->SetText(T.Ligne);
  EdtRang->SetText(T.Rang);
  EdtNiveau->SetText(T.Niveau);
  EdtCart->SetText(T.CodeArticle);
  EdtDesArt->SetText(T.DesiArticle);
  Montre({lbLigne, EdtLigne, lbRang, EdtRang, lbNiveau, EdtNiveau, lbCart, EdtCart, EdtDesArt}, true);
  OffreValidation(false);
  if (!T.Message.empty()) {
    Afficher(T.Message);
    T.Message.clear();
  }
}

void TIWVisuLocalisation::btnValidClick() {
  // The next lookup, for the same operator.
  Vide({EdtNumOF, EdtNumTole, EdtLigne, EdtRang, EdtNiveau, EdtNumSerie, EdtCart, EdtDesArt});
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWVisuLocalisation::BtnAbdnClick() {
  if (!ValidationOfferte()) return;
  Transac().Init();
  TimeClose->SetEnabled(true);
  ResetPage();
}

}  // namespace qrt
