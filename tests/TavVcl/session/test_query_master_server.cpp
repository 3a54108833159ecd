// Master-detail tables, record locks between two clients, deletes, the
// reference check and zap against the application server in this process
// and the embedded MariaDB server.
#include <gtest/gtest.h>

#include "SessionServer.h"
#include "TavVcl/session/KwDataLink.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/rtl/SysUtils.h"


namespace {

// A table of the generated application: only its links matter here.
class TTestTable : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) override {
    if (BareName == "ID") Info.FieldType = ftAutoInc;
  }
};

class MasterDetailOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLcommande (CDT_ID INT AUTO_INCREMENT PRIMARY KEY, CDT_CODE CHAR(15), CDT_NUM INT)");
    Exec("CREATE TABLE TBLligne (CDL_ID INT AUTO_INCREMENT PRIMARY KEY, CDL_CDT_ID INT, CDL_QTE INT)");
    Exec("CREATE TABLE TBLnote (NOT_ID INT AUTO_INCREMENT PRIMARY KEY, NOT_CODE CHAR(15), NOT_TXT CHAR(20), "
         "NOT_DELETED CHAR(1) DEFAULT '')");
    // Orders 1..4; order 3 has no code, order 4 a code with quotes and a backslash.
    Exec("INSERT INTO TBLcommande (CDT_CODE, CDT_NUM) VALUES ('A1', 1), ('B2', 2), ('', 3), ('Q\"''\\\\', 4)");
    Exec("INSERT INTO TBLligne (CDL_CDT_ID, CDL_QTE) VALUES (1, 10), (1, 11), (2, 20), (4, 40)");
    Exec("INSERT INTO TBLnote (NOT_CODE, NOT_TXT) VALUES ('A1', 'note a'), ('B2', 'note b1'), ('B2', 'note b2'), "
         "('', 'sans code'), ('Q\"''\\\\', 'guillemets')");
    TDialogHooks hooks = DialogHooks();
    hooks.MessageBox = [this](const TMessageBoxRequest& r) {
      Shown.push_back(ReplaceStr(r.Text, "\r", "\n"));
      return 0;
    };
    Saved = SetDialogHooks(hooks);
  }
  void TearDown() override {
    SetDialogHooks(Saved);
    sesstest::SessionServerTest::TearDown();
  }
  // Rows of Sql on the server.
  int Count(const TSqlText& Sql) {
    TKwCustomQuery q(nullptr);
    q.ListMode = true;
    EXPECT_EQ(q.OpenQuery(Sql), 0);
    return q.GetReccount();
  }
  static std::string Column(TKwCustomQuery& Q, const std::string& Name) {
    std::string r;
    for (int row = 1; row <= Q.GetReccount(); ++row) {
      Q.Go(row);
      r += (row > 1 ? "," : "") + Q.Field(Name)->GetAsString();
    }
    if (Q.RecCount > 0) Q.Go(1);
    return r;
  }
  // The orders' table, a control bound to it (a table tells its details
  // only while one is), not opened yet.
  static void Orders(TKwTable& Master, TKwDataLink& Link) {
    Link.SetDataSource(&Master);
    Master.SetName("Cde");
    Master.SqlText = "SELECT CDT_ID, CDT_CODE, CDT_NUM FROM TBLcommande ORDER BY CDT_NUM";
  }
  static void Detail(TKwTable& D, TKwTable& Master, const char* Name, const char* Expr) {
    D.SetName(Name);
    D.SetMasterSource(&Master);
    D.SetMasterExpr(Expr);
  }
  std::vector<std::string> Shown;
  TDialogHooks Saved;
};

