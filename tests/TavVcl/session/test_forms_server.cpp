// The form opener against the application server and MariaDB: the main
// table opened with the cut designed SQL, Filter, Order and Seek; the
// switches that leave tables closed; the question before closing a form
// whose navigated table is being edited; a lost connection told once, the
// rows kept; a form freed or a query closed while editing posts nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "SessionServer.h"
#include "TavVcl/controls/KwCtrls.h"
#include "TavVcl/controls/KwEdit.h"
#include "TavVcl/controls/KwPanels.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwBaseForm.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Resources.h"
#include "platform/gui/Grids.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/Classes.h"

namespace {

// Stands in for the data navigator: a component naming its table.
class TTstNav : public TComponent {
  TAV_PERSISTENT(TTstNav)
public:
  explicit TTstNav(TComponent* AOwner) : TComponent(AOwner) {}
  TKwCustomQuery* Table = nullptr;
};
TAV_DEFINE_COMPONENT(TTstNav, TComponent, m) {
  m.Component("Table", TKwCustomQuery::StaticClass(), [](const TTstNav* n) { return n->Table; },
              [](TTstNav* n, TKwCustomQuery* t) { n->Table = t; });
}

class TTstParts : public TKwOpenerParts {
public:
  TKwTable* NavigatorTable(TComponent* C) override {
    auto* n = dynamic_cast<TTstNav*>(C);
    return n ? dynamic_cast<TKwTable*>(n->Table) : nullptr;
  }
};

class TFRMsrvart : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsrvart)
public:
  explicit TFRMsrvart(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLart;
  TKwTable* TBLother;
  TKwEdit* EDTcode;
};
TAV_DEFINE_COMPONENT(TFRMsrvart, TKwBaseForm, m) {
  m.Field("TBLart", &TFRMsrvart::TBLart);
  m.Field("TBLother", &TFRMsrvart::TBLother);
  m.Field("EDTcode", &TFRMsrvart::EDTcode);
}

const char kForm[] = R"(object FRMsrvart: TFRMsrvart
  Caption = 'Articles'
  DesignInfo = (106 'Tbl0B001' True)
  object TBLart: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE, ART_TYPE FROM TBLsrvart WHERE ART_TYPE=1 ORDER BY ART_CODE DESC'
    DesignInfo = (106 False 'Tbl0B001' '' '' '' False 0)
  end
  object TBLother: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE FROM TBLsrvart'
    DesignInfo = (106 False 'Tbl0B002' '' '' '' False 0)
  end
  object NAVart: TTstNav
    Table = TBLart
  end
  object EDTcode: TKwEdit
    Left = 8
    Top = 8
  end
end
)";

// A list of the main table's rows that the form fills in its OnCreate,
// once the opener has opened and positioned the table.
class TFRMsrvlist : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsrvlist)
public:
  explicit TFRMsrvlist(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwPanel* PANtop;
  TStringGrid* GRDart;
  TKwTable* TBLart;
  void FormCreate(TObject*) {
    TKwTable* t = TBLart;
    const int current = t->CurrentRow;
    GRDart->SetColCount(3);
    GRDart->SetRowCount(t->GetReccount() + 1);
    GRDart->SetRows(0, {"ID", "Code", "Type"});
    for (int i = 1; i <= t->GetReccount(); ++i) {
      t->Go(i);
      GRDart->SetRows(i, {t->Field("ART_ID")->GetAsString(), t->Field("ART_CODE")->GetAsString(),
                          t->Field("ART_TYPE")->GetAsString()});
    }
    t->Go(current);
    GRDart->SetRow(current);
    PANtop->SetCaption(" " + Caption() + " : " + t->WhereClause() + ", ligne " + std::to_string(current));
  }
};
TAV_DEFINE_COMPONENT(TFRMsrvlist, TKwBaseForm, m) {
  m.Field("PANtop", &TFRMsrvlist::PANtop);
  m.Field("GRDart", &TFRMsrvlist::GRDart);
  m.Field("TBLart", &TFRMsrvlist::TBLart);
  m.Method("FormCreate", &TFRMsrvlist::FormCreate);
}

const char kList[] = R"(object FRMsrvlist: TFRMsrvlist
  Caption = 'Articles du stock'
  ClientWidth = 360
  ClientHeight = 220
  OnCreate = FormCreate
  DesignInfo = (106 'Tbl0B001' True)
  object TBLart: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE, ART_TYPE FROM TBLsrvart ORDER BY ART_CODE'
    DesignInfo = (106 False 'Tbl0B001' '' '' '' False 0)
  end
  object PANtop: TKwPanel
    Align = alTop
    Height = 24
    Alignment = taLeftJustify
  end
  object GRDart: TStringGrid
    Align = alClient
    DefaultColWidth = 100
    FixedCols = 0
  end
