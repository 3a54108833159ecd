#include "UReceptionBobine.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"

namespace qrt {

TIWReceptionBobine::TIWReceptionBobine(TIWSession& Session) : TIWTransacPage(Session, "IWReceptionBobine") {
  AddEnteteStock("Production Bobine");
  AddNumOF(140);
  EdtDesOp->SetVisible(false);
  AddArticle(190);
  EdtlotMat = AddChamp(lbLotMat, "lbLotMat", "Lot Matière", "EdtlotMat", 240, [this] { EdtlotMatSubmit(); });
  EdtLori = AddChamp(lbNumPal, "lbNumPal", "Empl-Num", "EdtLori", 290, [this] { EdtLoriSubmit(); });
  EdtNumPal = AddEdit("EdtNumPal");
  EdtNumPal->Place(380, 290, 140, 40, 14);
  EdtNumPal->OnSubmit = [this] { EdtNumPalSubmit(); };
  EdtQte = AddChamp(lbQte, "lbQte", "Qté", "EdtQte", 340, [this] { EdtQteSubmit(); });
  EdtQte->NumericFilter = true;
  AddQuantites(390);
  AddValidationLot();
  ResetPage();
}

void TIWReceptionBobine::ResetPage() {
  Vide({EdtNumOF, EdtCart, EdtDesArt, EdtlotMat, EdtNumPal, EdtQte, EdtQPro, EdtValid});
  for (TIWControl* C : std::initializer_list<TIWControl*>{EdtlotMat, EdtNumPal, EdtQte, btnValid, BtnAbdn}) C->SetEnabled(false);
  Montre({lbLotMat, EdtlotMat, lbNumPal, EdtNumPal, lbCart, EdtCart, EdtDesArt, EdtQte, lbQte, lbQPro, EdtQPro,
          lbQReb, EdtQReb, EdtLori, btnValid, BtnAbdn, EdtValid},
         false);
  EdtNumOF->SetEnabled(true);
  EdtNumOF->SetFocus();
}

void TIWReceptionBobine::EdtNumOFSubmit() {
  TTransac& T = Transac();
  // The OF check reads the mother reel's need line for this kind.
  if (EtapeOFSansPoint()) {
    EdtlotMat->SetText(T.NumLot);
    EdtNumPal->SetText(std::to_string(T.NumPalette));
    EdtQte->SetText(ReelEnTexte(T.QteOF));
    if (T.CtrlLocalisation("ATTRECEPTION", "O")) {
      EdtLori->SetText(T.CodeEmplOrigine);
      EdtCart->SetText(T.CodeArticle);
      if (T.CtrlArticle(T.CodeArticle)) {
        EdtDesArt->SetText(T.DesiArticle);
        Active({lbNumPal, EdtLori, lbLotMat, EdtlotMat, lbCart, EdtNumPal, lbQte, EdtQte}, EdtQte);
        Montre({EdtCart, EdtDesArt}, true);
      }
    }
  }
  if (!T.Message.empty()) Refus(EdtNumOF);
}

void TIWReceptionBobine::EdtQteSubmit() {
  TTransac& T = Transac();
  double Qte = 0;
  if (!T.Message.empty()) return Suite(EdtQte, {}, nullptr);
  if (!T.StockLotDepot(T.NumLot)) return Refus(EdtLori);
  // The quantity taken is only compared with the stock.
  if (QteDansStock(EdtQte, Qte)) Active({lbQPro, EdtQPro}, EdtQPro);
}

void TIWReceptionBobine::EdtQProSubmit() {
  TTransac& T = Transac();
  if (!T.Message.empty()) return Suite(EdtQPro, {}, nullptr);
  // The quantity produced: a number keyed, compared with nothing else.
  constexpr TIWBornes Produite{.Min = 0, .Max = kQuantiteMax};
  if (!LitValeur(EdtQPro, Produite, T.QtePro)) return;
  Active({btnValid, BtnAbdn}, btnValid);
}

void TIWReceptionBobine::EdtLoriSubmit() {
  if (!EtapeEmplacementOrigine(EdtLori)) return;
  EdtQte->SetText(ReelEnTexte(Transac().QteStock));
  Active({lbQPro, EdtQPro}, EdtQPro);
}

void TIWReceptionBobine::EdtlotMatSubmit() {
  if (EtapeLot(EdtlotMat)) Active({lbNumPal, EdtLori}, EdtLori);
}

void TIWReceptionBobine::EdtNumPalSubmit() {
  Transac().Message.clear();
  // The pallet number typed is not kept.
  Active({lbQte, EdtQte}, EdtQte);
}

}  // namespace qrt
