// Clauses merged into a query's SELECT, the master-detail link text, the
// detail reopen frame and the record and table lock frames, against
// scripted answers.
#include <gtest/gtest.h>

#include "FakeServer.h"
#include "FieldTestQuery.h"
#include "QueryPeer.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwIdleQuery.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/SysUtils.h"

namespace {

struct TSplitCase {
  const char* Sql;
  const char *Select, *From, *LeftJoin, *Where, *GroupBy, *OrderBy, *Limit;
  TKwDbEngine Engine = deMySql;
};

TEST(QueryClauses, SplitSelectCases) {
  const TSplitCase cases[] = {
      {"SELECT * FROM TBLx WHERE A=1 ORDER BY B", "*", "TBLx", "", "(A=1)", "", "B", ""},
      {"select a.X, b.Y from TBLa a left join TBLb b on b.ID=a.B_ID left join TBLc c on c.ID=a.C_ID "
       "where a.Z>2 group by a.X having count(*)>1 order by a.X desc limit 10",
       "a.X, b.Y", "TBLa a", "TBLb b on b.ID=a.B_ID left join TBLc c on c.ID=a.C_ID", "(a.Z>2)",
       "a.X having count(*)>1", "a.X desc", "10"},
      // Keywords inside literals and sub-queries are not clauses.
      {"SELECT X FROM TBLx WHERE N=' WHERE ' AND ID IN (SELECT ID FROM TBLy ORDER BY ID)", "X", "TBLx", "",
       "(N=' WHERE ' AND ID IN (SELECT ID FROM TBLy ORDER BY ID))", "", "", ""},
      {"SELECT COUNT(*) FROM TBLx", "COUNT(*)", "TBLx", "", "", "", "", ""},
      // Doubled quotes, brackets, comments and any blanks between LEFT and JOIN.
      {"SELECT a FROM [t(1] /* LEFT JOIN x */ LEFT\n  JOIN u ON u.ID=[t(1].U WHERE N='it''s LEFT JOIN'", "a",
       "[t(1] /* LEFT JOIN x */", "u ON u.ID=[t(1].U", "(N='it''s LEFT JOIN')", "", "", "", deSqlServer},
      // The group and its HAVING as written, whatever letters the group repeats.
      {"SELECT R FROM TBLr GROUP BY R HAVING COUNT(*)>1 ORDER BY R", "R", "TBLr", "", "", "R HAVING COUNT(*)>1", "R",
       ""},
  };
  for (const TSplitCase& c : cases) {
    std::string s, f, j, w, g, o, l;
    ASSERT_TRUE(SplitSelect(c.Sql, s, f, j, w, g, o, l, c.Engine)) << c.Sql;
    EXPECT_EQ(s, c.Select) << c.Sql;
    EXPECT_EQ(f, c.From) << c.Sql;
    EXPECT_EQ(j, c.LeftJoin) << c.Sql;
    EXPECT_EQ(w, c.Where) << c.Sql;
    EXPECT_EQ(g, c.GroupBy) << c.Sql;
    EXPECT_EQ(o, c.OrderBy) << c.Sql;
    EXPECT_EQ(l, c.Limit) << c.Sql;
  }
  std::string s = "x", f, j, w, g, o, l;
  EXPECT_FALSE(SplitSelect("DELETE FROM TBLx", s, f, j, w, g, o, l));
  EXPECT_EQ(s, "");
}

TEST(QueryClauses, AddWhereOrderClauseMergesClausesFiltersAndParameters) {
  TKwCustomQuery q(nullptr);
  q.SetWhereClause("  C=2\r\n");
  q.SetOrderClause("\tD ");
  EXPECT_EQ(q.WhereClause(), "C=2");
  EXPECT_EQ(q.OrderClause(), "D");
  EXPECT_EQ(q.AddWhereOrderClause("SELECT * FROM TBLx WHERE A=1 ORDER BY B", false),
            "SELECT * FROM TBLx WHERE (A=1) AND (C=2) ORDER BY B,D");

  TKwCustomQuery f(nullptr);
  f.FilterExpr = "E<>3";
  EXPECT_EQ(f.AddWhereOrderClause("SELECT * FROM TBLx", false), "SELECT * FROM TBLx WHERE (E<>3)");
  // Every clause in its order, the joins and the group kept, blank parameters ignored.
  f.SetWhereClause("C=2");
  f.SetWhereFilterManager("M=1");
  f.FilterParams.PutItem("_GridColFilter_2", " X LIKE 'a%' ");
  f.FilterParamList.Add("_RECH1=  ");
  f.FilterParams.PutItem("_RECH2", "Y=4");
  EXPECT_EQ(f.AddWhereOrderClause("SELECT a.X FROM TBLx a LEFT JOIN TBLy b ON b.ID=a.Y WHERE a.A=1 "
                                  "GROUP BY a.X LIMIT 5",
                                  false),
            "SELECT a.X FROM TBLx a LEFT JOIN TBLy b ON b.ID=a.Y WHERE (a.A=1) AND (C=2) AND (M=1) AND (E<>3) "
            "AND (X LIKE 'a%') AND (Y=4) GROUP BY a.X LIMIT 5");
  // A text that is not one SELECT is refused: its filters would be dropped.
  for (const char* bad : {"SELECT 1 UNION SELECT 2", "DELETE FROM TBLx", "SELECT * FROM TBLx; DELETE FROM TBLx",
                          "SELECT * INTO TBLy FROM TBLx", "SHOW TABLES"})
    EXPECT_THROW(f.AddWhereOrderClause(bad, false), EKwNotOneSelect) << bad;
  EXPECT_EQ(f.AddWhereOrderClause("SELECT * FROM TBLx WHERE N=';' ;", false).rfind("SELECT * FROM TBLx WHERE (N=';')", 0),
            0u);
}

// A master that has no server: open, one row with the given values.
class MasterLink : public ::testing::Test {
protected:
  void SetUp() override {
    Master.Prefix = "ART_";
    Master.Active = true;
    Master.State = dsBrowse;
    Master.RecCount = 1;
    Master.CurrentRow = 1;
    Master.FirstRow = 1;
    Detail.SetMasterSource(&Master);
  }
  TKwField* Add(TKwFieldType Type, const std::string& Name, const Variant& Value) {
    TKwField* f = AddTestField(Master, Type, Name);
    f->SetValue(1, Value);
    return f;
  }
  TKwCustomQuery Master{nullptr};
  TKwCustomQuery Detail{nullptr};
};

struct TLinkCase {
  const char* Prefix;
  const char* Expr;
  const char* Format;     // MasterFormat
  const char* Fields;     // MasterFields names, ";"-separated
  const char* Params;     // MasterParams, ";"-separated
  const char* Sql;        // MasterSql filled with the row's values
};

std::string Names(const TKwFields& F) {
  std::string r;
  for (int i = 0; i < F.Count(); ++i) r += (i ? ";" : "") + F.GetIt(i)->FieldName;
  return r;
}

TEST_F(MasterLink, BuildMasterQueryCases) {
  Add(ftAutoInc, "ART_ID", 17);
  Add(ftChar, "ART_CODE", std::string("A\"B'C\\"));
  Add(ftInteger, "ART_TIE_IDCDE", 9);
  Add(ftDouble, "ART_QTE", 2.5);
  const TLinkCase cases[] = {
      {"ART_", "SELECT * FROM TBLnote WHERE NOT_???_ID=ART_ID", "NOT_ART_ID=%s", "ART_ID", "NOT_ART_ID",
       "SELECT * FROM TBLnote WHERE NOT_ART_ID=17"},
      {"ART_", "SELECT * FROM TBLtiers WHERE TIE_ID=ART_TIE_IDCDE ORDER BY TIE_NOM", "TIE_ID=%s", "ART_TIE_IDCDE",
       "TIE_ID", "SELECT * FROM TBLtiers WHERE TIE_ID=9 ORDER BY TIE_NOM"},
      // A text column: a quoted placeholder, filled as an escaped literal.
      {"ART_", "SELECT * FROM TBLx WHERE X_CODE=ART_CODE", "X_CODE=\"%s\"", "ART_CODE", "X_CODE",
       "SELECT * FROM TBLx WHERE X_CODE='A\\\"B''C\\\\'"},
      // A qualified name is no master reference; "%" stays a literal; no
      // parameter without "=" next to the placeholder.
      {"ART_", "SELECT * FROM TBLx LJ1 WHERE LJ1.ART_ID>0 AND X_QTE >= ART_QTE AND X_LIB LIKE 'a%s'",
       "LJ1.ART_ID>0 AND X_QTE >= %s AND X_LIB LIKE 'a%%s'", "ART_QTE", "",
       "SELECT * FROM TBLx LJ1 WHERE LJ1.ART_ID>0 AND X_QTE >= 2.5 AND X_LIB LIKE 'a%s'"},
      // The placeholder on the left of the "=".
      {"art_", "SELECT * FROM TBLx WHERE art_id=X_ART_ID", "%s=X_ART_ID", "ART_ID", "X_ART_ID",
       "SELECT * FROM TBLx WHERE 17=X_ART_ID"},
      // Sub-selects keep their own WHERE and ORDER BY: the condition is
      // the statement's.
      {"ART_",
       "SELECT X_ID, (SELECT MAX(P_V) FROM TBLp WHERE P_K=1) AS X_M FROM TBLx WHERE X_ART_ID=ART_ID AND X_V IN "
       "(SELECT P_V FROM TBLp ORDER BY P_V) ORDER BY X_ID",
       "X_ART_ID=%s AND X_V IN (SELECT P_V FROM TBLp ORDER BY P_V)", "ART_ID", "X_ART_ID",
       "SELECT X_ID, (SELECT MAX(P_V) FROM TBLp WHERE P_K=1) AS X_M FROM TBLx WHERE X_ART_ID=17 AND X_V IN "
       "(SELECT P_V FROM TBLp ORDER BY P_V) ORDER BY X_ID"},
  };
  for (const TLinkCase& c : cases) {
    Master.Prefix = c.Prefix;
    Detail.MasterExpr = c.Expr;
    Detail.BuildMasterQuery();
    EXPECT_EQ(Detail.MasterFormat, c.Format) << c.Expr;
    EXPECT_EQ(Names(Detail.MasterFields), c.Fields) << c.Expr;
    std::string params;
    for (int i = 0; i < Detail.MasterParams.Count(); ++i) params += (i ? ";" : "") + Detail.MasterParams.Strings(i);
    EXPECT_EQ(params, c.Params) << c.Expr;
    EXPECT_EQ(Detail.FillMasterFormat(Detail.MasterSql), c.Sql) << c.Expr;
  }
}

TEST_F(MasterLink, FiltersNoLinkAndAMissingMasterColumn) {
  Add(ftAutoInc, "ART_ID", 17);
  Detail.MasterExpr = "SELECT * FROM TBLnote WHERE NOT_ART_ID=ART_ID LIMIT 3";
  Detail.DetailFilterExpr = "NOT_QTE>ART_ID";
  Detail.FilterExpr = "NOT_X=1";
  Detail.BuildMasterQuery();
  EXPECT_EQ(Detail.MasterFormat, "NOT_ART_ID=%s AND (NOT_QTE>%s)");
  EXPECT_EQ(Detail.MasterSql, "SELECT * FROM TBLnote WHERE (NOT_ART_ID=%s AND (NOT_QTE>%s)) AND (NOT_X=1) LIMIT 3");
  EXPECT_EQ(Detail.MasterFields.Count(), 2);
  // With a FilterExpr the detail's SQL carries that condition twice.
  EXPECT_EQ(Detail.AddWhereOrderClause(Detail.FillMasterFormat(Detail.MasterSql), false),
            "SELECT * FROM TBLnote WHERE ((NOT_ART_ID=17 AND (NOT_QTE>17)) AND (NOT_X=1)) AND (NOT_X=1) LIMIT 3");

  // No usable link, silently.
  for (const char* expr : {"SELECT * FROM TBLnote", ""}) {
    Detail.MasterExpr = expr;
    Detail.DetailFilterExpr = Detail.FilterExpr = "";
    Detail.BuildMasterQuery();
    EXPECT_EQ(Detail.MasterSql, "") << expr;
  }
  Detail.MasterExpr = "SELECT * FROM TBLnote WHERE NOT_ART_ID=ART_ID";
  Master.Prefix = "ARTI_";
  Detail.BuildMasterQuery();
  EXPECT_EQ(Detail.MasterSql, "");
  Master.Prefix = "ART_";

  std::vector<std::string> shown;
  TDialogHooks hooks = DialogHooks();
  hooks.MessageBox = [&](const TMessageBoxRequest& r) {
    shown.push_back(r.Text);
    return 0;
  };
  TDialogHooks saved = SetDialogHooks(hooks);
  Detail.MasterExpr = "SELECT * FROM TBLnote WHERE NOT_ART_ID=ART_ID AND NOT_CODE=ART_NOPE";
  Detail.BuildMasterQuery();
  SetDialogHooks(saved);
  EXPECT_EQ(Detail.MasterSql, "");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("le champ ART_NOPE de la table maître n'existe pas"), std::string::npos) << shown[0];
}