end
)";

// A main table whose designed SQL holds sub-selects with their own WHERE
// and ORDER BY.
class TFRMsrvsub : public TKwBaseForm {
  TAV_PERSISTENT(TFRMsrvsub)
public:
  explicit TFRMsrvsub(TComponent* AOwner) : TKwBaseForm(AOwner) {}
  TKwTable* TBLart;
};
TAV_DEFINE_COMPONENT(TFRMsrvsub, TKwBaseForm, m) { m.Field("TBLart", &TFRMsrvsub::TBLart); }

const char kSub[] = R"(object FRMsrvsub: TFRMsrvsub
  Caption = 'Articles et types'
  DesignInfo = (106 'Tbl0B001' True)
  object TBLart: TKwTable
    SqlText = 'SELECT ART_ID, ART_CODE, ART_TYPE, (SELECT MAX(P.ART_TYPE) FROM TBLsrvart P WHERE P.ART_CODE<''C3'' ORDER BY 1) AS ART_MAXT FROM TBLsrvart WHERE ART_TYPE IN (SELECT Q.ART_TYPE FROM TBLsrvart Q WHERE Q.ART_CODE=''C1'') ORDER BY ART_CODE DESC'
    DesignInfo = (106 False 'Tbl0B001' '' '' '' False 0)
  end
end
)";

class FormsOnServer : public sesstest::SessionServerTest {
protected:
  // The boxes come back for the suites after this one.
  static void TearDownTestSuite() { MsgEnableUI(); }
  static void SetUpTestSuite() {
    MsgDisableUI();
    InitializeRtProcs();
    RegisterClass(TTstNav::StaticClass());
    RegisterClass(TStringGrid::StaticClass());
    RegisterResource("TFRMsrvart", kForm, sizeof kForm - 1);
    RegisterResource("TFRMsrvlist", kList, sizeof kList - 1);
    RegisterResource("TFRMsrvsub", kSub, sizeof kSub - 1);
    if (!KwFrmManager->FindFormClass("TFRMsrvart")) KwFrmManager->RegisterItem(TFRMsrvart::StaticClass());
    if (!KwFrmManager->FindFormClass("TFRMsrvsub")) KwFrmManager->RegisterItem(TFRMsrvsub::StaticClass());
    if (!KwFrmManager->FindFormClass("TFRMsrvlist")) KwFrmManager->RegisterItem(TFRMsrvlist::StaticClass());
  }
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    // C1..C9, types 1 (odd) and 2 (even).
    Exec("CREATE TABLE TBLsrvart (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_TYPE INT)");
    for (int i = 1; i <= 9; ++i) Exec(Format("INSERT INTO TBLsrvart (ART_CODE, ART_TYPE) VALUES ('C%d', %d)", {i, 2 - i % 2}));
    SavedParts = std::exchange(OpenerParts, &Parts);
  }
  void TearDown() override {
    OpenerParts = SavedParts;
    for (int i = Screen->FormCount() - 1; i >= 0; --i)
      if (dynamic_cast<TKwBaseForm*>(Screen->Forms(i))) delete Screen->Forms(i);
    sesstest::SessionServerTest::TearDown();
  }
  static TFRMsrvart* Open(const std::string& Params) { return dynamic_cast<TFRMsrvart*>(OpenForm("FRMsrvart", Params)); }
  static std::string Codes(TKwTable* T) {
    std::string s;
    T->GoTop();
    for (int i = 1; i <= T->GetReccount(); ++i) {
      T->Go(i);
      s += (s.empty() ? "" : ",") + T->Field("ART_CODE")->GetAsString();
    }
    return s;
  }
  TTstParts Parts;
  TKwOpenerParts* SavedParts = nullptr;
};

