// Child process of the acceptance story of sub-contracting, quality at
// receipt and lot traceability (tests/acceptance/test_lot_trace_story.cpp):
// the desktop client driven one step a run, as a production manager does
// it on a new demo, through the screens the ribbon opens
// (driver/ClientDriver.h, driver/StoryGestures.h). A step says what it
// saw; the test reads the database after it.
//   mv_lot_story <step> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <functional>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "StoryGestures.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "MVProd/manufacturing/UFRMlot.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

// The sub-contracted operations with their first supplier and price, as
// "Opérations de sous-traitance" lists them (its opening brings in the
// commercial product's).
std::string SubcontractedOperations() {
  TForm* f = OpenFromRibbon("btnACTart_opst", "FRMart_opst");
  auto* operations = Find<TKwTable>(f, "TBLarticle");
  auto* suppliers = Find<TKwTable>(f, "TBLtiersart");
  // Its page "Fournisseurs" shown: the suppliers follow the operation.
  ShowPageOf(Find<TControl>(f, "DBR2"));
  std::string rows;
  for (int row = 1; row <= operations->GetReccount(); ++row) {
    operations->Go(row);
    Pump();
    std::string supplier = "/", price = "0";
    if (suppliers->GetReccount() > 0) {
      suppliers->Go(1);
      supplier = Trim(suppliers->Field("TIA_TIE_CODE")->GetAsString()) + "/";
      price = Trim(suppliers->Field("TIA_PRIX")->GetAsString());
    }
    rows += (rows.empty() ? "" : " | ") + Trim(operations->Field("ART_CODE")->GetAsString()) + "/" + supplier + price;
  }
  CloseButton(f);
  return rows;
}

// Step 0: the new demo's sub-contracted operations.
void Start() {
  Say("opérations de sous-traitance", SubcontractedOperations());
  ClickRibbon("btnACTquit");
}

// Step 1: the nitriding the commercial product's users entered, with its
// sub-contractor and price, among the sub-contracted operations.
void Operations() {
  Say("opérations de sous-traitance", SubcontractedOperations());
  ClickRibbon("btnACTquit");
}