TEST_F(MasterLink, SetMasterValuesCopiesTheLinkIntoTheDetailRow) {
  Add(ftAutoInc, "ART_ID", 17);
  Add(ftChar, "ART_CODE", std::string("K1"));
  Add(ftDouble, "ART_QTE", 2.5);
  Detail.MasterExpr = "SELECT * FROM TBLx WHERE X_ART_ID=ART_ID AND X_CODE=ART_CODE AND X_QTE=ART_QTE";
  Detail.BuildMasterQuery();
  ASSERT_EQ(Detail.MasterParams.Count(), 3);
  TKwField* id = AddTestField(Detail, ftInteger, "X_ART_ID");
  TKwField* code = AddTestField(Detail, ftChar, "X_CODE");
  TKwField* qte = AddTestField(Detail, ftDouble, "X_QTE");
  Detail.State = dsInsert;
  Detail.RecCount = Detail.CurrentRow = Detail.FirstRow = 1;
  Detail.SetMasterValues();
  EXPECT_EQ(id->GetAsInteger(), 17);
  EXPECT_EQ(code->GetAsString(), "K1");
  EXPECT_TRUE(id->Modified);
  EXPECT_TRUE(qte->IsEmpty());  // only integers and texts are copied
  EXPECT_FALSE(Detail.NoValidate);
}

