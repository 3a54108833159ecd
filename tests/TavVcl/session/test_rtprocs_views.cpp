// The view of the server's connections (messages 4, 9 and 23 on a scripted
// peer), the clock of another zone, the form the user works in, caption
// translation, and the run time's start and end.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>
#include <utility>

#include "FakeServer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwRtActions.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/controls/KwRtImages.h"
#include "TavVcl/controls/KwRtStart.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/session/KwDbBrowse.h"
#include "TavVcl/session/KwDbNav.h"
#include "TavVcl/session/KwMainMenu.h"
#include "TavVcl/session/KwRtMenus.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/ComCtrls.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/TypInfo.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

namespace {

struct TConnection {
  std::string Id, User, Ip, Host;
  std::vector<std::pair<std::string, std::string>> Tables;
  std::vector<std::string> Locks;
};

void WriteConnections(TKwMessage& A, const std::vector<TConnection>& List) {
  A.WriteInteger(static_cast<int32_t>(List.size()));
  for (const TConnection& c : List) {
    for (const std::string& s : {c.Id, c.User, std::string("CLIENT"), std::string("MVPROD"), c.Host, c.Ip})
      A.WriteString(s);
    A.WriteDouble(EncodeDate(2026, 12, 1) + EncodeTime(8, 30, 0, 0));
    A.WriteDouble(EncodeDate(2026, 12, 2) + EncodeTime(17, 5, 0, 0));
    A.WriteString("login");
    A.WriteInteger(static_cast<int32_t>(c.Tables.size()));
    for (const auto& [table, sql] : c.Tables) {
      A.WriteString(table);
      A.WriteString(sql);
    }
    A.WriteInteger(static_cast<int32_t>(c.Locks.size()));
    for (const std::string& l : c.Locks) A.WriteString(l);
  }
}

// The captions of Node's children.
std::vector<std::string> Children(const TTreeNode* Node) {
  std::vector<std::string> r;
  for (int i = 0; i < Node->Count(); ++i) r.push_back(Node->Item(i)->Text());
  return r;
}

class ConnectionsView : public ::testing::Test {
protected:
  void SetUp() override {
    Fake.Client()->SetConnectionId("C2");
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& R) {
      Boxes.push_back(R.Text);
      return Answer;
    };
    Saved = SetDialogHooks(hooks);
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    FDesignSession = nullptr;
    Session.reset();
  }
  // Loads the scripted list; the summary.
  std::string Load(const std::vector<TConnection>& List) {
    Fake.Answer(0, [List](TKwMessage& A) { WriteConnections(A, List); });
    std::string summary;
    ConnectionsViewLoad(Fake.Client(), &Strings, &Tree, summary);
    return summary;
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
  TStringList Strings;
  TTreeView Tree{nullptr};
  TDialogHooks Saved;
  std::vector<std::string> Boxes;
  int Answer = 0;  // "&Oui"
};

TEST_F(ConnectionsView, OneNodePerConnectionWithItsTablesAndLocks) {
  std::string summary = Load({
      {"C1", "Jean Dupont", "10.0.0.5", "poste5", {{"TBLarticle", "SELECT * FROM TBLarticle"}}, {"ART_17"}},
      {"C2", "Marie", "10.0.0.6", "poste6", {}, {}},
      {"C1", "Jean Dupont", "10.0.0.5", "poste5", {{"TBLof", "SELECT * FROM TBLof"}}, {"OF_3", "OF_4"}},
  });
  EXPECT_EQ(summary, "Connexions : 2");
  EXPECT_EQ(Fake.Requests().back().Code(), CS_CONNECTINFO);
  EXPECT_EQ(Strings.Text(), "C1=Jean Dupont: 10.0.0.5 poste5\r\nC2=Marie: 10.0.0.6 poste6 (connexion courante)\r\n");
  TTreeNodes* nodes = Tree.Items();
  TTreeNode* first = nodes->GetFirstNode();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Text(), "Jean Dupont: 10.0.0.5 poste5");
  EXPECT_EQ(Strings.Objects(0), first);
  // The information children once; the tables and locks of both records.
  EXPECT_EQ(Children(first), (std::vector<std::string>{
                                 "Type de connexion : CLIENT @ MVPROD",
                                 "Connecté depuis le " + DateTimeToStr(EncodeDate(2026, 12, 1) + EncodeTime(8, 30, 0, 0)),
                                 "Dernière activité le " + DateTimeToStr(EncodeDate(2026, 12, 2) + EncodeTime(17, 5, 0, 0)),
                                 "1 table(s) ouverte(s)", "Table : TBLarticle", "1 verrous(s) posé(s)",
                                 "Table : TBLof", "2 verrous(s) posé(s)"}));
  EXPECT_EQ(Children(first->Item(4)), (std::vector<std::string>{"Query : SELECT * FROM TBLarticle"}));
  EXPECT_EQ(Children(first->Item(7)), (std::vector<std::string>{"OF_3", "OF_4"}));
  EXPECT_EQ(first->GetNextSibling()->Count(), 5);

