#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FixedClock.h"
#include "TaskStamps.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TestDb.h"
#include "TextShape.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/os/Process.h"
#include "platform/rtl/Threads.h"

namespace {

using schedtest::At;
using schedtest::StampOf;

TEST(TaskPeriod, NextOccurrence) {
  // 2026-12-18 is a Friday.
  struct Case {
    const char* Period;
    const char* Start;
    const char* Now;
    const char* Next;  // "" when the row does not repeat
  };
  const Case cases[] = {
      {"D;1;LMMJV--", "20261218080000", "20261219100000", "20261221080000"},  // Friday -> Monday
      {"N;15", "20261218235000", "20261218235100", "20261221000500"},         // no mask: Monday to Friday
      {"H;1", "20261201083000", "20261217101500", "20261217103000"},          // missed hours skipped
      {"d;1;lmmjvsd", "20261218080000", "20261218090000", "20261219080000"},  // lower case allowed
      {"W;1;LMMJVSD", "20261214090000", "20261214100000", "20261221090000"},  // W keeps Monday to Friday
      {"M;1", "20260130120000", "20260130130000", "20260428120000"},  // 28 Feb, 28 Mar: Saturdays
      {"X;1", "20261218080000", "20261219100000", ""},
      {"DD;1", "20261218080000", "20261219100000", ""},
      {"D;0", "20261218080000", "20261219100000", ""},        // count below 1
      {"D;-2", "20261218080000", "20261219100000", ""},
      {"D;1;-------", "20261218080000", "20261219100000", ""},  // no day allowed
      {"W;1", "20261219080000", "20261220100000", ""},          // every week a Saturday: never allowed
      {"D;abc", "20261218080000", "20261218090000", "20261221080000"},  // count not a number: 1
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Period);
    auto next = TKwTaskPeriod::Parse(c.Period).NextOccurrence(At(c.Start), At(c.Now));
    if (!*c.Next) {
      EXPECT_FALSE(next.has_value());
      continue;
    }
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(StampOf(*next), c.Next);
  }
}

// The scheduler's statements on the embedded server.
class TDbTaskStore : public TKwTaskStore {
public:
  TDbTaskStore(TMySqlApi& Api, MYSQL* Conn) : FApi(Api), FConn(Conn) {}
  std::vector<TKwTaskRow> Select(const TSqlText& Sql) override {
    ++Selects;
    if (FApi.real_query(FConn, Sql.Str().data(), Sql.Str().size()) != 0) throw Exception(FApi.error(FConn));
    MYSQL_RES* res = FApi.store_result(FConn);
    std::vector<TKwTaskRow> rows;
    if (!res) return rows;
    unsigned n = FApi.num_fields(res);
    MYSQL_FIELD* fields = FApi.fetch_fields(res);
    while (MYSQL_ROW r = FApi.fetch_row(res)) {
      unsigned long* len = FApi.fetch_lengths(res);
      TKwTaskRow row;
      for (unsigned i = 0; i < n; ++i)
        row.Columns.emplace_back(fields[i].name, r[i] ? std::optional<std::string>(std::string(r[i], len[i]))
                                                      : std::nullopt);
      rows.push_back(std::move(row));
    }
    FApi.free_result(res);
    return rows;
  }
  void Exec(const TSqlText& Sql) override { MySqlExec(FApi, FConn, Sql.Str()); }
  int64_t Insert(const TSqlText& Sql) override {
    Exec(Sql);
    return static_cast<int64_t>(FApi.insert_id(FConn));
  }
  std::vector<std::string> Columns(const TSqlText& Sql) override {
    if (FApi.real_query(FConn, Sql.Str().data(), Sql.Str().size()) != 0) throw Exception(FApi.error(FConn));
    MYSQL_RES* res = FApi.store_result(FConn);
    std::vector<std::string> names;
    if (!res) return names;
    MYSQL_FIELD* fields = FApi.fetch_fields(res);
    for (unsigned i = 0; i < FApi.num_fields(res); ++i) names.push_back(fields[i].name);
    FApi.free_result(res);
    return names;
  }
  int Selects = 0;

private:
  TMySqlApi& FApi;
  MYSQL* FConn;
};

