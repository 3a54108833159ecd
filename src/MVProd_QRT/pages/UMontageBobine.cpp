#include "UMontageBobine.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWMontageBobine::TIWMontageBobine(TIWSession& Session) : TIWTransacPage(Session, "IWMontageBobine") {
  z = AddLabel("z", "Montage Bobine");
  z->Place(20, 20, 200, 50, 20);
  AddTitre(230, 20, 400);
  AddRetour();
  AddBadge(90);
  AddNumOF(140);
  lbOF->SetText("OF  N°");
  EdtNumOF->SetEnabled(true);
  EdtDesOp->SetVisible(false);
  EdtDesArt = AddArticle(190);
  EdtlotMat = AddChamp(lbLotMat, "lbLotMat", "Lot Matière", "EdtlotMat", 240, [this] { EdtlotMatSubmit(); });
  EdtNumBob = AddChamp(lbNumBob, "lbNumBob", "N° Bobine", "EdtNumBob", 290, [this] { EdtNumBobSubmit(); });
  EdtLori = AddChamp(lbEmpl, "lbEmpl", "Empl", "EdtLori", 340, [this] { EdtLoriSubmit(); });
  EdtQte = AddChamp(lbQte, "lbQte", "Qté", "EdtQte", 390, [this] { EdtQteSubmit(); });
  EdtQte->NumericFilter = true;
  AddValidation(546, false);
  btnValid->SetHint("Validation Lot");
  AddTimeClose();
  TimeClose->SetInterval(1000);
  ResetPage();
}

void TIWMontageBobine::ResetPage() {
  for (TIWEdit* E : {EdtNumOF, EdtCart, EdtDesArt, EdtlotMat, EdtNumBob, EdtQte, EdtValid}) E->SetText("");
  for (TIWControl* C : std::initializer_list<TIWControl*>{EdtlotMat, EdtNumBob, EdtQte, btnValid, BtnAbdn}) C->SetEnabled(false);
  Montre({lbLotMat, EdtlotMat, lbNumBob, EdtNumBob, lbCart, EdtCart, EdtDesArt, EdtQte, lbQte, btnValid, BtnAbdn,
          EdtValid},
         false);
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWMontageBobine::edtMatrSubmit() {
  if (!EtapeBadge()) return;
  Active({lbOF, EdtNumOF}, EdtNumOF);
}

void TIWMontageBobine::EdtNumOFSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  std::string NumOF, Operation;
  DecoupeOFSansPoint(EdtNumOF->Text(), NumOF, Operation);
  if (T.CtrlOF(NumOF, Operation)) T.CtrlArticle(T.CodeArticle);
  if (!T.Message.empty()) return Refus(EdtNumOF);
  EdtCart->SetText(T.CodeArticle);
  EdtDesArt->SetText(T.DesiArticle);
  // The lot brings the article mounted.
  T.CodeArticle.clear();
  Montre({lbCart, EdtCart, EdtDesArt}, true);
  Active({lbLotMat, EdtlotMat}, EdtlotMat);
}

void TIWMontageBobine::EdtlotMatSubmit() {
  TTransac& T = Transac();
  T.CodeArticle.clear();
  if (!T.CtrlLot(EdtlotMat->Text())) return Refus(EdtlotMat);
  EdtlotMat->SetText(T.NumLot);
  EdtCart->SetText(T.CodeArticle);
  EdtDesArt->SetText(T.DesiArticle);
  EdtQte->SetText(ReelEnTexte(T.LongBobineMere));
  EdtNumBob->SetText(T.NumBobineMere);
  EdtLori->SetText("ATTRECEPTION");
  if (!T.StockLot(T.NumLot)) return Refus(EdtlotMat);
  Active({lbNumBob, EdtNumBob}, EdtNumBob);
}

void TIWMontageBobine::EdtNumBobSubmit() {
  Transac().Message.clear();
  // The reel number is shown to the operator only.
  Active({lbEmpl, EdtLori}, EdtLori);
}

void TIWMontageBobine::EdtLoriSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  if (!T.CtrlLocalisation(EdtLori->Text(), "O")) return Refus(EdtLori);
  EdtLori->SetText(T.CodeEmplOrigine);
  if (!T.StockLotDepot(T.NumLot)) return Refus(EdtLori);
  Active({lbQte, EdtQte}, EdtQte);
}

void TIWMontageBobine::EdtQteSubmit() {
  TTransac& T = Transac();
  if (!T.Message.empty()) return Suite(EdtQte, {}, nullptr);
  if (!QteDansStock(EdtQte, T.QtePro)) return;
  Active({btnValid, BtnAbdn}, btnValid);
}

}  // namespace qrt