TEST_F(MasterDetailOnServer, AMasterWithTwoDetailsFollowsItsRows) {
  TKwTable master(nullptr), lines(nullptr), notes(nullptr);
  TKwDataLink link;
  Orders(master, link);
  master.SetActive(true);
  Detail(lines, master, "Lig",
         "SELECT CDL_ID, CDL_CDT_ID, CDL_QTE FROM TBLligne WHERE CDL_???_ID=CDT_ID ORDER BY CDL_QTE");
  lines.SetActive(true);
  Detail(notes, master, "Not", "SELECT NOT_ID, NOT_CODE, NOT_TXT FROM TBLnote WHERE NOT_CODE=CDT_CODE");
  notes.SetOrderClause("NOT_TXT");
  notes.SetActive(true);
  ASSERT_TRUE(lines.Active);
  ASSERT_TRUE(notes.Active);
  EXPECT_EQ(lines.MasterFormat, "CDL_CDT_ID=%s");
  EXPECT_EQ(notes.MasterFormat, "NOT_CODE=\"%s\"");

  struct TStep {
    int Row;
    const char *Qtes, *Texts;
  };
  const TStep steps[] = {{1, "10,11", "note a"}, {2, "20", "note b1,note b2"},
                         {3, "", ""},  // an empty link shows no row
                         {4, "40", "guillemets"}, {1, "10,11", "note a"}};
  for (const TStep& s : steps) {
    master.Go(s.Row);
    EXPECT_EQ(Column(lines, "CDL_QTE"), s.Qtes) << s.Row;
    EXPECT_EQ(Column(notes, "NOT_TXT"), s.Texts) << s.Row;
  }
  master.Go(3);
  EXPECT_NE(notes.LastMasterSql.find(" WHERE 1=2"), std::string::npos) << notes.LastMasterSql;
  master.Go(4);
  EXPECT_NE(notes.LastMasterSql.find("NOT_CODE='Q\\\"''\\\\'"), std::string::npos) << notes.LastMasterSql;

  // The same master row does not reopen the detail; a forced change does.
  int reopened = 0;
  lines.AfterScroll = [&](TKwCustomQuery*) { ++reopened; };
  lines.MasterChanged(false, false);
  EXPECT_EQ(reopened, 0);
  lines.MasterChanged(true, false);
  EXPECT_EQ(reopened, 1);
  // A detail being edited keeps its rows.
  lines.State = dsEdit;
  master.Go(2);
  lines.State = dsBrowse;
  EXPECT_EQ(Column(lines, "CDL_QTE"), "40");
  EXPECT_EQ(Column(notes, "NOT_TXT"), "note b1,note b2");
  EXPECT_TRUE(Shown.empty());
}

