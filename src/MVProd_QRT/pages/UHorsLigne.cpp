#include "UHorsLigne.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

std::string TIWHorsLigne::SerieTole(TTransac& T, int Tole) {
  if (T.FamilleOF == "TOLE")
    return "BF." + T.LotDeOF(T.NumOF) + "." + T.NumOF + (Tole != 0 ? "/" + std::to_string(Tole) : "");
  return DateHeureEnTexte(Maintenant()).substr(6, 4) + "/" + T.NumOF +
         (Tole != 0 ? "-" + Droite("00" + std::to_string(Tole), 2) : "");
}

TIWHorsLigne::TIWHorsLigne(TIWSession& Session) : TIWTransacPage(Session, "IWHorsLigne") {
  AddEntetePlaque();
  EdtNumTole = AddChamp(lbNumTole, "lbNumTole", "Numéro TOLE/BF", "EdtNumTole", 215, [this] { EdtNumToleSubmit(); });
  lbNumTole->SetFontSize(11);
  EdtLONGUEURHL = AddChamp(lblongueurHL, "lblongueurHL", "Longueur HL", "EdtLONGUEURHL", 260,
                           [this] { EdtLONGUEURHLSubmit(); });
  EdtLARGEURHL = AddChamp(lblargeurHL, "lblargeurHL", "Largeur HL", "EdtLARGEURHL", 305,
                          [this] { EdtLARGEURHLSubmit(); });
  EdtEPAISSEURHL = AddChamp(lbepaisseurHL, "lbepaisseurHL", "Epaisseur HL", "EdtEPAISSEURHL", 350,
                            [this] { EdtEPAISSEURHLSubmit(); });
  EdtPOIDSHL = AddChamp(lbPoidsHL, "lbPoidsHL", "Poids HL", "EdtPOIDSHL", 395, nullptr);
  EdtPOIDSHL->SetEnabled(false);
  AddEmplacement(260, 520);
  for (TIWEdit* E : {EdtLONGUEURHL, EdtLARGEURHL, EdtEPAISSEURHL}) E->NumericFilter = true;
  AddValidation(546, false);
  btnValid->SetHint("Validation ");
  AddTimeClose();
  CacheSuite();
  ResetPage();
  EdtNumTole->SetEnabled(false);
}

void TIWHorsLigne::CacheSuite() {
  Montre({lbCart, EdtCart, EdtDesArt, lbNumTole, EdtNumTole, lblongueurHL, EdtLONGUEURHL, lblargeurHL, EdtLARGEURHL,
          lbepaisseurHL, EdtEPAISSEURHL, lbPoidsHL, EdtPOIDSHL, lbLigne, EdtLigne, lbRang, EdtRang, lbNiveau,
          EdtNiveau},
         false);
}

void TIWHorsLigne::ResetPage() {
  Vide({edtMatr, edtNom, EdtNumOF, EdtDesOp, EdtCart, EdtDesArt, EdtNumTole, EdtLONGUEURHL, EdtLARGEURHL,
        EdtEPAISSEURHL, EdtPOIDSHL, EdtLigne, EdtRang, EdtNiveau, EdtValid});
  EdtNumOF->SetEnabled(false);
  Montre({btnValid, BtnAbdn, EdtValid}, false);
  edtMatr->SetFocus();
}

void TIWHorsLigne::EdtNumOFSubmit() {
  TTransac& T = Transac();
  T.NumTole = 0;
  if (EtapeOF()) T.ChargeFamilleOF(T.NumOF);
  if (!T.Message.empty()) {
    Afficher(T.Message);
    EdtNumOF->SetFocus();
    return;
  }
  EdtDesOp->SetText(T.DesiOperation);
  MontreArticle();
  Active({lbNumTole, EdtNumTole}, EdtNumTole);
}

void TIWHorsLigne::EdtNumToleSubmit() {
  TTransac& T = Transac();
  // No plate number is the whole OF, plate 0.
  TIWBornes Bornes = kBornesTole;
  Bornes.VideVautZero = true;
  double Lue = 0;
  if (!LitValeur(EdtNumTole, Bornes, Lue, "Valeur incorrecte")) return;
  int Tole = static_cast<int>(Lue);
  T.NumTole = Tole;
  T.NumSerie = SerieTole(T, Tole);
  Active({lblongueurHL, EdtLONGUEURHL}, EdtLONGUEURHL);
}

// The measures read with a comma or a point, whatever the server's settings.
void TIWHorsLigne::EdtLONGUEURHLSubmit() {
  if (!LitValeur(EdtLONGUEURHL, kBornesMesure, Transac().LongueurHL)) return;
  Suite(EdtLONGUEURHL, {lblargeurHL, EdtLARGEURHL}, EdtLARGEURHL);
}

void TIWHorsLigne::EdtLARGEURHLSubmit() {
  if (!LitValeur(EdtLARGEURHL, kBornesMesure, Transac().LargeurHL)) return;
  Suite(EdtLARGEURHL, {lbepaisseurHL, EdtEPAISSEURHL}, EdtEPAISSEURHL);
}

void TIWHorsLigne::EdtEPAISSEURHLSubmit() {
  TTransac& T = Transac();
  if (!LitValeur(EdtEPAISSEURHL, kBornesMesure, T.EpaisseurHL)) return;
  // Steel: 7.85 kg per dm3, the measures in mm.
  T.PoidsReelHL = T.LongueurHL * T.LargeurHL * T.EpaisseurHL / 1000000000.0 * 7.85;
  EdtPOIDSHL->SetText(ReelEnTexte(T.PoidsReelHL));
  Montre({lbPoidsHL, EdtPOIDSHL}, true);
  Suite(EdtEPAISSEURHL, {lbLigne, EdtLigne}, EdtLigne);
}

void TIWHorsLigne::btnValidClick() {
  TTransac& T = Transac();
  T.QtePro = 1;
  T.QteReb = 0;
  // The page stays for the next plate.
  ValideEtReste();
}

}  // namespace qrt