TEST(MasterDetail, DestroyingAMasterLeavesItsDetailsWithoutMaster) {
  TKwCustomQuery detail(nullptr);
  {
    TKwCustomQuery master(nullptr);
    detail.SetMasterSource(&master);
    EXPECT_EQ(master.Details.IndexOf(&detail), 0);
    EXPECT_EQ(detail.ParentDataSource(), &master);
  }
  EXPECT_EQ(detail.MasterSource, nullptr);
  EXPECT_EQ(detail.ParentDataSource(), &detail);
}

TEST(MasterDetail, SiteMaskFallsBackToTheSessionMask) {
  TKwCustomQuery q(nullptr);
  q.Prefix = "ART_";
  PAR_I.PutItem("GP_SITMS", 6);
  EXPECT_EQ(q.GetSitMS(), 6);
  PAR_I.PutItem("GP_SITMS_ART", 0);
  EXPECT_EQ(q.GetSitMS(), 6);
  PAR_I.PutItem("GP_SITMS_ART", 8);
  EXPECT_EQ(q.GetSitMS(), 8);
  PAR_S.PutItem("GP_SITMS_ART", "");
  PAR_S.PutItem("GP_SITMS", "");
}

// ---- frames ------------------------------------------------------------------------------------

class QueryFrames : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    Peer.Ids = SequentialIds(3);
    Query.SetName("QArt");
    ASSERT_EQ(Query.OpenQuery("SELECT * FROM TBLarticle"), 0);
    Query.Go(2);
    First = Fake.Requests().size();
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& r) {
      Shown.push_back(r.Text);
      return 0;
    };
    Saved = SetDialogHooks(hooks);
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    StopIdleQuery();
    FDesignSession = nullptr;
  }
  // The requests after the open.
  std::vector<TKwMessage> Sent() {
    auto all = Fake.Requests();
    return std::vector<TKwMessage>(all.begin() + static_cast<long>(First), all.end());
  }
  TFakeServer Fake;
  TQueryPeer Peer{Fake};
  std::unique_ptr<TKwSession> Session;
  TKwCustomQuery Query{nullptr};
  size_t First = 0;
  std::vector<std::string> Shown;
  TDialogHooks Saved;
};

