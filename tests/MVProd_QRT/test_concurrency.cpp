// Operators arriving and leaving at the same moment on the attendance page
// of fifty sessions: every booking is stored, none is lost to the engine's
// lock conflicts between them. A booking that the engine ends as the victim
// of a deadlock is run again from its start; one that keeps losing is not
// recorded, and the operator reads so.
#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <thread>

#include "EngineDb.h"
#include "MVProd_QRT/engine/uFunc.h"
#include "MVProd_QRT/pages/UPresence.h"
#include "MVProd_QRT/server/UMenu.h"

using namespace qrt;

namespace {

constexpr int kConcurrentOperators = 50;

class WebConcurrency : public webtest::EngineDbTest {
 protected:
  void SetUp() override {
    EngineDbTest::SetUp();
    if (IsSkipped()) return;
    std::string Rows;
    for (int I = 1; I <= kConcurrentOperators; ++I)
      Rows += (I > 1 ? ", (" : "(") + std::to_string(I) + ", 'B" + std::to_string(100 + I) + "', 'Nom', 'Op" +
              std::to_string(I) + "', 0, '', '', '')";
    Exec(
        "INSERT INTO TBLcollaborat (COL_ID, COL_CODE, COL_NOM, COL_PRENOM, COL_TIE_ID, COL_DELETED, "
        "COL_LOGNAME, COL_FINAUTO) VALUES " +
        Rows);
  }

  // Each operator's session on the attendance page, the choice Radio
  // made; at once, every one keys his badge. Answers what the pages showed.
  std::vector<std::string> AllAtOnce(const char* Radio) {
    std::vector<std::string> Shown(kConcurrentOperators);
    std::barrier Start(kConcurrentOperators);
    std::vector<std::thread> Threads;
    for (int I = 0; I < kConcurrentOperators; ++I)
      Threads.emplace_back([&, I] {
        TIWSession S("op" + std::to_string(I));
        TIWSessionScope Scope(&S);
        S.SetData(std::make_unique<TIWUserSession>(IniPath));
        S.SetMainPage(std::make_unique<TIWMenu>(S));
        auto* Menu = static_cast<TIWMenu*>(S.MainPage());
        S.Drive("BtnPresence", "click");
        S.Drive(Radio, "click");
        S.Render();
        Start.arrive_and_wait();
        S.Drive("edtMatr", "submit", {{"edtMatr", "B" + std::to_string(101 + I)}});
        std::string Text = Menu->Presence()->EdtMess->Text();
        for (const auto& M : S.Messages()) Text += "|" + M.Text;
        Shown[I] = Text;
      });
    for (auto& T : Threads) T.join();
    return Shown;
  }

  // The arrival of operator Index + 1 on a session of its own; what the
  // page showed.
  std::string Arrival(int Index) {
    TIWSession S("arrivee");
    TIWSessionScope Scope(&S);
    S.SetData(std::make_unique<TIWUserSession>(IniPath));
    S.SetMainPage(std::make_unique<TIWMenu>(S));
    S.Drive("BtnPresence", "click");
    S.Drive("RbArriv", "click");
    S.Render();
    S.Drive("edtMatr", "submit", {{"edtMatr", "B" + std::to_string(101 + Index)}});
    std::string Text = static_cast<TIWMenu*>(S.MainPage())->Presence()->EdtMess->Text();
    for (const auto& M : S.Messages()) Text += "|" + M.Text;
    return Text;
  }

  // Waits until the arrival resumes the suspended rows, which waits for
  // the row the heavy transaction holds, after inserting its running row
  // above After; answers that row (0 when none came in a minute).
  long long WaitingArrival(TBaseProduction& Observer, long long After) {
    auto End = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < End) {
      auto Waiting = Observer.First(
          "SELECT COUNT(*) FROM information_schema.PROCESSLIST WHERE DB = DATABASE() AND "
          "INFO LIKE 'UPDATE TBLresat SET ZAT_ETAT = ''D''%'");
      auto Row = Observer.First("SELECT MAX(ZAT_ID) FROM TBLresat WHERE ZAT_COL_ID = 1 AND ZAT_ETAT = 'D'");
      long long Id = Row ? (*Row)[0].AsInteger() : 0;
      if (Waiting && (*Waiting)[0].AsInteger() > 0 && Id > After) return Id;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return 0;
  }

