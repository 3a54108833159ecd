// The scheduler on the session's connection: the application server in this
// process and the embedded MariaDB server.
#include <gtest/gtest.h>

#include "FixedClock.h"
#include "SessionServer.h"
#include "TaskStamps.h"
#include "TextShape.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/session/KwScheduler.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"

namespace {

using schedtest::At;

class SchedulerOnServer : public sesstest::SessionServerTest {
protected:
  void SetUp() override {
    sesstest::SessionServerTest::SetUp();
    Exec("CREATE TABLE TBLtask (TSK_ID INT AUTO_INCREMENT PRIMARY KEY, TSK_USERID VARCHAR(20), "
         "TSK_ACTION VARCHAR(50), TSK_PARAM VARCHAR(255), TSK_DATDEB VARCHAR(14), TSK_PERIOD VARCHAR(30), "
         "TSK_VALIDITY INT, TSK_SUSPENDED CHAR(1), TSK_AUTODELETE CHAR(1), TSK_RESULT1 VARCHAR(255), "
         "TSK_SYSDC VARCHAR(8))");
    PAR_S.PutItem("USER_ID", "U0001");
    PAR_S.PutItem("USER_TASK", "");
    PAR_I.PutItem("SchedulerInterval", 0);
    SchedulerClock = [this] { return Clock; };
  }
  void TearDown() override {
    SetSchedulerProc(nullptr);
    SchedulerClock = nullptr;
    sesstest::SessionServerTest::TearDown();
  }
  // The rows as "id|user|action|param|start|period|validity|autodelete|sysdc", NULL as "null".
  std::vector<std::string> Rows() {
    TKwSessionTaskStore store;
    std::vector<std::string> out;
    for (const TKwTaskRow& r :
         store.Select(TSqlText("SELECT TSK_ID, CONCAT_WS('|', TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_PERIOD, "
                      "COALESCE(TSK_VALIDITY, 'null'), COALESCE(TSK_AUTODELETE, ''), COALESCE(TSK_SYSDC, 'null')) AS R "
                      "FROM TBLtask ORDER BY TSK_ID")))
      out.push_back(r.Get("TSK_ID") + "|" + r.Get("R"));
    return out;
  }