struct TLockCase {
  int Answer;            // result of 12
  const char* Holder;    // sent after 999
  bool Show;
  bool Granted;
  const char* LockHolder;
  const char* Text;      // box shown, "" none
};

TEST_F(QueryFrames, RecordLockAnswersAndRefusalTexts) {
  const TLockCase cases[] = {
      {0, "", true, true, "", ""},
      {1, "", true, true, "", ""},
      {999, "dupont", true, false, "DUPONT", "TBLarticle (ID : 2)\nPROBLEME : modification en cours par DUPONT !"},
      {999, "", true, false, "", "TBLarticle (ID : 2)\nPROBLEME : modification en cours !"},
      {999, "dupont", false, false, "DUPONT", ""},
  };
  for (const TLockCase& c : cases) {
    Shown.clear();
    size_t before = Fake.Requests().size();
    std::string holder = c.Holder;
    int answer = c.Answer;
    Fake.Answer(0, [answer, holder](TKwMessage& a) {
      a.WriteInteger(answer);
      if (answer == 999) {
        a.WriteString(holder);
        a.WriteString("TBLARTICLE");
      }
    });
    Query.RecordLocked = false;
    EXPECT_EQ(Query.RecLock(c.Show), c.Granted) << c.Answer;
    EXPECT_EQ(Query.RecordLocked, c.Granted) << c.Answer;
    EXPECT_EQ(Query.LockHolder, c.LockHolder);
    if (*c.Text) {
      ASSERT_EQ(Shown.size(), 1u);
      EXPECT_EQ(ReplaceStr(Shown[0], "\r", "\n"), c.Text);
    } else {
      EXPECT_TRUE(Shown.empty());
    }
    auto reqs = Fake.Requests();
    ASSERT_EQ(reqs.size(), before + 1);
    TKwMessage& rq = reqs.back();
    EXPECT_EQ(rq.Code(), CS_LOCKRECORDS);
    EXPECT_EQ(rq.ReadInteger(), 7);
    EXPECT_EQ(rq.ReadInteger(), 1);
    EXPECT_EQ(rq.ReadID(), 2u);
    // A lock that was granted, also with answer 1, is released.
    if (c.Granted) {
      Fake.Answer(0, [](TKwMessage& a) { a.WriteBoolean(true); });
      EXPECT_TRUE(Query.RecUnlock());
      EXPECT_FALSE(Query.RecordLocked);
      EXPECT_EQ(Fake.Requests().back().Code(), CS_UNLOCKRECORDS);
    }
  }
  // Without a lock, nothing is sent.
  size_t before = Fake.Requests().size();
  EXPECT_TRUE(Query.RecUnlock());
  Query.UnlockTable();
  EXPECT_EQ(Fake.Requests().size(), before);
}

