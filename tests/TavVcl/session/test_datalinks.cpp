// The table data set and its data links against scripted answers: the order
// in which links and details hear of each data event, binding, reset, the
// Active switch, refresh, auto-calculation requests, and the stored design
// information.
#include <gtest/gtest.h>

#include "FakeServer.h"
#include "QueryPeer.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Controls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Streaming.h"
#include "platform/rtl/Threads.h"

namespace {

// A detail that records its master's notices.
class TDetail : public TKwCustomQuery {
public:
  TDetail(std::vector<std::string>& Log, const char* Name) : TKwCustomQuery(nullptr), FLog(Log), FName(Name) {}
  void MasterChanged(bool Force, bool) override {
    FLog.push_back(std::string(FName) + (Force ? ".MasterChanged(force)" : ".MasterChanged"));
  }

private:
  std::vector<std::string>& FLog;
  const char* FName;
};

// A table whose post events can be run by the test.
class TLinkedTable : public TKwTable {
public:
  using TKwTable::TKwTable;
  void RunAfterPost() { TriggerOnEvent("AfterPost", AfterPost); }
};

// A control showing an SQL expression.
class TCalcControl : public TComponent, public IKwAutoCalcControl {
public:
  TCalcControl(std::string Expr) : TComponent(nullptr), Expr(std::move(Expr)) {}
  std::string AutoCalcExpression() const override { return Expr; }
  void SetResult(const std::string& Value) override { Result = Value; }
  std::string Expr, Result = "unset";
};

// A control-like component bound to a table by its "DataSource" property.
class TLinkHolder : public TComponent {
  TAV_PERSISTENT(TLinkHolder)
public:
  explicit TLinkHolder(TComponent* Owner) : TComponent(Owner) {
    Link.Control = this;
    Link.DataField = "ART_CODE";
    Link.OnActiveChange = [this](void*) { ++ActiveChanges; };
  }
  TKwTable* GetDataSource() const { return Link.DataSource; }
  void SetDataSource(TKwTable* T) { Link.SetDataSource(T); }
  TKwDataLink Link;
  int ActiveChanges = 0;
};
TAV_DEFINE_COMPONENT(TLinkHolder, TComponent, m) {
  m.Component("DataSource", TKwTable::StaticClass(), &TLinkHolder::GetDataSource, &TLinkHolder::SetDataSource);
}

class THolderForm : public TComponent {
  TAV_PERSISTENT(THolderForm)
public:
  using TComponent::TComponent;
};
TAV_DEFINE_COMPONENT(THolderForm, TComponent, m) {}

class TableLinks : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
  }
  void TearDown() override {
    StopIdleQuery();
    FDesignSession = nullptr;
  }
  // A link named Name on Table bound to Column, recording its handler calls.
  std::unique_ptr<TKwDataLink> Link(TKwTable& Table, const std::string& Name, const std::string& Column) {
    auto l = std::make_unique<TKwDataLink>();
    auto rec = [this, Name](const char* What) {
      return [this, Name, What](void*) { Log.push_back(Name + "." + What); };
    };
    l->OnActiveChange = rec("Active");
    l->OnDataChange = rec("Data");
    l->OnRecordChange = rec("Record");
    l->OnEditingChange = rec("Editing");
    l->OnUpdateData = rec("Update");
    l->DataField = Column;
    l->SetDataSource(&Table);
    return l;
  }
  TFakeServer Fake;
  std::unique_ptr<TKwSession> Session;
  std::vector<std::string> Log;
};

