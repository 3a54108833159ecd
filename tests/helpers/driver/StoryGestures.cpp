// The story gestures of StoryGestures.h.
#include "StoryGestures.h"

#include "ClientDriver.h"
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

namespace drive {

// The article screen's new record with the code, designation, type,
// activity and valuation unit typed or chosen, "Géré en stock" ticked
// and the management rule typed on the page that tick enables; the
// manufacturing rule for a made article; its tracking clicked; F10.
void NewArticle(TForm* F, const std::string& Code, const std::string& Label, const std::string& Kind,
                const std::string& Activity, const std::string& Rule, const std::string& MadeRule,
                const std::string& Tracking) {
  TKwTable* articles = NewRecord(F, "TBLarticle");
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
  if (!Tracking.empty())
    Click(F, Tracking == "Lot" ? "CHKsuivilot" : Tracking == "Série" ? "CHKsuiviserie" : "CHKsuivistock");
  Key(VK_F10);
  Say(Code, Stored("SELECT CONCAT(ART_TYPE, '/', ART_STOCK, '/', ART_CODEACTI) FROM TBLarticle WHERE ART_CODE='" +
                   Code + "'"));
}

// A time line of the current operation: its kind chosen, its time in
// minutes typed, its cycle left as the screen gives it; F10.
void TimeLine(TForm* F, const std::string& Kind, const std::string& Minutes) {
  NewRecord(F, "TBLtpsgamme", "DBN3");
  Choose(F, "CBXgas_typop", Kind);
  Type(F, "GAS_TPPREV", Minutes, true);
  Choose(F, "CBXgas_unite", "Minutes");
  Key(VK_F10);
}

// An operation of the routing on a work centre, with a set-up and a run.
void Operation(TForm* F, const std::string& Number, const std::string& Post, const std::string& Label,
               const std::string& SetUp, const std::string& Run) {
  NewRecord(F, "TBLliggamme", "DBN2");
  Type(F, "GAL_NUMOP", Number, true);
  Choose(F, "CBXgal_type", "Interne");
  Type(F, "GAL_PST_ID", Post, true);
  Type(F, "GAL_DESI", Label, true);
  Key(VK_F10);
  TimeLine(F, "Réglage", SetUp);
  TimeLine(F, "Production", Run);
}

// The field of the current row of that table of F, as its screen shows it.
std::string Shown(TForm* F, const std::string& Table, const std::string& Field) {
  return Find<TKwTable>(F, Table)->Field(Field)->GetAsString();
}

// The check box of F bound to Field ticked, by a click when it is not.
void Tick(TForm* F, const std::string& Box, const std::string& Table, const std::string& Field) {
  if (Shown(F, Table, Field) != "X") Click(F, Box);
  Require(Shown(F, Table, Field) == "X", Box + " ne se coche pas");
}

// Types Text over what the edit of that name shows, as a user who
// selected it all.
void TypeInto(TForm* F, const std::string& Edit, const std::string& Text) {
  auto* e = Find<TKwEdit>(F, Edit);
  ShowPageOf(e);
  Require(e->CanFocus(), Edit + " inaccessible");
  e->SetFocus();
  Pump();
  e->SelectAll();
  SimulateText(Text);
  Pump();
}

// The OF screen from the ribbon, on that OF (its list searched for the
// code, as the screen's search does).
TForm* OpenOF(const std::string& Code) {
  TForm* f = OpenFromRibbon("btnACTof", "FRMof");
  Require(Find<TKwTable>(f, "TBLligcomde")->Seek("CDL_CODE=%s", {Code}), "OF " + Code + " absent");
  Pump();
  return f;
}

// The rows of a table of a screen as it shows them: the Fields of each
// joined by "/", the rows by " | ".
std::string ShownRows(TKwTable* Table, const std::vector<std::string>& Fields) {
  TKwTable* table = Table;
  std::string rows;
  for (int row = 1; row <= table->GetReccount(); ++row) {
    table->Go(row);
    Pump();
    std::string line;
    for (const std::string& field : Fields) line += (line.empty() ? "" : "/") + Trim(table->Field(field)->GetAsString());
    rows += (rows.empty() ? "" : " | ") + line;
  }
  return rows;
}
std::string ShownRows(TForm* F, const std::string& Table, const std::vector<std::string>& Fields) {
  return ShownRows(Find<TKwTable>(F, Table), Fields);
}

// The OF of that code launched from its screen ("Lancement") for Quantity;
// the screen left open on it. When the launch opens the consumption list of
// the components due at the launch, List plays on it.
TForm* LaunchOF(const std::string& Code, const std::string& Quantity,
                std::function<void(TForm*)> List) {
  TForm* f = OpenOF(Code);
  WhenShown("FRMlanceof", [Quantity, List](TForm* F) {
    Say("à lancer", Find<TKwEdit>(F, "EDIqt")->Text());
    TypeInto(F, "EDIqt", Quantity);
    if (List) ThenWhenShown("FRMbrouillard", List);
    Click(F, "BTN1");
  });
  Click(f, "BTNlct");
  Say("état", Shown(f, "TBLligcomde", "CDL_ETATOF"));
  return f;
}

// A new record of that table of F, by the "+" of the screen's navigator.
TKwTable* NewRecord(TForm* F, const std::string& Table, const std::string& Nav) {
  auto* table = Find<TKwTable>(F, Table);
  ClickNav(F, Nav, ibsAdd);
  Require(PumpUntil([&] { return table->Inserting(); }), "pas de nouvel enregistrement dans " + Table);
  return table;
}

TKwTable* NewReceiptLine(TForm* F, const std::string& Article, const std::string& Quantity,
                         const std::string& Price) {
  TKwTable* lines = NewRecord(F, "TBLligmove");
  Type(F, "MVL_SCM_ID", "MVT_REC", true);
  Type(F, "MVL_ART_ID", Article, true);
  Type(F, "MVL_QTCOM", Quantity, true);
  Type(F, "MVL_PXNET", Price, true);
  Type(F, "MVL_LOC_ID", "MAG-A", true);
  return lines;
}

// An article received into the main store by a manual movement
// ("Mouvements manuels" of the ribbon's "Stock" group), on a lot when one
// is given.
void ReceiveInStore(const std::string& Article, const std::string& Quantity, const std::string& Price,
                    const std::string& Lot) {
  TForm* f = OpenFromRibbon("btnACTligmove", "FRMligmove");
  TKwTable* lines = NewReceiptLine(f, Article, Quantity, Price);
  if (!Lot.empty()) Type(f, "MVL_LOT_ID", Lot, true);
  Key(VK_F10);
  Say("mouvement", lines->Inserting() ? "en saisie" : Shown(f, "TBLligmove", "MVL_QTCOM"));
  CloseButton(f);
}

// Production booked on an operation of a launched OF
// ("Avancement"): the production code, the operator, the OF, the
// operation typed by its number, the quantity made and the time.
void BookProduction(const std::string& Operator, const std::string& OF, const std::string& Operation,
                    const std::string& Quantity, const std::string& Time) {
  TForm* f = OpenFromRibbon("btnACTsaisieof", "FRMsaisieof");
  TKwTable* entries = NewRecord(f, "TBLsaisieof");
  Type(f, "OFA_SCM_ID", "ATE_FAB", true);
  Type(f, "OFA_COL_ID", Operator, true);
  Type(f, "OFA_CDL_IDOF", OF, true);
  Say("OF", Shown(f, "TBLligcomde", "CDL_DESI"));
  Type(f, "OFA_OFL_ID", Operation, true);
  Say("opération", Shown(f, "TBLligof", "OFL_DESI"));
  Type(f, "OFA_QTCOM", Quantity, true);
  Type(f, "OFA_TPEDIT", Time, true);
  Key(VK_F10);
  Say("saisie", entries->Inserting() ? "en saisie" : "enregistrée");
  CloseButton(f);
}

// The launched OF's production received ("Réception", its draft
// entry: the quantity delivered, the line saved, "Validation").
void ReceiveOFWith(const std::string& OF, std::function<void(TForm*)> Entry) {
  TForm* f = OpenOF(OF);
  WhenShown("FRMbrouillard", [Entry](TForm* F) {
    Entry(F);
    // "Validation" ends the entry.
    Click(F, "BTNvalid");
  });
  Click(f, "BTNrcpt");
  Say("état", Shown(f, "TBLligcomde", "CDL_ETATOF"));
  CloseButton(f);
}

void EnterIntoStore(TForm* F, const std::string& Quantity) {
  Click(F, "BTNplus");
  Type(F, "STT_LOC_ID", "MAG-A", true);
  // The quantity edit's text emptied first, as a user does.
  Type(F, "STT_QTCOM", "");
  Key(VK_END);
  for (int i = 0; i < 12; ++i) Key(VK_BACK);
  SimulateText(Quantity);
  Key(VK_TAB);
  Say("ligne de stock", Shown(F, "TBLstotemp", "STT_QTCOM") + " " + Shown(F, "TBLstotemp", "STT_LOC_CODE"));
}

void ReceiveOF(const std::string& OF, const std::string& Quantity, const std::string& Shot, bool ByLocation) {
  ReceiveOFWith(OF, [Quantity, Shot, ByLocation](TForm* F) {
    if (ByLocation) {
      EnterIntoStore(F, Quantity);
    } else {
      Type(F, "LIL_QTLIV", Quantity, true);
    }
    Key(VK_F10);
    Snapshot(Shot);
  });
}

// The components of the launched OF consumed ("Manquants": the
// consumption list of its first open launch, the stock of each line
// assigned in its draft entry, "Affectation", and validated).
void AssignAndValidate(TForm* F, const std::string& Shot) {
  // "Affectation" assigns the stock of the line shown: each in turn.
  auto* lines = Find<TKwTable>(F, "TBLliglistpre");
  for (int row = 1; row <= lines->GetReccount(); ++row) {
    lines->Go(row);
    Pump();
    Click(F, "BTNaffa");
  }
  Snapshot(Shot);
  Click(F, "BTNvalid");
}

void ConsumeOF(const std::string& OF, const std::string& Shot) {
  TForm* f = OpenOF(OF);
  WhenShown("FRMbrouillard", [Shot](TForm* F) { AssignAndValidate(F, Shot); });
  Click(f, "BTNmanquant");
  Say("consommé", Stored("SELECT GROUP_CONCAT(CONCAT(ART_CODE, ' ', CDL_QTLIV) ORDER BY ART_CODE SEPARATOR ', ') "
                         "FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_CODE='" + OF +
                         "' AND CDL_SCM_ID=30"));
  CloseButton(f);
}

// The OF closed from the OF list, its row's menu "Solde OF".
void CloseOF(const std::string& OF, const std::string& Shot) {
  TForm* f = OpenFromRibbon("btnACToflist", "FRMoflist");
  ChooseInRowMenu(f, "DBR1", "CDL_CODE", OF, "Solde OF");
  Snapshot(Shot);
  Say("état", Stored("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE='" + OF + "' AND CDL_SCM_ID=29"));
  CloseButton(f);
}

// The OF's cost price from its screen ("Prix Revient": its
// engaged and real cost prices computed, the real one shown), computed
// again there ("Calcul").
void OFCostPrice(const std::string& OF, const std::string& Shot) {
  TForm* f = OpenOF(OF);
  WhenShown("FRMprixrev", [Shot](TForm* F) {
    Say("prix de revient", Find<TKwDbEdit>(F, "DEDprt_valeur")->Text());
    Click(F, "BTNprixrevient");
    Say("calcul", Find<TKwDbEdit>(F, "DEDprt_valeur")->Text());
    Snapshot(Shot);
    F->Close();
  });
  Click(f, "BTNprixrev");
  CloseButton(f);
}

// The screen of that ribbon button on the record of Table where Condition
// holds (the screen's own search).
TForm* OpenOn(const char* Button, const char* Screen, const char* Table, const std::string& Condition) {
  TForm* f = OpenFromRibbon(Button, Screen);
  Require(Find<TKwTable>(f, Table)->Seek(TSqlText::Trusted(Condition)), std::string(Screen) + " : " + Condition +
                                                                            " absent");
  Pump();
  return f;
}

// A new nomenclature of Product on the nomenclature screen: the key (the
// article and index 1), its label, F10; its lines then: each bought
// component with its quantity a piece from the article picker ("+ Art."),
// and the nomenclature of SubAssembly, when given, from the nomenclature
// picker ("+ Composé", a window of its own). The screen closed.
void NewNomenclature(const std::string& Product, const std::string& Label,
                     const std::vector<std::pair<std::string, std::string>>& Components,
                     const std::string& SubAssembly) {
  TForm* f = OpenFromRibbon("btnACTtetnomenc", "FRMtetnomenc");
  NewRecord(f, "TBLtetnomenc");
  // The key: the article and the index.
  Type(f, "NOT_ART_ID", Product, true);
  Type(f, "NOT_INDICE", "1");
  Key(VK_RETURN);
  Type(f, "NOT_DESI", Label, true);
  Key(VK_F10);
  Say("entête", Stored("SELECT CONCAT(NOT_TYPE, '/', NOT_QTLOT) FROM TBLtetnomenc JOIN TBLarticle ON ART_ID = "
                       "NOT_ART_ID WHERE ART_CODE = '" + Product + "'"));
  for (const auto& [component, quantity] : Components) {
    WhenShown("FRMartnot", [component](TForm* list) { PickInList(list, "DBR1", "ART_CODE", component); });
    Click(f, "BTNaddart");
    Type(f, "NOL_QTCOM", quantity, true);
    Key(VK_F10);
  }
  if (!SubAssembly.empty()) {
    WhenShown("FRMnotpick", [SubAssembly](TForm* list) { PickInList(list, "DBR1", "NOT_ART_CODE", SubAssembly); });
    Click(f, "BTNaddnomenc");
  }
  Say("composants", Stored("SELECT GROUP_CONCAT(CONCAT(ART_CODE, ' ', NOL_QTCOM, IF(NOL_NOT_IDINDI > 0, ' composé', "
                           "'')) ORDER BY NOL_INDEX SEPARATOR ', ') FROM TBLlignomenc JOIN TBLarticle ON ART_ID = "
                           "NOL_ART_ID JOIN TBLtetnomenc ON NOT_ID = NOL_NOT_ID WHERE NOT_ART_ID = (SELECT ART_ID FROM "
                           "TBLarticle WHERE ART_CODE = '" + Product + "')"));
  CloseButton(f);
}

// A new routing of Product on the routing screen: the key, its label, F10,
// then each operation with its set-up and run times in minutes; what its
// time lines hold then. The screen closed.
void NewRouting(const std::string& Product, const std::string& Label, const std::vector<TRoutingOperation>& Operations) {
  TForm* f = OpenFromRibbon("btnACTtetgamme", "FRMtetgamme");
  NewRecord(f, "TBLtetgamme");
  Type(f, "GAT_ART_ID", Product, true);
  Type(f, "GAT_INDICE", "1");
  Key(VK_RETURN);
  Type(f, "GAT_DESI", Label, true);
  Key(VK_F10);
  for (const TRoutingOperation& o : Operations) Operation(f, o.Number, o.Post, o.Label, o.SetUp, o.Run);
  Say("temps", Stored("SELECT GROUP_CONCAT(CONCAT(GAL_NUMOP, ':', GAS_TYPOP, '/', GAS_TPPREV, '/', GAS_QTCYCLE) ORDER "
                      "BY GAL_NUMOP, GAS_RANG, GAS_ID SEPARATOR ' ') FROM TBLtpsgamme JOIN TBLliggamme ON GAL_ID = "
                      "GAS_GAL_ID JOIN TBLtetgamme ON GAT_ID = GAL_GAT_ID WHERE GAT_ART_ID = (SELECT ART_ID FROM "
                      "TBLarticle WHERE ART_CODE = '" + Product + "')"));
  CloseButton(f);
}

// The nomenclature of Product given its routing, from the "Gamme" lookup
// of its header (F4: the routings' list, the row of the article picked),
// F10. The screen closed.
void LinkNomenclatureRouting(const std::string& Product) {
  const std::string id = Stored("SELECT ART_ID FROM TBLarticle WHERE ART_CODE = '" + Product + "'");
  TForm* f = OpenOn("btnACTtetnomenc", "FRMtetnomenc", "TBLtetnomenc", "NOT_ART_ID=" + id);
  WhenShown("FRMtetgamme", [Product](TForm* list) { PickInList(list, "DBR1", "GAT_ART_CODE", Product); });
  Type(f, "NOT_GAT_ID", "");
  Key(VK_F4);
  Key(VK_F10);
  Say("gamme", Stored("SELECT GAT_DESI FROM TBLtetnomenc JOIN TBLtetgamme ON GAT_ID = NOT_GAT_ID WHERE NOT_ART_ID = " +
                      id));
  CloseButton(f);
}

// The net requirements calculated ("Calcul des besoins", "Démarrer").
void RunRequirements() {
  WhenShown("FRMcbn", [](TForm* F) {
    Click(F, "BTNstart");
    Say("calcul", Find<TControl>(F, "LABprogress")->Caption());
    Say("dernier calcul", F->Caption().find("<Inconnu>") == std::string::npos ? "daté" : "inconnu");
    F->Close();
  });
  ClickRibbon("btnACTcbn");
  Require(PumpUntil([] { return FindScreen("FRMcbn") == nullptr; }), "le calcul des besoins reste ouvert");
}

// The article's supplier record ("Produits / Fournisseurs"): the
// supplier and the article, F10 (the key checked); the supplier's
// reference, rank 1, lead time, price and units; F10; what it holds then.
// The screen closed.
void NewSupplierProduct(const std::string& Supplier, const std::string& Article, const std::string& Reference,
                        const std::string& Lead, const std::string& Price) {
  TForm* f = OpenFromRibbon("btnACTtiersart", "FRMtiersart");
  TKwTable* records = NewRecord(f, "TBLtiersart");
  Type(f, "TIA_TIE_ID", Supplier, true);
  Type(f, "TIA_ART_ID", Article, true);
  Key(VK_F10);
  Type(f, "TIA_REFTIE", Reference, true);
  Type(f, "TIA_RANG", "1", true);
  Type(f, "TIA_DELAI", Lead, true);
  Type(f, "TIA_PRIX", Price, true);
  Type(f, "TIA_UNI_IDPX", "U", true);
  Type(f, "TIA_UNI_IDCO", "U", true);
  Key(VK_F10);
  Say("fiche produit", records->Inserting() ? "en saisie"
                                            : Stored("SELECT CONCAT(TIE_CODE, '/', TIA_RANG, '/', TIA_PRIX) FROM "
                                                     "TBLtiersart JOIN TBLtiers ON TIE_ID = TIA_TIE_ID JOIN TBLarticle "
                                                     "ON ART_ID = TIA_ART_ID WHERE ART_CODE = '" + Article + "'"));
  CloseButton(f);
}

// The bar's management rule, made in "Règles de gestion": bought on
// minimum stock (its stock counts against its needs), consumed at the
// launch, received into and taken from the main store; F10. The screen
// closed.
void NewStockRule() {
  TForm* f = OpenFromRibbon("btnACTreggest", "FRMreggest");
  NewRecord(f, "TBLreggest");
  Type(f, "RGE_CODE", "ACH-STK", true);
  Type(f, "RGE_DESI", "Achat sur stock", true);
  Choose(f, "CBXappro", "Sur stock mini");
  Choose(f, "CBXconso", "Au lancement");
  Type(f, "RGE_LOC_IDEN", "MAG-A", true);
  Type(f, "RGE_LOC_IDSO", "MAG-A", true);
  Key(VK_F10);
  Say("règle", Stored("SELECT CONCAT(RGE_APPRO, '/', RGE_CONSO, '/', L1.LOC_CODE, '/', L2.LOC_CODE) FROM TBLreggest "
                      "LEFT JOIN TBLlocalisat L1 ON L1.LOC_ID = RGE_LOC_IDEN LEFT JOIN TBLlocalisat L2 ON L2.LOC_ID = "
                      "RGE_LOC_IDSO WHERE RGE_CODE = 'ACH-STK'"));
  CloseButton(f);
}

std::string OFOf(const std::string& Made) {
  return Stored("SELECT CDL_CODE FROM TBLligcomde JOIN TBLarticle ON ART_ID = CDL_ART_ID WHERE CDL_SCM_ID = 29 AND "
                "ART_CODE = '" + Made + "'");
}

TForm* OpenProposals() {
  TForm* f = OpenFromRibbon("btnACTvalidcbn", "FRMvalidcbn");
  Tick(f, "DBCpar_cbnach", "TBLparam", "PAR_CBNACH");
  Tick(f, "DBCpar_cbnof", "TBLparam", "PAR_CBNOF");
  Click(f, "BTNapply");
  return f;
}

// Text with its runs of blanks made one, trimmed (the columns of a tree
// node or a cell).
std::string Words(const std::string& Text) {
  std::string out;
  for (char c : Text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return Trim(out);
}

}  // namespace drive