TEST_F(QueryFrames, QueryAndTableLocks) {
  Fake.Answer(0, [](TKwMessage& a) { a.WriteInteger(0); });
  EXPECT_TRUE(Query.QueryLock());
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(999);
    a.WriteString("martin");
    a.WriteString("TBLARTICLE");
  });
  Query.LockHolder = "X";
  EXPECT_FALSE(Query.QueryLock());
  EXPECT_EQ(Query.LockHolder, "X");
  Fake.Answer(0, [](TKwMessage& a) { a.WriteBoolean(true); });
  EXPECT_TRUE(Query.LockTable());
  EXPECT_TRUE(Query.TableLocked);
  Query.UnlockTable();
  EXPECT_FALSE(Query.TableLocked);
  Fake.Answer(0, [](TKwMessage& a) { a.WriteBoolean(true); });
  Query.LockTable();
  Query.UnlockAll();
  EXPECT_FALSE(Query.TableLocked);
  // A failed send: refused, nothing shown.
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
  EXPECT_FALSE(Query.LockTable());
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
  EXPECT_FALSE(Query.RecLock(true));
  EXPECT_TRUE(Shown.empty());

  auto reqs = Sent();
  const int32_t codes[] = {CS_LOCKRECORDS, CS_LOCKRECORDS, CS_LOCKTABLE, CS_UNLOCKTABLE, CS_LOCKTABLE,
                           CS_UNLOCKALL,   CS_LOCKTABLE,   CS_LOCKRECORDS};
  ASSERT_EQ(reqs.size(), std::size(codes));
  for (size_t i = 0; i < reqs.size(); ++i) {
    EXPECT_EQ(reqs[i].Code(), codes[i]) << i;
    EXPECT_EQ(reqs[i].ReadInteger(), 7) << i;
  }
  EXPECT_EQ(reqs[0].ReadInteger(), 3);
  for (uint64_t id : {1u, 2u, 3u}) EXPECT_EQ(reqs[0].ReadID(), id);

  TKwCustomQuery empty(nullptr);
  EXPECT_FALSE(empty.RecLock(true));
  EXPECT_FALSE(empty.QueryLock());
  EXPECT_FALSE(empty.RecUnlock());
}

