// Child process of the acceptance tests (tests/acceptance): the desktop
// client driven through the planner's day one step a run, as a new planner
// does it on the demo plant, through the screens the ribbon opens
// (driver/ClientDriver.h). A step says what it saw; the test reads the
// database after it.
//   mv_story <step> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <functional>
#include <string>
#include <vector>

#include "ClientDriver.h"
#include "StoryGestures.h"
#include "MVProd/manufacturing/UFRMof.h"
#include "MVProd/planning/UFRMplanpst.h"
#include "TavVcl/controls/KwComboBox.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Charts.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

// The first day's start: the article screen, from the ribbon, on the
// demo's articles.
void Start() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  Say("articles", std::to_string(Find<TKwTable>(f, "TBLarticle")->GetReccount()));
  ClickRibbon("btnACTquit");
}

// Step 1: the finished article's manufacturing rule, from "Règles de
// fabrication": one OF per need line, launched one at a time, made in
// five days in MAG-A; F10.
void ManufacturingRule() {
  TForm* f = OpenFromRibbon("btnACTregfab", "FRMregfab");
  NewRecord(f, "TBLregfab");
  Type(f, "RFA_CODE", "FAB-BRI", true);
  Type(f, "RFA_DESI", "Bride à la commande", true);
  Type(f, "RFA_LOC_ID", "MAG-A", true);
  Choose(f, "CBXmsuiv", "Lié à la commande");
  Choose(f, "CBXmlct", "Individuel");
  Type(f, "RFA_DELFAB", "5", true);
  Snapshot("1-regle-fabrication");
  Key(VK_F10);
  Say("règle", Stored("SELECT CONCAT(RFA_MSUIV, '/', RFA_MLCT, '/', RFA_DELFAB) FROM TBLregfab WHERE RFA_CODE = "
                      "'FAB-BRI'"));
  ClickRibbon("btnACTquit");
}

// Step 1: a bought raw material and a made finished article, stock-managed.
void Articles() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  NewArticle(f, "MP-ACIER", "Rond acier 40 mm", "Articles", "Acheté", "ACH", "");
  NewArticle(f, "PF-BRIDE", "Bride usinée", "Nomenclatures", "Fabriqué", "STD", "FAB-BRI");
  ClickRibbon("btnACTquit");
}


// Step 2: the finished article's nomenclature: the raw material, 2 a
// piece, and the machined plate's nomenclature as a sub-assembly.
void Nomenclature() {
  NewNomenclature("PF-BRIDE", "Nomenclature de la bride", {{"MP-ACIER", "2"}}, "PLQ-USI");
  ClickRibbon("btnACTquit");
}


// Step 3: the finished article's routing, two operations on two work
// centres with set-up and run times; then the nomenclature's "Gamme"
// lookup links it.
void Routing() {
  NewRouting("PF-BRIDE", "Gamme de la bride",
             {{"10", "CN01", "Usinage", "30", "6"}, {"20", "CTRL", "Contrôle", "10", "2"}});
  ClickRibbon("btnACTquit");
}

// Step 4: the sales order of the commercial product, brought in by the
// sales needs' "Actualiser".
void SalesOrder() {
  TForm* f = OpenFromRibbon("btnACTtetcmdvte", "FRMtetcmdvte");
  Click(f, "BTNsyncmv");
  Say("commandes", std::to_string(Find<TKwTable>(f, "TBLtetcomde")->GetReccount()));
  Snapshot("4-actualisation");
  ClickRibbon("btnACTquit");
}

// Step 4: the cost prices of the articles from ASM-001 to PLT-200 by the
// batch's launch screen ("Prix de revient" of the technical bases): the
// range typed in its two article lookups, "Calculer", its progress line.
void CostPrices() {
  WhenShown("FRMprixrevn", [](TForm* F) {
    Type(F, "PAR_ART_ID1", "ASM-001", true);
    Type(F, "PAR_ART_ID2", "PLT-200", true);
    Click(F, "BTNcalc");
    Say("avancement", Trim(Find<TKwEdit>(F, "EDI2")->Text()));
    F->Close();
  });
  ClickRibbon("ligACTprixrevn");
  Require(PumpUntil([] { return FindScreen("FRMprixrevn") == nullptr; }), "le calcul des prix de revient reste ouvert");
  ClickRibbon("btnACTquit");
}