  TDateTime Clock = At("20261218080500");  // a Friday
};

TEST_F(SchedulerOnServer, DueTaskRunsInsideItsLockAndIsRescheduled) {
  // A second client of the same project, to see the lock from outside.
  auto otherClient = Connect();
  ASSERT_EQ(TransparentLoginProject(otherClient.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, otherClient.get());

  std::vector<std::string> runs, holdersSeen;
  SetSchedulerProc(
      [&](const std::string& Action, const std::string& Params) {
        runs.push_back(Action + "|" + Params);
        Scheduler->BeginTask("FACTURES");
        std::string holder;
        EXPECT_FALSE(other.LockString("FACTURES", holder));
        holdersSeen.push_back(holder);
        Scheduler->EndTask("FACTURES");
      },
      {"FACTURER"});
  ASSERT_NE(Scheduler, nullptr);

  // Written through the session: identifiers from the server.
  EXPECT_EQ(Scheduler->AddTask("facturer", "lot=1", At("20261218080000"), "D;1;LMMJV--", 0, "", false), 1);
  EXPECT_EQ(Scheduler->AddTask("FACTURER", "plus tard", At("20261218090000"), "", 0, "local", false), 2);
  EXPECT_EQ(Scheduler->AddTask("FACTURER", "autre", At("20261218070000"), "", 0, "Bob", false), 3);
  // A row of another program: NULL validity, no auto-delete, a quote in its text.
  Exec("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_PERIOD, TSK_SYSDC) "
       "VALUES ('U0001', 'FACTURER', 'l''autre \\\\ lot', '20261218080100', 'n;15', '20261201')");

  Scheduler->FindNextTask();
  EXPECT_EQ(Scheduler->FNextID, 1);
  EXPECT_EQ(Scheduler->FTimer->Interval(), 100);
  Scheduler->DoOnTimer(nullptr);
  EXPECT_EQ(Scheduler->FNextID, 4);
  Scheduler->DoOnTimer(nullptr);

  EXPECT_EQ(runs, (std::vector<std::string>{"FACTURER|TSK_ID=1;lot=1", "FACTURER|TSK_ID=4;l'autre \\ lot"}));
  EXPECT_EQ(holdersSeen.size(), 2u);
  std::string holder;
  EXPECT_TRUE(other.LockString("FACTURES", holder));  // released by EndTask
  EXPECT_TRUE(other.UnlockString("FACTURES", holder));

  // Row 1 went (auto-delete) and came back for Monday; row 4 stays and has
  // its copy a quarter of an hour on, its NULL kept and its system column not copied.
  EXPECT_EQ(Rows(), (std::vector<std::string>{
                        "2|U0001|FACTURER|plus tard|20261218090000||0|X|null",
                        "3|Bob|FACTURER|autre|20261218070000||0|X|null",
                        "4|U0001|FACTURER|l'autre \\ lot|20261218080100|n;15|null||20261201",
                        "5|U0001|FACTURER|lot=1|20261221080000|D;1;LMMJV--|0|X|null",
                        "6|U0001|FACTURER|l'autre \\ lot|20261218081600|n;15|null||null",
                    }));
  // Not auto-deleted and not changed by its task: picked again.
  EXPECT_EQ(Scheduler->FNextID, 4);
  EXPECT_TRUE(Scheduler->FTimer->Enabled());

  EXPECT_FALSE(Scheduler->TaskTerminated(2));
  Scheduler->ForceTask("facturer", "PLUS TARD");
  EXPECT_EQ(runs.back(), "FACTURER|plus tard");
  EXPECT_TRUE(Scheduler->TaskTerminated(2));
}

TEST_F(SchedulerOnServer, RewrittenAndResumedRows) {
  SetSchedulerProc([](const std::string&, const std::string&) {}, {"MAJ"});
  int32_t id = Scheduler->AddTask("MAJ", "a", At("20261218070000"), "", 30, "", true);
  EXPECT_EQ(Scheduler->FNextID, 0);  // suspended: not searched for
  EXPECT_EQ(Scheduler->AddTask("MAJ", "b", At("20261218080000"), "", -1, "Server", true, id), id);
  EXPECT_EQ(Rows(), std::vector<std::string>{"1|SERVER|MAJ|b|20261218080000||0|X|null"});
  EXPECT_THROW(Scheduler->AddTask("MAJ", "", Clock, "", 0, "", false, 99), EDatabaseError);

  PAR_S.PutItem("USER_TASK", "SERVER");
  Scheduler->ResumeTask(id);
  EXPECT_EQ(Scheduler->FNextID, id);
}

// The session's store finds the table's system columns from an empty result.
TEST_F(SchedulerOnServer, RowsGetTheUserStamp) {
  Exec("ALTER TABLE TBLtask ADD TSK_USERSTAMP VARCHAR(34), ADD TSK_SYSUC VARCHAR(10)");
  PAR_S.PutItem("USER_STAMP", "ABCDE");
  PAR_S.PutItem("USER_CODE", "JDUPONT");
  SetSchedulerProc([](const std::string&, const std::string&) {}, {"MAJ"});
  tavtest::FixedClock clock(EncodeDateTime(2028, 2, 29, 23, 59, 59, 0));
  Scheduler->AddTask("MAJ", "a", At("20261218070000"), "", 0, "", true);
  TKwSessionTaskStore store;
  auto rows = store.Select(TSqlText("SELECT TSK_USERSTAMP, TSK_SYSUC, TSK_SYSDC FROM TBLtask"));
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(tavtest::MatchesShape(rows[0].Get("TSK_USERSTAMP"), "ABCDE############ABCDE############"))
      << rows[0].Get("TSK_USERSTAMP");
  EXPECT_EQ(rows[0].Get("TSK_SYSUC"), "JDUPONT");
  EXPECT_EQ(rows[0].Get("TSK_SYSDC"), "20280229");
}

TEST_F(SchedulerOnServer, NoSessionIsAnError) {
  FDesignSession = nullptr;
  TKwSessionTaskStore store;
  EXPECT_THROW(store.Select(TSqlText("SELECT TSK_ID FROM TBLtask")), EDatabaseError);
  EXPECT_THROW(store.Insert(TSqlText("INSERT INTO TBLtask (TSK_PARAM) VALUES ('x')")), EDatabaseError);
  FDesignSession = Session.get();
}

}  // namespace