TEST(QueryPacing, AccesWaitPacesOnlyThrottledQueries) {
  TKwCustomQuery plain(nullptr);
  plain.LastAccess = 5;
  plain.AccesWait();
  EXPECT_EQ(plain.LastAccess, 5u);
  TKwTable table(nullptr);
  EXPECT_TRUE(table.Throttled);
  table.AccesWait();
  EXPECT_NE(table.LastAccess, 5u);
}

TEST_F(QueryFrames, DetailReopenSends205AndReadsTheNewRows) {
  // 205: two identifiers, all received, their rows.
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(2);
    a.WriteID(8);
    a.WriteID(9);
    a.WriteBoolean(true);
    a.WriteInteger(2);
    for (int id : {8, 9}) {
      a.WriteID(static_cast<uint64_t>(id));
      a.WriteInt64(id);
      a.WriteInt64(id * 10);
      a.WriteString("D" + std::to_string(id));
    }
  });
  std::vector<std::string> log;
  Query.AfterScroll = [&](TKwCustomQuery*) { log.push_back("AfterScroll"); };
  Query.SetWhereClause("ART_NUM>0");
  Query.QueryDetail("SELECT * FROM TBLarticle WHERE ART_FAM=3", "", false);
  auto reqs = Sent();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Code(), CS_QUERYDETAIL);
  EXPECT_EQ(reqs[0].ReadInteger(), 7);
  EXPECT_EQ(reqs[0].ReadInteger(), Query.Capacity);
  EXPECT_EQ(reqs[0].ReadString(), "SELECT * FROM TBLarticle WHERE (ART_FAM=3) AND (ART_NUM>0)");
  EXPECT_EQ(Query.RecCount, 2);
  EXPECT_EQ(Query.CurrentRow, 1);
  EXPECT_EQ(Query.GetID(), 8u);
  EXPECT_EQ(Query.Field("ART_CODE")->GetAsString(), "D8");
  EXPECT_EQ(log, std::vector<std::string>{"AfterScroll"});

  // A refused reopen leaves the query empty, with its events.
  Fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("panne"); });
  Query.QueryDetail("SELECT * FROM TBLarticle", "", false);
  EXPECT_TRUE(Query.IsEmpty());
  EXPECT_EQ(log.size(), 2u);
}

TEST_F(QueryFrames, SiteMaskGoesToTheOpenQueryAsA64BitInteger) {
  Query.SocSitRules = false;
  Query.SetSitMSMask(5);
  EXPECT_TRUE(Sent().empty());
  Query.SocSitRules = true;
  const uint64_t mask = (uint64_t{1} << 40) | 3;
  Query.SetSitMSMask(mask);
  EXPECT_EQ(Query.SitMask, mask);
  auto reqs = Sent();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Code(), CS_SETMSMASK);
  EXPECT_EQ(reqs[0].ReadInteger(), 7);
  EXPECT_EQ(reqs[0].ReadInt64(), static_cast<int64_t>(mask));
}

}  // namespace