  // A refused list empties the view and says so.
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& A) { A.WriteString("refusé"); });
  ConnectionsViewLoad(Fake.Client(), &Strings, &Tree, summary);
  EXPECT_EQ(summary, "Error");
  EXPECT_EQ(Strings.Count(), 0);
  EXPECT_EQ(nodes->Count(), 0);
  ConnectionsViewLoad(Fake.Client(), nullptr, &Tree, summary);
  EXPECT_EQ(summary, "Error");
}

TEST_F(ConnectionsView, DisconnectionActsOnTheSelectedNodesConnection) {
  Load({{"C1", "Jean", "10.0.0.5", "poste5", {{"TBLof", "SELECT 1"}}, {"OF_3"}}, {"C2", "Marie", "10.0.0.6", "p6", {}, {}}});
  TTreeNode* jean = Tree.Items()->GetFirstNode();
  size_t sent = Fake.Requests().size();
  struct {
    TTreeNode* Selected;
    int Answer;
    bool Result;
    const char* Box;
  } cases[] = {
      {nullptr, 0, false, nullptr},
      {jean->Item(4)->Item(0), 1, false, "Confirmez-vous la déconnexion de Jean: 10.0.0.5 poste5"},  // "Non"
      {jean->Item(5)->Item(0), 0, true, "Confirmez-vous la déconnexion de Jean: 10.0.0.5 poste5"},
      {jean->GetNextSibling(), 0, false, "Vous ne pouvez pas demander la déconnexion de la connexion courante."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Box ? c.Box : "none");
    Boxes.clear();
    Answer = c.Answer;
    Tree.SetSelected(c.Selected);
    EXPECT_EQ(ConnectionsViewKillConnexion(Fake.Client(), &Strings, &Tree), c.Result);
    if (c.Box) {
      ASSERT_EQ(Boxes.size(), 1u);
      EXPECT_EQ(Boxes[0], c.Box);
    } else {
      EXPECT_TRUE(Boxes.empty());
    }
  }
  auto reqs = Fake.Requests();
  ASSERT_EQ(reqs.size(), sent + 1);  // only the confirmed one
  EXPECT_EQ(reqs.back().Code(), CS_FORCEDISCONNECT);
  EXPECT_EQ(reqs.back().ReadString(), "C1");
}

TEST_F(ConnectionsView, OnlyLockNodesAreReleased) {
  Load({{"C1", "Jean", "10.0.0.5", "poste5", {{"TBLof", "SELECT 1"}}, {"OF_3"}}});
  TTreeNode* jean = Tree.Items()->GetFirstNode();
  size_t sent = Fake.Requests().size();
  for (TTreeNode* n : {static_cast<TTreeNode*>(nullptr), jean, jean->Item(4), jean->Item(5)}) {
    Tree.SetSelected(n);
    EXPECT_FALSE(ConnectionsViewUnlockString(&Tree));
  }
  EXPECT_EQ(Fake.Requests().size(), sent);
  Tree.SetSelected(jean->Item(5)->Item(0));
  Fake.Answer(0, [](TKwMessage& A) { A.WriteBoolean(false), A.WriteString("Jean"); });
  EXPECT_TRUE(ConnectionsViewUnlockString(&Tree));  // whatever the server answers
  EXPECT_EQ(Fake.Requests().back().Code(), CS_UNLOCKSTRINGEX);
  EXPECT_EQ(Fake.Requests().back().ReadString(), "OF_3");
  EXPECT_FALSE(ConnectionsViewUnlockString(nullptr));
}