// A Seek moves the master as a scroll does: the detail shows the lines of
// the row found, also when the master was opened on a seek of its own; a
// hidden detail (no control of it shown) catches up once it is shown.
TEST_F(MasterDetailOnServer, ADetailFollowsASeekOnItsMaster) {
  TKwTable master(nullptr), lines(nullptr);
  TKwDataLink link;
  Orders(master, link);
  ASSERT_EQ(master.QueryExec(TSqlText::Trusted(master.SqlText), TSqlText::Trusted("CDT_CODE='B2'")), 0);
  Detail(lines, master, "Lig",
         "SELECT CDL_ID, CDL_CDT_ID, CDL_QTE FROM TBLligne WHERE CDL_CDT_ID=CDT_ID ORDER BY CDL_QTE");
  lines.SetActive(true);
  EXPECT_EQ(Column(lines, "CDL_QTE"), "20");
  const struct {
    const char* Condition;
    const char* Qtes;
  } seeks[] = {{"CDT_CODE='A1'", "10,11"}, {"CDT_NUM=4", "40"}, {"CDT_NUM=4", "40"}, {"CDT_NUM=3", ""},
               {"CDT_ID=2", "20"}};
  for (const auto& s : seeks) {
    ASSERT_TRUE(master.Seek(TSqlText::Trusted(s.Condition))) << s.Condition;
    EXPECT_EQ(Column(lines, "CDL_QTE"), s.Qtes) << s.Condition;
  }
  // Hidden, the detail is left as it was by a scroll; shown, it follows.
  lines.AutoDetailUpdate = false;
  master.Go(1);
  ASSERT_EQ(master.Field("CDT_CODE")->GetAsString(), "A1");
  EXPECT_EQ(Column(lines, "CDL_QTE"), "20");
  lines.AutoDetailUpdate = true;
  lines.MasterChanged(false, true);
  EXPECT_EQ(Column(lines, "CDL_QTE"), "10,11");
  // A seek brings it to the row found, shown or not.
  lines.AutoDetailUpdate = false;
  ASSERT_TRUE(master.Seek(TSqlText::Trusted("CDT_NUM=4")));
  EXPECT_EQ(Column(lines, "CDL_QTE"), "40");
  EXPECT_FALSE(lines.AutoDetailUpdate);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(MasterDetailOnServer, ADetailWithSubSelectsFollowsItsMaster) {
  TKwTable master(nullptr), notes(nullptr);
  TKwDataLink link;
  Orders(master, link);
  master.SetActive(true);
  Detail(notes, master, "Not",
         "SELECT NOT_ID, NOT_TXT, (SELECT COUNT(*) FROM TBLligne WHERE CDL_QTE>10) AS NOT_NB FROM TBLnote WHERE "
         "NOT_CODE=CDT_CODE AND NOT_TXT IN (SELECT N2.NOT_TXT FROM TBLnote N2 ORDER BY N2.NOT_TXT) ORDER BY NOT_TXT");
  notes.SetActive(true);
  ASSERT_TRUE(notes.Active);
  master.Go(2);
  EXPECT_EQ(Column(notes, "NOT_TXT"), "note b1,note b2");
  EXPECT_EQ(Column(notes, "NOT_NB"), "3,3");
  // An empty link: the statement up to its own WHERE, which no row meets.
  master.Go(3);
  EXPECT_EQ(notes.LastMasterSql,
            "SELECT NOT_ID, NOT_TXT, (SELECT COUNT(*) FROM TBLligne WHERE CDL_QTE>10) AS NOT_NB FROM TBLnote WHERE 1=2");
  EXPECT_EQ(notes.GetReccount(), 0);
  EXPECT_TRUE(Shown.empty());
}

TEST_F(MasterDetailOnServer, ASecondClientCannotLockARowTheFirstHolds) {
  auto client2 = Connect();
  ASSERT_EQ(TransparentLoginProject(client2.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession session2(nullptr, client2.get());
  TKwCustomQuery first(nullptr), second(nullptr);
  second.Session = &session2;
  const TSqlText sql = "SELECT CDT_ID, CDT_CODE FROM TBLcommande ORDER BY CDT_NUM";
  ASSERT_EQ(first.OpenQuery(sql), 0);
  ASSERT_EQ(second.OpenQuery(sql), 0);
  first.Go(2);
  second.Go(2);
  ASSERT_TRUE(first.RecLock(true));
  EXPECT_FALSE(second.RecLock(true));
  EXPECT_EQ(second.LockHolder, "USER JDUPONT");
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "TBLcommande (ID : 2)\nPROBLEME : modification en cours par USER JDUPONT !");
  // Another row is free; the first row again once released.
  second.Go(3);
  EXPECT_TRUE(second.RecLock(false));
  second.Go(2);
  EXPECT_TRUE(first.RecUnlock());
  EXPECT_TRUE(second.RecLock(false));
  // A table lock is refused while the other client holds rows of it.
  EXPECT_FALSE(first.LockTable());
  second.UnlockAll();
  EXPECT_TRUE(first.LockTable());
  EXPECT_FALSE(second.RecLock(false));
  first.UnlockTable();
  EXPECT_TRUE(second.RecLock(false));
  second.UnlockAll();
  second.RecordLocked = false;

  // Editing takes the lock: the second client's edit is refused.
  Shown.clear();
  ASSERT_TRUE(first.Edit());
  EXPECT_FALSE(second.Edit());
  EXPECT_EQ(second.State, dsBrowse);
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_EQ(Shown[0], "TBLcommande (ID : 2)\nPROBLEME : modification en cours par USER JDUPONT !");
  first.Cancel();
  EXPECT_TRUE(second.Edit());
  second.Cancel();
  second.Session = nullptr;
  second.Close();
}

TEST_F(MasterDetailOnServer, AMasterRowWithChildrenIsRefusedOthersAreDeleted) {
  KwRtCreateRegistries();
  TComponent app(nullptr);
  auto* orders = new TTestTable(&app);
  orders->FChildPrefix = "CDL_CDT_ID=CDT_ID";
  KwTblManager->RegisterItem("Tbl00001", "TBLcommande", "CDT_", orders);
  KwTblManager->RegisterItem("Tbl00002", "TBLligne", "CDL_", new TTestTable(&app));
  {
    TKwTable q(nullptr);
    q.SqlText = "SELECT CDT_ID, CDT_CODE FROM TBLcommande ORDER BY CDT_NUM";
    q.SetActive(true);
    // The caller checks the references before deleting.
    auto deleteIfFree = [&q] {
      if (q.HasChild()) q.Delete();
    };
    deleteIfFree();
    ASSERT_EQ(Shown.size(), 1u);
    EXPECT_EQ(Shown[0], "TBLligne(CDL_CDT_ID=1): 2 enregistrement(s) trouvé(s)");
    EXPECT_EQ(q.RecCount, 4);
    EXPECT_EQ(Count("SELECT CDT_ID FROM TBLcommande"), 4);

    q.Go(3);  // no line
    int afterDelete = 0;
    q.AfterDelete = [&](TKwCustomQuery*) { ++afterDelete; };
    deleteIfFree();
    EXPECT_EQ(afterDelete, 1);
    EXPECT_EQ(q.RecCount, 3);
    EXPECT_EQ(q.CurrentRow, 3);  // the next row
    EXPECT_EQ(q.Field("CDT_CODE")->GetAsString(), "Q\"'\\");
    EXPECT_EQ(Count("SELECT CDT_ID FROM TBLcommande"), 3);
    EXPECT_EQ(Count("SELECT CDT_ID FROM TBLcommande WHERE CDT_ID=3"), 0);
    // The last row: the new last one becomes current.
    Exec("DELETE FROM TBLligne WHERE CDL_CDT_ID=4");
    deleteIfFree();
    EXPECT_EQ(q.RecCount, 2);
    EXPECT_EQ(q.CurrentRow, 2);
    EXPECT_EQ(q.Field("CDT_CODE")->GetAsString(), "B2");
    EXPECT_EQ(Shown.size(), 1u);

    // Lines listed as going with their order must all be lockable.
    orders->FLink = "CDL_";
    auto client2 = Connect();
    ASSERT_EQ(TransparentLoginProject(client2.get(), "jdupont", "pw", "Project", Project), 0);
    TKwSession session2(nullptr, client2.get());
    TKwCustomQuery other(nullptr);
    other.Session = &session2;
    ASSERT_EQ(other.OpenQuery("SELECT CDL_ID FROM TBLligne WHERE CDL_ID=2"), 0);
    ASSERT_TRUE(other.RecLock(false));
    q.Go(1);
    EXPECT_THROW(q.HasChild(), EAbort);
    ASSERT_EQ(Shown.size(), 2u);
    EXPECT_EQ(Shown[1], "Impossible de vérouillé la table TBLligne");
    other.RecUnlock();
    EXPECT_TRUE(q.HasChild());
    // The check released what it locked: another client may lock those lines.
    EXPECT_TRUE(other.RecLock(false));
    other.Session = nullptr;
    other.Close();
  }
  KwRtFreeRegistries();
}

TEST_F(MasterDetailOnServer, LogicalDeleteMarksTheRowAndAFailureKeepsIt) {
  TKwCustomQuery q(nullptr);
  q.DeletedRules = true;
  ASSERT_EQ(q.OpenQuery("SELECT NOT_ID, NOT_TXT, NOT_DELETED FROM TBLnote ORDER BY NOT_ID"), 0);
  ASSERT_EQ(q.RecCount, 5);
  q.Go(2);
  q.Delete();
  EXPECT_EQ(q.RecCount, 4);
  EXPECT_EQ(q.Field("NOT_TXT")->GetAsString(), "note b2");
  EXPECT_EQ(Count("SELECT NOT_ID FROM TBLnote WHERE NOT_DELETED='X' AND NOT_ID=2"), 1);

  // The server refuses the statement: the row stays and the reason is shown.
  Exec("CREATE TRIGGER TRGnote BEFORE UPDATE ON TBLnote FOR EACH ROW "
       "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'suppression interdite'");
  int afterDelete = 0;
  q.AfterDelete = [&](TKwCustomQuery*) { ++afterDelete; };
  q.Delete();
  EXPECT_EQ(afterDelete, 0);
  EXPECT_EQ(q.RecCount, 4);
  EXPECT_EQ(q.Field("NOT_TXT")->GetAsString(), "note b2");
  ASSERT_EQ(Shown.size(), 1u);
  EXPECT_NE(Shown[0].find("suppression interdite"), std::string::npos) << Shown[0];
  EXPECT_NE(Shown[0].find("UPDATE TBLnote SET NOT_DELETED='X' WHERE NOT_ID=3"), std::string::npos) << Shown[0];
  EXPECT_EQ(Count("SELECT NOT_ID FROM TBLnote"), 5);
}

TEST_F(MasterDetailOnServer, ZapEmptiesTheTableAndReleasesItsLock) {
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT CDL_ID, CDL_QTE FROM TBLligne"), 0);
  ASSERT_TRUE(q.LockTable());
  // Deleting under the table lock asks for no record lock.
  q.Delete();
  EXPECT_FALSE(q.RecordLocked);
  EXPECT_EQ(q.RecCount, 3);
  EXPECT_TRUE(q.Zap());
  EXPECT_FALSE(q.TableLocked);
  EXPECT_TRUE(q.IsEmpty());
  EXPECT_EQ(Count("SELECT CDL_ID FROM TBLligne"), 0);
  EXPECT_FALSE(q.Zap());  // empty
}

}  // namespace

namespace {

TEST_F(MasterDetailOnServer, DuplicateAndCopyWriteTheExpectedRows) {
  Exec("ALTER TABLE TBLcommande ADD CDT_NUMERO INT DEFAULT 0");
  Exec("UPDATE TBLcommande SET CDT_NUMERO=CDT_ID+100");
  Exec("CREATE TABLE TBLarchive (ARC_ID INT AUTO_INCREMENT PRIMARY KEY, ARC_CODE CHAR(15), ARC_NUM INT, "
       "ARC_SYSUM CHAR(5) DEFAULT 'init', ARC_AUTRE CHAR(5) DEFAULT 'x')");
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT CDT_ID, CDT_CODE, CDT_NUM, CDT_NUMERO FROM TBLcommande ORDER BY CDT_ID"), 0);
  q.Field("CDT_NUMERO")->Info->AutoMax = true;
  q.Go(2);
  EXPECT_FALSE(TKwCustomQuery(nullptr).Duplicate());
  ASSERT_TRUE(q.Duplicate());
  EXPECT_EQ(q.State, dsDuplic);
  EXPECT_EQ(q.RecCount, 5);
  EXPECT_EQ(q.CurrentRow, 5);
  EXPECT_EQ(q.Field("CDT_CODE")->GetAsString(), "B2");
  EXPECT_EQ(q.Field("CDT_NUMERO")->GetAsInteger(), 0);
  EXPECT_TRUE(q.Field("CDT_ID")->IsEmpty());
  EXPECT_FALSE(q.Duplicate());  // already editing
  q.Post();
  EXPECT_EQ(q.State, dsBrowse) << (Shown.empty() ? "" : Shown[0]);
  EXPECT_EQ(Count("SELECT CDT_ID FROM TBLcommande WHERE CDT_CODE='B2' AND CDT_NUM=2"), 2);
  EXPECT_EQ(q.GetID(), 5u);

  TKwCustomQuery archive(nullptr);
  ASSERT_EQ(archive.OpenQuery("SELECT ARC_ID, ARC_CODE, ARC_NUM, ARC_SYSUM, ARC_AUTRE FROM TBLarchive"), 0);
  TKwCustomQuery source(nullptr);
  ASSERT_EQ(source.OpenQuery("SELECT CDT_ID, CDT_CODE, CDT_NUM, 'moi' AS CDT_SYSUM FROM TBLcommande "
                             "WHERE CDT_CODE='A1'"),
            0);
  source.CopyRecord(&archive, true, false, false);
  EXPECT_EQ(archive.State, dsInsert);
  EXPECT_EQ(archive.Field("ARC_SYSUM")->GetAsString(), "moi");  // in the buffer only
  EXPECT_TRUE(archive.Field("ARC_ID")->IsEmpty());
  archive.Post();
  EXPECT_EQ(archive.State, dsBrowse);
  EXPECT_EQ(archive.RecCount, 1);
  // Matched by the name after the prefix; the identifier and the system columns are not copied.
  EXPECT_EQ(Count("SELECT ARC_ID FROM TBLarchive WHERE ARC_CODE='A1' AND ARC_NUM=1 AND ARC_SYSUM='init' "
                  "AND ARC_AUTRE='x' AND ARC_ID<>1"),
            0);
  EXPECT_EQ(Count("SELECT ARC_ID FROM TBLarchive WHERE ARC_CODE='A1' AND ARC_NUM=1 AND ARC_SYSUM='init' "
                  "AND ARC_AUTRE='x'"),
            1);
  EXPECT_TRUE(Shown.empty()) << (Shown.empty() ? "" : Shown[0]);
}

}  // namespace