namespace {

// An open in list mode of three rows with two range columns (one a link
// column), a blob and a code.
void AnswerOpenWithRangesAndBlob(TFakeServer& Fake) {
  Fake.Answer(0, [](TKwMessage& a) {
    a.WriteInteger(4);
    a.WriteString("TBLgamme");
    a.WriteString("GAM_");
    a.WriteInteger(deMySql);
    a.WriteBoolean(false);
    a.WriteBoolean(true);
    a.WriteInteger(3);
    a.WriteInteger(5);
    for (auto [type, name] : {std::pair{ftAutoInc, "GAM_ID"}, {ftRange, "GAM_RANG"}, {ftRange, "GAM_OP_RANG"},
                              {ftBlob, "GAM_NOTE"}, {ftChar, "GAM_CODE"}}) {
      a.WriteInteger(type);
      a.WriteString(name);
      a.WriteBoolean(false);
      a.WriteBoolean(false);
      a.WriteInteger(10);
      a.WriteInteger(0);
      if (type == ftBlob) a.WriteInteger(0x5501);
    }
    a.WriteBoolean(true);
    a.WriteInteger(3);
    for (int id = 1; id <= 3; ++id) {
      a.WriteID(static_cast<uint64_t>(id));
      a.WriteInt64(id);
      a.WriteInt64(id * 10);
      a.WriteInt64(id * 100);
      a.WriteString("TU000000" + std::to_string(id) + "A");
      a.WriteString("G" + std::to_string(id));
    }
    a.WriteInteger(1);
  });
}

// The answer to a re-read of row Id.
void AnswerRow(TFakeServer& Fake, int Id, int Rang = 0) {
  Fake.Answer(0, [Id, Rang](TKwMessage& a) {
    a.WriteInteger(1);
    a.WriteID(static_cast<uint64_t>(Id));
    a.WriteInt64(Id);
    a.WriteInt64(Rang ? Rang : Id * 10);
    a.WriteInt64(Id * 100);
    a.WriteString("TU000000" + std::to_string(Id) + "A");
    a.WriteString("G" + std::to_string(Id));
    a.WriteInteger(1);
  });
}

// The answers to a delete's record lock and its re-read of row Id.
void AnswerLockAndRow(TFakeServer& Fake, int Id, int Rang = 0) {
  Fake.Answer(0, [](TKwMessage& a) { a.WriteInteger(0); });
  AnswerRow(Fake, Id, Rang);
}

// The query of AnswerOpenWithRangesAndBlob, open in list mode.
class GammeQuery : public ::testing::Test {
protected:
  void SetUp() override {
    FDesignSession = &session;
    AnswerOpenWithRangesAndBlob(fake);
    q.ListMode = true;
    q.DeletedRules = false;
    ASSERT_EQ(q.OpenQuery("SELECT * FROM TBLgamme"), 0);
  }
  void TearDown() override { FDesignSession = nullptr; }
  TFakeServer fake;
  TKwSession session{nullptr, fake.Client()};
  TKwCustomQuery q{nullptr};
};

TEST_F(GammeQuery, PhysicalDeleteSendsRangesAndBlobsAndShiftsTheRows) {
  q.Go(2);
  std::vector<std::string> log;
  q.BeforeDelete = [&](TKwCustomQuery*) { log.push_back("BeforeDelete"); };
  q.AfterScroll = [&](TKwCustomQuery*) { log.push_back("AfterScroll"); };
  q.AfterDelete = [&](TKwCustomQuery*) { log.push_back("AfterDelete"); };
  const size_t first = fake.Requests().size();
  AnswerLockAndRow(fake, 2, 21);  // the record lock, the row read again
  q.Delete();
  auto reqs = fake.Requests();
  ASSERT_EQ(reqs.size(), first + 3);
  EXPECT_EQ(reqs[first].Code(), CS_LOCKRECORDS);
  EXPECT_EQ(reqs[first + 1].Code(), CS_QUERYDATA);
  TKwMessage& d = reqs[first + 2];
  EXPECT_EQ(d.Code(), CS_QUERYDELETE);
  EXPECT_EQ(d.ReadInteger(), 4);
  EXPECT_EQ(d.ReadString(), "DELETE FROM TBLgamme WHERE GAM_ID=2");
  EXPECT_EQ(d.ReadInteger(), 1);  // the link column's range is not renumbered
  EXPECT_EQ(d.ReadString(), "TBLgamme");
  EXPECT_EQ(d.ReadID(), 2u);
  EXPECT_EQ(d.ReadString(), "GAM_RANG");
  EXPECT_EQ(d.ReadInteger(), 21);
  EXPECT_EQ(d.ReadInteger(), 1);
  EXPECT_EQ(d.ReadString(), "GAM_NOTE");
  EXPECT_EQ(d.ReadString(), "TU0000002A");
  EXPECT_EQ(q.LastPostID, 2u);
  EXPECT_EQ(log, (std::vector<std::string>{"AfterScroll", "BeforeDelete", "AfterScroll", "AfterDelete"}));
  // The rows after it moved up, values included.
  EXPECT_EQ(q.RecCount, 2);
  EXPECT_EQ(q.CurrentRow, 2);
  EXPECT_EQ(q.GetID(), 3u);
  EXPECT_EQ(q.Field("GAM_CODE")->GetAsString(), "G3");
  q.Go(1);
  EXPECT_EQ(q.Field("GAM_CODE")->GetAsString(), "G1");

  // Refused by the server: the row stays, without a message of ours.
  AnswerLockAndRow(fake, 1);
  fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("refus"); });
  log.clear();
  q.Delete();
  EXPECT_EQ(q.RecCount, 2);
  EXPECT_EQ(q.Field("GAM_CODE")->GetAsString(), "G1");
  EXPECT_EQ(log, (std::vector<std::string>{"AfterScroll", "BeforeDelete"}));

  // The answer No to the pending question stops the delete silently.
  TDialogHooks hooks = DialogHooks();
  std::string asked;
  hooks.MessageBox = [&](const TMessageBoxRequest& r) {
    asked = r.Text;
    return 1;  // "&Non"
  };
  TDialogHooks saved = SetDialogHooks(hooks);
  AnswerLockAndRow(fake, 1);
  q.PendingQuestion = "Supprimer la gamme ?";
  log.clear();
  const size_t before = fake.Requests().size();
  q.Delete();
  SetDialogHooks(saved);
  EXPECT_EQ(asked, "Supprimer la gamme ?");
  EXPECT_TRUE(q.PendingQuestion.empty());
  EXPECT_EQ(fake.Requests().size(), before + 2);  // lock and re-read, no delete
  EXPECT_EQ(log, std::vector<std::string>{"AfterScroll"});
  EXPECT_EQ(q.RecCount, 2);

  // Zap refused by the server: the table lock is released all the same.
  fake.Answer(0, [](TKwMessage& a) { a.WriteBoolean(true); });
  ASSERT_TRUE(q.LockTable());
  fake.Answer(KW_ERR_SERVER, [](TKwMessage& a) { a.WriteString("refus"); });
  EXPECT_FALSE(q.Zap());
  EXPECT_FALSE(q.TableLocked);
  EXPECT_EQ(q.RecCount, 2);
  reqs = fake.Requests();
  EXPECT_EQ(reqs[reqs.size() - 2].Code(), CS_QUERYZAP);
  EXPECT_EQ(reqs.back().Code(), CS_UNLOCKTABLE);
}

