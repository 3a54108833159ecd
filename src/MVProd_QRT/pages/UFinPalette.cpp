#include "UFinPalette.h"

#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWFinPalette::TIWFinPalette(TIWSession& Session) : TIWTransacPage(Session, "IWFinPalette") {
  IWLabel1 = AddLabel("IWLabel1", "FIN PALETTE");
  IWLabel1->Place(20, 20, 200, 50, 20);
  AddTitre(230, 20, 400);
  AddRetour();
  AddBadge(90);
  AddNumOF(140);
  EdtDesOp->SetVisible(false);
  EdtOldPalette = AddChamp(Codo, "Codo", "Palette Encours", "EdtOldPalette", 190, nullptr);
  EdtOldPalette->SetEnabled(false);
  EdtDesOldPalette = AddInfo("EdtDesOldPalette");
  EdtDesOldPalette->Place(380, 190, 390, 40, 14);
  EdtNumPalette = AddChamp(IWLabel2, "IWLabel2", "Nouvelle Palette", "EdtNumPalette", 240, nullptr);
  EdtNumPalette->SetEnabled(false);
  EdtDesPalette = AddInfo("EdtDesPalette");
  EdtDesPalette->Place(380, 240, 390, 40, 14);
  AddValidation(546, false);
  AddTimeClose();
  ResetPage();
}

void TIWFinPalette::ResetPage() {
  for (TIWEdit* E : {edtMatr, edtNom, EdtNumPalette, EdtDesPalette, EdtValid}) E->SetText("");
  Montre({btnValid, BtnAbdn, EdtValid}, false);
  EdtNumPalette->SetEnabled(false);
  // A pallet closes only for an accepted badge: the OF waits for it.
  EdtNumOF->SetEnabled(false);
  edtMatr->SetFocus();
}

void TIWFinPalette::edtMatrSubmit() {
  if (!EtapeBadge()) return;
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWFinPalette::EdtNumOFSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  std::string NumOF, Operation;
  DecoupeOFSansPoint(EdtNumOF->Text(), NumOF, Operation);
  if (T.CtrlOF(NumOF, Operation)) T.CtrlArticle(T.CodeArticle);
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
