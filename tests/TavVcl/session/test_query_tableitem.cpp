// What an open takes from the registered descriptor of its main table
// (system column names, key columns, field information, display formats),
// and the logged-in user's row of a table with a user-name column.
#include <gtest/gtest.h>

#include <map>

#include "QueryPeer.h"
#include "SessionServer.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwFieldInfo.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtNames.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtTables.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"

namespace {

// A descriptor answering from a table of bare column names.
class TDescriptor : public TKwRtTblItem {
public:
  using TKwRtTblItem::TKwRtTblItem;
  struct TColumn {
    TKwFieldType Type;
    std::string Picture;
    bool AutoMax = false;
  };
  std::map<std::string, TColumn> Columns;
  void GetFieldInfo(const std::string& BareName, TKwRtFieldInfo& Info) override {
    auto it = Columns.find(BareName);
    if (it == Columns.end()) return;
    Info.FieldType = it->second.Type;
    Info.Picture = it->second.Picture;
    Info.AutoMax = it->second.AutoMax;
    Info.ControlLabel = "Libellé " + BareName;
  }
};

// Registers one descriptor for the test and takes it out again.
class TRegistered {
public:
  TRegistered(const std::string& TableName, const std::string& Prefix)
      : Item(nullptr), Created(!KwTblManager) {
    KwRtCreateRegistries();
    KwTblManager->RegisterItem("Tbl0F001", TableName, Prefix, &Item);
    SetPictureResolver(KwRtFindFormat);
  }
  ~TRegistered() {
    SetPictureResolver(nullptr);
    if (Created) {
      KwRtFreeRegistries();
      return;
    }
    int i = KwTblManager->IndexOfObject(&Item);
    if (i >= 0) KwTblManager->Delete(i);
  }
  TDescriptor Item;
  bool Created;
};

struct TRuleSaver {
  bool Deleted = DeletedRulesActive, SocSit = SocSitRulesActive;
  ~TRuleSaver() {
    DeletedRulesActive = Deleted;
    SocSitRulesActive = SocSit;
  }
};

class TableItemOnFake : public ::testing::Test {
protected:
  void SetUp() override {
    Session = std::make_unique<TKwSession>(nullptr, Fake.Client());
    FDesignSession = Session.get();
    Peer.Ids = {11, 12};
  }
  void TearDown() override {
    FDesignSession = nullptr;
    Session.reset();
  }
  TFakeServer Fake;
  TQueryPeer Peer{Fake};
  std::unique_ptr<TKwSession> Session;
};

TEST_F(TableItemOnFake, SystemColumnNamesFollowTheDescriptorAndTheRules) {
  TRuleSaver saved;
  struct {
    TKwFieldType DeletedType;
    bool DeletedRules, SocSitRules;
    const char *Deleted, *SocId, *SitMs;
  } cases[] = {
      {ftBoolean, true, true, "ART_DELETED", "ART_SOC_ID", "ART_SITMS"},
      {ftBoolean, false, false, "", "", ""},
      {ftInteger, true, true, "", "ART_SOC_ID", "ART_SITMS"},  // DELETED must be Boolean
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Deleted) + "/" + c.SocId);
    TRegistered reg("TBLarticle", "ART_");
    reg.Item.Columns = {{"ID", {ftAutoInc, ""}},       {"DELETED", {c.DeletedType, ""}},
                        {"USERSTAMP", {ftChar, ""}},   {"SOC_ID", {ftInteger, ""}},
                        {"SITMS", {ftInteger, ""}},    {"SYSDM", {ftDate, ""}}};
    DeletedRulesActive = c.DeletedRules;
    SocSitRulesActive = c.SocSitRules;
    TKwCustomQuery q(nullptr);
    ASSERT_EQ(q.OpenQuery("SELECT ART_ID, ART_NUM, ART_CODE FROM TBLarticle"), 0);
    EXPECT_EQ(q.TableItem, &reg.Item);
    EXPECT_EQ(q.DeletedName, c.Deleted);
    EXPECT_EQ(q.SocIdName, c.SocId);
    EXPECT_EQ(q.SitMsName, c.SitMs);
    // Described whatever the rules; absent from the descriptor: empty.
    EXPECT_EQ(q.UserStampName, "ART_USERSTAMP");
    EXPECT_EQ(q.SysDmName, "ART_SYSDM");
    EXPECT_EQ(q.SitIdName, "");
    EXPECT_EQ(q.SysDcName, "");
    q.Close();
    EXPECT_EQ(q.TableItem, nullptr);
  }
  // No descriptor of the prefix: nothing.
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT ART_ID, ART_NUM, ART_CODE FROM TBLarticle"), 0);
  EXPECT_EQ(q.TableItem, nullptr);
  EXPECT_EQ(q.UserStampName, "");
  EXPECT_EQ(q.Field("ART_NUM")->Info->ControlLabel, "");
}

