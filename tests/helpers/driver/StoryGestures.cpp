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
  if (!Tracking.empty())
    Click(F, Tracking == "Lot" ? "CHKsuivilot" : Tracking == "Série" ? "CHKsuiviserie" : "CHKsuivistock");
  Key(VK_F10);
  Say(Code, Stored("SELECT CONCAT(ART_TYPE, '/', ART_STOCK, '/', ART_CODEACTI) FROM TBLarticle WHERE ART_CODE='" +
                   Code + "'"));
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

// An article received into the main store by a manual movement
// ("Mouvements manuels" of the ribbon's "Stock" group), on a lot when one
// is given.
void ReceiveInStore(const std::string& Article, const std::string& Quantity, const std::string& Price,
                    const std::string& Lot) {
  TForm* f = OpenFromRibbon("btnACTligmove", "FRMligmove");
  TKwTable* lines = NewRecord(f, "TBLligmove");
  Type(f, "MVL_SCM_ID", "MVT_REC", true);
  Type(f, "MVL_ART_ID", Article, true);
  Type(f, "MVL_QTCOM", Quantity, true);
  Type(f, "MVL_PXNET", Price, true);
  Type(f, "MVL_LOC_ID", "MAG-A", true);
  if (!Lot.empty()) Type(f, "MVL_LOT_ID", Lot, true);
  Key(VK_F10);
  Say("mouvement", lines->Inserting() ? "en saisie" : Shown(f, "TBLligmove", "MVL_QTCOM"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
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
  ClickRibbon("btnACTquit");
}

void ReceiveOF(const std::string& OF, const std::string& Quantity, const std::string& Shot, bool ByLocation) {
  ReceiveOFWith(OF, [Quantity, Shot, ByLocation](TForm* F) {
    if (ByLocation) {
      // An article followed by location: a stock line of the quantity in
      // the main store ("+").
      Click(F, "BTNplus");
      Type(F, "STT_LOC_ID", "MAG-A", true);
      // The quantity edit's text emptied first, as a user does.
      Type(F, "STT_QTCOM", "");
      Key(VK_END);
      for (int i = 0; i < 12; ++i) Key(VK_BACK);
      SimulateText(Quantity);
      Key(VK_TAB);
      Say("ligne de stock", Shown(F, "TBLstotemp", "STT_QTCOM") + " " + Shown(F, "TBLstotemp", "STT_LOC_CODE"));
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
  ClickRibbon("btnACTquit");
}

// The OF closed from the OF list, its row's menu "Solde OF".
void CloseOF(const std::string& OF, const std::string& Shot) {
  TForm* f = OpenFromRibbon("btnACToflist", "FRMoflist");
  ChooseInRowMenu(f, "DBR1", "CDL_CODE", OF, "Solde OF");
  Snapshot(Shot);
  Say("état", Stored("SELECT CDL_ETATOF FROM TBLligcomde WHERE CDL_CODE='" + OF + "' AND CDL_SCM_ID=29"));
  CloseButton(f);
  ClickRibbon("btnACTquit");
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
  ClickRibbon("btnACTquit");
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

// Text with its runs of blanks made one, trimmed (the columns of a tree
// node or a cell).
std::string Words(const std::string& Text) {
  std::string out;
  for (char c : Text)
    if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
  return Trim(out);
}

}  // namespace drive
