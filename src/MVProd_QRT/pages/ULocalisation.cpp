#include "ULocalisation.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "UHorsLigne.h"

namespace qrt {

TIWLocalisation::TIWLocalisation(TIWSession& Session, std::string Name) : TIWTransacPage(Session, std::move(Name)) {
  AddEntetePlaque();
  EdtNumTole = AddChamp(lbNumTole, "lbNumTole", "Numéro", "EdtNumTole", 215, [this] { EdtNumToleSubmit(); });
  EdtNumSerie = AddChamp(LbNumSerie, "LbNumSerie", "Numéro Série", "EdtNumSerie", 260, [this] { EdtNumSerieSubmit(); });
  EdtNumSerie->Place(170, 260, 300, 40, 14);
  AddEmplacement(305, 20);
  AddValidation(546, false);
  AddTimeClose();
  CacheSuite();
  ResetPage();
  EdtLigne->SetEnabled(false);
}

void TIWLocalisation::CacheSuite() {
  Montre({lbOF, EdtNumOF, EdtDesOp, lbCart, EdtCart, EdtDesArt, lbNumTole, EdtNumTole, LbNumSerie, EdtNumSerie, lbLigne,
          EdtLigne, lbRang, EdtRang, lbNiveau, EdtNiveau},
         false);
}

void TIWLocalisation::ViderChamps() {
  Vide({EdtNumOF, EdtDesOp, EdtLigne, EdtRang, EdtNiveau, EdtNumSerie, EdtCart, EdtDesArt, EdtNumTole,
        EdtValid});
  Montre({btnValid, BtnAbdn, EdtValid}, false);
}

void TIWLocalisation::ResetPage() {
  edtMatr->SetText("");
  edtNom->SetText("");
  ViderChamps();
  EdtNumOF->SetEnabled(false);
  edtMatr->SetFocus();
}

void TIWLocalisation::edtMatrSubmit() {
  if (!EtapeBadge()) return;
  Montre({EdtDesOp}, true);
  Active({lbOF, EdtNumOF}, EdtNumOF);
}

void TIWLocalisation::EdtNumOFSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  std::string NumOF, Operation;
  DecoupeOFSansPoint(EdtNumOF->Text(), NumOF, Operation);
  if (NumOF.empty()) {
    // A serial number keyed directly: the location waits for it.
    T.NumOF.clear();
    Montre({lbLigne, EdtLigne, lbRang, EdtRang, lbNiveau, EdtNiveau}, false);
    Active({LbNumSerie, EdtNumSerie}, EdtNumSerie);
    return;
  }
  if (T.CtrlOF(NumOF, Operation)) T.ChargeFamilleOF(T.NumOF);
  if (!T.Message.empty()) {
    Afficher(T.Message);
    EdtNumOF->SetFocus();
    return;
  }
  MontreArticle();
  Active({lbNumTole, EdtNumTole}, EdtNumTole);
}

bool TIWLocalisation::EtapeTole(int& Tole) {
  double Lue = 0;
  if (!LitValeur(EdtNumTole, TIWHorsLigne::kBornesTole, Lue, "Saisir une valeur numérique")) return false;
  Tole = static_cast<int>(Lue);
  Transac().NumTole = Tole;
  Montre({LbNumSerie, EdtNumSerie, lbLigne, EdtLigne, lbRang, EdtRang, lbNiveau, EdtNiveau}, true);
  EdtNumSerie->SetEnabled(true);
  return true;
}

void TIWLocalisation::EdtNumToleSubmit() {
  TTransac& T = Transac();
  int Tole = 0;
  if (!EtapeTole(Tole)) return;
  T.NumSerie = TIWHorsLigne::SerieTole(T, Tole);
  EdtNumSerie->SetText(T.NumSerie);
  EdtCart->SetText(T.CodeArticle);
  EdtDesArt->SetText(T.DesiArticle);
  EdtLigne->SetText(T.Ligne);
  EdtRang->SetText(T.Rang);
  EdtNiveau->SetText(T.Niveau);
  if (Tole != 0) {
    EdtNumSerie->SetFocus();
  } else {
    EdtLigne->SetEnabled(true);
    EdtLigne->SetFocus();
  }
}

void TIWLocalisation::EdtNumSerieSubmit() {
  TTransac& T = Transac();
  T.NumSerie = EdtNumSerie->Text();
  if (T.NumOF.empty()) {
    // Without an OF the serial must be known: the location goes onto it alone.
    T.IdSerie = 0;
    if (!T.CtrlNumSerie(T.NumSerie)) {
      Afficher(T.Message);
      EdtNumSerie->SetFocus();
      return;
    }
    MontreArticle();
  }
  Active({lbLigne, EdtLigne}, EdtLigne);
}

void TIWLocalisation::btnValidClick() {
  // The page stays for the next plate.
  ValideEtReste();
}

}  // namespace qrt