TEST_F(TableLinks, DataEventsReachLinksLastFirstAndDetailsBeforeTheData) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(10);
  TLinkedTable t(nullptr);
  auto a = Link(t, "A", "ART_CODE");
  auto b = Link(t, "B", "ART_NUM");
  EXPECT_EQ(t.GetLinkCount(), 2);
  EXPECT_EQ(t.GetLinks(2), nullptr);
  EXPECT_TRUE(t.HasDataLink());
  TDetail d1(Log, "D1"), d2(Log, "D2");
  t.Details.Add(&d1);
  t.Details.Add(&d2);
  t.SqlText = "SELECT * FROM TBLarticle";
  Log.clear();
  t.SetActive(true);
  // Binding on open; the active change with no link given reaches every link.
  EXPECT_EQ(a->Field, t.FieldByName("ART_CODE"));
  EXPECT_EQ(b->Field->DataLink, b.get());
  EXPECT_EQ(Log, (std::vector<std::string>{"B.Active", "A.Active", "B.Record", "A.Record"}));

  // Record change: open details last first (none open here), then the links.
  d1.Active = d2.Active = true;
  Log.clear();
  t.Go(3);
  EXPECT_EQ(Log, (std::vector<std::string>{"D2.MasterChanged", "D1.MasterChanged", "B.Record", "A.Record"}));

  // Data change of one field: the details fed by that field first.
  d2.MasterFields.Add(b->Field);
  Log.clear();
  t.DataEvent(deDataChange, b->Field);
  EXPECT_EQ(Log, (std::vector<std::string>{"D2.MasterChanged", "B.Data"}));
  Log.clear();
  t.DataEvent(deDataChange, nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"D2.MasterChanged", "B.Data", "A.Data"}));

  Log.clear();
  t.DataEvent(deEditingChange, nullptr);
  t.DataEvent(deUpdateData, nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"B.Editing", "A.Editing", "B.Update", "A.Update"}));

  // A refresh mark keeps record changes from the details.
  t.RefreshMark = true;
  Log.clear();
  t.DataEvent(deRecordChange, nullptr);
  t.RefreshMark = false;
  EXPECT_EQ(Log, (std::vector<std::string>{"B.Record", "A.Record"}));

  // Disabled links hear nothing; a suppressed link skips record changes.
  t.LinksDisabled = 1;
  Log.clear();
  t.DataEvent(deRecordChange, nullptr);
  EXPECT_TRUE(Log.empty());
  t.LinksDisabled = 0;
  a->SuppressRecordChange = true;
  d1.Active = d2.Active = false;
  t.DataEvent(deRecordChange, nullptr);
  EXPECT_EQ(Log, (std::vector<std::string>{"B.Record"}));
  a->SuppressRecordChange = false;

  // Rebinding one link: the active change of that link alone.
  Log.clear();
  a->SetDataField("ART_NUM");
  EXPECT_EQ(a->Field, b->Field);
  EXPECT_EQ(Log, (std::vector<std::string>{"A.Active", "A.Record"}));

  // Read-only switch.
  EXPECT_TRUE(t.CanEdit());
  Log.clear();
  t.SetReadOnly(true);
  t.SetReadOnly(true);
  EXPECT_FALSE(t.CanEdit());
  EXPECT_EQ(Log, (std::vector<std::string>{"B.Active", "A.Active", "B.Record", "A.Record"}));
  t.SetReadOnly(false);

  // Refresh from the table's own after-post handler only marks the key change.
  size_t before = Fake.Requests().size();
  t.AfterPost = [&](TKwCustomQuery*) { t.Refresh(); };
  t.RunAfterPost();
  EXPECT_TRUE(t.KeyChanged);
  EXPECT_EQ(Fake.Requests().size(), before);
  // Otherwise it reopens on the same SQL and returns to the record.
  t.Go(7);
  t.Refresh();
  EXPECT_EQ(t.CurrentRow, 7);
  EXPECT_EQ(t.Field("ART_NUM")->GetAsInteger(), 7);
  auto reqs = Fake.Requests();
  bool seek = false;
  for (auto& r : reqs)
    if (r.Code() == CS_QUERYLOCATE) {
      r.ReadInteger();
      seek = r.ReadString() == "TBLarticle.ART_ID=7";
    }
  EXPECT_TRUE(seek);

  // Active switch: true on an open table and false on a closed one do nothing.
  before = Fake.Requests().size();
  t.SetActive(true);
  EXPECT_EQ(Fake.Requests().size(), before);
  t.SetActive(false);
  EXPECT_FALSE(t.Active);
  EXPECT_EQ(a->Field, nullptr);
  before = Fake.Requests().size();
  t.SetActive(false);
  EXPECT_EQ(Fake.Requests().size(), before);
  t.Details.Clear();
}