void Recalculation() {
  RunRequirements();
  ClickRibbon("btnACTquit");
}

// Step 5: the net requirements calculated, then their purchase and
// manufacturing proposals listed, each selected by a double click on its
// row, and generated.
void Requirements() {
  RunRequirements();
  TForm* f = OpenProposals();
  auto* proposals = Find<TKwTable>(f, "TBLligcomde");
  auto* grid = Find<TKwDbBrowse>(f, "DBR1");
  const int count = proposals->GetReccount();
  Say("propositions", std::to_string(count));
  for (int row = 1; row <= count; ++row) {
    SimulateDblClick(grid, grid->Width() / 2, grid->RowHeight * row + grid->RowHeight / 2);
    Pump();
  }
  Snapshot("5-propositions");
  Click(f, "BTNvalid");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 6: the demo's OF in preparation launched for its whole quantity.
void Launch() {
  CloseButton(LaunchOF("OF1003", "20"));
  ClickRibbon("btnACTquit");
}

// Step 6: the flange's OF that the generation made, launched for its 10;
// its operations ("Encours") and its component lines ("Besoins matière")
// as its screen shows them.
void LaunchFlange() {
  const std::string code = Stored("SELECT CDL_CODE FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE "
                                  "CDL_SCM_ID = 29 AND ART_CODE = 'PF-BRIDE'");
  Say("OF", code);
  // The raw material is not in yet: the consumption list is closed without
  // its validation, the components stay due ("Manquants" consumes them).
  TForm* f = LaunchOF(code, "10", [](TForm* List) {
    Say("à consommer", ShownRows(List, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
    Snapshot("6-liste-lancement");
    List->Close();
  });
  // "Lancement" of the header is the launch method of the article's
  // manufacturing rule; the launched quantity is the launch grid's.
  Say("méthode de lancement", Find<TKwDbEdit>(f, "DEDrfa_mlct")->Text());
  ShowPageOf(Find<TControl>(f, "DBRoflance"));
  Say("lancé", ShownRows(static_cast<TFRMof*>(f)->TBLlance, {"CDL_QTCOM"}));
  ShowPageOf(Find<TControl>(f, "DBR3"));
  Say("opérations", ShownRows(f, "TBLligof", {"OFL_OPER", "OFL_PST_CODE", "OFL_QTCOM"}));
  Snapshot("6-operations");
  ShowPageOf(Find<TControl>(f, "DBR2"));
  Say("composants", ShownRows(static_cast<TFRMof*>(f)->TBLcompo, {"CDL_ART_CODE", "CDL_QTCOM"}));
  Snapshot("6-composants");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 6: the load of the launched OFs computed ("Simulation": its end
// date typed, "Calcul"), then the load of each post of the flange's
// routing over six weeks ("Charge par poste": the post typed, "Appliquer").
void Load() {
  WhenShown("FRMplancalc", [](TForm* F) {
    Type(F, "PAR_DATPLC", FormatDateTime("dd/mm/yy", Date() + 60), true);
    Click(F, "BTN1");
    F->Close();
  });
  ClickRibbon("btnACTplancalc");
  Require(PumpUntil([] { return FindScreen("FRMplancalc") == nullptr; }), "la simulation reste ouverte");
  TForm* f = OpenFromRibbon("btnACTplanpst", "FRMplanpst");
  TypeInto(f, "EDIparts", "SSSSSS");
  for (const char* post : {"CN01", "CTRL"}) {
    Type(f, "PAR_PST_ID1", post, true);
    Click(f, "BTN1");
    TChartSeries* load = static_cast<TFRMplanpst*>(f)->LoadSeries();
    double hours = 0;
    for (int i = 0; i < load->Count(); ++i) hours += load->Value(i);
    Say(std::string("charge ") + post, FormatFloat("0.00", hours));
    Snapshot(std::string("6-charge-") + post);
  }
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// Step 1b: the raw material's supplier record: F0001, its reference the
// article's code (as the demo's), rank 1, five days, 3.20.
void SupplierRecord() {
  NewSupplierProduct("F0001", "MP-ACIER", "MP-ACIER", "5", "3.2");
  ClickRibbon("btnACTquit");
}

void StockReceipt() {
  ReceiveInStore("PLT-200", "40", "7.8", "L26-0413");
  ClickRibbon("btnACTquit");
}
void Progress() {
  BookProduction("1001", "OF1002", "10", "30", "01:30");
  ClickRibbon("btnACTquit");
}

// Step 7c': the steel plate's stock by lot on its article screen (the
// stock lines of its page "Evolution Stock"): depot, lot and quantity of
// each line the grid shows.
void StockByLot() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  Require(Find<TKwTable>(f, "TBLarticle")->Seek("ART_CODE=%s", {"PLT-200"}), "PLT-200 absent");
  Pump();
  auto* grid = Find<TKwDbBrowse>(f, "DBRstock");
  ShowPageOf(grid);
  const int depot = grid->ColIndex("STK_LOC_CODE"), lot = grid->ColIndex("STK_LOT_NUM"),
            quantity = grid->ColIndex("STK_QTCOM");
  Require(depot >= 0 && lot >= 0 && quantity >= 0, "DBRstock sans colonnes dépôt, lot et quantité");
  const int rows = Find<TKwTable>(f, "TBLstock")->GetReccount();
  Say("lignes", std::to_string(rows));
  for (int row = 1; row <= rows; ++row)
    Say("stock", Trim(grid->ColValue(depot, row)) + " " + Trim(grid->ColValue(lot, row)) + " " +
                     Trim(grid->ColValue(quantity, row)));
  Snapshot("7c-stock-par-lot");
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

void OFReceipt() {
  ReceiveOF("OF1002", "30", "7d-reception");
  ClickRibbon("btnACTquit");
}
void Consumption() {
  ConsumeOF("OF1002", "7c-consommation");
  ClickRibbon("btnACTquit");
}
void Close() {
  CloseOF("OF1002", "7e-solde");
  ClickRibbon("btnACTquit");
}
void CostPrice() {
  OFCostPrice("OF1002", "8-prix-de-revient");
  ClickRibbon("btnACTquit");
}

// Steps 7 and 8 on the flange's OF: its raw material received by a manual
// movement, its components consumed ("Manquants"), both operations booked
// (the 10 made, the time of each), the 10 flanges received, the OF closed
// and its cost price computed from what it really consumed and booked.
void FlangeReceipt() {
  ReceiveInStore("MP-ACIER", "25", "3.2", "");
  ClickRibbon("btnACTquit");
}
void FlangeConsumption() {
  ConsumeOF("OF0000002", "7c-consommation-bride");
  ClickRibbon("btnACTquit");
}
void FlangeProgress() {
  BookProduction("1001", "OF0000002", "10", "10", "01:30");
  BookProduction("1003", "OF0000002", "20", "10", "00:30");
  ClickRibbon("btnACTquit");
}
void FlangeOFReceipt() {
  ReceiveOF("OF0000002", "10", "7d-reception-bride", true);
  ClickRibbon("btnACTquit");
}
void FlangeClose() {
  CloseOF("OF0000002", "7e-solde-bride");
  ClickRibbon("btnACTquit");
}
void FlangeCostPrice() {
  OFCostPrice("OF0000002", "8-prix-de-revient-bride");
  ClickRibbon("btnACTquit");
}

// Step 9: after a restart of the host, what the earlier steps made, as the
// screens show it: the articles, the finished article's nomenclature and
// routing with their lines, the sales order brought in, the purchase order
// generated, the launched OFs, the manual movement.
void AfterRestart() {
  const std::string bride = Stored("SELECT ART_ID FROM TBLarticle WHERE ART_CODE = 'PF-BRIDE'");
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  for (const char* code : {"MP-ACIER", "PF-BRIDE"}) {
    Require(Find<TKwTable>(f, "TBLarticle")->Seek("ART_CODE=%s", {code}), std::string(code) + " absent");
    Pump();
    Say(code, Shown(f, "TBLarticle", "ART_DESI1"));
  }
  CloseButton(f);
  f = OpenOn("btnACTregfab", "FRMregfab", "TBLregfab", "RFA_CODE='FAB-BRI'");
  Say("règle", Shown(f, "TBLregfab", "RFA_CODE") + " " + Find<TKwComboBox>(f, "CBXmlct")->Text());
  CloseButton(f);
  f = OpenOn("btnACTtetnomenc", "FRMtetnomenc", "TBLtetnomenc", "NOT_ART_ID=" + bride);
  Say("nomenclature", Shown(f, "TBLtetnomenc", "NOT_DESI"));
  // Its lines: the tree of its page, looked at.
  auto* tree = Find<TWinControl>(f, "PANtv");
  Click(tree);
  for (int i = 0; i < tree->ControlCount(); ++i)
    if (auto* view = dynamic_cast<TTreeView*>(tree->Controls(i)))
      for (TTreeNode* n = view->Items()->GetFirstNode(); n; n = n->GetNextSibling()) Say("ligne", Words(n->Text()));
  CloseButton(f);
  f = OpenOn("btnACTtetgamme", "FRMtetgamme", "TBLtetgamme", "GAT_ART_ID=" + bride);
  Say("gamme", Shown(f, "TBLtetgamme", "GAT_DESI"));
  // Its operations: the browse of their page, looked at.
  auto* operations = Find<TKwDbBrowse>(f, "DBR2");
  Click(operations);
  for (int row = 1; row <= Find<TKwTable>(f, "TBLliggamme")->GetReccount(); ++row)
    Say("opération", Words(operations->ColValue(operations->ColIndex("GAL_NUMOP"), row) + " " +
                           operations->ColValue(operations->ColIndex("GAL_DESI"), row)));
  CloseButton(f);
  f = OpenOn("btnACTtetcmdvte", "FRMtetcmdvte", "TBLtetcomde", "CDT_CODE='CC26-0001'");
  Say("commande", Shown(f, "TBLtetcomde", "CDT_CODE") + " " + Shown(f, "TBLtetcomde", "CDT_TIE_CODECDE"));
  CloseButton(f);
  f = OpenOn("btnACTtetcmdach", "FRMtetcmdach", "TBLtetcomde", "CDT_CODE='ACH0000001'");
  Say("achat", Shown(f, "TBLtetcomde", "CDT_CODE") + " " + Shown(f, "TBLtetcomde", "CDT_TIE_CODECDE"));
  CloseButton(f);
  for (const char* code : {"OF1003", "OF0000002"}) {
    f = OpenOF(code);
    Say(code, Shown(f, "TBLligcomde", "CDL_ETATOF"));
    CloseButton(f);
  }
  f = OpenOn("btnACTligmove", "FRMligmove", "TBLligmove", "MVL_QTCOM=40");
  Say("mouvement", Shown(f, "TBLligmove", "MVL_QTCOM"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}


// Step 3b: the flange's nomenclature given its routing.
void NomenclatureRouting() {
  LinkNomenclatureRouting("PF-BRIDE");
  ClickRibbon("btnACTquit");
}

// A supplier whose code is typed over the counter's ("Fournisseurs"
// of the purchases): the code, Enter, its name, F10.
void Supplier() {
  TForm* f = OpenFromRibbon("btnACTfournisseu", "FRMtiers_fo");
  TKwTable* suppliers = NewRecord(f, "TBLtiers");
  Type(f, "TIE_CODE", "FTAPE");
  Key(VK_RETURN);
  Type(f, "TIE_DESI", "Fournisseur tapé", true);
  Key(VK_F10);
  Say("fournisseur", suppliers->Inserting() ? "en saisie" : Shown(f, "TBLtiers", "TIE_CODE"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}

// The link-on story on the axle, whose articles came from the
// commercial product. Each article completed on its screen: its kind,
// activity, management rule and, for the made one, its manufacturing rule;
// F10.
void CompleteArticle(TForm* F, const std::string& Code, const std::string& Kind, const std::string& Activity,
                     const std::string& Rule, const std::string& MadeRule) {
  Require(Find<TKwTable>(F, "TBLarticle")->Seek("ART_CODE=%s", {Code}), Code + " absent");
  Pump();
  Choose(F, "CBXtype", Kind);
  Choose(F, "CBXacti", Activity);
  Type(F, "ART_RGE_ID", Rule, true);
  if (!MadeRule.empty()) Type(F, "ART_RFA_ID", MadeRule, true);
  Key(VK_F10);
  Say(Code, Stored("SELECT CONCAT(ART_TYPE, '/', ART_STOCK, '/', ART_TRACAB, '/', ART_CODEACTI) FROM TBLarticle "
                   "WHERE ART_CODE='" + Code + "'"));
}
void StockRule() {
  NewStockRule();
  ClickRibbon("btnACTquit");
}

void AxleArticles() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  CompleteArticle(f, "MP-ALU20", "Articles", "Acheté", "ACH-STK", "");
  CompleteArticle(f, "PF-AXE", "Nomenclatures", "Fabriqué", "STD", "FAB");
  Snapshot("lien-article-axe");
  ClickRibbon("btnACTquit");
}
void AxleNomenclature() {
  NewNomenclature("PF-AXE", "Nomenclature de l'axe", {{"MP-ALU20", "2"}});
  ClickRibbon("btnACTquit");
}
void AxleRouting() {
  NewRouting("PF-AXE", "Gamme de l'axe", {{"10", "CN01", "Tournage", "30", "6"}});
  ClickRibbon("btnACTquit");
}
void AxleNomenclatureRouting() {
  LinkNomenclatureRouting("PF-AXE");
  ClickRibbon("btnACTquit");
}

// The axle's OF made by the generation.
std::string AxleOF() {
  return Stored("SELECT CDL_CODE FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND "
                "ART_CODE = 'PF-AXE'");
}

// Launched for its 10: the bars are in, so its consumption list, which
// the launch opens, is validated there.
void AxleLaunch() {
  const std::string code = AxleOF();
  Say("OF", code);
  TForm* f = LaunchOF(code, "10", [](TForm* List) {
    Say("à consommer", ShownRows(List, "TBLliglistpre", {"LIL_ART_CODE", "LIL_QTCOM"}));
    AssignAndValidate(List, "lien-lancement-consommation");
  });
  Say("consommé", Stored("SELECT GROUP_CONCAT(CONCAT(ART_CODE, ' ', CDL_QTLIV) ORDER BY ART_CODE SEPARATOR ', ') "
                         "FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_CODE='" + code +
                         "' AND CDL_SCM_ID=30"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
}
void AxleProgress() {
  BookProduction("1001", AxleOF(), "10", "10", "01:30");
  ClickRibbon("btnACTquit");
}
void AxleReceipt() {
  ReceiveOF(AxleOF(), "10", "lien-reception-axe", true);
  ClickRibbon("btnACTquit");
}
void AxleClose() {
  CloseOF(AxleOF(), "lien-solde-axe");
  ClickRibbon("btnACTquit");
}
void AxleCostPrice() {
  OFCostPrice(AxleOF(), "lien-prix-de-revient-axe");
  ClickRibbon("btnACTquit");
}

}  // namespace

int main(int argc, char** argv) {
  return RunClient(argc, argv,
                   {{"start", Start}, {"reglefab", ManufacturingRule}, {"articles", Articles}, {"produit", SupplierRecord}, {"nomenclature", Nomenclature}, {"routing", Routing}, {"gammenomenc", NomenclatureRouting},
                    {"sales", SalesOrder}, {"prixrevient", CostPrices}, {"besoins", Requirements},
                    {"lancement", Launch}, {"lancementbride", LaunchFlange}, {"charge", Load}, {"entree", StockReceipt}, {"avancement", Progress},
                    {"reception", OFReceipt}, {"consommation", Consumption}, {"stocklot", StockByLot}, {"solde", Close}, {"prix", CostPrice},
                    {"entreebride", FlangeReceipt}, {"consobride", FlangeConsumption},
                    {"avancementbride", FlangeProgress}, {"receptionbride", FlangeOFReceipt},
                    {"soldebride", FlangeClose}, {"prixbride", FlangeCostPrice},
                    {"fournisseur", Supplier}, {"redemarrage", AfterRestart},
                    {"calcul", Recalculation}, {"reglestock", StockRule}, {"completeaxe", AxleArticles}, {"nomenclatureaxe", AxleNomenclature},
                    {"routingaxe", AxleRouting}, {"gammenomencaxe", AxleNomenclatureRouting},
                    {"lancementaxe", AxleLaunch}, {"avancementaxe", AxleProgress}, {"receptionaxe", AxleReceipt},
                    {"soldeaxe", AxleClose}, {"prixaxe", AxleCostPrice}});
}