TEST_F(GammeQuery, DuplicateLosesItsIdentifierRangeAndOptionallyItsBlobs) {
  q.Go(2);
  PAR_B.PutItem("NO_DUPLIQUE_BLOB", true);
  AnswerRow(fake, 2);
  const size_t before = fake.Requests().size();
  ASSERT_TRUE(q.Duplicate());
  PAR_B.PutItem("NO_DUPLIQUE_BLOB", false);
  EXPECT_EQ(fake.Requests().size(), before + 1);  // the re-read; no blob content asked for
  EXPECT_EQ(q.State, dsDuplic);
  EXPECT_EQ(q.RecCount, 4);
  EXPECT_EQ(q.CurrentRow, 4);
  EXPECT_EQ(q.CancelRow, 2);
  EXPECT_TRUE(q.Field("GAM_ID")->IsEmpty());
  EXPECT_EQ(q.Field("GAM_RANG")->GetAsInteger(), 0);
  EXPECT_EQ(q.Field("GAM_RANG")->OldValue.AsString(), "0");
  EXPECT_TRUE(q.Field("GAM_NOTE")->IsEmpty());
  EXPECT_EQ(q.Field("GAM_CODE")->GetAsString(), "G2");
  EXPECT_EQ(q.Field("GAM_OP_RANG")->OldValue.AsString(), "0");
  EXPECT_FALSE(q.Field("GAM_CODE")->Modified);
  EXPECT_FALSE(q.Duplicate());
  q.Cancel();
  EXPECT_EQ(q.RecCount, 3);
  EXPECT_EQ(q.CurrentRow, 2);

  // A BeforeInsert that raises: logged, the state goes back, no row.
  q.BeforeInsert = [](TKwCustomQuery*) { throw ETavrixException("refus"); };
  AnswerRow(fake, 2);
  EXPECT_FALSE(q.Duplicate());
  EXPECT_EQ(q.State, dsBrowse);
  EXPECT_EQ(q.RecCount, 3);
}

}  // namespace
