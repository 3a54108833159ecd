// Query handles, paging, row rules, posting, delete and zap, and record and
// table locks through the server, against the embedded server and the
// loopback server; the statement rewrites of the query parser.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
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
#include "platform/os/Process.h"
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
      // A backslash ends nothing in an SQL Server literal; brackets and comments hide their keywords.
      {"SELECT * FROM t WHERE p=N'C:\\' ORDER BY p LIMIT 5", deSqlServer,
       "SELECT TOP 5 * FROM t WHERE p=N'C:\\' ORDER BY p"},
      {"SELECT [limit 1] FROM t /* LIMIT 2 */ LIMIT 3", deSqlServer, "SELECT TOP 3 [limit 1] FROM t /* LIMIT 2 */"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdaptLimit(TSqlText::Received(c.Sql), c.Engine).Str(), c.Expected) << c.Sql;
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
  EXPECT_EQ(o.Ids, (std::vector<uint64_t>{1, 3}));
  Exec(*c, "UPDATE TBLsite SET SIT_SITMS = 1099511627776 WHERE SIT_ID = 3");
  EXPECT_EQ(Open(*c, sql, 30, 4, false, o.Handle).Ids, (std::vector<uint64_t>{1}));
  c->PrepareMessage(CS_SETMSMASK);
  c->WriteInteger(o.Handle);
  c->WriteInt64((int64_t{1} << 40) | 4);
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(Open(*c, sql, 30, 4, false, o.Handle).Ids, (std::vector<uint64_t>{1, 3}));
  // An open whose low bits differ from that mask uses its own.
  EXPECT_EQ(Open(*c, sql, 30, 1, false, o.Handle).Ids, (std::vector<uint64_t>{2}));
  EXPECT_EQ(Open(*c, sql, 30, 4).Ids, (std::vector<uint64_t>{1}));  // another handle
}

TEST_F(QueryServerTest, DetailReopenResyncAutoCalculationAndUnlockingSomeRecords) {
  StartEmbedded();
  auto c = LoggedIn("jdupont");
  auto d = LoggedIn("mmartin");
  CreateArticles(*c, 10);
  TOpen o = Open(*c, "SELECT ART_ID, ART_CODE FROM TBLarticle ORDER BY ART_ID", 30);
  ASSERT_EQ(o.Ids.size(), 10u);

  // 205: the same handle on a detail statement, its first identifiers and rows.
  c->PrepareMessage(CS_QUERYDETAIL);
  c->WriteInteger(o.Handle);
  c->WriteInteger(2);
  c->WriteString("SELECT ART_ID, ART_CODE FROM TBLarticle WHERE ART_NUM >= 7 ORDER BY ART_ID");
  ASSERT_EQ(c->SendMessage(), 0);
  ASSERT_EQ(c->ReadInteger(), 2);
  EXPECT_EQ(c->ReadID(), 7u);
  EXPECT_EQ(c->ReadID(), 8u);
  EXPECT_FALSE(c->ReadBoolean());
  auto rows = ReadRows(*c, o.Columns);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1][2], "C0008");
  bool all = false;
  EXPECT_EQ(Next(*c, o.Handle, 10, all), (std::vector<uint64_t>{9, 10}));
  EXPECT_TRUE(all);

  // 214: the identifiers replaced (the statement's own, in another order);
  // their rows are read again.
  Exec(*c, "UPDATE TBLarticle SET ART_CODE=\"new\" WHERE ART_ID=8");
  c->PrepareMessage(CS_QUERYRESYNC);
  c->WriteInteger(o.Handle);
  c->WriteString("SELECT TBLarticle.ART_ID FROM TBLarticle WHERE ART_NUM >= 7 ORDER BY ART_ID DESC");
  ASSERT_EQ(c->SendMessage(), 0);
  std::vector<uint64_t> ids(c->ReadInteger());
  for (uint64_t& id : ids) id = c->ReadID();
  EXPECT_EQ(ids, (std::vector<uint64_t>{10, 9, 8, 7}));
  rows = Data(*c, o, {8}, true);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][2], "new");

  // 209: the columns and rows counts, then the first row's values.
  c->PrepareMessage(CS_QUERYAUTOCALC);
  c->WriteInteger(o.Handle);
  c->WriteString("SELECT COUNT(*) AS C1, SUM(ART_NUM) AS C2 FROM TBLarticle WHERE ART_NUM <= 4");
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_EQ(c->ReadInteger(), 2);
  EXPECT_EQ(c->ReadInteger(), 1);
  EXPECT_EQ(c->ReadString(), "4");
  EXPECT_EQ(c->ReadString(), "10");

  // 13: some of the handle's record locks released, the others kept.
  TOpen other = Open(*d, "SELECT ART_ID FROM TBLarticle", 30);
  EXPECT_EQ(LockRecords(*c, o.Handle, {1, 2}), 0);
  c->PrepareMessage(CS_UNLOCKRECORDS);
  c->WriteInteger(o.Handle);
  c->WriteInteger(1);
  c->WriteID(1);
  ASSERT_EQ(c->SendMessage(), 0);
  EXPECT_TRUE(c->ReadBoolean());
  EXPECT_EQ(LockRecords(*d, other.Handle, {1}), 0);
  EXPECT_EQ(LockRecords(*d, other.Handle, {2}), KW_LOCK_REFUSED);
}