class TableItemOnServer : public sesstest::SessionServerTest {};

TEST_F(TableItemOnServer, OpenTakesKeysFieldInformationAndDisplayFormats) {
  Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_NUM INT, "
       "ART_QTE DOUBLE(12,3), ART_REF INT, ART_TAUX DOUBLE)");
  Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM, ART_QTE, ART_REF, ART_TAUX) VALUES ('A1', 1, 2.5, 3, 0.1)");
  TRegistered reg("TBLarticle", "ART_");
  KwNamManager->RegisterVar("$QTEFMT$", "# ##0.000");
  reg.Item.FKeys = "ART_CODE;ART_REF";
  reg.Item.FUniqueKey = true;
  reg.Item.Columns = {{"ID", {ftAutoInc, "FMT=#########0"}},
                      {"CODE", {ftChar, "OBLIG=X~FMT=#0"}},  // not numeric: no format
                      {"NUM", {ftInteger, "OBLIG=X~FMT='0000'"}},
                      {"QTE", {ftDouble, "FMT=$QTEFMT$~IV=0"}},
                      {"REF", {ftInteger, "IV=1"}}};
  TKwCustomQuery q(nullptr);
  ASSERT_EQ(q.OpenQuery("SELECT ART_ID, ART_CODE, ART_NUM, ART_QTE, ART_REF FROM TBLarticle"), 0);
  ASSERT_EQ(q.TableItem, &reg.Item);
  struct {
    const char* Name;
    const char* Format;
    bool Key;
  } cases[] = {{"ART_ID", "#########0", false},
               {"ART_CODE", "", true},
               {"ART_NUM", "0000", false},
               {"ART_QTE", "# ##0.000", false},
               {"ART_REF", "", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TKwField* f = q.Field(c.Name);
    EXPECT_EQ(f->DisplayFormat, c.Format);
    EXPECT_EQ(f->KeyPart, c.Key);
    EXPECT_EQ(f->Info->FieldName, c.Name);
    EXPECT_EQ(f->Info->ControlLabel, std::string("Libellé ") + (c.Name + 4));
  }
  // Plain key columns leave the key unique.
  EXPECT_TRUE(reg.Item.FUniqueKey);
  EXPECT_EQ(q.Field("ART_NUM")->GetDisplayText(), "0001");

  // A double of free precision reads as it is.
  ASSERT_EQ(q.OpenQuery("SELECT ART_ID, ART_QTE, ART_TAUX FROM TBLarticle"), 0);
  EXPECT_EQ(q.Field("ART_TAUX")->GetAsDouble(), 0.1);
  EXPECT_EQ(q.Field("ART_QTE")->GetAsDouble(), 2.5);

  // A key column numbered by the automatic maximum is not a unique key.
  reg.Item.Columns["REF"].AutoMax = true;
  ASSERT_EQ(q.OpenQuery("SELECT ART_ID, ART_CODE, ART_REF FROM TBLarticle"), 0);
  EXPECT_FALSE(reg.Item.FUniqueKey);
  q.Close();
}

// A table whose insert and post record what the user-row lookup does.
class TUserTable : public TKwTable {
public:
  using TKwTable::TKwTable;
  int Inserts = 0;
  std::vector<std::string> Posted;  // the user-name column at each post
  bool GuardedPost = false;
  bool RefuseInsert = false;
  bool InternalInsert() override {
    ++Inserts;
    if (!RefuseInsert) State = dsInsert;
    return !RefuseInsert;
  }
  void Post() override {
    if (State != dsInsert) return;
    TKwField* f = Field("OPE_USERNAME");
    Posted.push_back(f->GetAsString());
    EXPECT_TRUE(f->GetReadOnly());
    GuardedPost = GotoUserName(this);  // the guard answers at once
    State = dsBrowse;
  }
};

class UserRowOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    SavedUser = LOGIN_TAVUSER;
    Exec("CREATE TABLE TBLoperateur (OPE_ID INT AUTO_INCREMENT PRIMARY KEY, OPE_USERNAME CHAR(30), "
         "OPE_NOM CHAR(30))");
    // A name that would end a quoted literal early if pasted into SQL.
    Exec(R"(INSERT INTO TBLoperateur (OPE_USERNAME, OPE_NOM) VALUES ('autre', 'Autre'), )"
         R"(('o\"b\\\' OR 1=1 -- x', 'Moi'))");
  }
  void TearDown() override {
    LOGIN_TAVUSER = SavedUser;
    sesstest::SessionServerTest::TearDown();
  }
  std::string SavedUser;
};

TEST_F(UserRowOnServer, ExistingRowIsFoundThroughAnEscapedLiteral) {
  LOGIN_TAVUSER = R"(o"b\' OR 1=1 -- x)";
  TUserTable t(nullptr);
  ASSERT_EQ(t.OpenQuery("SELECT OPE_ID, OPE_USERNAME, OPE_NOM FROM TBLoperateur ORDER BY OPE_ID"), 0);
  // The open went to the user's row and inserted nothing.
  EXPECT_EQ(t.Field("OPE_NOM")->GetAsString(), "Moi");
  EXPECT_EQ(t.CurrentRow, 2);
  EXPECT_EQ(t.Inserts, 0);
  t.GoTop();
  EXPECT_FALSE(GotoUserName(&t));
  EXPECT_EQ(t.CurrentRow, 2);
  t.Close();
}

TEST_F(UserRowOnServer, MissingRowIsInsertedAndPostedUnderTheGuard) {
  LOGIN_TAVUSER = "nouveau";
  TUserTable t(nullptr);
  ASSERT_EQ(t.OpenQuery("SELECT OPE_ID, OPE_USERNAME, OPE_NOM FROM TBLoperateur"), 0);
  EXPECT_EQ(t.Inserts, 1);
  ASSERT_EQ(t.Posted.size(), 1u);
  EXPECT_EQ(t.Posted[0], "nouveau");
  EXPECT_TRUE(t.GuardedPost);
  EXPECT_TRUE(t.Field("OPE_USERNAME")->GetReadOnly());
  EXPECT_TRUE(GotoUserName(&t));
  EXPECT_EQ(t.Inserts, 2);
  // A refused insert writes and posts nothing.
  t.RefuseInsert = true;
  EXPECT_FALSE(GotoUserName(&t));
  EXPECT_EQ(t.Inserts, 3);
  EXPECT_EQ(t.Posted.size(), 2u);

  // Nothing to do without a table, a prefix or the column; a detail has no user row.
  EXPECT_FALSE(GotoUserName(nullptr));
  TUserTable other(nullptr);
  ASSERT_EQ(other.OpenQuery("SELECT OPE_ID, OPE_NOM FROM TBLoperateur"), 0);
  EXPECT_FALSE(GotoUserName(&other));
  EXPECT_EQ(other.Inserts, 0);
  TUserTable detail(nullptr);
  detail.SetMasterExpr("OPE_ID");
  ASSERT_EQ(detail.OpenQuery("SELECT OPE_ID, OPE_USERNAME FROM TBLoperateur"), 0);
  EXPECT_EQ(detail.Inserts, 0);
  t.Close();
}

TEST_F(UserRowOnServer, MissingRowIsCreatedThroughTheTablesOwnInsertAndPost) {
  LOGIN_TAVUSER = "d'Artagnan";
  auto count = [] { return One("SELECT COUNT(*) FROM TBLoperateur WHERE OPE_USERNAME='d''Artagnan'"); };
  TKwTable t(nullptr);
  ASSERT_EQ(t.OpenQuery("SELECT OPE_ID, OPE_USERNAME, OPE_NOM FROM TBLoperateur ORDER BY OPE_ID"), 0);
  EXPECT_EQ(t.State, dsBrowse);
  EXPECT_EQ(count(), "1");
  EXPECT_EQ(t.Field("OPE_USERNAME")->GetAsString(), "d'Artagnan");
  EXPECT_TRUE(t.Field("OPE_USERNAME")->GetReadOnly());
  // Found the next time: no second row.
  t.GoTop();
  EXPECT_FALSE(GotoUserName(&t));
  EXPECT_EQ(t.Field("OPE_USERNAME")->GetAsString(), "d'Artagnan");
  EXPECT_EQ(count(), "1");
  t.Close();
}

}  // namespace