  // Operator 1 arrives while a heavier transaction holds his suspended row
  // and, Deadlocks times, asks for the row his arrival has just inserted:
  // each time the engine ends the arrival as the lighter one. Answers what
  // the page showed.
  std::string ArrivalDeadlocked(int Deadlocks) {
    Exec("INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_COL_ID, ZAT_ETAT, ZAT_DATHDEB) VALUES (125, 1, 'P', "
         "'16/12/2026 10:00:00')");
    long long Suspended = std::stoll(Value("SELECT MAX(ZAT_ID) FROM TBLresat"));
    for (int I = 0; I < 30; ++I)
      Exec("INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_COL_ID, ZAT_ETAT) VALUES (125, 2, 'F')");
    auto Observer = Connect();
    Observer->Run("SET SESSION TRANSACTION ISOLATION LEVEL READ UNCOMMITTED");
    // Read committed: the heavy transaction locks the rows it reads, never
    // the gaps between them.
    auto Heavy = Connect();
    Heavy->Run("SET SESSION TRANSACTION ISOLATION LEVEL READ COMMITTED");
    Heavy->Begin();
    Heavy->Run("UPDATE TBLresat SET ZAT_MEMO = 'lourde' WHERE ZAT_COL_ID = 2");
    Heavy->Run("SELECT ZAT_ID FROM TBLresat WHERE ZAT_ID = ? FOR UPDATE", {Suspended});
    std::string Shown;
    std::thread Terminal([&] { Shown = Arrival(0); });
    long long Inserted = Suspended;
    for (int I = 0; I < Deadlocks; ++I) {
      Inserted = WaitingArrival(*Observer, Inserted);
      EXPECT_NE(Inserted, 0) << "essai " << I + 1;
      if (!Inserted) break;
      Heavy->Run("SELECT ZAT_ID FROM TBLresat WHERE ZAT_ID = ? FOR UPDATE", {Inserted});
    }
    Heavy->Rollback();
    Terminal.join();
    return Shown;
  }
};

}  // namespace

TEST_F(WebConcurrency, FiftyArrivalsAndDeparturesAtOnceAreAllStored) {
  for (int Run = 1; Run <= 5; ++Run) {
    auto Shown = AllAtOnce("RbArriv");
    for (int I = 0; I < kConcurrentOperators; ++I)
      EXPECT_EQ(Shown[I].rfind("ARRIVE  ", 0), 0u) << Run << ": " << Shown[I];
    EXPECT_EQ(
        Value("SELECT COUNT(DISTINCT ZAT_COL_ID) FROM TBLresat WHERE ZAT_ETAT = 'D' AND ZAT_SCM_ID = 161"),
        std::to_string(kConcurrentOperators))
        << Run;
    Shown = AllAtOnce("RbDepart");
    for (int I = 0; I < kConcurrentOperators; ++I)
      EXPECT_EQ(Shown[I].rfind("DEPART  ", 0), 0u) << Run << ": " << Shown[I];
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat WHERE ZAT_ETAT = 'F'"),
              std::to_string(Run * kConcurrentOperators))
        << Run;
    EXPECT_EQ(Value("SELECT COUNT(*) FROM TBLresat"), std::to_string(Run * kConcurrentOperators)) << Run;
  }
}

TEST_F(WebConcurrency, ADeadlockedArrivalRunsAgainAndOneThatKeepsLosingIsNotRecorded) {
  EXPECT_EQ(ArrivalDeadlocked(1).rfind("ARRIVE  ", 0), 0u);
  // The run that committed is the only one: one attendance row, and the
  // suspended row resumed.
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', ZAT_SCM_ID, ZAT_ETAT) ORDER BY ZAT_ID) FROM TBLresat "
                  "WHERE ZAT_COL_ID = 1"),
            "125/D,161/D");
  Exec("DELETE FROM TBLresat");

  std::string Shown = ArrivalDeadlocked(kEssaisTransaction);
  EXPECT_EQ(Shown, std::string("|") + QrtSaisieNonEnregistree);
  EXPECT_EQ(Value("SELECT GROUP_CONCAT(CONCAT_WS('/', ZAT_SCM_ID, ZAT_ETAT) ORDER BY ZAT_ID) FROM TBLresat "
                  "WHERE ZAT_COL_ID = 1"),
            "125/P");
}