class SchedulerDb : public tavtest::EmbeddedDbTest {
protected:
  void SetUp() override {
    tavtest::EmbeddedDbTest::SetUp();
    SessionEngine = deMySql;
    Exec("CREATE TABLE TBLtask (TSK_ID INT AUTO_INCREMENT PRIMARY KEY, TSK_USERID VARCHAR(20), "
         "TSK_ACTION VARCHAR(50), TSK_PARAM VARCHAR(255), TSK_DATDEB VARCHAR(14), TSK_PERIOD VARCHAR(30), "
         "TSK_VALIDITY INT, TSK_SUSPENDED CHAR(1), TSK_AUTODELETE CHAR(1), TSK_RESULT1 VARCHAR(255), "
         "TSK_SYSDC VARCHAR(8))");
    Store = std::make_unique<TDbTaskStore>(Api(), Conn());
    PAR_S.PutItem("USER_ID", "U0001");
    PAR_S.PutItem("USER_TASK", "");
    PAR_I.PutItem("SchedulerInterval", 0);
    SchedulerClock = [this] { return Clock; };
    ScheduleTimerProc = [this](const std::string& Action, const std::string& Params) {
      Runs.push_back(Action + "|" + Params);
      if (Action == "FAIL") throw Exception("boom");
    };
  }
  void TearDown() override {
    SetSchedulerProc(nullptr);
    SchedulerStore = nullptr;
    SchedulerClock = nullptr;
    SchedulerLockString = nullptr;
    ScheduleTimerProc = nullptr;
    tavtest::EmbeddedDbTest::TearDown();
  }
  std::unique_ptr<TScheduler> Make() {
    return std::make_unique<TScheduler>(*Store, std::set<std::string>{"MAJ", "FAIL", "WEB"});
  }
  void Row(const std::string& Values) {
    Exec("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_PERIOD, TSK_VALIDITY, "
         "TSK_SUSPENDED, TSK_AUTODELETE, TSK_SYSDC) VALUES (" + Values + ")");
  }
  std::string Count() { return Query("SELECT COUNT(*) FROM TBLtask")[0][0]; }

  std::unique_ptr<TDbTaskStore> Store;
  TDateTime Clock = At("20261218080000");
  std::vector<std::string> Runs;
};

TEST_F(SchedulerDb, IdleInterval) {
  const std::pair<int, int> cases[] = {{0, 60000}, {-5, 60000}, {30, 30000}};
  for (auto [seconds, interval] : cases) {
    PAR_I.PutItem("SchedulerInterval", seconds);
    EXPECT_EQ(Make()->FInterval, interval) << seconds;
  }
  PAR_I.PutItem("SchedulerInterval", 0);
  auto s = Make();
  s->FindNextTask();
  EXPECT_EQ(s->FTimer->Interval(), 60000);
}

TEST_F(SchedulerDb, DueRowRunsOnceAtTheNextTimerEvent) {
  Row("'U0001', 'MAJ', 'a=1', '20261218081000', '', 0, '', 'X', '20261201'");
  Row("'U0002', 'MAJ', 'other user', '20261218070000', '', 0, '', 'X', ''");
  Row("'U0001', 'MAJ', 'suspended', '20261218070000', '', 0, 'X', 'X', ''");
  auto s = Make();
  s->FindNextTask();
  EXPECT_EQ(s->FNextID, 0);  // starts in ten minutes
  Clock = At("20261218081001");
  s->FindNextTask();
  EXPECT_EQ(s->FNextID, 1);
  EXPECT_EQ(s->FTimer->Interval(), 100);
  s->DoOnTimer(nullptr);
  EXPECT_EQ(Runs, std::vector<std::string>{"MAJ|TSK_ID=1;a=1"});
  EXPECT_EQ(Query("SELECT COUNT(*) FROM TBLtask WHERE TSK_ID=1")[0][0], "0");
  EXPECT_EQ(s->FNextID, 0);
  s->DoOnTimer(nullptr);
  EXPECT_EQ(Runs.size(), 1u);
}

TEST_F(SchedulerDb, TimerWaitsUntilTheStart) {
  Row("'U0001', 'MAJ', '', '20261218075959', '', 0, '', 'X', ''");
  auto s = Make();
  Clock = At("20261218075959") - 0.5 / 86400;  // not yet due
  s->FindNextTask();
  EXPECT_EQ(s->FNextID, 0);
}