// Step 2: the raw material's control routing ("Gamme de contrôle",
// "Fiche..." of the ribbon's "Qualité"): active, three pieces a lot, one
// measure of its diameter, 30 +/- 0.1 mm.
void ControlRouting() {
  TForm* f = OpenFromRibbon("btnACTctgamtet", "FRMctgamtet");
  TKwTable* routings = NewRecord(f, "TBLctgamtet");
  Type(f, "CGT_CODE", "GC-INOX30", true);
  Type(f, "CGT_DESI1", "Contrôle des ronds inox 30", true);
  Type(f, "CGT_REVIS", "A", true);
  // Active, simple sampling.
  Choose(f, "CBXcgt_statut", "Active");
  Choose(f, "CBXcgt_echant", "Simple");
  Type(f, "CGT_QTLOT", "3", true);
  Key(VK_F10);
  Say("gamme", routings->Inserting() ? "en saisie" : Shown(f, "TBLctgamtet", "CGT_CODE"));
  TKwTable* lines = NewRecord(f, "TBLctgamlig", "DBN2");
  Type(f, "CGL_CTO_ID", "Diamètre", true);
  Type(f, "CGL_DESI1", "Diamètre du rond", true);
  Type(f, "CGL_COTENOM", "30", true);
  Type(f, "CGL_COTEMIN", "29.9", true);
  Type(f, "CGL_COTEMAX", "30.1", true);
  Key(VK_F10);
  Say("opération", lines->Inserting() ? "en saisie" : ShownRows(lines, {"CGL_NUMOP", "CGL_DESI1", "CGL_COTENOM"}));
  Snapshot("2-gamme-de-controle");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 3: the two articles the commercial product's users entered, brought
// in by the article screen's "Actualiser", then completed here: the raw
// material bought under the purchase rule, its quality rule made from the
// rule lookup of its page "Qualité" (the rules' list, "+": the routing, the
// stock state given to what comes in); the finished article made, under
// the standard rule and the manufacturing rule.
void Articles() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  auto* articles = Find<TKwTable>(f, "TBLarticle");
  Click(f, "BTNsync");
  Require(articles->Seek("ART_CODE=%s", {"MP-INOX"}), "MP-INOX absent après l'actualisation");
  Pump();
  Say("MP-INOX", Shown(f, "TBLarticle", "ART_DESI1") + " suivi " + Shown(f, "TBLarticle", "ART_TRACAB"));
  Type(f, "ART_RGE_ID", "ACH", true);
  WhenShown("FRMregqualite", [](TForm* Rules) {
    TKwTable* rule = NewRecord(Rules, "TBLregqualite");
    Type(Rules, "RQU_CODE", "RQ-INOX30", true);
    Type(Rules, "RQU_DESI", "Ronds inox contrôlés à réception", true);
    Type(Rules, "RQU_CGT_ID", "GC-INOX30", true);
    Choose(Rules, "CBXetatstk", "Contrôle");
    Key(VK_F10);
    Require(!rule->Inserting(), "la règle reste en saisie");
    Snapshot("3-regle-qualite");
    PickInList(Rules, "DBR1", "RQU_CODE", "RQ-INOX30");
  });
  Type(f, "ART_RQU_ID", "");
  Key(VK_F4);
  Say("règle qualité", Shown(f, "TBLarticle", "ART_RQU_CODE") + " " + Shown(f, "TBLregqualite", "RQU_CGT_CODE"));
  Snapshot("3-article-qualite");
  Key(VK_F10);
  Require(articles->Seek("ART_CODE=%s", {"PF-AXE"}), "PF-AXE absent après l'actualisation");
  Pump();
  Say("PF-AXE", Shown(f, "TBLarticle", "ART_DESI1") + " suivi " + Shown(f, "TBLarticle", "ART_TRACAB"));
  Choose(f, "CBXtype", "Nomenclatures");
  Choose(f, "CBXacti", "Fabriqué");
  Type(f, "ART_RGE_ID", "STD", true);
  Type(f, "ART_RFA_ID", "FAB", true);
  Key(VK_F10);
  Say("enregistré", articles->State == dsBrowse ? "oui" : "non");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

}  // namespace

// A delivery of the raw material received into the main store by a
// manual movement ("Mouvements manuels", receipt code MVT_REC), on a new
// lot made from the lot lookup (F4: the article's lots, "+", its number,
// F10, the new lot picked): the quantity, the price, the stock state the
// article's quality rule gives the lot.
void Delivery(const std::string& Article, const std::string& Quantity, const std::string& Price,
              const std::string& Lot) {
  TForm* f = OpenFromRibbon("btnACTligmove", "FRMligmove");
  TKwTable* lines = NewReceiptLine(f, Article, Quantity, Price);
  WhenShown("FRMlot", [Lot](TForm* Lots) {
    TKwTable* lot = NewRecord(Lots, "TBLlot");
    Type(Lots, "LOT_NUM", Lot, true);
    Key(VK_F10);
    Require(!lot->Inserting(), "le lot " + Lot + " reste en saisie");
    PickInList(Lots, "DBR1", "LOT_NUM", Lot);
  });
  Type(f, "MVL_LOT_ID", "");
  Key(VK_F4);
  Key(VK_F10);
  Say("réception", lines->Inserting() ? "en saisie"
                                       : Shown(f, "TBLligmove", "MVL_QTCOM") + " " + Shown(f, "TBLligmove", "MVL_LOT_NUM"));
  CloseButton(f);
}

// Step 4: the raw material received in two partial deliveries, 15 on lot
// L-INOX-A then 20 on lot L-INOX-B, at 4.50.
void Deliveries() {
  Delivery("MP-INOX", "15", "4.5", "L-INOX-A");
  Delivery("MP-INOX", "20", "4.5", "L-INOX-B");
  ClickRibbon("btnACTquit");
}