TEST_F(TableLinks, LinksResetUpdateAndLeaveWithTheTable) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(3);
  auto t = std::make_unique<TKwTable>(nullptr);
  t->SqlText = "SELECT * FROM TBLarticle";
  t->SetActive(true);
  auto a = Link(*t, "A", "ART_CODE");
  TKwDataLink bare;
  bare.Reset();  // no field: nothing
  Log.clear();
  t->State = dsEdit;  // as during an edit
  a->Field->OldValue = Variant(std::string("ancien"));
  a->Field->Modified = true;
  a->Reset();
  t->State = dsBrowse;
  EXPECT_EQ(a->Field->GetAsString(), "ancien");
  EXPECT_FALSE(a->Field->Modified);
  EXPECT_TRUE(a->Field->Validated);
  EXPECT_EQ(Log, (std::vector<std::string>{"A.Data"}));
  Log.clear();
  t->UpdateRecord();
  EXPECT_EQ(Log, (std::vector<std::string>{"A.Update"}));
  t->SetReadOnly(true);
  Log.clear();
  t->UpdateRecord();
  EXPECT_TRUE(Log.empty());
  // Freeing the table unbinds its links and tells them.
  TKwField* f = a->Field;
  Log.clear();
  t.reset();
  EXPECT_EQ(a->DataSource, nullptr);
  EXPECT_EQ(a->Field, nullptr);
  (void)f;
  EXPECT_EQ(Log, (std::vector<std::string>{"A.Active", "A.Record"}));
}

// Closing or reopening frees the fields: by then no link points at one,
// so the notice of one link (where a paint may run) never meets another's
// freed field.
TEST_F(TableLinks, NoLinkPointsAtAFreedFieldWhenTheTableClosesOrReopens) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(3);
  TKwTable t(nullptr);
  ASSERT_EQ(t.OpenQuery("SELECT * FROM TBLarticle"), 0);
  auto a = Link(t, "A", "ART_CODE"), b = Link(t, "B", "ART_CODE");
  ASSERT_TRUE(a->Field && b->Field);
  std::vector<std::string> seen;
  const auto look = [&](const char* Who) {
    return [&, Who] {
      for (TKwField* f : {a->Field, b->Field})
        if (f && t.Fields.IndexOf(f) < 0) seen.push_back(std::string(Who) + ": freed field");
    };
  };
  a->OnFieldsRebound = look("A");
  b->OnFieldsRebound = look("B");
  for (int round = 0; round < 2; ++round) {
    t.Refresh();
    EXPECT_EQ(a->Field, t.Field("ART_CODE"));
    EXPECT_EQ(t.Field("ART_CODE")->DataLink, b.get());
  }
  t.Close();
  EXPECT_EQ(a->Field, nullptr);
  EXPECT_EQ(b->Field, nullptr);
  EXPECT_EQ(seen, std::vector<std::string>{});
  a->SetDataSource(nullptr);
  b->SetDataSource(nullptr);
}

TEST_F(TableLinks, ALinkBoundWhileTheFormLoadsHearsNothingUntilTheTableOpens) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(5);
  RegisterClasses({&TKwTable::StaticClass(), &TLinkHolder::StaticClass(), &THolderForm::StaticClass()});
  THolderForm form(nullptr);
  ReadComponentFromText(&form, R"(object HolderForm: THolderForm
  object Edit1: TLinkHolder
    DataSource = TBLarticle
  end
  object TBLarticle: TKwTable
    SqlText = 'SELECT * FROM TBLarticle'
    Active = True
  end
end
)");
  auto* edit = dynamic_cast<TLinkHolder*>(form.FindComponent("Edit1"));
  auto* t = dynamic_cast<TKwTable*>(form.FindComponent("TBLarticle"));
  ASSERT_TRUE(edit && t);
  EXPECT_EQ(edit->Link.DataSource, t);
  EXPECT_TRUE(t->Active);
  // One active change: the open after loading, none for the binding itself.
  EXPECT_EQ(edit->ActiveChanges, 1);
  EXPECT_EQ(edit->Link.Field, t->FieldByName("ART_CODE"));
}

