// Child process of the link-off planner's day (tests/acceptance/
// test_planner_day_link_off): the desktop client on a demo without the
// commercial product, driven through one sitting of the planner a run,
// as a new planner does it (driver/StoryGestures.h): the articles and what
// makes them, a customer order typed in the sales orders, the net
// requirements and their proposals generated, the purchase received
// against its order, the OF made, delivered to the customer. After each
// posting a sitting says the stock rows and movements the client's
// session reads; the test reads the database after each sitting.
//   mv_planner_story <sitting> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "ClientDriver.h"
#include "StoryGestures.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

const std::string kRaw = "MP-BARRE", kMade = "PF-ARBRE";

// The article's stock rows (depot/quantity/price) and movement lines
// (code/quantity/price), as the client's session reads them.
void SayStock(const std::string& Article) {
  Say("stock " + Article,
      Stored("SELECT COALESCE(GROUP_CONCAT(CONCAT(COALESCE(LOC_CODE, '-'), '/', STK_QTCOM + 0, '/', ROUND(STK_PRIX, "
             "2)) ORDER BY STK_ID SEPARATOR ' | '), '') FROM TBLstock JOIN TBLarticle ON ART_ID = STK_ART_ID LEFT "
             "JOIN TBLlocalisat ON LOC_ID = STK_LOC_ID WHERE ART_CODE = '" + Article + "'"));
  Say("mouvements " + Article,
      Stored("SELECT COALESCE(GROUP_CONCAT(CONCAT(SCM_CODE, '/', MVL_QTCOM + 0, '/', MVL_PXNET + 0) ORDER BY MVL_ID "
             "SEPARATOR ' | '), '') FROM TBLligmove JOIN TBLsyscodmov ON SCM_ID = MVL_SCM_ID JOIN TBLarticle ON "
             "ART_ID = MVL_ART_ID WHERE ART_CODE = '" + Article + "'"));
}

// Sitting 1: a management rule whose stock counts against the needs
// ("Sur stock mini"; the demo's ACH buys to order, its stock left out of
// the net requirements); the bar bought from F0001 on that rule and the
// shaft made of two of them, both managed in stock and tracked "Stock";
// the bar's supplier record; the shaft's nomenclature and routing
// (turning on CN01: 30 min of set-up, 6 min a piece), linked.
void Preparation() {
  NewStockRule();
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  NewArticle(f, kRaw, "Barre acier 30 mm", "Articles", "Acheté", "ACH-STK", "", "Stock");
  // Its fixed price, the company's valuation of the planned consumption.
  Type(f, "ART_PFIGE", "3.6", true);
  Key(VK_F10);
  NewArticle(f, kMade, "Arbre usiné", "Nomenclatures", "Fabriqué", "STD", "FAB", "Stock");
  CloseButton(f);
  NewSupplierProduct("F0001", kRaw, "BAR30-6M", "5", "3.6");
  NewNomenclature(kMade, "Nomenclature de l'arbre", {{kRaw, "2"}});
  NewRouting(kMade, "Gamme de l'arbre", {{"10", "CN01", "Tournage", "30", "6"}});
  LinkNomenclatureRouting(kMade);
  ClickRibbon("btnACTquit");
}