TEST_F(FormsOnServer, TheMainTableOpensWithFilterOrderAndSeekOnTheCutDesignedSql) {
  TFRMsrvart* f = Open("Filter=ART_TYPE=ENUM(2);Seek=ART_CODE='C6'");
  ASSERT_TRUE(f);
  ASSERT_EQ(f->FMainTable, f->TBLart);
  TKwTable* t = f->TBLart;
  ASSERT_TRUE(t->Active);
  EXPECT_EQ(t->SqlText, "SELECT ART_ID, ART_CODE, ART_TYPE FROM TBLsrvart ORDER BY ART_CODE DESC");
  EXPECT_EQ(t->WhereClause(), "ART_TYPE=2");
  // Positioned by the seek, on the designed (descending) order.
  EXPECT_EQ(t->Field("ART_CODE")->GetAsString(), "C6");
  EXPECT_EQ(t->CurrentRow, 2);
  EXPECT_EQ(Codes(t), "C8,C6,C4,C2");
  // The other table opened too.
  EXPECT_TRUE(f->TBLother->Active);
  delete f;

  // Seek by identifier as the browse writes it; Order replaces the designed order.
  const std::string id = One("SELECT ART_ID FROM TBLsrvart WHERE ART_CODE='C3'");
  f = Open("MonoInstance=False; Order=ART_CODE; Seek=ART_ID=" + id);
  ASSERT_TRUE(f);
  t = f->TBLart;
  EXPECT_EQ(t->Field("ART_CODE")->GetAsString(), "C3");
  EXPECT_EQ(t->CurrentRow, 3);
  EXPECT_EQ(Codes(t), "C1,C2,C3,C4,C5,C6,C7,C8,C9");  // no Filter: every row
  delete f;

  // A bare identifier: the key's row, also on the table's first open
  // (before it the table does not know its prefix).
  const std::string c7 = One("SELECT ART_ID FROM TBLsrvart WHERE ART_CODE='C7'");
  f = Open("MonoInstance=False; Seek=" + c7);
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLart->Field("ART_CODE")->GetAsString(), "C7");
  EXPECT_EQ(f->TBLart->CurrentRow, 3);
}

TEST_F(FormsOnServer, SubSelectsOfTheDesignedSqlKeepTheirOwnWhereAndOrder) {
  auto* f = dynamic_cast<TFRMsrvsub*>(OpenForm("FRMsrvsub", "Filter=ART_TYPE=2"));
  ASSERT_TRUE(f);
  TKwTable* t = f->TBLart;
  ASSERT_TRUE(t->Active);
  // Only the statement's own WHERE gave way to the filter.
  EXPECT_EQ(t->SqlText,
            "SELECT ART_ID, ART_CODE, ART_TYPE, (SELECT MAX(P.ART_TYPE) FROM TBLsrvart P WHERE P.ART_CODE<'C3' "
            "ORDER BY 1) AS ART_MAXT FROM TBLsrvart ORDER BY ART_CODE DESC");
  EXPECT_EQ(Codes(t), "C8,C6,C4,C2");
  EXPECT_EQ(t->Field("ART_MAXT")->GetAsInteger(), 2);
  delete f;
  // Order replaces the statement's own order only.
  f = dynamic_cast<TFRMsrvsub*>(OpenForm("FRMsrvsub", "MonoInstance=False; Filter=ART_TYPE=1; Order=ART_CODE"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->TBLart->SqlText,
            "SELECT ART_ID, ART_CODE, ART_TYPE, (SELECT MAX(P.ART_TYPE) FROM TBLsrvart P WHERE P.ART_CODE<'C3' "
            "ORDER BY 1) AS ART_MAXT FROM TBLsrvart");
  EXPECT_EQ(Codes(f->TBLart), "C1,C3,C5,C7,C9");
}

TEST_F(FormsOnServer, TheUsersDefaultFilterAppliesWhenTheFilterHookSaysSo) {
  std::vector<std::string> asked;
  FilterHook = [&](TObject* Sender, TKwTable* Table, const std::string& FormName, const std::string& Mode) {
    EXPECT_EQ(Sender, nullptr);
    asked.push_back(Table->Name() + "/" + FormName + "/" + Mode);
    return true;
  };
  PAR_S.PutItem("WhereFilterManager", "ART_TYPE=2");
  TFRMsrvart* f = Open("Filter=ART_CODE<>'C4'");
  FilterHook = nullptr;
  PAR_S.PutItem("WhereFilterManager", "");
  ASSERT_TRUE(f);
  EXPECT_EQ(asked, std::vector<std::string>{"TBLart/FRMsrvart/AUTO"});
  EXPECT_EQ(Codes(f->TBLart), "C8,C6,C2");  // both conditions
}

TEST_F(FormsOnServer, AVisibleModalFormIsShownThenReleasedAndReadableAfterwards) {
  TTimer timer(nullptr);
  timer.SetInterval(10);
  std::string shownName;
  timer.OnTimer = [&](TObject*) {
    for (int i = 0; i < Screen->FormCount(); ++i)
      if (auto* f = dynamic_cast<TFRMsrvart*>(Screen->Forms(i)); f && f->Modal()) {
        timer.SetEnabled(false);
        shownName = f->Name();
        f->TBLart->Seek("ART_CODE='C3'");
        f->SetModalResult(mrOk);
      }
  };
  TFRMsrvart* f = Open("Modal=True");
  ASSERT_TRUE(f);
  EXPECT_EQ(f->Name(), shownName);
  EXPECT_EQ(f->ModalResult(), mrOk);
  EXPECT_EQ(f->TBLart->Field("ART_CODE")->GetAsString(), "C3");  // read at once
  const int count = Screen->FormCount();
  Application->ProcessMessages();
  EXPECT_EQ(Screen->FormCount(), count - 1);  // then freed
}

TEST_F(FormsOnServer, OpenTableAndOpenMasterLeaveTablesClosed) {
  struct TCase {
    const char* Params;
    bool Main, Other;
  } cases[] = {
      {"OpenTable=False", false, false},
      {"OpenMaster=false", false, true},
      {"", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Params);
    TFRMsrvart* f = Open(c.Params);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->TBLart->Active, c.Main);
    EXPECT_EQ(f->TBLother->Active, c.Other);
    delete f;
  }
}