TEST(GmtClock, ShowsTheZoneTimeAndRefreshesInSeconds) {
  TComponent owner(nullptr);
  TLabel label(nullptr);
  TKwGmtHour* clock = ShowGmtHour(&owner, &label, 60);
  EXPECT_EQ(clock->Owner(), &owner);
  EXPECT_EQ(clock->GmtOffset, 60);
  EXPECT_EQ(clock->Interval, 60);
  EXPECT_EQ(clock->Timer->Interval(), 59998);
  EXPECT_TRUE(clock->Timer->Enabled());
  // In a zone one hour east of universal time, offset 60 is the local time.
  clock->Bias = -60;
  auto shown = [](double Minutes) { return FormatDateTime("dd/mm/yy hh:nn \"GMT\"", Now() + Minutes / MinsPerDay); };
  std::string before = shown(0);
  clock->TimerEvent(nullptr);
  std::string after = shown(0);
  EXPECT_TRUE(label.Caption() == before || label.Caption() == after) << label.Caption();
  EXPECT_EQ(label.Caption().substr(label.Caption().size() - 4), " GMT");
  // Without a label the control's text; the offset applies at once.
  clock->DisplayLabel = nullptr;
  TEdit edit(nullptr);
  clock->DisplayControl = &edit;
  before = shown(-150);
  clock->SetGmtOffset(-90);
  after = shown(-150);
  EXPECT_TRUE(edit.Text() == before || edit.Text() == after) << edit.Text();
  clock->SetInterval(5);
  EXPECT_EQ(clock->Timer->Interval(), 4998);
}

TEST(GmtClock, BiasIsUniversalMinusLocalTime) {
  const bool had = EnvironmentVariableExists("TZ");
  const std::string saved = GetEnvironmentVariable("TZ");
  struct {
    const char* Zone;
    int Bias;
  } cases[] = {{"UTC", 0}, {"XXX-1", -60}, {"YYY+5:30", 330}};
  for (const auto& c : cases) {
    SetEnvironmentVariable("TZ", c.Zone);
    tzset();
    TKwGmtHour clock(nullptr);
    EXPECT_EQ(clock.Bias, c.Bias) << c.Zone;
  }
  if (had)
    SetEnvironmentVariable("TZ", saved);
  else
    UnsetEnvironmentVariable("TZ");
  tzset();
}

TEST(RtForms, TranslateControlUsesTheFormNameAsContext) {
  auto saved = TdHook;
  TdHook = [](const std::string& Text) { return "<" + Text + ">"; };
  std::unique_ptr<TForm> form(TForm::CreateNew(nullptr));
  form->SetName("FRMarticle");
  form->SetCaption("Articles");
  auto* panel = new TPanel(form.get());
  panel->SetParent(form.get());
  panel->SetCaption("");
  auto* label = new TLabel(form.get());
  label->SetParent(panel);
  label->SetCaption("Code");
  auto* blank = new TLabel(form.get());
  blank->SetParent(form.get());
  blank->SetCaption("  ");
  TranslateControl(form.get());
  EXPECT_EQ(form->Caption(), "<@FRMarticle:Articles>");
  EXPECT_EQ(label->Caption(), "<@FRMarticle:Code>");  // inside a child
  EXPECT_EQ(panel->Caption(), "");
  EXPECT_EQ(blank->Caption(), "  ");
  // Any other control: no context.
  label->SetCaption("Code");
  TranslateControl(label);
  EXPECT_EQ(label->Caption(), "<Code>");
  TranslateControl(nullptr);
  TdHook = saved;
}

TEST(RtForms, ActiveFormInInsideMode) {
  std::unique_ptr<TForm> main(TForm::CreateNew(nullptr));
  TComponent* savedMain = Application->MainForm();
  Application->SetMainForm(main.get());
  const bool savedInside = InsideMode;
  auto* edit = new TEdit(main.get());
  edit->SetParent(main.get());
  main->Show();
  edit->SetFocus();
  if (Screen->ActiveForm() != main.get()) {
    Application->SetMainForm(savedMain);
    GTEST_SKIP() << "no focus on this display";
  }
  InsideMode = false;
  EXPECT_EQ(ActiveForm(), main.get());
  InsideMode = true;
  EXPECT_EQ(ActiveForm(), nullptr);  // no inside panel shown yet
  std::unique_ptr<TForm> inner(TForm::CreateNew(nullptr));
  O_LASTPARENT = new TPanel(inner.get());  // the inside panel belongs to its form
  EXPECT_EQ(ActiveForm(), inner.get());
  O_LASTPARENT = nullptr;
  InsideMode = savedInside;
  Application->SetMainForm(savedMain);
}

// A form holding, in component order: a lone table, an order, its lines
// (detail of the order) and the lines' notes (detail of the lines).
struct TTablesForm {
  std::unique_ptr<TForm> Form{TForm::CreateNew(nullptr)};
  TKwTable* Lone = Add("Lone");
  TKwTable* Order = Add("Order");
  TKwTable* Lines = Add("Lines", Order);
  TKwTable* Notes = Add("Notes", Lines);
  TKwTable* Add(const char* Name, TKwTable* Master = nullptr) {
    auto* t = new TKwTable(Form.get());
    t->SetName(Name);
    if (Master) t->SetMasterSource(Master);
    return t;
  }
};

