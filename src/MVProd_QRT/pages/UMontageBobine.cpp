#include "UMontageBobine.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWMontageBobine::TIWMontageBobine(TIWSession& Session) : TIWTransacPage(Session, "IWMontageBobine") {
  AddEnteteStock("Montage Bobine");
  AddNumOF(140);
  lbOF->SetText("OF  N°");
  EdtNumOF->SetEnabled(true);
  EdtDesOp->SetVisible(false);
  AddArticle(190);
  EdtlotMat = AddChamp(lbLotMat, "lbLotMat", "Lot Matière", "EdtlotMat", 240, [this] { EdtlotMatSubmit(); });
  EdtNumBob = AddChamp(lbNumBob, "lbNumBob", "N° Bobine", "EdtNumBob", 290, [this] { EdtNumBobSubmit(); });
  EdtLori = AddChamp(lbEmpl, "lbEmpl", "Empl", "EdtLori", 340, [this] { EdtLoriSubmit(); });
  EdtQte = AddChamp(lbQte, "lbQte", "Qté", "EdtQte", 390, [this] { EdtQteSubmit(); });
  EdtQte->NumericFilter = true;
  AddValidationLot();
  ResetPage();
}

void TIWMontageBobine::ResetPage() {
  Vide({EdtNumOF, EdtCart, EdtDesArt, EdtlotMat, EdtNumBob, EdtQte, EdtValid});
  for (TIWControl* C : std::initializer_list<TIWControl*>{EdtlotMat, EdtNumBob, EdtQte, btnValid, BtnAbdn}) C->SetEnabled(false);
  Montre({lbLotMat, EdtlotMat, lbNumBob, EdtNumBob, lbCart, EdtCart, EdtDesArt, EdtQte, lbQte, btnValid, BtnAbdn,
          EdtValid},
         false);
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWMontageBobine::EdtNumOFSubmit() {
  TTransac& T = Transac();
  if (EtapeOFSansPoint()) T.CtrlArticle(T.CodeArticle);
  if (!T.Message.empty()) return Refus(EdtNumOF);
  MontreArticle();
  // The lot brings the article mounted.
  T.CodeArticle.clear();
  Active({lbLotMat, EdtlotMat}, EdtlotMat);
}

void TIWMontageBobine::EdtlotMatSubmit() {
  TTransac& T = Transac();
  if (!EtapeLot(EdtlotMat)) return;
  EdtQte->SetText(ReelEnTexte(T.LongBobineMere));
  EdtNumBob->SetText(T.NumBobineMere);
  EdtLori->SetText("ATTRECEPTION");
  Active({lbNumBob, EdtNumBob}, EdtNumBob);
}

void TIWMontageBobine::EdtNumBobSubmit() {
  Transac().Message.clear();
  // The reel number is shown to the operator only.
  Active({lbEmpl, EdtLori}, EdtLori);
}

void TIWMontageBobine::EdtLoriSubmit() {
  if (EtapeEmplacementOrigine(EdtLori)) Active({lbQte, EdtQte}, EdtQte);
}

void TIWMontageBobine::EdtQteSubmit() {
  TTransac& T = Transac();
  if (!T.Message.empty()) return Suite(EdtQte, {}, nullptr);
  if (!QteDansStock(EdtQte, T.QtePro)) return;
  Active({btnValid, BtnAbdn}, btnValid);
}

}  // namespace qrt
