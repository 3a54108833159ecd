// Query handles, paging, row rules, posting, delete and zap, and record and
// table locks through the server, against the embedded server and the
// loopback server; the statement rewrites of the query parser.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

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
#include "test_query_fixture.h"

namespace {

using namespace querytest;

// ---- parser -------------------------------------------------------------------------

TEST(QueryParser, LimitInTheEnginesForm) {
  struct {
    const char* Sql;
    TKwDbEngine Engine;
    const char* Expected;
  } cases[] = {
      {"SELECT a.ART_ID FROM TBLarticle a LIMIT 5", deSqlServer, "SELECT TOP 5 a.ART_ID FROM TBLarticle a"},
      {"SELECT * FROM t WHERE x=\"LIMIT 3\" ORDER BY x LIMIT 10, 5", deSqlServer,
       "SELECT * FROM t WHERE x=\"LIMIT 3\" ORDER BY x OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"},
      {"SELECT * FROM t LIMIT 5 OFFSET 10", deSqlServer,
       "SELECT * FROM t ORDER BY (SELECT NULL) OFFSET 10 ROWS FETCH NEXT 5 ROWS ONLY"},
      {"SELECT (SELECT x FROM u LIMIT 1) FROM t", deSqlServer, "SELECT (SELECT x FROM u LIMIT 1) FROM t"},
      {"SELECT * FROM t LIMIT 5", deMySql, "SELECT * FROM t LIMIT 5"},
      {"UPDATE t SET a=1 LIMIT 5", deSqlServer, "UPDATE t SET a=1 LIMIT 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdaptLimit(c.Sql, c.Engine), c.Expected) << c.Sql;
  EXPECT_THROW(AdaptLimit("SELECT * FROM t LIMIT 5; DROP TABLE t", deSqlServer), EConvertError);
}

TEST(QueryParser, ClausesMainTableAndRules) {
  TKwSelectParts p;
  ASSERT_TRUE(SplitSelect("select a.ART_ID, CONCAT(a.X, ')') AS C1 from TBLarticle a left join TBLfam f on "
                          "f.FAM_ID=a.ART_FAM_ID where a.X = 'it''s where' group by a.ART_ID order by a.X;",
                          p));
  EXPECT_EQ(p.From, "TBLarticle a left join TBLfam f on f.FAM_ID=a.ART_FAM_ID");
  EXPECT_EQ(p.Where, "a.X = 'it''s where'");
  EXPECT_EQ(p.GroupBy, "a.ART_ID");
  EXPECT_EQ(p.OrderBy, "a.X");
  TKwMainTable m = MainTableOf(p);
  EXPECT_EQ(m.Table, "TBLarticle");
  EXPECT_EQ(m.Alias, "a");
  std::vector<std::string> items = SelectItems(p.Select);
  ASSERT_EQ(items.size(), 2u);
  EXPECT_FALSE(IsExpressionAlias(items[0]));
  EXPECT_TRUE(IsExpressionAlias(items[1]));
  EXPECT_FALSE(IsExpressionAlias("a.ART_CODE AS CODE"));
  AddWhere(p, SiteMaskCondition("a.ART_SITMS", uint64_t{1} << 40));
  EXPECT_EQ(p.Where, "(a.X = 'it''s where') AND (a.ART_SITMS & 1099511627776) <> 0");
  EXPECT_TRUE(SiteMaskCondition("a.ART_SITMS", 0).Empty());

  ASSERT_TRUE(SplitSelect("SELECT * FROM TBLarticle, TBLfam", p));
  EXPECT_EQ(MainTableOf(p).Alias, "TBLarticle");
  EXPECT_FALSE(SplitSelect("DELETE FROM t", p));
  EXPECT_FALSE(SplitSelect("SELECT * FROM t UNION SELECT * FROM u", p));
}

TEST_F(QueryServerTest, PagingRulesAndDuplicatesOnTheEmbeddedServer) {
  StartEmbedded();
  RunPaging();
}

TEST_F(QueryServerTest, PostingDeleteZapAndLocksOnTheEmbeddedServer) {
  StartEmbedded();
  RunPostingAndLocks();
}

TEST_F(QueryServerTest, EnumerationValuesByColumnName) {
  StartEmbedded();
  auto dico = TKwServerDico::Open(Projects.Path(), Project);
  TKwDicoHeader e;
  e.Kind = dcEnum;
  e.Name = "ENUstatut";
  std::string values = std::string("1\x02" "A\x02" "Actif\x01" "2\x02" "S\x02" "Sommeil");
  e = dico->Write(e, {"", values, "2"});
  TKwDbColumn col;
  col.Name = "STATUT";
  col.FieldType = ftEnum;
  col.EnumId = e.Key;
  TKwDicoHeader t;
  t.Kind = dcTable;
  t.Name = "TBLarticle";
  t.Prefix = "ART";
  dico->Write(t, {"", "", "", "", EncodeColumns({&col})});
  auto c = LoggedIn();
  for (const char* name : {"ART_STATUT", "art_statut"}) {
    c->PrepareMessage(CS_QUERYENUMVALUES);
    c->WriteString(name);
    ASSERT_EQ(c->SendMessage(), 0);
    EXPECT_EQ(c->ReadInteger(), 2);  // the default number
    EXPECT_EQ(c->ReadString(), "ENUstatut");
    EXPECT_EQ(c->ReadString(), values);
  }
  c->PrepareMessage(CS_QUERYENUMVALUES);
  c->WriteString("ART_NONE");
  ASSERT_EQ(c->SendMessage(), 0);
  c->ReadInteger();
  EXPECT_EQ(c->ReadString(), "");
  // The dictionary's type reaches the column description.
  Exec(*c, "CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_STATUT BIGINT)");
  Exec(*c, "INSERT INTO TBLarticle (ART_STATUT) VALUES (2)");
  TOpen o = Open(*c, "SELECT ART_ID, ART_STATUT FROM TBLarticle", 30);
  ASSERT_EQ(o.Columns.size(), 2u);
  EXPECT_EQ(o.Columns[1].Type, ftEnum);
  ASSERT_EQ(o.Rows.size(), 1u);
  EXPECT_EQ(o.Rows[0][2], "2");
}

TEST_F(QueryServerTest, WholeSiteMaskOfAHandleGoesWithItsNextOpen) {
  StartEmbedded();
  auto c = LoggedIn();
  Exec(*c, "CREATE TABLE TBLsite (SIT_ID INT AUTO_INCREMENT PRIMARY KEY, SIT_SITMS BIGINT)");
  Exec(*c, "INSERT INTO TBLsite (SIT_SITMS) VALUES (4), (1), (1099511627780)");
  const std::string sql = "SELECT SIT_ID FROM TBLsite ORDER BY SIT_ID";
  TOpen o = Open(*c, sql, 30, 4);
  EXPECT_EQ(o.Ids, (std::vector<uint32_t>{1, 3}));
  Exec(*c, "UPDATE TBLsite SET SIT_SITMS = 1099511627776 WHERE SIT_ID = 3");
  EXPECT_EQ(Open(*c, sql, 30, 4, false, o.Handle).Ids, (std::vector<uint32_t>{1}));
  c->PrepareMessage(CS_SETMSMASK);
  c->WriteInteger(o.Handle);
  c->WriteInt64((int64_t{1} << 40) | 4);
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(Open(*c, sql, 30, 4, false, o.Handle).Ids, (std::vector<uint32_t>{1, 3}));
  // An open whose low bits differ from that mask uses its own.
  EXPECT_EQ(Open(*c, sql, 30, 1, false, o.Handle).Ids, (std::vector<uint32_t>{2}));
  EXPECT_EQ(Open(*c, sql, 30, 4).Ids, (std::vector<uint32_t>{1}));  // another handle
}

TEST_F(LoopbackQueryTest, PagingPostingAndLocksOnTheLoopbackServer) {
  if (!StartLoopback()) GTEST_SKIP() << "no loopback MariaDB server";
  RunPaging();
  RunPostingAndLocks();
}

// 100 clients open, page, post and lock at once for a bounded time.
TEST_F(LoopbackQueryTest, HundredClientsAtOnceLoseNothingAndLeaveNoLock) {
  if (!StartLoopback()) GTEST_SKIP() << "no loopback MariaDB server";
  {
    auto c = LoggedIn();
    CreateArticles(*c, 200);
    Exec(*c, "CREATE TABLE TBLpost (PST_ID INT AUTO_INCREMENT PRIMARY KEY, PST_WHO INT)");
  }
  constexpr int kClients = 100;
  std::atomic<int> posted{0}, failures{0}, refused{0};
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::vector<std::thread> clients;
  std::mutex login;  // the client's login fills process globals
  for (int k = 0; k < kClients; ++k)
    clients.emplace_back([&, k] {
      std::unique_ptr<TKwClientSocket> c;
      {
        std::lock_guard<std::mutex> g(login);
        c = LoggedIn("u" + std::to_string(k % 10));
      }
      while (std::chrono::steady_clock::now() < until) {
        TOpen o = Open(*c, "SELECT ART_ID, ART_CODE FROM TBLarticle ORDER BY ART_ID", 30);
        TOpen p = Open(*c, "SELECT PST_ID FROM TBLpost WHERE PST_ID = 0", 1);
        if (o.Ids.size() != 30 || Data(*c, o, {150, 151}, true).size() != 2) ++failures;
        uint32_t row = 1 + k % 20, id = 0;
        int r = LockRecords(*c, o.Handle, {row});
        if (r == KW_LOCK_REFUSED) ++refused;
        else if (r != 0) ++failures;
        int n = 0;
        if (Post(*c, p.Handle, "INSERT INTO TBLpost (PST_WHO) VALUES (" + std::to_string(k) + ")", true, 0, "", "",
                 &id, &n) == 0 && id != 0)
          ++posted;
        else
          ++failures;
        // Some close their queries, the others leave them to the disconnect.
        if (k % 2) Simple(*c, CS_QUERYCLOSE, o.Handle);
      }
    });
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_GT(posted.load(), kClients);
  EXPECT_TRUE(WaitUntil([&] { return Server->Threads().Count() == 0; }));
  EXPECT_EQ(QueryLockCount(), 0u);
  auto c = LoggedIn();
  TOpen all = Open(*c, "SELECT PST_ID FROM TBLpost", 2147483647);
  EXPECT_EQ(all.Total, posted.load());
  std::cout << posted.load() << " posts, " << refused.load() << " locks refused\n";
}

}  // namespace
