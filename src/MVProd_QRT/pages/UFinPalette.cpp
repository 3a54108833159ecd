#include "UFinPalette.h"

#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWFinPalette::TIWFinPalette(TIWSession& Session) : TIWTransacPage(Session, "IWFinPalette") {
  IWLabel1 = AddEntete("IWLabel1", "FIN PALETTE", 200, 400);
  AddRetour();
  AddBadge(90);
  AddNumOF(140);
  EdtDesOp->SetVisible(false);
  EdtOldPalette = AddChamp(Codo, "Codo", "Palette Encours", "EdtOldPalette", 190, nullptr);
  EdtOldPalette->SetEnabled(false);
  EdtDesOldPalette = AddDesignation("EdtDesOldPalette", 190);
  EdtNumPalette = AddChamp(IWLabel2, "IWLabel2", "Nouvelle Palette", "EdtNumPalette", 240, nullptr);
  EdtNumPalette->SetEnabled(false);
  EdtDesPalette = AddDesignation("EdtDesPalette", 240);
  AddValidation(546, false);
  AddTimeClose();
  ResetPage();
}

void TIWFinPalette::ResetPage() {
  Vide({edtMatr, edtNom, EdtNumPalette, EdtDesPalette, EdtValid});
  Montre({btnValid, BtnAbdn, EdtValid}, false);
  EdtNumPalette->SetEnabled(false);
  // A pallet closes only for an accepted badge: the OF waits for it.
  EdtNumOF->SetEnabled(false);
  edtMatr->SetFocus();
}

void TIWFinPalette::EdtNumOFSubmit() {
  TTransac& T = Transac();
  if (EtapeOFSansPoint()) T.CtrlArticle(T.CodeArticle);
  if (!T.Message.empty()) {
    Afficher(T.Message);
    EdtNumOF->SetText("");
    EdtNumOF->SetFocus();
    return;
  }
  EdtOldPalette->SetText(std::to_string(T.NumPalette));
  EdtNumPalette->SetText(std::to_string(T.NumPalette + 1));
  OffreValidation(false);
}

void TIWFinPalette::btnValidClick() {
  Transac().NomOperateur = edtNom->Text();
  TIWTransacPage::btnValidClick();
}

}  // namespace qrt