TEST_F(SchedulerDb, ExpiredRowsAreDeletedWithoutRunning) {
  Row("'U0001', 'MAJ', 'late', '20261218075859', '', 60, '', 'X', ''");   // 61 s ago
  Row("'U0001', 'MAJ', 'in time', '20261218075900', '', 60, '', 'X', ''"); // 60 s ago
  auto s = Make();
  s->FindNextTask();
  EXPECT_EQ(s->FNextID, 2);
  EXPECT_EQ(Count(), "1");
  Clock += 1.0 / 86400;  // at run time, not before start + validity: not run
  s->DoOnTimer(nullptr);
  EXPECT_TRUE(Runs.empty());
  EXPECT_EQ(Count(), "0");
}

TEST_F(SchedulerDb, RepeatingRowGetsItsNextOccurrence) {
  Row("'U0001', 'MAJ', 'daily', '20261218080000', 'D;1;LMMJV--', 0, '', 'X', '20261201'");
  Row("'U0001', 'MAJ', 'never', '20261218090000', 'D;0', 0, '', 'X', ''");
  Clock = At("20261219100000");  // Saturday
  auto s = Make();
  s->FindNextTask();
  s->DoOnTimer(nullptr);
  s->DoOnTimer(nullptr);
  EXPECT_EQ(Runs, (std::vector<std::string>{"MAJ|TSK_ID=1;daily", "MAJ|TSK_ID=2;never"}));
  auto rows = Query("SELECT TSK_ID, TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_PERIOD, TSK_AUTODELETE, "
                    "COALESCE(TSK_SYSDC, 'null') FROM TBLtask");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (tavtest::Rows::value_type{"3", "U0001", "MAJ", "daily", "20261221080000", "D;1;LMMJV--", "X",
                                                "null"}));
}

TEST_F(SchedulerDb, RefusedActionIsSuspendedAndKept) {
  Row("'U0001', 'rm -rf', 'x', '20261218070000', 'D;1', 0, '', 'X', ''");
  auto s = Make();
  s->FindNextTask();
  s->DoOnTimer(nullptr);
  EXPECT_TRUE(Runs.empty());
  EXPECT_EQ(Query("SELECT TSK_SUSPENDED, COUNT(*) FROM TBLtask GROUP BY TSK_SUSPENDED"),
            (tavtest::Rows{{"X", "1"}}));
  EXPECT_EQ(s->FNextID, 0);
}

TEST_F(SchedulerDb, FailingTaskIsLoggedAndItsRowStillDeleted) {
  Row("'U0001', 'FAIL', '', '20261218070000', '', 0, '', 'X', ''");
  Row("'U0001', 'MAJ', 'kept', '20261218070001', '', 0, '', '', ''");
  auto s = Make();
  s->FindNextTask();
  s->DoOnTimer(nullptr);
  EXPECT_EQ(Runs.size(), 1u);
  EXPECT_EQ(s->FNextID, 2);
  s->DoOnTimer(nullptr);
  EXPECT_EQ(Query("SELECT TSK_PARAM FROM TBLtask"), (tavtest::Rows{{"kept"}}));  // not auto-deleted
}

TEST_F(SchedulerDb, ChosenRowDeletedMeanwhile) {
  Row("'U0001', 'MAJ', '', '20261218070000', '', 0, '', 'X', ''");
  auto s = Make();
  s->FindNextTask();
  Exec("DELETE FROM TBLtask");
  EXPECT_NO_THROW(s->DoOnTimer(nullptr));
  EXPECT_TRUE(Runs.empty());
  EXPECT_EQ(s->FNextID, 0);
  EXPECT_TRUE(s->FTimer->Enabled());
}

