#include "UTrf.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/kit/IWLog.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWTrf::TIWTrf(TIWSession& Session) : TIWTransacPage(Session, "IWTrf") {
  AddEnteteStock("TRANSFERT");
  EdtLot = AddChamp(lbLot, "lbLot", "Lot matière", "EdtLot", 140, [this] { EdtLotSubmit(); });
  EdtCart = AddChamp(IWLabel1, "IWLabel1", "Article", "EdtCart", 190, [this] { EdtCartSubmit(); });
  lbCart = IWLabel1;
  EdtDesArt = AddDesignation("EdtDesArt", 190);
  EdtLori = AddChamp(lbLori, "lbLori", "Orig.", "EdtLori", 240, [this] { EdtLoriSubmit(); });
  EdtQte = AddChamp(lbQte, "lbQte", "Qté", "EdtQte", 290, [this] { EdtQteSubmit(); });
  EdtQte->NumericFilter = true;
  EdtLDest = AddChamp(lbLDest, "lbLDest", "Dest.", "EdtLDest", 340, [this] { EdtLDestSubmit(); });
  AddValidationLot();
  ResetPage();
}

void TIWTrf::CacheSuite() { Montre({EdtCart, EdtDesArt, lbLori, EdtLori, lbQte, EdtQte, lbLDest, EdtLDest}, false); }

void TIWTrf::ResetPage() {
  Vide({edtMatr, edtNom, EdtLot, EdtCart, EdtDesArt, EdtLori, EdtQte, EdtLDest});
  CacheSuite();
  Montre({lbLori, lbQte, lbLDest, btnValid, BtnAbdn}, false);
  // No lot before an accepted badge.
  EdtLot->SetEnabled(false);
  edtMatr->SetFocus();
}

void TIWTrf::edtMatrSubmit() {
  if (!EtapeBadge()) return;
  Active({lbLot, EdtLot}, EdtLot);
}

void TIWTrf::EdtLotSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  T.CodeArticle.clear();
  const std::string Lot = EdtLot->Text();
  if (Lot.empty()) {
    // An article kept without lot.
    Active({IWLabel1, EdtCart}, EdtCart);
    Montre({EdtDesArt}, true);
    return;
  }
  if (!T.CtrlLotTransfert(Lot)) return Refus(EdtLot);
  EdtLot->SetText(T.NumLot);
  EdtCart->SetText(T.CodeArticle);
  EdtDesArt->SetText(T.DesiArticle);
  IWTitre->SetText("LOT(S)");
  if (!T.StockLot(T.NumLot)) return Refus(EdtLot);
  Montre({IWLabel1, EdtCart, EdtDesArt}, true);
  EdtCart->SetEnabled(false);
  Active({lbLori, EdtLori}, EdtLori);
}

void TIWTrf::EdtCartSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  if (!T.CtrlArticle(EdtCart->Text())) return Refus(EdtCart);
  EdtDesArt->SetText(T.DesiArticle);
  IWTitre->SetText("LOT(S)");
  if (!T.StockArticle(T.CodeArticle)) return Refus(EdtCart);
  if (!T.NumLot.empty()) {
    // An article kept by lot moves by lot only.
    T.Message = "Veuillez saisir le lot";
    return Refus(EdtLot);
  }
  Active({lbLori, EdtLori}, EdtLori);
}

void TIWTrf::EdtLoriSubmit() {
  TTransac& T = Transac();
  if (!EtapeEmplacementOrigine(EdtLori)) return;
  // The whole stock is proposed, as read; a quantity keyed is compared
  // with this stock, whatever was keyed before.
  FStockOrigine = T.QteStock;
  EdtQte->SetText(ReelEnTexte(T.QteStock));
  Lu(EdtQte);
  Montre({lbQte, EdtQte}, true);
  EdtQte->SetEnabled(true);
  if (UserSession()->value("SAISIE QUANTITE TRANSFERT") == "OUI")
    EdtQte->SetFocus();
  else
    Active({lbLDest, EdtLDest}, EdtLDest);
}

void TIWTrf::EdtQteSubmit() {
  TTransac& T = Transac();
  if (!T.Message.empty()) return Suite(EdtQte, {}, nullptr);
  // Nothing refused is left to transfer.
  auto AuDela = [this](double Lue) {
    return "Qte saisie : " + ReelEnTexte(Lue) + " > au stock : " + ReelEnTexte(FStockOrigine);
  };
  if (QteDansStock(EdtQte, FStockOrigine, T.QteStock, AuDela)) Active({lbLDest, EdtLDest}, EdtLDest);
}

void TIWTrf::EdtLDestSubmit() {
  TTransac& T = Transac();
  T.Message.clear();
  if (!T.CtrlLocalisation(EdtLDest->Text(), "D")) return Refus(EdtLDest);
  EdtLDest->SetText(T.CodeEmplDest);
  Montre({btnValid, BtnAbdn}, true);
  btnValid->SetFocus();
}

void TIWTrf::btnValidClick() {
  TTransac& T = Transac();
  const std::string Trace = "Transfert par " + T.CodeOperateur + " (" + T.NomOperateur + ") : article " +
                            T.CodeArticle + ", lot " + T.NumLot + ", quantité " + ReelEnTexte(T.QteStock) + ", de " +
                            T.CodeEmplOrigine + " vers " + T.CodeEmplDest;
  TIWTransacPage::btnValidClick();
  IWLogInfo(Trace);
}

}  // namespace qrt