TEST_F(LoopbackQueryTest, PagingPostingAndLocksOnTheLoopbackServer) {
  if (!StartLoopback()) GTEST_SKIP() << "no loopback MariaDB server";
  RunPaging();
  RunPostingAndLocks();
}

// What the server child measures in itself: resident bytes (after
// malloc_trim), connections (the asking one included), locks held.
struct TServerMeasure {
  int64_t Resident = 0;
  int Connections = -1, Locks = -1;
};

TServerMeasure Measure(TKwClientSocket& C) {
  TServerMeasure m;
  C.PrepareMessage(9903);
  if (C.SendMessage() == 0) {
    m.Resident = C.ReadInt64();
    m.Connections = C.ReadInteger();
    m.Locks = C.ReadInteger();
  }
  return m;
}

// 100 clients in child processes open, page, post and lock at once for a
// bounded time against a server in another child process, which measures
// its own memory.
TEST_F(LoopbackQueryTest, HundredClientsAtOnceLoseNothingLeaveNoLockAndGiveTheMemoryBack) {
  if (!StartLoopback()) GTEST_SKIP() << "no loopback MariaDB server";
  {
    auto c = LoggedIn();
    CreateArticles(*c, 200);
    Exec(*c, "CREATE TABLE TBLpost (PST_ID INT AUTO_INCREMENT PRIMARY KEY, PST_WHO INT)");
  }
  tavtest::TempDir dir;
  const std::string quit = dir.File("quit");
  TProcess server;
  server.Environment = {"TAV_TEST_MYSQL_HOST=" + s.Host, "TAV_TEST_MYSQL_PORT=" + std::to_string(s.Port),
                        "TAV_TEST_MYSQL_USER=" + s.User, "TAV_TEST_MYSQL_PASSWORD=" + s.Password,
                        "MALLOC_ARENA_MAX=2"};
  const int port = srvtest::StartServerChild(server, dir.File("port"), {Projects.Path()});
  ASSERT_GT(port, 0);
  struct TKill {
    TProcess& P;
    ~TKill() {
      P.Kill();
      P.WaitFor(5000);
    }
  } kill{server};
  TKwClientSocket probe;
  probe.Host = "127.0.0.1";
  probe.Port = port;
  ASSERT_EQ(ConnectToRereviru(&probe, "Project"), 0);
  // Children of Per clients each, numbered from First, for Seconds.
  auto start = [&](int First, int Per, int Seconds) {
    auto p = std::make_unique<TProcess>();
    p->Program = tavtest::TestBinDir() + "/query_load_child";
    p->Arguments = {std::to_string(port), Project, std::to_string(First), std::to_string(Per),
                    std::to_string(Seconds), quit};
    p->CaptureOutput = true;
    p->CaptureError = true;
    p->Start();
    return p;
  };
  // Waits (bounded) until the child's clients have done their rounds.
  auto waitReady = [](TProcess& P) {
    auto ready = [&] { return P.StdOut().find("ready\n") != std::string::npos; };
    for (int i = 0; i < 3000 && !ready() && P.Running(); ++i) P.WaitFor(10);
    EXPECT_TRUE(ready()) << P.StdErr();
  };
  std::map<int, int> posted;  // by client
  int failed = 0;
  auto collect = [&](TProcess& P) {
    std::istringstream lines(P.StdOut());
    std::string line;
    while (std::getline(lines, line)) {
      int n = 0, p = 0, f = 0, r = 0;
      if (std::sscanf(line.c_str(), "client %d posted %d failed %d refused %d", &n, &p, &f, &r) == 4) {
        posted[n] = p;
        failed += f;
      }
    }
    EXPECT_TRUE(P.StdErr().empty()) << P.StdErr();
  };
  auto finish = [&](std::vector<std::unique_ptr<TProcess>>& Children) {
    std::ofstream(quit) << "\n";
    for (auto& p : Children) {
      EXPECT_TRUE(p->WaitFor(20000));
      EXPECT_EQ(p->ExitCode(), 0);
      collect(*p);
    }
    std::filesystem::remove(quit);
    EXPECT_TRUE(WaitUntil([&] { return Measure(probe).Connections == 1; }));
    // The server frees the ended connections' threads when it accepts the
    // next one.
    {
      TKwClientSocket next;
      next.Host = "127.0.0.1";
      next.Port = port;
      EXPECT_EQ(ConnectToRereviru(&next, "Project"), 0);
    }
    EXPECT_TRUE(WaitUntil([&] { return Measure(probe).Connections == 1; }));
  };

  constexpr int kChildren = 10, kPerChild = 10, kClients = kChildren * kPerChild;
  // Rounds of 100 clients (numbered from First) for Seconds; the resident
  // memory with all of them connected.
  auto round = [&](int First, int Seconds) {
    std::vector<std::unique_ptr<TProcess>> children;
    for (int i = 0; i < kChildren; ++i) children.push_back(start(First + i * kPerChild, kPerChild, Seconds));
    for (auto& p : children) waitReady(*p);
    TServerMeasure during = Measure(probe);
    EXPECT_EQ(during.Connections, kClients + 1);
    finish(children);
    EXPECT_EQ(Measure(probe).Locks, 0);
    return during.Resident;
  };
  // A first round (one pass each) sets the start level: it includes what
  // the first use of the database library and the dictionary keeps.
  round(kClients, 0);
  const int64_t before = Measure(probe).Resident;
  const int64_t during = round(0, 1);
  const int64_t after = Measure(probe).Resident;
  ASSERT_GT(before, 0);

  EXPECT_EQ(failed, 0);
  ASSERT_EQ(posted.size(), size_t{2 * kClients});
  auto c = LoggedIn();
  TOpen all = Open(*c, "SELECT PST_ID, PST_WHO FROM TBLpost", 2147483647);
  std::map<int, int> stored;
  for (const auto& row : all.Rows) ++stored[std::stoi(row[2])];
  int total = 0;
  for (const auto& [client, n] : posted) {
    EXPECT_EQ(stored[client], n) << "client " << client;
    total += n;
  }
  EXPECT_EQ(all.Total, total);
  // The memory rule: once every client has gone, the server is back within
  // 1 MiB of its start level (a leak of 10 KiB a connection, or of 100 bytes
  // a request, goes over). The server runs with two malloc arenas and hands
  // its free memory back (malloc_trim) before each measure: with an arena
  // per thread the C library keeps up to 8 arenas per core, with fragments
  // that move the level by several MiB from round to round.
  std::cout << total << " posts; resident " << before / 1024 << " KiB before, " << during / 1024 << " KiB with "
            << kClients << " clients, " << after / 1024 << " KiB after they left\n";
  EXPECT_LE(after, before + (int64_t{1} << 20));
}

}  // namespace