// The measures typed into the grid of the record's current line, piece
// after piece: a click on the piece's "Mesure" cell, the figure, Enter.
void TypeMeasures(TForm* F, const std::vector<std::string>& Measures) {
  auto* grid = Find<TAdvStringGrid>(F, "SGmesures");
  for (size_t i = 0; i < Measures.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    const TRect r = grid->CellRect(3, row);
    SimulateClick(grid, (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2);
    Pump();
    SimulateText(Measures[i]);
    Key(VK_RETURN);
  }
}

// A control record of a lot of the raw material ("Relevé de contrôle",
// "Fiche..." of the ribbon's "Qualité"): "+", the article (its rule
// brings the routing), the lot, the quantity received and the quantity
// it covers (the routing's sample follows), F10 (the routing's lines and
// a measure per piece); the measures typed; the result the screen gives.
void ControlRecord(const std::string& Lot, const std::string& Quantity, const std::vector<std::string>& Measures,
                   const std::string& Shot) {
  TForm* f = OpenFromRibbon("btnACTctreltet", "FRMctreltet");
  TKwTable* records = NewRecord(f, "TBLctreltet");
  Type(f, "CRT_ART_ID", "MP-INOX", true);
  Type(f, "CRT_LOT_ID", Lot, true);
  Type(f, "CRT_QTLOT", Quantity, true);
  Type(f, "CRT_QTREL", Quantity, true);
  Say("relevé", Shown(f, "TBLctreltet", "CRT_NUMRC") + " " + Shown(f, "TBLctreltet", "CRT_CGT_CODE") + " " +
                    Shown(f, "TBLctreltet", "CRT_LOT_NUM") + " " + Shown(f, "TBLctreltet", "CRT_QTCTR") + " pièces");
  Key(VK_F10);
  Require(!records->Inserting(), "le relevé reste en saisie");
  TypeMeasures(f, Measures);
  auto* grid = Find<TAdvStringGrid>(f, "SGmesures");
  std::string deviations;
  for (int row = 1; row < grid->RowCount(); ++row)
    deviations += (deviations.empty() ? "" : " ") + grid->Cells(4, row);
  Say("écarts %", deviations);
  Say("résultat", Find<TKwDbEnum>(f, "CBXcrt_resultat")->Text());
  Snapshot(Shot);
  CloseButton(f);
}

// Step 5: the control of each lot, three pieces each: the first lot
// within 30 +/- 0.1, the second with a piece at 30.25.
void ControlRecords() {
  ControlRecord("L-INOX-A", "15", {"30.02", "29.98", "30.05"}, "5-releve-conforme");
  ControlRecord("L-INOX-B", "20", {"30.25", "30.04", "29.95"}, "5-releve-non-conforme");
  ClickRibbon("btnACTquit");
}

// On the stock screen of an article ("Liste des articles", its row menu
// "Stocks"): the line of a lot moved whole into a stock state by the row
// menu "Blocage / déblocage qualité" (the quantity, the state, F10), the
// lines after it.
void MoveLotState(TForm* Stocks, const std::string& Lot, const std::string& State) {
  auto* lines = Find<TKwTable>(Stocks, "TBLstock");
  Require(lines->Seek("STK_LOT_ID=(SELECT LOT_ID FROM TBLlot WHERE LOT_NUM=%s)", {Lot}), "lot " + Lot + " absent");
  Pump();
  const std::string quantity = Trim(Shown(Stocks, "TBLstock", "STK_QTCOM"));
  WhenShown("FRMdeblocstk", [quantity, State](TForm* Move) {
    Type(Move, "STK_QTCOM", quantity, true);
    Choose(Move, "CBXstk_etat", State);
    Key(VK_F10);
    Require(Find<TKwTable>(Move, "TBLstock")->State == dsBrowse, "le blocage reste en saisie");
    Move->Close();
  });
  ChooseInRowMenu(Stocks, "DBR1", "STK_LOT_NUM", Lot, "Blocage / déblocage qualité");
}

// The stock lines of an article as its stock screen shows them: lot,
// state and quantity of each.
std::string StockLines(TForm* Stocks) {
  return ShownRows(Stocks, "TBLstock", {"STK_LOT_NUM", "STK_ETAT", "STK_QTCOM"});
}

// The stock screen of an article from the article list's row menu, with
// Gestures played on it.
void OnStocks(const std::string& Article, std::function<void(TForm*)> Gestures) {
  TForm* f = OpenFromRibbon("btnACTartlist", "FRMartlist");
  WhenShown("FRMstocks", [Gestures](TForm* Stocks) {
    Gestures(Stocks);
    Stocks->Close();
  });
  ChooseInRowMenu(f, "DBR1", "ART_CODE", Article, "Stocks");
  CloseButton(f);
}

// Step 6: the decisions: the conforming lot released (in control to
// available), the other blocked.
void Decisions() {
  OnStocks("MP-INOX", [](TForm* Stocks) {
    Say("stock", StockLines(Stocks));
    MoveLotState(Stocks, "L-INOX-A", "Disponible");
    MoveLotState(Stocks, "L-INOX-B", "Bloqué");
    Say("stock", StockLines(Stocks));
    Snapshot("6-blocage-deblocage");
  });
  ClickRibbon("btnACTquit");
}

// Step 7: the axle's nomenclature: the round bar, one a piece, from the
// article picker ("+ Art.").
void Nomenclature() {
  TForm* f = OpenFromRibbon("btnACTtetnomenc", "FRMtetnomenc");
  TKwTable* heads = NewRecord(f, "TBLtetnomenc");
  Type(f, "NOT_ART_ID", "PF-AXE", true);
  Type(f, "NOT_INDICE", "1");
  Key(VK_RETURN);
  Type(f, "NOT_DESI", "Nomenclature de l'axe", true);
  Key(VK_F10);
  Require(!heads->Inserting(), "la nomenclature reste en saisie");
  WhenShown("FRMartnot", [](TForm* List) { PickInList(List, "DBR1", "ART_CODE", "MP-INOX"); });
  Click(f, "BTNaddart");
  Type(f, "NOL_QTCOM", "1", true);
  Key(VK_F10);
  Say("composants", ShownRows(f, "TBLlignomenc", {"NOL_ART_CODE", "NOL_QTCOM"}));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// An operation of the routing: its number, type, work centre and label;
// for an external one the sub-contracted operation ("S/T") typed, which
// brings its price.
TKwTable* RoutingOperation(TForm* F, const std::string& Number, const std::string& Kind, const std::string& Post,
                           const std::string& Label, const std::string& Subcontracted = "") {
  TKwTable* operations = NewRecord(F, "TBLliggamme", "DBN2");
  Type(F, "GAL_NUMOP", Number, true);
  Choose(F, "CBXgal_type", Kind);
  Type(F, "GAL_PST_ID", Post, true);
  Type(F, "GAL_DESI", Label, true);
  if (!Subcontracted.empty()) Type(F, "GAL_ART_IDST", Subcontracted, true);
  Key(VK_F10);
  Require(!operations->Inserting(), "l'opération " + Number + " reste en saisie");
  return operations;
}

// Step 8: the axle's routing: turning on CN01 (a set-up of 30 minutes and
// 3 minutes a piece), the nitriding sub-contracted on the work centre of
// external operations, a final control on CTRL (1 minute a piece); then
// its nomenclature given the routing from its header's lookup.
void Routing() {
  TForm* f = OpenFromRibbon("btnACTtetgamme", "FRMtetgamme");
  TKwTable* heads = NewRecord(f, "TBLtetgamme");
  Type(f, "GAT_ART_ID", "PF-AXE", true);
  Type(f, "GAT_INDICE", "1");
  Key(VK_RETURN);
  Type(f, "GAT_DESI", "Gamme de l'axe", true);
  Key(VK_F10);
  Require(!heads->Inserting(), "la gamme reste en saisie");
  RoutingOperation(f, "10", "Interne", "CN01", "Tournage");
  TimeLine(f, "Réglage", "30");
  TimeLine(f, "Production", "3");
  TKwTable* external = RoutingOperation(f, "20", "Externe", "SST", "Nitruration", "ST-NITRU");
  Say("sous-traitance", Trim(external->Field("GAL_ART_CODEST")->GetAsString()) + " " +
                            Trim(external->Field("GAL_PRIX")->GetAsString()));
  Snapshot("8-operation-sous-traitee");
  RoutingOperation(f, "30", "Interne", "CTRL", "Contrôle final");
  TimeLine(f, "Production", "1");
  Say("opérations", ShownRows(f, "TBLliggamme", {"GAL_NUMOP", "GAL_TYPE", "GAL_PST_CODE", "GAL_ART_CODEST"}));
  CloseButton(f);
  const std::string axle = Stored("SELECT ART_ID FROM TBLarticle WHERE ART_CODE = 'PF-AXE'");
  f = OpenOn("btnACTtetnomenc", "FRMtetnomenc", "TBLtetnomenc", "NOT_ART_ID=" + axle);
  WhenShown("FRMtetgamme", [](TForm* List) { PickInList(List, "DBR1", "GAT_ART_CODE", "PF-AXE"); });
  Type(f, "NOT_GAT_ID", "");
  Key(VK_F4);
  Key(VK_F10);
  Say("gamme de la nomenclature", Stored("SELECT GAT_DESI FROM TBLtetnomenc JOIN TBLtetgamme ON GAT_ID = NOT_GAT_ID "
                                         "WHERE NOT_ART_ID = " + axle));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The axle's OF, its code.
std::string AxleOF() {
  return Stored("SELECT CDL_CODE FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND "
                "ART_CODE = 'PF-AXE'");
}

// Step 9: an OF of 25 axles made on the OF screen ("+": the article, the
// quantity, the date due, F10), then launched for its 25 ("Lancement"):
// its lot, its operations and the components due; the consumption list
// that the launch opens is left for later (the material is not all
// released).
void MakeAndLaunchOF() {
  TForm* f = OpenFromRibbon("btnACTof", "FRMof");
  TKwTable* of = NewRecord(f, "TBLligcomde");
  Type(f, "CDL_ART_ID", "PF-AXE", true);
  Type(f, "CDL_QTCOM", "25", true);
  Type(f, "CDL_DATNEG", FormatDateTime("dd/mm/yy", Date() + 14), true);
  Key(VK_F10);
  Require(!of->Inserting(), "l'OF reste en saisie");
  const std::string code = Trim(Shown(f, "TBLligcomde", "CDL_CODE"));
  Say("OF", code.substr(0, 2) + " " + Shown(f, "TBLligcomde", "CDL_QTCOM") + " état " + Shown(f, "TBLligcomde", "CDL_ETATOF"));
  WhenShown("FRMlanceof", [](TForm* Launch) {
    Say("à lancer", Find<TKwEdit>(Launch, "EDIqt")->Text());
    Say("lot", Find<TKwEdit>(Launch, "EDIlot")->Text());
    ThenWhenShown("FRMbrouillard", [](TForm* List) {
      Say("à consommer", ShownRows(List, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
      List->Close();
    });
    Click(Launch, "BTN1");
  });
  Click(f, "BTNlct");
  Say("état", Shown(f, "TBLligcomde", "CDL_ETATOF"));
  ShowPageOf(Find<TControl>(f, "DBR3"));
  Say("opérations", ShownRows(f, "TBLligof", {"OFL_OPER", "OFL_TYPE", "OFL_PST_CODE", "OFL_QTCOM"}));
  Snapshot("9-of-operations");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The axle's OF's components consumed ("Manquants": the draft entry of
// what is still due, the stock each line is offered, "Affectation" on each
// line, "Validation"); what the OF's component line holds consumed after.
void Consume(const std::string& Shot) {
  const std::string code = AxleOF();
  TForm* f = OpenOF(code);
  WhenShown("FRMbrouillard", [Shot](TForm* F) {
    auto* lines = Find<TKwTable>(F, "TBLliglistpre");
    for (int row = 1; row <= lines->GetReccount(); ++row) {
      lines->Go(row);
      Pump();
      Say("offert", Trim(lines->Field("LIL_ART_CODE")->GetAsString()) + " " +
                        ShownRows(F, "TBLstock", {"STK_LOT_NUM", "STK_QTCOM"}));
      Click(F, "BTNaffa");
    }
    Snapshot(Shot);
    Click(F, "BTNvalid");
  });
  Click(f, "BTNmanquant");
  Say("consommé", Stored("SELECT CDL_QTLIV FROM TBLligcomde WHERE CDL_CODE='" + code + "' AND CDL_SCM_ID=30"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 10: the components consumed while the second lot is blocked: only
// the released lot is offered.
void FirstConsumption() { Consume("10-consommation-lot-libere"); }

// Step 11: the blocked lot released after its review (a derogation), on
// the stock screen; then the rest consumed from it.
void ReleaseAndConsume() {
  OnStocks("MP-INOX", [](TForm* Stocks) {
    MoveLotState(Stocks, "L-INOX-B", "Disponible");
    Say("stock", StockLines(Stocks));
  });
  Consume("11-consommation-second-lot");
}

// Step 13: the nitriding sent to its sub-contractor ("Envoi en
// sous-traitance"): a new shipment ("+": its number, the supplier, F10:
// the supplier's depot), a line for the OF's external operation (its
// lookup lists the open external operations of what the supplier
// supplies: the quantity left to send, the treatment), F10; "Transfert"
// sends the pieces to the sub-contractor's depot.
void Shipment() {
  TForm* f = OpenFromRibbon("btnACTtetcmdost", "FRMtetcmdost");
  TKwTable* headers = NewRecord(f, "TBLtetcomde", "DNV1");
  Say("envoi", Shown(f, "TBLtetcomde", "CDT_CODE"));
  Type(f, "CDT_TIE_IDCDE", "F0005", true);
  Type(f, "CDT_REFCDE", "Nitruration axes", true);
  Key(VK_F10);
  Require(!headers->Inserting(), "l'envoi reste en saisie");
  Say("dépôt", Stored("SELECT LOC_CODE FROM TBLtetcomde JOIN TBLlocalisat ON LOC_ID = CDT_LOC_ID WHERE CDT_CODE = '" +
                      Trim(Shown(f, "TBLtetcomde", "CDT_CODE")) + "'"));
  TKwTable* lines = NewRecord(f, "TBLligcomde", "DNV2");
  const std::string of = AxleOF();
  WhenShown("FRMchoixligof", [of](TForm* List) { PickInList(List, "DBR1", "OFL_CODE", of); });
  Type(f, "CDL_OFL_ID", "");
  Key(VK_F4);
  Say("ligne", Shown(f, "TBLligcomde", "CDL_ART_CODE") + " " + Shown(f, "TBLligcomde", "CDL_QTCOM") + " à " +
                  Shown(f, "TBLligcomde", "CDL_PXNET"));
  Key(VK_F10);
  Require(!lines->Inserting(), "la ligne d'envoi reste en saisie");
  Snapshot("13-envoi-sous-traitance");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 14: the nitrided axles back from the sub-contractor ("Réception"
// on the shipment: its draft entry, the quantity received and the pieces
// it rejected, "Validation"): the OF's external operation records them.
void SubcontractReturn() {
  TForm* f = OpenOn("btnACTtetcmdost", "FRMtetcmdost", "TBLtetcomde", "CDT_CODE='CSE0000002'");
  WhenShown("FRMbrouillard", [](TForm* F) {
    Say("à recevoir", ShownRows(F, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
    Type(F, "LIL_QTLIV", "24", true);
    Type(F, "LIL_QTREB", "1", true);
    Key(VK_F10);
    Snapshot("14-retour-sous-traitance");
    Click(F, "BTNvalid");
  });
  Click(f, "BTNrec");
  Say("reçu", ShownRows(f, "TBLligcomde", {"CDL_QTLIV", "CDL_QTREB"}));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The booking of that operation of the axle's OF corrected on "Pointages
// d'atelier" (its row, its start and end typed, F10): the time the
// operator forgot to badge.
void CorrectBooking(TForm* F, const std::string& Operation, const std::string& Start, const std::string& End) {
  auto* bookings = Find<TKwTable>(F, "TBLresat");
  Require(bookings->Seek(TSqlText::Trusted("ZAT_OFL_ID=(SELECT OFL_ID FROM TBLligof JOIN TBLligcomde ON CDL_ID = "
                                           "OFL_CDL_IDOF WHERE CDL_CODE = 'OF0000001' AND CDL_SCM_ID = 29 AND "
                                           "OFL_OPER = " + Operation + ")")),
          "pas de pointage de l'opération " + Operation);
  Pump();
  const std::string day = FormatDateTime("dd/mm/yyyy", Date());
  Type(F, "ZAT_DATHDEB", day + " " + Start, true);
  Type(F, "ZAT_DATHFIN", day + " " + End, true);
  Key(VK_F10);
  Require(bookings->State == dsBrowse, "le pointage reste en saisie");
}

// The shop floor's bookings of an operation on "Pointages d'atelier",
// as a supervisor transfers them at the end of the work: what the list
// shows, the booking's time corrected, all selected ("Tout sélectionner")
// and transferred ("Transfert") into the OF's progress.
void TransferBookings(const std::string& Operation, const std::string& Start, const std::string& End,
                      const std::string& Shot) {
  TForm* f = OpenFromRibbon("btnACTresat", "FRMresat");
  // Booked to the second on the terminal, a booking's start and end may be
  // one (its state says "Heure de fin < heure de début").
  Say("pointages", ShownRows(f, "TBLresat", {"ZAT_OFL_OPER", "ZAT_QPRO", "ZAT_QREB"}));
  CorrectBooking(f, Operation, Start, End);
  Say("temps corrigé", ShownRows(f, "TBLresat", {"ZAT_OFL_OPER", "ZAT_ETAT", "ZAT_TPPASS"}));
  Snapshot(Shot);
  Click(f, "BTNselmlt");
  Click(f, "BTNtrf");
  Say("pointages restants", ShownRows(f, "TBLresat", {"ZAT_OFL_OPER", "ZAT_ETAT", "ZAT_MERR"}));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 12b: the turning's booking, an hour and three quarters.
void TurningBookings() { TransferBookings("10", "08:00:00", "09:45:00", "12-pointages-tournage"); }
// Step 16: the control's booking, half an hour.
void ControlBookings() { TransferBookings("30", "14:00:00", "14:30:00", "16-pointages-controle"); }

// A receipt of the axles from the OF screen ("Réception": its draft
// entry; a stock line "+" in the main store of the quantity, on the lot
// the line proposes or on a new lot made from the lot lookup; F10,
// "Validation").
void ReceiveAxles(const std::string& Quantity, const std::string& NewLot, const std::string& Shot) {
  TForm* f = OpenOF(AxleOF());
  WhenShown("FRMbrouillard", [Quantity, NewLot, Shot](TForm* F) {
    Click(F, "BTNplus");
    Type(F, "STT_LOC_ID", "MAG-A", true);
    if (!NewLot.empty()) {
      WhenShown("FRMlot", [NewLot](TForm* Lots) {
        TKwTable* lot = NewRecord(Lots, "TBLlot");
        Type(Lots, "LOT_NUM", NewLot, true);
        Key(VK_F10);
        Require(!lot->Inserting(), "le lot " + NewLot + " reste en saisie");
        PickInList(Lots, "DBR1", "LOT_NUM", NewLot);
      });
      Type(F, "STT_LOT_ID", "");
      Key(VK_F4);
    }
    Type(F, "STT_QTCOM", "");
    Key(VK_END);
    for (int i = 0; i < 12; ++i) Key(VK_BACK);
    SimulateText(Quantity);
    Key(VK_TAB);
    Say("ligne de stock", Shown(F, "TBLstotemp", "STT_QTCOM") + " " + Shown(F, "TBLstotemp", "STT_LOC_CODE") + " " +
                              Shown(F, "TBLstotemp", "STT_LOT_NUM"));
    Key(VK_F10);
    Snapshot(Shot);
    Click(F, "BTNvalid");
  });
  Click(f, "BTNrcpt");
  Say("état", Shown(f, "TBLligcomde", "CDL_ETATOF") + " reçu " + Shown(f, "TBLligcomde", "CDL_QTLIV"));
  CloseButton(f);
}

// Step 17: the axles received in two parts: 15 on the OF's lot, then the
// other 8 on a lot of their own.
void Receipts() {
  ReceiveAxles("15", "", "17-reception-lot-of");
  ReceiveAxles("8", "AXE-0002", "17-reception-second-lot");
  ClickRibbon("btnACTquit");
}

// Step 18: the OF closed from the OF list (its row's menu "Solde OF").
void CloseTheOF() {
  TForm* f = OpenFromRibbon("btnACToflist", "FRMoflist");
  ChooseInRowMenu(f, "DBR1", "CDL_CODE", AxleOF(), "Solde OF");
  Snapshot("18-solde");
  Say("état", Stored("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE='" + AxleOF() + "' AND CDL_SCM_ID=29"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The nodes of a genealogy tree, depth first, each indented by "> " per
// level.
void SayTree(const std::string& Name, TTreeView* Tree) {
  std::function<void(TTreeNode*, const std::string&)> walk = [&](TTreeNode* Node, const std::string& Indent) {
    for (TTreeNode* n = Node; n; n = n->GetNextSibling()) {
      Say(Name, Indent + Words(n->Text()));
      walk(n->GetFirstChild(), Indent + "> ");
    }
  };
  walk(Tree->Items()->GetFirstNode(), "");
}

// Step 19: traceability on the lots' screen ("Lots"): from a finished
// lot down to the raw-material lots it was made of (page
// "Nomenclature"), from a raw-material lot up to the finished lots made
// of it (page "Cas d'emploi") and the OF each came from ("OF origine").
void Traceability() {
  TForm* f = OpenFromRibbon("btnACTlot", "FRMlot");
  auto* lots = Find<TKwTable>(f, "TBLlot");
  auto* screen = static_cast<TFRMlot*>(f);
  Require(lots->Seek("LOT_NUM=%s", {"AXE-0002"}), "lot AXE-0002 absent");
  Pump();
  ShowPageOf(screen->TRVnomenclature);
  SayTree("nomenclature", screen->TRVnomenclature);
  Snapshot("19-lot-nomenclature");
  Require(lots->Seek("LOT_NUM=%s", {"L-INOX-B"}), "lot L-INOX-B absent");
  Pump();
  ShowPageOf(screen->TRVcasemploi);
  SayTree("cas d'emploi", screen->TRVcasemploi);
  Snapshot("19-lot-cas-emploi");
  for (const char* made : {"LOT1", "AXE-0002"}) {
    Require(lots->Seek("LOT_NUM=%s", {made}), std::string("lot ") + made + " absent");
    Pump();
    Say(std::string("OF origine de ") + made, Shown(f, "TBLlot", "LOT_CDL_CODE"));
  }
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 20: the OF's cost price from its screen ("Prix Revient": its real
// cost price shown, computed again there with "Calcul").
void CostPrice() {
  TForm* f = OpenOF(AxleOF());
  WhenShown("FRMprixrev", [](TForm* F) {
    Say("prix de revient", Find<TKwDbEdit>(F, "DEDprt_valeur")->Text());
    Click(F, "BTNprixrevient");
    Say("calcul", Find<TKwDbEdit>(F, "DEDprt_valeur")->Text());
    Snapshot("20-prix-de-revient");
    F->Close();
  });
  Click(f, "BTNprixrev");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 21: the stock by lot on the articles' stock screens: the axles on
// their two lots, what is left of the round bar on its second lot (the
// first, emptied, still listed).
void StockByLot() {
  for (const char* article : {"PF-AXE", "MP-INOX"})
    OnStocks(article, [article](TForm* Stocks) {
      Say(std::string("stock ") + article, StockLines(Stocks));
      if (std::string(article) == "PF-AXE") Snapshot("21-stock-par-lot");
    });
  ClickRibbon("btnACTquit");
}

int main(int argc, char** argv) {
  return RunClient(argc, argv,
                   {{"start", Start}, {"operations", Operations}, {"gammecontrole", ControlRouting}, {"articles", Articles},
                    {"receptions", Deliveries}, {"releves", ControlRecords},
                    {"decisions", Decisions}, {"nomenclature", Nomenclature}, {"gamme", Routing},
                    {"of", MakeAndLaunchOF}, {"consommation", FirstConsumption},
                    {"deblocage", ReleaseAndConsume}, {"envoi", Shipment},
                    {"retour", SubcontractReturn}, {"pointages-tournage", TurningBookings},
                    {"pointages-controle", ControlBookings}, {"receptions-of", Receipts},
                    {"solde", CloseTheOF}, {"tracabilite", Traceability},
                    {"prix", CostPrice}, {"stocks", StockByLot}});
}
