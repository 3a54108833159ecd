// A server with a project folder and a database back-end (embedded or
// loopback), logged-in clients, and helpers that speak the query messages.
#pragma once

#include <gtest/gtest.h>
#include <sodium.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>
#include "CheapHash.h"
#include "ServerFixture.h"
#include "TestDb.h"
#include "TavVcl/server/KwDbBackend.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwQueryParser.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/SysUtils.h"
#include "QueryWire.h"

namespace querytest {

using srvtest::CheapPasswordHash;

// ---- through the server ---------------------------------------------------------------

using querywire::Post;
using querywire::ReadRows;
using querywire::TColumnDesc;
using querywire::TOpen;

class QueryServerTest : public srvtest::ServerTest {
protected:
  void SetUp() override {}
  void StartServer(const TKwDbSettings& Defaults) {
    std::filesystem::create_directories(Projects.File(Project));
    srvtest::ServerTest::SetUp();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    ServerDefaultDatabase = Defaults;
    for (const char* login : {"jdupont", "mmartin", "u0", "u1", "u2", "u3", "u4", "u5", "u6", "u7", "u8", "u9"})
      AddUser(login);
  }
  // A user of the project whose password is "pw" and display name "User <login>"
  // (none without WithDisplayName); jdupont is an administrator.
  void AddUser(const std::string& Login, bool WithDisplayName = true) {
    auto dico = TKwServerDico::Open(Projects.Path(), Project);
    TKwDicoHeader user;
    user.Kind = dcUser;
    user.Name = "USR" + UpperCase(Login);
    if (WithDisplayName) user.Hint = "User " + Login;
    std::vector<std::string> infos(8);
    infos[2] = Login;
    infos[3] = CheapPasswordHash("pw");
    if (Login == "jdupont") infos[4] = "X";
    dico->Write(user, infos);
  }
  void StartEmbedded() {
    tavtest::EmbeddedServer::Instance().Start();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    StartServer(TKwDbSettings());
  }
  void TearDown() override { srvtest::ServerTest::TearDown(); }
  std::unique_ptr<TKwClientSocket> LoggedIn(const std::string& User = "jdupont") {
    auto c = Connect();
    EXPECT_EQ(TransparentLoginProject(c.get(), User, "pw", "Project", Project), 0);
    return c;
  }
  void Exec(TKwClientSocket& C, const std::string& Sql) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    ASSERT_EQ(C.SendMessage(), 0) << C.ReadString();
  }
  TOpen Open(TKwClientSocket& C, const std::string& Sql, int Wanted, uint32_t Mask = 0, bool Deleted = false,
             int Handle = 0) {
    TOpen o;
    EXPECT_EQ(querywire::OpenQuery(C, Sql, Wanted, Mask, Deleted, Handle, o), 0) << Sql;
    if (o.Handle != 0) {
      EXPECT_EQ(o.Engine, deMySql);
    }
    return o;
  }
  std::vector<uint64_t> Next(TKwClientSocket& C, int Handle, int Count, bool& All) {
    C.PrepareMessage(CS_QUERYNEXT);
    WriteQueryNextRequest(C.Request(), {Handle, Count});
    EXPECT_EQ(C.SendMessage(), 0);
    TQueryNextAnswer a = ReadQueryNextAnswer(C.Answer());
    All = a.AllSent;
    return a.Ids;
  }
  std::vector<std::vector<std::string>> Data(TKwClientSocket& C, const TOpen& O, std::vector<uint64_t> Ids, bool Page,
                                             int Dup = 0) {
    querywire::TRows rows;
    EXPECT_EQ(querywire::RowsById(C, O, Ids, Page, Dup, rows), 0);
    return rows;
  }
  uint64_t Locate(TKwClientSocket& C, int Handle, const std::string& Condition) {
    C.PrepareMessage(CS_QUERYLOCATE);
    WriteQueryStatementRequest(C.Request(), {Handle, Condition});
    EXPECT_EQ(C.SendMessage(), 0);
    return C.ReadID();
  }
  int LockRecords(TKwClientSocket& C, int Handle, std::vector<uint64_t> Ids, std::string* Holder = nullptr) {
    int r = querywire::LockRecords(C, Handle, Ids, Holder);
    EXPECT_GE(r, 0);
    return r;
  }
  void Simple(TKwClientSocket& C, int32_t Code, int Handle) {
    C.PrepareMessage(Code);
    WriteQueryHandle(C.Request(), Handle);
    EXPECT_EQ(C.SendMessage(), 0);
  }
  bool LockTable(TKwClientSocket& C, int Handle) {
    Simple(C, CS_LOCKTABLE, Handle);
    return C.ReadBoolean();
  }