TEST(RtForms, FindTableAndMainTableClimbFromTheLastTableToItsOutermostMaster) {
  TTablesForm f;
  EXPECT_EQ(FindTable(f.Form.get(), ""), f.Order);  // the last table is Notes
  EXPECT_EQ(MainTable(f.Form.get()), f.Order);
  EXPECT_EQ(FindTable(f.Form.get(), "lines"), f.Lines);  // by name, case ignored
  auto* label = new TLabel(f.Form.get());
  label->SetName("Titre");
  EXPECT_EQ(FindTable(f.Form.get(), "Titre"), label);  // any component of the name
  EXPECT_EQ(FindTable(f.Form.get(), "Absent"), nullptr);
  EXPECT_EQ(FindTable(nullptr, ""), nullptr);
  std::unique_ptr<TForm> empty(TForm::CreateNew(nullptr));
  new TLabel(empty.get());
  EXPECT_EQ(FindTable(empty.get(), ""), nullptr);
  EXPECT_EQ(MainTable(empty.get()), nullptr);
}

TEST(RtForms, FindEditTableTakesTheFirstEditedTableAndItsEditedMasters) {
  struct TCase {
    TKwState Lone, Order, Lines, Notes;
    const char* Expected;
  };
  const TCase cases[] = {
      {dsBrowse, dsEdit, dsEdit, dsBrowse, "Order"},    // detail and master: the master
      {dsBrowse, dsBrowse, dsEdit, dsBrowse, "Lines"},  // only the detail
      {dsBrowse, dsBrowse, dsBrowse, dsDuplic, "Notes"},  // its master browses: no climb
      {dsBrowse, dsInsert, dsEdit, dsEdit, "Order"},    // two levels up
      {dsEdit, dsEdit, dsEdit, dsBrowse, "Lone"},       // the first in component order
      {dsBrowse, dsBrowse, dsBrowse, dsInactive, ""},
  };
  for (const TCase& c : cases) {
    TTablesForm f;
    f.Lone->State = c.Lone;
    f.Order->State = c.Order;
    f.Lines->State = c.Lines;
    f.Notes->State = c.Notes;
    TKwTable* t = FindEditTable(f.Form.get());
    EXPECT_EQ(t ? t->Name() : std::string(), c.Expected) << c.Expected;
    for (TKwTable* table : {f.Lone, f.Order, f.Lines, f.Notes}) table->State = dsInactive;
  }
}

TEST(RtForms, WithoutAFormTheLookupsTakeTheActiveForm) {
  TTablesForm f;
  f.Lines->State = dsEdit;
  TComponent* savedMain = Application->MainForm();
  Application->SetMainForm(f.Form.get());
  const bool savedInside = InsideMode;
  InsideMode = false;
  auto* edit = new TEdit(f.Form.get());
  edit->SetParent(f.Form.get());
  f.Form->Show();
  edit->SetFocus();
  if (Screen->ActiveForm() == f.Form.get()) {
    EXPECT_EQ(FindEditTable(nullptr), f.Lines);
    EXPECT_EQ(MainTable(nullptr), f.Order);
    InsideMode = true;  // the main form is active and no inside panel was shown
    EXPECT_EQ(FindEditTable(nullptr), nullptr);
    EXPECT_EQ(MainTable(nullptr), nullptr);
  }
  InsideMode = savedInside;
  Application->SetMainForm(savedMain);
  f.Lines->State = dsInactive;
  if (Screen->ActiveForm() == nullptr) GTEST_SKIP() << "no focus on this display";
}

// What the run time's start creates.
std::vector<void*> StartObjects() {
  return {KwNamManager, KwTblManager, KwMnuManager, KwFrmManager, KwBmpManager,
          KwActManager, CommandLine,  ShortCutList, FastReportParamsOut, XPress};
}

