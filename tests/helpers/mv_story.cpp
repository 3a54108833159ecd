// Child process of the acceptance tests (tests/acceptance): the desktop
// client driven through the planner's day one step a run, as a new planner
// does it on the demo plant, through the screens the ribbon opens
// (driver/ClientDriver.h). A step says what it saw; the test reads the
// database after it.
//   mv_story <step> <answers> /I:<ini> /User:<login> /PasswordFile:<file>
#include <string>

#include "ClientDriver.h"
#include "TavVcl/controls/KwNav.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/SysUtils.h"

namespace {

using namespace drive;

// The article screen's new record with the code, designation, type,
// activity and valuation unit typed or chosen, "Géré en stock" ticked
// and the management rule typed on the page that tick enables; the
// manufacturing rule for a made article; F10.
void NewArticle(TForm* F, const std::string& Code, const std::string& Label, const std::string& Kind,
                const std::string& Activity, const std::string& Rule, const std::string& MadeRule) {
  auto* articles = Find<TKwTable>(F, "TBLarticle");
  ClickNav(F, "DBN1", ibsAdd);
  Require(PumpUntil([&] { return articles->Inserting(); }), "pas de nouvel article");
  // The new record's key first, Enter: checked, it opens the other fields.
  Type(F, "ART_CODE", Code);
  Key(VK_RETURN);
  Type(F, "ART_DESI1", Label, true);
  // Active: the pickers and the net requirements take active articles only.
  Type(F, "ART_ACTIF", "O", true);
  Choose(F, "CBXtype", Kind);
  Choose(F, "CBXacti", Activity);
  Type(F, "ART_UNI_IDV", "U", true);
  auto* rules = Find<TControl>(F, "TABregles");
  Say(Code + " règles avant la coche", rules->Enabled() ? "actives" : "inactives");
  Click(F, "DCBart_stock");
  Say(Code + " règles après la coche", rules->Enabled() ? "actives" : "inactives");
  Type(F, "ART_RGE_ID", Rule, true);
  if (!MadeRule.empty()) Type(F, "ART_RFA_ID", MadeRule, true);
  Key(VK_F10);
  Say(Code, Stored("SELECT CONCAT(ART_TYPE, '/', ART_STOCK, '/', ART_CODEACTI) FROM TBLarticle WHERE ART_CODE='" +
                   Code + "'"));
}

// The first day's start: the article screen, from the ribbon, on the
// demo's articles.
void Start() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  Say("articles", std::to_string(Find<TKwTable>(f, "TBLarticle")->GetReccount()));
  ClickRibbon("btnACTquit");
}

// Step 1: a bought raw material and a made finished article, stock-managed.
void Articles() {
  TForm* f = OpenFromRibbon("btnACTartall", "FRMartall");
  NewArticle(f, "MP-ACIER", "Rond acier 40 mm", "Articles", "Acheté", "ACH", "");
  NewArticle(f, "PF-BRIDE", "Bride usinée", "Nomenclatures", "Fabriqué", "STD", "FAB");
  ClickRibbon("btnACTquit");
}

// Step 2: the finished article's nomenclature: the raw material, 2 a
// piece, from the article picker ("+ Art."), and the machined plate's
// nomenclature as a sub-assembly from the nomenclature picker ("+ Composé").
void Nomenclature() {
  TForm* f = OpenFromRibbon("btnACTtetnomenc", "FRMtetnomenc");
  auto* heads = Find<TKwTable>(f, "TBLtetnomenc");
  ClickNav(f, "DBN1", ibsAdd);
  Require(PumpUntil([&] { return heads->Inserting(); }), "pas de nouvelle nomenclature");
  // The key: the article and the index.
  Type(f, "NOT_ART_ID", "PF-BRIDE", true);
  Type(f, "NOT_INDICE", "1");
  Key(VK_RETURN);
  Type(f, "NOT_DESI", "Nomenclature de la bride", true);
  Key(VK_F10);
  Say("entête", Stored("SELECT CONCAT(NOT_TYPE, '/', NOT_QTLOT) FROM TBLtetnomenc JOIN TBLarticle ON ART_ID = "
                       "NOT_ART_ID WHERE ART_CODE = 'PF-BRIDE'"));
  WhenShown("FRMartnot", [](TForm* list) { PickInList(list, "DBR1", "ART_CODE", "MP-ACIER"); });
  Click(f, "BTNaddart");
  Type(f, "NOL_QTCOM", "2", true);
  Key(VK_F10);
  WhenShown("FRMnotpick", [](TForm* list) { PickInList(list, "DBR1", "NOT_ART_CODE", "PLQ-USI"); });
  Click(f, "BTNaddnomenc");
  Say("composants", Stored("SELECT GROUP_CONCAT(CONCAT(ART_CODE, ' ', NOL_QTCOM, IF(NOL_NOT_IDINDI > 0, ' composé', "
                           "'')) ORDER BY NOL_INDEX SEPARATOR ', ') FROM TBLlignomenc JOIN TBLarticle ON ART_ID = "
                           "NOL_ART_ID JOIN TBLtetnomenc ON NOT_ID = NOL_NOT_ID WHERE NOT_ART_ID = (SELECT ART_ID FROM "
                           "TBLarticle WHERE ART_CODE = 'PF-BRIDE')"));
  ClickRibbon("btnACTquit");
}