TEST_F(FormsOnServer, AFormWhoseNavigatedTableIsEditedAsksBeforeItCloses) {
  // Boxes off, the question takes its "Annuler": the form stays, edit kept.
  TFRMsrvart* f = Open("Seek=ART_CODE='C9'");
  ASSERT_TRUE(f);
  f->Show();
  bool ownQueryRan = false;
  f->FSavedCloseQuery = [&ownQueryRan](TObject*, bool&) { ownQueryRan = true; };
  ASSERT_TRUE(f->TBLart->Edit());
  f->TBLart->Field("ART_CODE")->SetAsString("C9bis");
  EXPECT_FALSE(CanLeaveForm(f));
  bool canClose = true;
  KwFrmManager->FormCloseQuery(f, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(ownQueryRan);
  f->Close();
  EXPECT_TRUE(f->Visible());
  EXPECT_EQ(f->TBLart->State, dsEdit);
  f->TBLart->Cancel();
  delete f;

  // With the boxes on: "Oui" posts and closes, "Non" cancels and closes,
  // "Annuler" keeps the form and its edit.
  struct TCase {
    int Button;  // 0 Oui, 1 Non, 2 Annuler
    bool Closes;
    const char* Stored;
  } cases[] = {{2, false, "0"}, {1, true, "0"}, {0, true, "1"}};
  MsgEnableUI();
  std::vector<std::string> asked;
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Button);
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [&asked, &c](const TMessageBoxRequest& R) {
      asked.push_back(R.Text);
      return c.Button;
    };
    const TDialogHooks saved = SetDialogHooks(hooks);
    f = Open("Seek=ART_CODE='C8'");
    ASSERT_TRUE(f);
    f->Show();
    ASSERT_TRUE(f->TBLart->Edit());
    f->TBLart->Field("ART_CODE")->SetAsString("C8bis");
    asked.clear();
    f->Close();
    EXPECT_EQ(asked, std::vector<std::string>{"Enregistrer les modifications ?"});
    EXPECT_EQ(f->Visible(), !c.Closes);
    EXPECT_EQ(One("SELECT COUNT(*) FROM TBLsrvart WHERE ART_CODE='C8bis'"), c.Stored);
    if (!c.Closes) {
      EXPECT_EQ(f->TBLart->State, dsEdit);
      f->TBLart->Cancel();
    }
    const int count = Screen->FormCount();
    Application->ProcessMessages();
    EXPECT_EQ(Screen->FormCount(), c.Closes ? count - 1 : count);  // a closed form is freed
    if (!c.Closes) delete f;
    SetDialogHooks(saved);
  }
  MsgDisableUI();
}