TEST(RtStart, StartAndEndAreCountedAndResolveFormats) {
  // Runs on a clean slate: what other tests created is put aside.
  auto nam = std::exchange(KwNamManager, nullptr);
  auto tbl = std::exchange(KwTblManager, nullptr);
  auto mnu = std::exchange(KwMnuManager, nullptr);
  auto frm = std::exchange(KwFrmManager, nullptr);
  auto bmp = std::exchange(KwBmpManager, nullptr);
  auto act = std::exchange(KwActManager, nullptr);
  auto cmd = std::exchange(CommandLine, nullptr);
  auto xpress = std::exchange(XPress, nullptr);
  auto format = FindFormatProc;
  auto visible = DbVisibleChanging;

  InitializeRtProcs();
  InitializeRtProcs();
  for (void* p : StartObjects()) EXPECT_NE(p, nullptr);
  // The classes form descriptions may name: those whose units exist are
  // registered; the others have no unit yet.
  for (const char* name : {"TKwLabel", "TKwSpeedButton", "TKwButton", "TKwEdit", "TKwPrefixEdit", "TKwEnhText",
                           "TKwSheet", "TKwTable", "TKwScrollBox", "TKwPanel", "TKwDropPanel", "TKwBevel",
                           "TKwStatusBar", "TKwBaseForm", "TInsidePanel", "TKwListBox", "TKwComboBox",
                           "TKwCheckBox", "TKwRadioButton", "TKwTabSheet", "TKwPageControl", "TKwNavBut",
                           "TKwSearchEdit", "TKwXpressCtrl", "TKwSynEdit", "TKwDbEdit", "TKwDbLookup",
                           "TKwDbCheckBox", "TKwDbRadioButton", "TKwDbEnum", "TKwDbBtnEdit", "TKwDbAutoCalc",
                           "TKwDbXpressCtrl", "TKwGrid", "TKwDbNav", "TKwDbBrowse", "TKwDbPosition",
                           "TKwDbScrollBox", "TKwDbMemo"})
    EXPECT_NE(GetClass(name), nullptr) << name;
  EXPECT_EQ(EvalExpr("6 * 7"), Variant(42));  // on the expression object of the start
  int hookCalls = 0;
  RtFinalizationHook = [&] { ++hookCalls; };
  DicoGUID = "{D1C0}";
  KwNamManager->RegisterVar("$QTE$", "# ##0.00");
  ASSERT_TRUE(FindFormatProc);
  EXPECT_EQ(FindFormatProc("$QTE$"), "# ##0.00");
  EXPECT_EQ(FindFormatProc("$AUTRE$"), "$AUTRE$");
  EXPECT_EQ(FindFormatProc("0.0"), "0.0");
  EXPECT_EQ(ResolvePicture("'$QTE$'"), "# ##0.00");
  EXPECT_EQ(ResolvePicture("$AUTRE$"), "");  // a column without that format keeps its default
  EXPECT_TRUE(DbVisibleChanging);  // the session hears what pages and panels show
  {
    // A form with a main table and no navigator gets one for the top bar;
    // a browse's non-blank column captions are translated with its form's.
    std::unique_ptr<TKwBaseForm> form(new TKwBaseForm(nullptr));
    form->SetName("FRMarticle");
    auto* table = new TKwTable(form.get());
    ASSERT_TRUE(TopBarNavigatorFactory);
    auto* nav = dynamic_cast<TKwDbNav*>(TopBarNavigatorFactory(form.get(), table));
    ASSERT_NE(nav, nullptr);
    EXPECT_EQ(nav->Owner(), form.get());
    EXPECT_EQ(nav->DataSource(), table);
    EXPECT_TRUE(nav->InTopBar);
    auto* browse = new TKwDbBrowse(form.get());
    browse->SetParent(form.get());
    browse->SetColDef("0~Code~98~ART_CODE~Libellé~248~ART_DESI1");
    ASSERT_EQ(browse->ColCount(), 2);
    browse->SetCaptions(1, " ");
    auto saved = TdHook;
    TdHook = [](const std::string& Text) { return "<" + Text + ">"; };
    TranslateControl(form.get());
    TdHook = saved;
    EXPECT_EQ(browse->Captions(0), "<@FRMarticle:Code>");
    EXPECT_EQ(browse->Captions(1), " ");
  }
  TKwTblManager* registry = KwTblManager;
  DoInitialization();  // the registries exist: nothing
  EXPECT_EQ(KwTblManager, registry);

  FinalizeRtProcs();  // the first of two ends keeps everything
  EXPECT_EQ(KwTblManager, registry);
  EXPECT_EQ(hookCalls, 0);
  FinalizeRtProcs();
  EXPECT_EQ(hookCalls, 1);
  EXPECT_FALSE(RtFinalizationHook);
  EXPECT_EQ(DicoGUID, "");
  for (void* p : StartObjects()) EXPECT_EQ(p, nullptr);
  EXPECT_FALSE(FindFormatProc);
  EXPECT_FALSE(DbVisibleChanging);
  EXPECT_EQ(ResolvePicture("$QTE$"), "$QTE$");

  KwNamManager = nam;
  KwTblManager = tbl;
  KwMnuManager = mnu;
  KwFrmManager = frm;
  KwBmpManager = bmp;
  KwActManager = act;
  CommandLine = cmd;
  XPress = xpress;
  FindFormatProc = format;
  DbVisibleChanging = visible;
}

}  // namespace