// A time line of the current operation: its kind chosen, its time in
// minutes typed, its cycle left as the screen gives it; F10.
void TimeLine(TForm* F, const std::string& Kind, const std::string& Minutes) {
  auto* times = Find<TKwTable>(F, "TBLtpsgamme");
  ClickNav(F, "DBN3", ibsAdd);
  Require(PumpUntil([&] { return times->Inserting(); }), "pas de nouvelle ligne de temps");
  Choose(F, "CBXgas_typop", Kind);
  Type(F, "GAS_TPPREV", Minutes, true);
  Choose(F, "CBXgas_unite", "Minutes");
  Key(VK_F10);
}

// An operation of the routing on a work centre, with a set-up and a run.
void Operation(TForm* F, const std::string& Number, const std::string& Post, const std::string& Label,
               const std::string& SetUp, const std::string& Run) {
  auto* operations = Find<TKwTable>(F, "TBLliggamme");
  ClickNav(F, "DBN2", ibsAdd);
  Require(PumpUntil([&] { return operations->Inserting(); }), "pas de nouvelle opération");
  Type(F, "GAL_NUMOP", Number, true);
  Choose(F, "CBXgal_type", "Interne");
  Type(F, "GAL_PST_ID", Post, true);
  Type(F, "GAL_DESI", Label, true);
  Key(VK_F10);
  TimeLine(F, "Réglage", SetUp);
  TimeLine(F, "Production", Run);
}

// Step 3: the finished article's routing, two operations on two work
// centres with set-up and run times; then the nomenclature's "Gamme"
// lookup links it.
void Routing() {
  TForm* f = OpenFromRibbon("btnACTtetgamme", "FRMtetgamme");
  auto* heads = Find<TKwTable>(f, "TBLtetgamme");
  ClickNav(f, "DBN1", ibsAdd);
  Require(PumpUntil([&] { return heads->Inserting(); }), "pas de nouvelle gamme");
  Type(f, "GAT_ART_ID", "PF-BRIDE", true);
  Type(f, "GAT_INDICE", "1");
  Key(VK_RETURN);
  Type(f, "GAT_DESI", "Gamme de la bride", true);
  Key(VK_F10);
  Operation(f, "10", "CN01", "Usinage", "30", "6");
  Operation(f, "20", "CTRL", "Contrôle", "10", "2");
  Say("temps", Stored("SELECT GROUP_CONCAT(CONCAT(GAL_NUMOP, ':', GAS_TYPOP, '/', GAS_TPPREV, '/', GAS_QTCYCLE) ORDER "
                      "BY GAL_NUMOP, GAS_RANG, GAS_ID SEPARATOR ' ') FROM TBLtpsgamme JOIN TBLliggamme ON GAL_ID = "
                      "GAS_GAL_ID JOIN TBLtetgamme ON GAT_ID = GAL_GAT_ID WHERE GAT_ART_ID = (SELECT ART_ID FROM "
                      "TBLarticle WHERE ART_CODE = 'PF-BRIDE')"));
  ClickRibbon("btnACTquit");
}

// Step 4: the sales order of the commercial product, brought in by the
// sales needs' "Actualiser".
void SalesOrder() {
  TForm* f = OpenFromRibbon("btnACTtetcmdvte", "FRMtetcmdvte");
  Click(f, "BTNsyncmv");
  Say("commandes", std::to_string(Find<TKwTable>(f, "TBLtetcomde")->GetReccount()));
  ClickRibbon("btnACTquit");
}

}  // namespace

int main(int argc, char** argv) { return RunClient(argc, argv, {{"start", Start}, {"articles", Articles}, {"nomenclature", Nomenclature}, {"routing", Routing}, {"sales", SalesOrder}}); }