TEST_F(FormsOnServer, ALostConnectionIsToldOnceInFrenchAndTheRowsStayOnTheScreen) {
  TFRMsrvart* f = Open("Seek=ART_CODE='C7'");
  ASSERT_TRUE(f);
  MsgEnableUI();
  std::vector<std::string> boxes;
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [&boxes](const TMessageBoxRequest& R) {
    boxes.push_back(R.Text);
    return 0;
  };
  const TDialogHooks saved = SetDialogHooks(hooks);
  Client->Close();
  EXPECT_THROW(f->TBLart->Refresh(), EAbort);
  EXPECT_THROW(f->TBLart->Refresh(), EAbort);
  SetDialogHooks(saved);
  MsgDisableUI();
  ASSERT_EQ(boxes.size(), 1u);  // once for the connection
  EXPECT_EQ(boxes[0].rfind("Connexion au serveur perdue : ", 0), 0u) << boxes[0];
  EXPECT_EQ(boxes[0].find("SELECT"), std::string::npos);
  // The screen still shows what it read.
  EXPECT_TRUE(f->TBLart->Active);
  EXPECT_EQ(f->TBLart->Field("ART_CODE")->GetAsString(), "C7");
  delete f;
}

// Freed while a table edits a row or inserts one whose post its handler
// refuses: nothing is posted unseen and the refusal ends nothing. A query
// closed in edit state drops its row too.
TEST_F(FormsOnServer, AFormFreedOrAQueryClosedWhileEditingPostsNothing) {
  for (const bool inserting : {false, true}) {
    SCOPED_TRACE(inserting);
    TFRMsrvart* f = Open("Seek=ART_CODE='C9'");
    ASSERT_TRUE(f);
    ASSERT_TRUE(inserting ? f->TBLart->Insert() : f->TBLart->Edit());
    f->TBLart->Field("ART_CODE")->SetAsString("C9bis");
    f->TBLart->BeforePost = [](TKwCustomQuery*) { MsgAbort("Refusé"); };
    ASSERT_TRUE(f->TBLother->Active);
    delete f;
    EXPECT_EQ(One("SELECT COUNT(*) FROM TBLsrvart WHERE ART_CODE='C9bis'"), "0");
    EXPECT_EQ(One("SELECT COUNT(*) FROM TBLsrvart WHERE ART_CODE='C9'"), "1");
  }
  TFRMsrvart* f = Open("");
  ASSERT_TRUE(f);
  ASSERT_TRUE(f->TBLart->Seek("ART_CODE='C7'"));
  ASSERT_TRUE(f->TBLart->Edit());
  f->TBLart->Field("ART_CODE")->SetAsString("C7bis");
  f->TBLart->Close();
  EXPECT_FALSE(f->TBLart->Active);
  EXPECT_EQ(One("SELECT COUNT(*) FROM TBLsrvart WHERE ART_CODE='C7'"), "1");
  delete f;
}

TEST_F(FormsOnServer, FromStyle4OnTheFocusComingIntoAFormRefreshesItsBrowsingMainTable) {
  const int saved = VclVer;
  VclVer = 4;
  TFRMsrvart* f = Open("");
  ASSERT_TRUE(f);
  f->Show();
  std::unique_ptr<TForm> other(TForm::CreateNew(nullptr));
  auto* edit = new TEdit(other.get());
  edit->SetParent(other.get());
  other->Show();
  other->SetActiveControl(edit);
  // The table MainTable finds: the last one of the form.
  TKwTable* t = MainTable(f);
  ASSERT_EQ(t, f->TBLother);
  Exec("INSERT INTO TBLsrvart (ART_CODE, ART_TYPE) VALUES ('C10', 1)");
  EXPECT_EQ(t->GetReccount(), 9);
  f->SetActiveControl(f->EDTcode->Inner());
  EXPECT_EQ(t->GetReccount(), 10);
  // Below style 4 nothing is refreshed.
  VclVer = 3;
  other->SetActiveControl(edit);
  Exec("INSERT INTO TBLsrvart (ART_CODE, ART_TYPE) VALUES ('C11', 1)");
  f->SetActiveControl(f->EDTcode->Inner());
  EXPECT_EQ(t->GetReccount(), 10);
  VclVer = saved;
}

TEST_F(FormsOnServer, AFormOpenedByNameShowsItsFilteredMainTableOnTheSoughtRow) {
  auto* f = dynamic_cast<TFRMsrvlist*>(OpenForm("FRMsrvlist", "Filter=ART_TYPE=ENUM(1);Seek=ART_CODE='C5'"));
  ASSERT_TRUE(f);
  EXPECT_EQ(f->GRDart->RowCount(), 6);  // the header and the five odd articles
  EXPECT_EQ(f->GRDart->Row(), 3);
  EXPECT_EQ(f->GRDart->Cells(1, f->GRDart->Row()), "C5");
  f->Show();
  const char* dir = std::getenv("TAV_SHEET_DIR");
  RenderToPng(f, std::string(dir && *dir ? dir : Projects.Path().c_str()) + "/form-opened-with-main-table.png");
}

