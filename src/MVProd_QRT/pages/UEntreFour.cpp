#include "UEntreFour.h"

#include "MVProd_QRT/engine/UFichiers.h"
#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWEntreFour::TIWEntreFour(TIWSession& Session) : TIWTransacPage(Session, "IWEntreFour") {
  AddEntetePlaque();
  EdtPosition = AddChamp(lbposition, "lbposition", "Position", "EdtPosition", 215, [this] { EdtPositionSubmit(); });
  auto& T = Transac();
  EdtLONGUEUR = AddChamp(lblongueur, "lblongueur", "Longueur", "EdtLONGUEUR", 260, [this, &T] {
    Mesure(EdtLONGUEUR, T.Longueur, {lblargeur, EdtLARGEUR}, EdtLARGEUR);
  });
  EdtLARGEUR = AddChamp(lblargeur, "lblargeur", "Largeur", "EdtLARGEUR", 305, [this, &T] {
    Mesure(EdtLARGEUR, T.Largeur, {lbepaisseur, EdtEPAISSEUR}, EdtEPAISSEUR);
  });
  EdtEPAISSEUR = AddChamp(lbepaisseur, "lbepaisseur", "Epaisseur", "EdtEPAISSEUR", 350, [this, &T] {
    Mesure(EdtEPAISSEUR, T.Hauteur, {lbpoidreel, EdtPOIDREEL}, EdtPOIDREEL);
  });
  EdtPOIDREEL = AddChamp(lbpoidreel, "lbpoidreel", "Poids Réel", "EdtPOIDREEL", 395,
                         [this, &T] { Mesure(EdtPOIDREEL, T.Poids, {}, nullptr); });
  for (TIWEdit* E : {EdtLONGUEUR, EdtLARGEUR, EdtEPAISSEUR, EdtPOIDREEL}) E->NumericFilter = true;
  AddValidation(546, false);
  AddTimeClose();
  ResetPage();
  EdtPosition->SetEnabled(false);
}

void TIWEntreFour::CacheSuite() {
  Montre({lbCart, EdtCart, EdtDesArt, lbposition, EdtPosition, lblongueur, EdtLONGUEUR, lblargeur, EdtLARGEUR,
          lbepaisseur, EdtEPAISSEUR, lbpoidreel, EdtPOIDREEL},
         false);
}

void TIWEntreFour::ResetPage() {
  Vide({edtMatr, edtNom, EdtNumOF, EdtDesOp, EdtPosition, EdtLONGUEUR, EdtLARGEUR, EdtEPAISSEUR, EdtPOIDREEL,
        EdtCart, EdtDesArt, EdtValid});
  EdtNumOF->SetEnabled(false);
  Montre({btnValid, BtnAbdn, EdtValid}, false);
  edtMatr->SetFocus();
}

void TIWEntreFour::EdtNumOFSubmit() {
  TTransac& T = Transac();
  bool Accepte = EtapeOF();
  T.Couloir.clear();
  std::string Nom, Couloir;
  if (Accepte && ChercheFichierFour(UserSession()->RepEchange + "/FURNACE_LOAD", T.NumOF, Nom, Couloir)) {
    // The slab is in the furnace already: the entry stops here.
    EdtPosition->SetText(Couloir);
    T.Message = MessageDejaTraite(T.NumOF, Nom);
  } else if (Accepte) {
    MontreArticle();
    if (!T.CtrlDimensionsBF(T.NumOF)) {
      // The entry goes on with the measures the record holds.
      Afficher(T.Message);
      T.Message.clear();
    }
    EdtLONGUEUR->SetText(ReelEnTexte(T.Longueur));
    EdtLARGEUR->SetText(ReelEnTexte(T.Largeur));
    EdtEPAISSEUR->SetText(ReelEnTexte(T.Hauteur));
    EdtPOIDREEL->SetText(ReelEnTexte(T.Poids));
    EdtDesOp->SetText(T.DesiOperation);
    Active({lbposition, EdtPosition}, EdtPosition);
  }
  if (!T.Message.empty()) {
    Afficher(T.Message);
    EdtNumOF->SetFocus();
  }
}

void TIWEntreFour::EdtPositionSubmit() {
  TTransac& T = Transac();
  if (!T.CtrlPosition(EdtPosition->Text())) {
    Afficher(T.Message);
    EdtPosition->SetFocus();
    return;
  }
  T.Couloir = EdtPosition->Text();
  Active({lblongueur, EdtLONGUEUR}, EdtLONGUEUR);
}

void TIWEntreFour::Mesure(TIWEdit* Field, double& Value, std::initializer_list<TIWControl*> Next, TIWControl* Focus) {
  if (!LitValeur(Field, kBornesMesure, Value)) return;
  if (Focus)
    Suite(Field, Next, Focus);
  else if (!Transac().Message.empty())
    Suite(Field, {}, nullptr);
  else
    OffreValidation(false);
}

void TIWEntreFour::btnValidClick() {
  TTransac& T = Transac();
  T.NomOperateur = edtNom->Text();
  T.Valide();
  // Another terminal's entry of the slab came first: nothing was written.
  const std::string Message = T.Message;
  T.Init();
  ResetPage();
  if (!Message.empty()) Afficher(Message);
}

}  // namespace qrt