TEST_F(SchedulerDb, AddTaskUsersAndSearch) {
  auto s = Make();
  struct Case {
    const char* User;
    const char* Written;
  };
  const Case cases[] = {{"", "U0001"}, {"local", "U0001"}, {"Local", "U0001"}, {"server", "SERVER"}, {"Bob", "Bob"}};
  for (const Case& c : cases) {
    int32_t id = s->AddTask("maj", "p", At("20261218090000"), "D;1", -4, c.User, false);
    auto rows = Query("SELECT TSK_USERID, TSK_ACTION, TSK_DATDEB, TSK_VALIDITY, TSK_AUTODELETE, TSK_SUSPENDED "
                      "FROM TBLtask WHERE TSK_ID=" + std::to_string(id));
    ASSERT_EQ(rows.size(), 1u) << c.User;
    EXPECT_EQ(rows[0], (tavtest::Rows::value_type{c.Written, "MAJ", "20261218090000", "0", "X", ""})) << c.User;
  }
  // Rewriting a row; a missing one is an error.
  s->AddTask("MAJ", "q", At("20261218070000"), "", 0, "", true, 1);
  EXPECT_EQ(Query("SELECT TSK_PARAM, TSK_SUSPENDED FROM TBLtask WHERE TSK_ID=1"), (tavtest::Rows{{"q", "X"}}));
  EXPECT_THROW(s->AddTask("MAJ", "", Clock, "", 0, "", false, 999), EDatabaseError);

  // A suspended row never searches; resuming searches.
  int before = Store->Selects;
  s->AddTask("MAJ", "", At("20261218070000"), "", 0, "", true);
  EXPECT_EQ(Store->Selects, before);
  EXPECT_EQ(s->FNextID, 0);
  s->ResumeTask(1);
  EXPECT_EQ(s->FNextID, 1);
  EXPECT_FALSE(s->TaskTerminated(1));
  EXPECT_TRUE(s->TaskTerminated(999));
}

// Task rows get the user stamp, dates, users, company and site as the
// session posts them: a new row (AddTask, a next occurrence) its creation
// columns, a change (rewrite, resume, suspension) its modification ones.
TEST_F(SchedulerDb, RowsArePostedWithTheSystemColumns) {
  Exec("ALTER TABLE TBLtask ADD TSK_USERSTAMP VARCHAR(34), ADD TSK_SYSDM VARCHAR(8), ADD TSK_SYSUC VARCHAR(10), "
       "ADD TSK_SYSUM VARCHAR(10), ADD TSK_SOC_ID INT, ADD TSK_SIT_ID INT, ADD TSK_SITMS BIGINT");
  PAR_S.PutItem("USER_STAMP", "ABCDE");
  PAR_S.PutItem("USER_CODE", "JDUPONT");
  PAR_S.PutItem("GP_SOCID", "3");
  PAR_S.PutItem("GP_SITID", "7");
  PAR_I.PutItem("GP_SITMS", 64);
  SocSitRulesActive = true;
  struct Restore {
    ~Restore() { SocSitRulesActive = false; }
  } restore;
  tavtest::FixedClock clock(EncodeDateTime(2026, 12, 31, 23, 59, 59, 0));
  const std::string today = "20261231";
  const char* stamp = "ABCDE############ABCDE############";
  auto s = Make();
  const char* columns = "SELECT TSK_USERSTAMP, COALESCE(TSK_SYSDC, ''), COALESCE(TSK_SYSUC, ''), "
                        "COALESCE(TSK_SYSDM, ''), COALESCE(TSK_SYSUM, ''), TSK_SOC_ID, TSK_SIT_ID, TSK_SITMS "
                        "FROM TBLtask WHERE TSK_ID=";
  auto expectRow = [&](int ID, const std::string& Shape, const std::vector<std::string>& Rest) {
    auto rows = Query(columns + std::to_string(ID));
    ASSERT_EQ(rows.size(), 1u) << ID;
    EXPECT_TRUE(tavtest::MatchesShape(rows[0][0], Shape)) << rows[0][0];
    EXPECT_EQ(std::vector<std::string>(rows[0].begin() + 1, rows[0].end()), Rest) << ID;
  };

  int32_t id = s->AddTask("MAJ", "p", At("20261218070000"), "D;1", 0, "", false);
  expectRow(id, stamp, {today, "JDUPONT", "", "", "3", "7", "64"});

  // The next occurrence is a new row: its own creation columns, not the copied ones.
  Exec("UPDATE TBLtask SET TSK_USERSTAMP='OLDUS000000000000OLDUS000000000000', TSK_SYSDC='20200101', "
       "TSK_SYSUC='OLD', TSK_SOC_ID=1, TSK_SIT_ID=1, TSK_SITMS=1");
  s->DoOnTimer(nullptr);
  ASSERT_EQ(Count(), "1");
  expectRow(2, stamp, {today, "JDUPONT", "", "", "3", "7", "64"});

  // A change keeps the stamp's first half and the creation columns.
  Exec("UPDATE TBLtask SET TSK_USERSTAMP='OLDUS000000000000OLDUS000000000000', TSK_SYSDC='20200101', "
       "TSK_SYSUC='OLD'");
  s->AddTask("MAJ", "q", At("20301218070000"), "", 0, "", true, 2);
  expectRow(2, "OLDUS000000000000ABCDE############", {"20200101", "OLD", today, "JDUPONT", "3", "7", "64"});
  Exec("UPDATE TBLtask SET TSK_SYSUM='', TSK_SYSDM=''");
  s->ResumeTask(2);
  expectRow(2, "OLDUS000000000000ABCDE############", {"20200101", "OLD", today, "JDUPONT", "3", "7", "64"});
}