// A detail selection confirmed or cancelled by code while its modal loop runs.
class DetailSelection : public FormsOnServer {
protected:
  void SetUp() override {
    FormsOnServer::SetUp();
    Source = std::make_unique<TKwTable>(nullptr);
    ASSERT_EQ(Source->QueryExec("SELECT ART_ID, ART_CODE FROM TBLsrvart", "ART_CODE='C1'"), 0);
    ASSERT_TRUE(Source->Edit());
    Info.SourceTable = Source.get();
    Info.SourceField = Source->Field("ART_CODE");
    Info.DetailField = "ART_CODE";
    Info.SeekText = "'C7'";
    Info.DetailBrowse = "BROsrvart";
  }
  void TearDown() override {
    PAR_B.PutItem("F4Filter", false);
    if (Source && InEditModes(Source->State)) Source->Cancel();
    Source.reset();
    FormsOnServer::TearDown();
  }
  // Runs the selection; Look sees the shown form's detail table and gives the modal result.
  bool Select(TStringList* Params, std::function<TModalResult(TFRMsrvart&)> Look) {
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject*) {
      for (int i = 0; i < Screen->FormCount(); ++i)
        if (auto* f = dynamic_cast<TFRMsrvart*>(Screen->Forms(i)); f && f->Visible() && f->Modal()) {
          timer.SetEnabled(false);
          f->SetModalResult(Look(*f));
          return;
        }
    };
    return OpenFormDetail("FRMsrvart", &Info, Params);
  }
  std::unique_ptr<TKwTable> Source;
  TKwRtFieldInfo Info;
};

TEST_F(DetailSelection, ATextFieldPositionsOnItsValueOrFiltersOnItAndTheChosenValueIsTaken) {
  struct TCase {
    const char* Name;
    bool F4Filter;
    const char* Params;
    const char* Where;  // of the selection's main table
    const char* Current;
    const char* Taken;  // C5 is picked where it is among the rows
  } cases[] = {
      {"positions", false, "", "", "C7", "C5"},
      {"filters", true, "", "ART_CODE LIKE 'C7%'", "C7", "C7"},
      {"filters with F4Filter", true, "F4Filter=ART_TYPE=1", "ART_CODE LIKE 'C7%' AND (ART_TYPE=1)", "C7", "C7"},
      {"F4Filter alone", false, "F4Filter=ART_TYPE=1", "ART_TYPE=1", "C7", "C5"},
      {"on the identifier", true, "_SeekOnID_=X", "ART_CODE='C7'", "C7", "C7"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    PAR_B.PutItem("F4Filter", c.F4Filter);
    auto params = SplitParams(c.Params, ';');
    Info.SourceField->SetAsString("C1");
    std::string where, current;
    EXPECT_TRUE(Select(params.get(), [&](TFRMsrvart& f) {
      EXPECT_EQ(Info.DetailTable, f.TBLart);
      EXPECT_EQ(f.LstParams().Values("FormToBrowse"), "BROsrvart");
      where = f.TBLart->WhereClause();
      current = f.TBLart->Field("ART_CODE")->GetAsString();
      f.TBLart->Seek("ART_CODE='C5'");  // the user picks another row
      return mrOk;
    }));
    EXPECT_EQ(where, c.Where);
    EXPECT_EQ(current, c.Current);
    EXPECT_EQ(Info.SourceField->GetAsString(), c.Taken);
    EXPECT_EQ(Info.DetailTable, nullptr);
    EXPECT_FALSE(Info.InDetail);
    EXPECT_FALSE(Source->NoValidate);
  }
}

TEST_F(DetailSelection, CancellingTakesNothingAndASelectionUnderWayRefusesASecond) {
  Info.SourceField->SetAsString("C1");
  EXPECT_FALSE(Select(nullptr, [](TFRMsrvart&) { return mrCancel; }));
  EXPECT_EQ(Info.SourceField->GetAsString(), "C1");
  const int forms = Screen->FormCount();
  Info.InDetail = true;
  EXPECT_FALSE(OpenFormDetail("FRMsrvart", &Info, nullptr));
  EXPECT_EQ(Screen->FormCount(), forms);
  Info.InDetail = false;
}

}  // namespace