  // Articles 1..Count with codes C0001..., SITMS alternating 4 and 1, every
  // tenth marked deleted.
  void CreateArticles(TKwClientSocket& C, int Count) {
    Exec(C, "CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_NUM INT,"
            " ART_SITMS BIGINT, ART_DELETED CHAR(1), ART_QTY DOUBLE, ART_RANK INT)");
    std::string values;
    for (int i = 1; i <= Count; ++i) {
      if (!values.empty()) values += ",";
      values += Format("(\"C%.4d\",%d,%d,\"%s\",%d.5)", {i, i, i % 2 ? 4 : 1, i % 10 == 0 ? "X" : "", i});
    }
    Exec(C, "INSERT INTO TBLarticle (ART_CODE, ART_NUM, ART_SITMS, ART_DELETED, ART_QTY) VALUES " + values);
  }

  // The scenario of every back-end.
  void RunPaging() {
    auto c = LoggedIn();
    CreateArticles(*c, 1000);
    const std::string sql = "SELECT a.ART_ID, a.ART_CODE, a.ART_QTY, a.ART_NUM * 2 AS DOUBLED FROM TBLarticle a"
                            " ORDER BY a.ART_ID";
    TOpen o = Open(*c, sql, 90);
    EXPECT_EQ(o.Table, "TBLarticle");
    EXPECT_EQ(o.Prefix, "ART_");
    EXPECT_FALSE(o.NoId);
    EXPECT_FALSE(o.ListMode);
    EXPECT_EQ(o.Total, 90);
    ASSERT_EQ(o.Ids.size(), 90u);
    EXPECT_FALSE(o.All);
    ASSERT_EQ(o.Rows.size(), 90u);
    EXPECT_EQ(o.Rows[89][2], "C0090");
    EXPECT_EQ(o.Rows[89][3], "90.5");
    ASSERT_EQ(o.Columns.size(), 4u);
    EXPECT_EQ(o.Columns[0].Type, ftInteger);
    EXPECT_EQ(o.Columns[2].Type, ftDouble);
    EXPECT_FALSE(o.Columns[1].Virtual);
    EXPECT_TRUE(o.Columns[3].Virtual);
    EXPECT_TRUE(o.Columns[3].Alias);

    std::vector<uint64_t> rest;
    bool all = false;
    while (!all) {
      auto more = Next(*c, o.Handle, 512, all);
      rest.insert(rest.end(), more.begin(), more.end());
    }
    ASSERT_EQ(rest.size(), 910u);
    EXPECT_EQ(rest.front(), 91u);
    EXPECT_EQ(rest.back(), 1000u);
    auto page = Data(*c, o, {500, 999}, true);
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0][2], "C0500");
    EXPECT_EQ(page[1][4], "1998");

    EXPECT_EQ(Locate(*c, o.Handle, "a.ART_CODE = \"C0700\""), 700u);
    EXPECT_EQ(Locate(*c, o.Handle, "a.ART_CODE = \"none\""), 0u);

    TOpen list = Open(*c, sql, 2147483647, 0, false, o.Handle);
    EXPECT_EQ(list.Handle, o.Handle);
    EXPECT_TRUE(list.ListMode);
    EXPECT_EQ(list.Total, 1000);
    EXPECT_TRUE(list.All);
    EXPECT_EQ(list.Rows.size(), 1000u);
    // A result too large for list mode opens as an ordinary query.
    ListModeMaxRows = 999;
    TOpen refused = Open(*c, sql, 2147483647, 0, false, o.Handle);
    ListModeMaxRows = 100000;
    EXPECT_FALSE(refused.ListMode);
    EXPECT_EQ(refused.Total, kRefusedListRows);
    EXPECT_EQ(refused.Ids.size(), static_cast<size_t>(kRefusedListRows));
    EXPECT_EQ(refused.Rows.size(), static_cast<size_t>(kRefusedListRows));
    EXPECT_FALSE(refused.All);
    all = false;
    size_t more = 0;
    while (!all) more += Next(*c, refused.Handle, 512, all).size();
    EXPECT_EQ(more, 1000u - kRefusedListRows);

    // Site mask 4: odd rows only; with the deleted rule the tenths go too.
    TOpen masked = Open(*c, "SELECT ART_ID FROM TBLarticle WHERE ART_NUM <= 20", 100, 4);
    EXPECT_EQ(masked.Total, 10);
    for (uint64_t id : masked.Ids) EXPECT_EQ(id % 2, 1u);
    TOpen live = Open(*c, "SELECT ART_ID FROM TBLarticle WHERE ART_NUM <= 20", 100, 0, true);
    EXPECT_EQ(live.Total, 18);
    for (uint64_t id : live.Ids) EXPECT_NE(id % 10, 0u);
    TOpen both = Open(*c, "SELECT ART_ID FROM TBLarticle WHERE ART_NUM <= 20", 100, 1, true);
    EXPECT_EQ(both.Total, 8);

    // A joined result repeats an identifier: the duplicate count picks it.
    Exec(*c, "CREATE TABLE TBLnote (NOT_ID INT AUTO_INCREMENT PRIMARY KEY, NOT_ART_ID INT, NOT_TXT CHAR(10))");
    Exec(*c, "INSERT INTO TBLnote (NOT_ART_ID, NOT_TXT) VALUES (5,\"first\"),(5,\"second\"),(5,\"third\"),(6,\"x\")");
    TOpen j = Open(*c, "SELECT a.ART_ID, n.NOT_TXT FROM TBLarticle a JOIN TBLnote n ON n.NOT_ART_ID=a.ART_ID"
                       " ORDER BY a.ART_ID, n.NOT_ID", 30);
    EXPECT_EQ(j.Ids, (std::vector<uint64_t>{5, 5, 5, 6}));
    EXPECT_TRUE(j.Columns[1].Virtual);
    for (bool page : {true, false}) {
      auto second = Data(*c, j, {5}, page, 1);
      ASSERT_EQ(second.size(), 1u);
      EXPECT_EQ(second[0][2], "second");
      auto run = Data(*c, j, {5, 5, 6}, page, 1);
      ASSERT_EQ(run.size(), 3u);
      EXPECT_EQ(run[1][2], "third");
      EXPECT_EQ(run[2][2], "x");
    }

    // Unknown handles are refused.
    c->PrepareMessage(CS_QUERYNEXT);
    c->WriteInteger(4242);
    c->WriteInteger(10);
    EXPECT_EQ(c->SendMessage(), KW_QUERY_NOHANDLE);
    c->PrepareMessage(CS_QUERYFIRST);
    c->WriteInteger(0);
    c->WriteInteger(30);
    c->WriteID(0);
    c->WriteBoolean(false);
    c->WriteBoolean(false);
    c->WriteString("SELECT nope FROM TBLarticle");
    EXPECT_EQ(c->SendMessage(), KW_DB_ERROR);
  }

  void RunPostingAndLocks() {
    auto c = LoggedIn("jdupont");
    auto d = LoggedIn("mmartin");
    Exec(*c, "DROP TABLE IF EXISTS TBLarticle, TBLnote");
    CreateArticles(*c, 3);
    TOpen o = Open(*c, "SELECT ART_ID, ART_CODE, ART_NUM FROM TBLarticle", 30);
    uint64_t id = 0;
    int number = 0;
    ASSERT_EQ(Post(*c, o.Handle, "INSERT INTO TBLarticle SET ART_ID=0", true, 0,
                   "UPDATE TBLarticle SET ART_CODE=\"blob\" WHERE ART_ID=%d", "ART_NUM", &id, &number,
                   {"UPDATE TBLarticle SET ART_QTY=7 WHERE ART_CODE=\"blob\""}),
              0);
    EXPECT_EQ(id, 4u);
    EXPECT_EQ(number, 4);
    auto row = Data(*c, o, {4}, false);
    ASSERT_EQ(row.size(), 1u);
    EXPECT_EQ(row[0], (std::vector<std::string>{"4", "4", "blob", "4"}));
    ASSERT_EQ(Post(*c, o.Handle, "INSERT INTO TBLarticle SET ART_ID=0", true, 0, "", "ART_NUM", &id, &number), 0);
    EXPECT_EQ(number, 5);
    EXPECT_EQ(Post(*c, o.Handle, "INSERT INTO nowhere SET X=1", true, 0, "", "", &id, &number), KW_DB_ERROR);
    EXPECT_NE(c->ReadString().find("nowhere"), std::string::npos);
    // The AutoMax column comes from the client: it must be a column name.
    EXPECT_NE(Post(*c, o.Handle, "", true, 0, "", "ART_NUM) FROM TBLarticle; DROP TABLE TBLarticle; --", &id,
                   &number),
              0);

    // Ranks within a scope: the row moves to 1, the others shift.
    Exec(*c, "UPDATE TBLarticle SET ART_NUM=7, ART_RANK=ART_ID WHERE ART_ID <= 3");
    ASSERT_EQ(Post(*c, o.Handle, "", false, 3, "", "", &id, &number, {}, "ART_RANK", 3, 1), 0);
    TOpen ranks = Open(*d, "SELECT ART_ID, ART_RANK FROM TBLarticle WHERE ART_NUM = 7 ORDER BY ART_RANK", 30);
    EXPECT_EQ(ranks.Ids, (std::vector<uint64_t>{3, 1, 2}));

    // Record locks: the second connection is refused with the holder's name.
    TOpen other = Open(*d, "SELECT ART_ID FROM TBLarticle", 30);
    EXPECT_EQ(LockRecords(*c, o.Handle, {1, 2}), 0);
    std::string holder;
    EXPECT_EQ(LockRecords(*d, other.Handle, {2}, &holder), KW_LOCK_REFUSED);
    EXPECT_EQ(holder, "User jdupont");
    EXPECT_EQ(LockRecords(*d, other.Handle, {3}), 0);
    EXPECT_FALSE(LockTable(*c, o.Handle));  // the other connection holds a row
    Simple(*c, CS_UNLOCKALL, o.Handle);
    EXPECT_EQ(LockRecords(*d, other.Handle, {2}), 0);
    Simple(*d, CS_UNLOCKALL, other.Handle);
    EXPECT_TRUE(LockTable(*c, o.Handle));
    EXPECT_EQ(LockRecords(*d, other.Handle, {1}), KW_LOCK_REFUSED);
    Simple(*c, CS_UNLOCKTABLE, o.Handle);
    EXPECT_EQ(LockRecords(*d, other.Handle, {1}), 0);
    // Listed by the connection list, freed on close.
    c->PrepareMessage(CS_CONNECTINFO);
    ASSERT_EQ(c->SendMessage(), 0);
    std::string listed;
    int n = c->ReadInteger();
    for (int i = 0; i < n; ++i) {
      for (int k = 0; k < 6; ++k) c->ReadString();
      c->ReadDouble();
      c->ReadDouble();
      c->ReadString();
      int t = c->ReadInteger();
      for (int k = 0; k < 2 * t; ++k) c->ReadString();
      int l = c->ReadInteger();
      for (int k = 0; k < l; ++k) listed += c->ReadString() + ";";
    }
    EXPECT_NE(listed.find("TBLARTICLE (ID : 1)"), std::string::npos);
    Simple(*d, CS_QUERYCLOSE, other.Handle);
    EXPECT_EQ(LockRecords(*c, o.Handle, {1}), 0);

    // Delete closes the rank gap in the query's rows and frees the lock.
    TOpen scoped = Open(*c, "SELECT ART_ID FROM TBLarticle WHERE ART_NUM = 7", 30);
    EXPECT_EQ(LockRecords(*c, scoped.Handle, {3}), 0);
    c->PrepareMessage(CS_QUERYDELETE);
    c->WriteInteger(scoped.Handle);
    c->WriteString("DELETE FROM TBLarticle WHERE ART_ID=3");
    c->WriteInteger(1);
    c->WriteString("TBLarticle");
    c->WriteID(3);
    c->WriteString("ART_RANK");
    c->WriteInteger(1);
    c->WriteInteger(0);
    ASSERT_EQ(c->SendMessage(), 0);
    TOpen after = Open(*d, "SELECT ART_ID, ART_RANK FROM TBLarticle WHERE ART_NUM = 7 ORDER BY ART_RANK", 30);
    EXPECT_EQ(after.Ids, (std::vector<uint64_t>{1, 2}));
    EXPECT_EQ(after.Rows[0][2], "1");
    EXPECT_EQ(after.Rows[1][2], "2");
    EXPECT_EQ(LockRecords(*d, after.Handle, {3}), 0);

    // Zap empties the handle's own table only.
    c->PrepareMessage(CS_QUERYZAP);
    c->WriteInteger(o.Handle);
    c->WriteString("DELETE FROM TBLnote");
    EXPECT_NE(c->SendMessage(), 0);
    c->PrepareMessage(CS_QUERYZAP);
    c->WriteInteger(o.Handle);
    c->WriteString("DELETE FROM TBLarticle");
    ASSERT_EQ(c->SendMessage(), 0);
    EXPECT_EQ(Open(*d, "SELECT ART_ID FROM TBLarticle", 30).Total, 0);

    // A disconnected client leaves no lock behind.
    // (The zap dropped the locks on the table's rows.)
    EXPECT_EQ(LockRecords(*c, o.Handle, {77}), 0);
    EXPECT_EQ(QueryLockCount(), 1u);
    c.reset();
    EXPECT_TRUE(WaitUntil([&] { return QueryLockCount() == 0; }));
  }

  tavtest::TempDir Projects;
  std::string Project = tavtest::UniqueDatabaseName("mvquery");
};

class LoopbackQueryTest : public QueryServerTest {
protected:
  bool StartLoopback() {
    env = tavtest::LoopbackFromEnv();
    if (!env.Present()) return false;
    MySqlFileName = MYSQL_CLIENT_LIBRARY;
    s.Host = env.Host;
    s.Port = static_cast<int>(env.Port);
    s.User = env.User;
    s.Password = env.Password;
    StartServer(s);
    return true;
  }
  void TearDown() override {
    if (env.Present()) {
      auto db = CreateDbBackend(deMySql);
      db->Connect(s);
      db->Execute("DROP DATABASE IF EXISTS " + SqlIdent(Project));
    }
    QueryServerTest::TearDown();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
  }
  tavtest::LoopbackSettings env;
  TKwDbSettings s;
};

}  // namespace querytest
