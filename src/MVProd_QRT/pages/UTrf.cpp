#include "UTrf.h"

#include "MVProd_QRT/engine/UTools.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/kit/IWLog.h"
#include "MVProd_QRT/server/UserSessionUnit.h"

namespace qrt {

TIWTrf::TIWTrf(TIWSession& Session) : TIWTransacPage(Session, "IWTrf") {
  z = AddLabel("z", "TRANSFERT");
  z->Place(20, 20, 200, 50, 20);
  AddTitre(230, 20, 400);
  AddRetour();
  AddBadge(90);
  EdtLot = AddChamp(lbLot, "lbLot", "Lot matière", "EdtLot", 140, [this] { EdtLotSubmit(); });
  EdtCart = AddChamp(IWLabel1, "IWLabel1", "Article", "EdtCart", 190, [this] { EdtCartSubmit(); });
  lbCart = IWLabel1;
  EdtDesArt = AddInfo("EdtDesArt");
  EdtDesArt->Place(380, 190, 390, 40, 14);
  EdtLori = AddChamp(lbLori, "lbLori", "Orig.", "EdtLori", 240, [this] { EdtLoriSubmit(); });
  EdtQte = AddChamp(lbQte, "lbQte", "Qté", "EdtQte", 290, [this] { EdtQteSubmit(); });
  EdtQte->NumericFilter = true;
  EdtLDest = AddChamp(lbLDest, "lbLDest", "Dest.", "EdtLDest", 340, [this] { EdtLDestSubmit(); });
  AddValidation(546, false);
  btnValid->SetHint("Validation Lot");
  AddTimeClose();
  TimeClose->SetInterval(1000);
  ResetPage();
}

void TIWTrf::CacheSuite() { Montre({EdtCart, EdtDesArt, lbLori, EdtLori, lbQte, EdtQte, lbLDest, EdtLDest}, false); }

void TIWTrf::ResetPage() {
  for (TIWEdit* E : {edtMatr, edtNom, EdtLot, EdtCart, EdtDesArt, EdtLori, EdtQte, EdtLDest}) E->SetText("");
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
  T.Message.clear();
  if (!T.CtrlLocalisation(EdtLori->Text(), "O")) return Refus(EdtLori);
  EdtLori->SetText(T.CodeEmplOrigine);
  if (!T.StockLotDepot(T.NumLot)) return Refus(EdtLori);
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
  T.QteStock = 0;
  auto Qte = IWLitNombre(EdtQte->Text(), kBornesQuantitePositive);
  std::string Refus;
  if (!Qte)
    Refus = "Qte saisie doit être >0";
  else if (*Qte > FStockOrigine)
    Refus = "Qte saisie : " + ReelEnTexte(*Qte) + " > au stock : " + ReelEnTexte(FStockOrigine);
  if (!Refus.empty()) {
    EdtQte->SetText("");
    RefuseValeur(EdtQte, Refus);
    return;
  }
  Lu(EdtQte);
  T.QteStock = *Qte;
  Active({lbLDest, EdtLDest}, EdtLDest);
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