TEST_F(SchedulerDb, ForceTaskRunsEveryRowOfTheAction) {
  Row("'U0001', 'MAJ', 'a', '20301218070000', 'D;1', 0, 'X', '', ''");
  Row("'U0002', 'MAJ', 'B', '', '', 0, '', '', ''");
  Row("'U0001', 'WEB', 'a', '20261218070000', '', 0, '', '', ''");
  auto s = Make();
  s->ForceTask("maj", "b");
  EXPECT_EQ(Runs, std::vector<std::string>{"MAJ|B"});
  EXPECT_EQ(Count(), "2");
  s->ForceTask("Maj", "");
  EXPECT_EQ(Runs, (std::vector<std::string>{"MAJ|B", "MAJ|a"}));
  EXPECT_EQ(Query("SELECT TSK_ACTION FROM TBLtask"), (tavtest::Rows{{"WEB"}}));
  EXPECT_EQ(s->FNextID, 3);
  s->ForceTask("rm", "");  // not allowed
  EXPECT_EQ(Runs.size(), 2u);
}

TEST_F(SchedulerDb, BeginTaskWaitsForTheLockWithATimeOut) {
  auto s = Make();
  int calls = 0;
  SchedulerLockString = [&](const std::string& Name, std::string& Holder) {
    EXPECT_EQ(Name, "FACTURES");
    Holder = "U0002";
    return ++calls >= 3;
  };
  s->BeginTask("FACTURES");
  EXPECT_EQ(calls, 3);
  s->EndTask("");

  calls = -1000000;
  s->LockTimeoutMs = 200;
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_THROW(s->BeginTask("FACTURES"), EKwTaskLockTimeout);
  EXPECT_LT(calls, -1000000 + 20);  // paused between the requests
  EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(200));
}

TEST_F(SchedulerDb, SignalFromAnotherProcessRunsTheTaskOnce) {
  Row("'WEBSVCE', 'WEB', 'old', '20261218070000', '', 0, '', '', ''");
  Row("'WEBSVCE', 'WEB', 'new', '20261218075000', '', 0, '', '', ''");
  SchedulerStore = Store.get();
  auto proc = ScheduleTimerProc;
  SetSchedulerProc(proc, {"WEB"});
  ASSERT_NE(Scheduler, nullptr);

  TProcess child;
  child.Program = tavtest::TestBinDir() + "/scheduler_child";
  child.Arguments = {"signal", "20000"};
  child.CaptureOutput = true;
  child.Start();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!child.WaitFor(10) && std::chrono::steady_clock::now() < deadline) CheckSynchronize(10);
  ASSERT_FALSE(child.Running());
  EXPECT_EQ(child.ExitCode(), 0) << child.StdOut();
  // No second run from the scheduler's own signal.
  for (int i = 0; i < 80; ++i) CheckSynchronize(10);
  EXPECT_EQ(Runs, std::vector<std::string>{"WEB|TSK_ID=2;new"});
  EXPECT_EQ(Query("SELECT TSK_ID, COALESCE(TSK_RESULT1, '') FROM TBLtask ORDER BY TSK_ID"),
            (tavtest::Rows{{"1", ""}, {"2", "ERREUR EXECUTION"}}));
  EXPECT_TRUE(Scheduler->FTimer->Enabled());
}

}  // namespace