// Sitting 2: the customer's order typed in "Besoin commercial": a new
// order ("+") for C0001 and its reference, F10; on its lines, 10 shafts
// due in three weeks, F10.
void CustomerOrder() {
  TForm* f = OpenFromRibbon("btnACTtetcmdvte", "FRMtetcmdvte");
  TKwTable* orders = NewRecord(f, "TBLtetcomde", "DNV1");
  Type(f, "CDT_TIE_IDCDE", "C0001", true);
  Type(f, "CDT_REFCDE", "Commande arbres 2207", true);
  Key(VK_F10);
  Require(!orders->Inserting(), "la commande reste en saisie");
  Say("commande", Shown(f, "TBLtetcomde", "CDT_CODE") + " " + Shown(f, "TBLtetcomde", "CDT_TIE_CODECDE"));
  ShowPageOf(Find<TControl>(f, "DBR2"));
  TKwTable* lines = NewRecord(f, "TBLligcomde", "DNV2");
  Type(f, "CDL_ART_ID", kMade, true);
  Type(f, "CDL_QTCOM", "10", true);
  Type(f, "CDL_DATNEG", FormatDateTime("dd/mm/yy", Date() + 21), true);
  Key(VK_F10);
  Require(!lines->Inserting(), "la ligne reste en saisie");
  Say("ligne", ShownRows(lines, {"CDL_ART_CODE", "CDL_QTCOM", "CDL_ETAT"}));
  Snapshot("jour-commande");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The proposals of the validation screen for the story's two articles:
// code/article/quantity/supplier of each, as its list shows them.
std::string OwnProposals(TForm* F) {
  auto* grid = Find<TKwDbBrowse>(F, "DBR1");
  const int article = grid->ColIndex("CDL_ART_CODE"), code = grid->ColIndex("CDL_SCM_CODE"),
            quantity = grid->ColIndex("CDL_QTCOM"), supplier = grid->ColIndex("CDL_TIE_CODE");
  Require(article >= 0 && code >= 0 && quantity >= 0 && supplier >= 0, "DBR1 sans ses colonnes");
  std::string rows;
  for (int row = 1; row <= Find<TKwTable>(F, "TBLligcomde")->GetReccount(); ++row) {
    const std::string a = Trim(grid->ColValue(article, row));
    if (a != kRaw && a != kMade) continue;
    rows += (rows.empty() ? "" : " | ") + Trim(grid->ColValue(code, row)) + "/" + a + "/" +
            Trim(grid->ColValue(quantity, row)) + "/" + Trim(grid->ColValue(supplier, row));
  }
  return rows;
}

// The net requirements calculated again; the proposals that the
// validation screen then lists for the story's articles.
void Recalculation() {
  RunRequirements();
  TForm* f = OpenProposals();
  Say("propositions", OwnProposals(f));
  CloseButton(f);
}

// Sitting 3: the net requirements calculated; in "Validation des besoins"
// the purchase and manufacturing proposals listed, the two of the story's
// articles selected by a double click on their rows, generated.
void Requirements() {
  RunRequirements();
  TForm* f = OpenProposals();
  Say("propositions", OwnProposals(f));
  auto* grid = Find<TKwDbBrowse>(f, "DBR1");
  const int article = grid->ColIndex("CDL_ART_CODE");
  for (int row = 1; row <= Find<TKwTable>(f, "TBLligcomde")->GetReccount(); ++row) {
    const std::string a = Trim(grid->ColValue(article, row));
    if (a != kRaw && a != kMade) continue;
    SimulateDblClick(grid, grid->Width() / 2, grid->RowHeight * row + grid->RowHeight / 2);
    Pump();
  }
  Snapshot("jour-propositions");
  Click(f, "BTNvalid");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The order of that code on its screen, as its list's search finds it.
TForm* OpenOrder(const char* Button, const char* Screen, const std::string& Code) {
  return OpenOn(Button, Screen, "TBLtetcomde", "CDT_CODE='" + Code + "'");
}

// In the order-line picker ("Entêtes d'article"): the articles of the
// order it lists; the article's row, then its order line double-clicked,
// which opens the draft entry of the movement, where Entry plays.
void MoveLine(TForm* Picker, const std::string& Article, std::function<void(TForm*)> Entry) {
  Say("articles", ShownRows(Picker, "TBLligcomde", {"CDL_ART_CODE"}));
  PickInList(Picker, "DBR1", "CDL_ART_CODE", Article);
  WithinModal("FRMbrouillard", std::move(Entry), [&] { PickInList(Picker, "DBR2", "CDL_ART_CODE", Article); });
  Picker->Close();
}

// Sitting 4: the bars arrive. In "Commandes validées" the generated
// purchase order, "Réception": the order-line picker lists its articles;
// the bars' line, double-clicked, opens the draft entry of its receipt:
// 20 bars into the main store ("+"), F10, "Validation". The order line is
// delivered; the next net-requirements run proposes nothing more for them.
void PurchaseReceipt() {
  const std::string order = Stored("SELECT CDT_CODE FROM TBLtetcomde JOIN TBLligcomde ON CDL_CDT_ID = CDT_ID JOIN "
                                   "TBLarticle ON ART_ID = CDL_ART_ID WHERE CDT_TYPCDE = 4 AND ART_CODE = '" + kRaw + "'");
  TForm* f = OpenOrder("btnACTtetcmdach", "FRMtetcmdach", order);
  Say("achat", order + " " + Shown(f, "TBLtetcomde", "CDT_TIE_CODECDE"));
  WhenShown("FRMselligcde", [](TForm* Picker) {
    MoveLine(Picker, kRaw, [](TForm* F) {
      Say("à recevoir", ShownRows(F, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
      EnterIntoStore(F, "20");
      Key(VK_F10);
      Snapshot("jour-reception-achat");
      Click(F, "BTNvalid");
    });
  });
  Click(f, "BTNrec");
  Say("ligne d'achat", Stored("SELECT CONCAT(CDL_QTCOM + 0, '/', CDL_QTLIV + 0, '/', CDL_ETAT, '/', CDT_ETATCDE) FROM "
                              "TBLligcomde JOIN TBLtetcomde ON CDT_ID = CDL_CDT_ID WHERE CDT_CODE = '" + order + "'"));
  SayStock(kRaw);
  CloseButton(f);
  // The receipt among the purchase movements ("Mouvements", "Achats").
  f = OpenFromRibbon("btnACTmouvemach", "FRMmouvemach");
  Say("mouvements d'achat", ShownRows(f, "TBLtetmove", {"MVT_CDT_CODE", "MVT_TIE_CODECDE"}) + " : " +
                                ShownRows(f, "TBLligmove", {"MVL_ART_CODE", "MVL_QTCOM", "MVL_PXNET"}));
  CloseButton(f);
  Recalculation();
  ClickRibbon("btnACTquit");
}

// Sitting 5: the shaft's OF launched for its 10, the consumption list of
// the launch played (the bars' stock assigned, validated); 1 h 30 booked on
// its operation; the 10 shafts received into the main store; the OF closed
// and its cost price computed.
void Manufacturing() {
  const std::string of = OFOf(kMade);
  TForm* f = LaunchOF(of, "10", [](TForm* List) {
    Say("à consommer", ShownRows(List, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
    AssignAndValidate(List, "jour-consommation");
  });
  CloseButton(f);
  SayStock(kRaw);
  BookProduction("1001", of, "10", "10", "01:30");
  ReceiveOF(of, "10", "jour-reception-of", true);
  SayStock(kMade);
  CloseOF(of, "jour-solde");
  OFCostPrice(of, "jour-prix-de-revient");
  ClickRibbon("btnACTquit");
}

// Sitting 6: the 10 shafts delivered to the customer: in "Besoin
// commercial" the order, its lines, "Livraison": the order-line picker,
// the shafts' line double-clicked, the draft entry of the shipment: the
// stock assigned ("Affectation"), "Validation". The order line delivered
// and closed, the stock out.
void Delivery() {
  TForm* f = OpenOrder("btnACTtetcmdvte", "FRMtetcmdvte", "CV0000001");
  WhenShown("FRMselligcde", [](TForm* Picker) {
    MoveLine(Picker, kMade, [](TForm* F) {
      Say("à livrer", ShownRows(F, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
      AssignAndValidate(F, "jour-livraison");
    });
  });
  Click(f, "BTNliv");
  Say("ligne de vente", Shown(f, "TBLligcomde", "CDL_QTLIV") + "/" + Shown(f, "TBLligcomde", "CDL_ETAT") + "/" +
                            Shown(f, "TBLtetcomde", "CDT_ETATCDE"));
  SayStock(kMade);
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Sitting 7, after a restart of the host: the order delivered, the purchase
// received, the OF closed, as their screens show them; the morning's net
// requirements propose nothing for the story's articles.
void NextMorning() {
  for (const auto& [button, screen, code] :
       {std::tuple{"btnACTtetcmdvte", "FRMtetcmdvte", "CV0000001"}, std::tuple{"btnACTtetcmdach", "FRMtetcmdach",
                                                                                 "ACH0000001"}}) {
    TForm* f = OpenOrder(button, screen, code);
    Say(code, Shown(f, "TBLtetcomde", "CDT_TIE_CODECDE") + " " + Shown(f, "TBLtetcomde", "CDT_ETATCDE") + " " +
                  ShownRows(f, "TBLligcomde", {"CDL_ART_CODE", "CDL_QTCOM", "CDL_QTLIV", "CDL_ETAT"}));
    CloseButton(f);
  }
  TForm* f = OpenOF(OFOf(kMade));
  Say(OFOf(kMade), Shown(f, "TBLligcomde", "CDL_ETATOF"));
  CloseButton(f);
  Recalculation();
  ClickRibbon("btnACTquit");
}

}  // namespace

int main(int argc, char** argv) {
  return RunClient(argc, argv, {{"preparation", Preparation}, {"commande", CustomerOrder}, {"besoins", Requirements}, {"reception", PurchaseReceipt}, {"fabrication", Manufacturing}, {"livraison", Delivery}, {"lendemain", NextMorning}});
}