TEST_F(TableLinks, DetailUpdatesFollowWhetherALinkedControlIsShown) {
  TForm* form = TForm::CreateNew(nullptr);
  form->SetBounds(0, 0, 300, 200);
  auto* panel = new TWinControl(form);
  panel->SetParent(form);
  panel->SetBounds(0, 0, 300, 100);
  auto* edit = new TWinControl(form);
  edit->SetParent(panel);
  edit->SetBounds(10, 10, 100, 20);
  TKwTable t(nullptr);
  TKwDataLink l;
  l.Control = edit;
  l.SetDataSource(&t);
  EXPECT_TRUE(t.AutoDetailUpdate);
  const struct {
    const char* What;
    std::function<void()> Change;
    bool Shown;
  } cases[] = {
      {"below its panel's height", [&] { edit->SetTop(150); }, false},
      {"back inside", [&] { edit->SetTop(50); }, true},
      {"panel hidden", [&] { panel->SetVisible(false); }, false},
      {"panel shown", [&] { panel->SetVisible(true); }, true},
      {"control hidden", [&] { edit->SetVisible(false); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    c.Change();
    t.CheckAutoDetailUpdate();
    EXPECT_EQ(t.AutoDetailUpdate, c.Shown);
  }
  l.SetDataSource(nullptr);
  delete form;
}

TEST_F(TableLinks, TableStepsByMoveByAtMostEvery50Milliseconds) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(10);
  TKwTable t(nullptr);
  t.SqlText = "SELECT * FROM TBLarticle";
  t.SetActive(true);
  uint32_t start = GetTickCount();
  for (int i = 0; i < 3; ++i) t.MoveBy(1);
  EXPECT_GE(GetTickCount() - start, 95u);
  EXPECT_EQ(t.CurrentRow, 4);
  EXPECT_FALSE(t.Eof);
}

TEST_F(TableLinks, AutoCalcAsksTheServerInBothForms) {
  TQueryPeer peer(Fake);
  peer.Ids = SequentialIds(3);
  peer.AutoCalcValues = {"3", "6"};
  // Without auto-calculated controls nothing is asked.
  {
    TKwTable plain(nullptr);
    plain.SqlText = "SELECT * FROM TBLarticle";
    plain.SetActive(true);
    EXPECT_TRUE(peer.AutoCalcRequests().empty());
  }
  TCalcControl sum("SUM(ART_NUM)"), count("COUNT(*)");
  struct Case {
    std::string Sql, Request;
    int Rows;
    std::string Sum, Count;
  };
  const Case cases[] = {
      {"SELECT * FROM TBLarticle WHERE ART_NUM>0",
       "SELECT COUNT(*) AS C1, SUM(ART_NUM) AS C0 FROM TBLarticle WHERE (ART_NUM>0)", 1, "6", "3"},
      {"SELECT * FROM TBLarticle ORDER BY ART_NUM",
       "SELECT COUNT(*) AS C1, SUM(ART_NUM) AS C0 FROM (SELECT * FROM TBLarticle ORDER BY ART_NUM) AS tmp1", 1, "6",
       "3"},
      // A result without rows leaves the controls as they were.
      {"SELECT * FROM TBLarticle", "SELECT COUNT(*) AS C1, SUM(ART_NUM) AS C0 FROM TBLarticle", 0, "unset", "unset"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Sql);
    TKwTable t(nullptr);
    TKwDataLink ls, lc;
    ls.Control = &sum;
    lc.Control = &count;
    ls.SetDataSource(&t);
    lc.SetDataSource(&t);
    sum.Result = count.Result = "unset";
    peer.AutoCalcRows = c.Rows;
    peer.ClearLog();
    t.SqlText = c.Sql;
    t.SetActive(true);  // the open computes the controls
    ASSERT_EQ(peer.AutoCalcRequests().size(), 1u);
    EXPECT_EQ(peer.AutoCalcRequests()[0], c.Request);
    EXPECT_EQ(sum.Result, c.Sum);
    EXPECT_EQ(count.Result, c.Count);
    t.RefreshAutoCalc();
    EXPECT_EQ(peer.AutoCalcRequests().size(), 2u);
    ls.SetDataSource(nullptr);
    lc.SetDataSource(nullptr);
  }
  // A control linked after the list was made is not in the request: no
  // value is read past the ones the answer carries.
  TKwTable t(nullptr);
  TKwDataLink ls, lc;
  ls.Control = &sum;
  ls.SetDataSource(&t);
  peer.AutoCalcValues = {"6"};
  peer.AutoCalcRows = 1;
  t.SqlText = "SELECT * FROM TBLarticle";
  t.SetActive(true);
  lc.Control = &count;
  lc.SetDataSource(&t);
  peer.ClearLog();
  EXPECT_NO_THROW(t.RefreshAutoCalc());
  ASSERT_EQ(peer.AutoCalcRequests().size(), 1u);
  EXPECT_EQ(peer.AutoCalcRequests()[0], "SELECT SUM(ART_NUM) AS C0 FROM TBLarticle");
  ls.SetDataSource(nullptr);
  lc.SetDataSource(nullptr);
}

TEST_F(TableLinks, InAFormDesignerTheDesignConditionAndOnePageAreAsked) {
  TKwTable t(nullptr);
  t.SetWhereClause("X=1");  // not used at design time
  t.DesignText1 = "ART_NUM>2";
  t.DesignText2 = "ART_CODE";
  EXPECT_EQ(t.AddWhereOrderClause("SELECT * FROM TBLarticle", true), "SELECT * FROM TBLarticle WHERE (X=1)");
  t.SetDesigningFlag(true);
  EXPECT_EQ(t.AddWhereOrderClause("SELECT * FROM TBLarticle", true),
            "SELECT * FROM TBLarticle WHERE ART_NUM>2 ORDER BY ART_CODE LIMIT 30");
  EXPECT_EQ(t.AddWhereOrderClause("SELECT * FROM TBLarticle WHERE A=1", true),
            "SELECT * FROM TBLarticle WHERE A=1 AND (ART_NUM>2) ORDER BY ART_CODE LIMIT 30");
  // A sub-select's WHERE is its own.
  EXPECT_EQ(t.AddWhereOrderClause("SELECT A, (SELECT MAX(B) FROM T2 WHERE B>0) AS M FROM TBLarticle", true),
            "SELECT A, (SELECT MAX(B) FROM T2 WHERE B>0) AS M FROM TBLarticle WHERE ART_NUM>2 ORDER BY ART_CODE "
            "LIMIT 30");
  t.MasterExpr = "SELECT * FROM TBLx WHERE X_ART_ID=ART_ID";
  EXPECT_EQ(t.AddWhereOrderClause("SELECT * FROM TBLarticle", true), "SELECT * FROM TBLarticle");
  EXPECT_EQ(t.AddWhereOrderClause("SELECT * FROM TBLarticle", false), "SELECT * FROM TBLarticle WHERE (X=1)");
}

TEST_F(TableLinks, DesignInformationOfEveryVersionIsWrittenAs106) {
  const struct {
    const char* Block;
    const char* Link;
    bool Flag;
    bool Flag2;
    int Value;
  } cases[] = {
      {"(100 True 'Tbl00001')", "", true, false, 1},
      {"(101 False 'Tbl00002' 'A_ID~B_ID;~')", "A_ID~B_ID;~", false, false, 1},
      {"(102 False 'Tbl00003' '~' 'x' 'y')", "~", false, false, 1},
      {"(103 False 'Tbl00004' '~' '' '' True 7)", "~", false, true, 7},
      {"(106 False 'Tbl00005' '#A_ID~B_ID;~' '' '' False 0)", "#A_ID~B_ID;~", false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Block);
    TKwTable t(nullptr);
    ReadComponentFromText(&t, "object T1: TKwTable\n  DesignInfo = " + std::string(c.Block) + "\nend\n");
    EXPECT_EQ(t.DesignTableId.substr(0, 3), "Tbl");
    EXPECT_EQ(t.DesignFlag, c.Flag);
    EXPECT_EQ(t.DesignLink, c.Link);
    EXPECT_EQ(t.DesignFlag2, c.Flag2);
    EXPECT_EQ(t.DesignValue, c.Value);
    EXPECT_FALSE(t.Active);
    // Written back: version 106 and all eight values.
    std::string out = WriteComponentToText(&t);
    TKwTable again(nullptr);
    ReadComponentFromText(&again, out);
    EXPECT_EQ(again.DesignTableId, t.DesignTableId);
    EXPECT_EQ(again.DesignLink, t.DesignLink);
    EXPECT_EQ(again.DesignText1, t.DesignText1);
    EXPECT_EQ(again.DesignText2, t.DesignText2);
    EXPECT_EQ(again.DesignFlag2, t.DesignFlag2);
    EXPECT_EQ(again.DesignValue, t.DesignValue);
    std::string bin = WriteComponentToBinary(&t);
    EXPECT_NE(ObjectBinaryToText(bin).find("106"), std::string::npos) << out;
  }
}

}  // namespace
