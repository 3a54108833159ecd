// Finite-capacity placement on cycle posts: the cycles taken within the
// tools per cycle, the machines allowed and the tools that overlapping
// cycles tie up, forward and backward, the capacity and tool load read
// back, the messages, and the OF screen's answer.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "MVProd/manufacturing/MvOFScreenHooks.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "PlanningTest.h"
#include "TavVcl/session/KwSession.h"

namespace {

using mvtest::CYC;
using mvtest::TPS;


struct TOp {
  double Quantity = 50;
  int64_t Tools = 10;    // OFL_NBOUT
  int64_t Machines = 1;  // OFL_NBPST
  bool Tool = true;      // OFL_ART_IDOT set
  bool TimeLine = true;
};

class CycleLoadTest : public mvtest::PlanningTest {
 protected:
  void SetUp() override {
    PlanningTest::SetUp();
    if (HasFatalFailure()) return;
    FPost = PlanPost("INJ", CYC, 3, 2, 20);
    FTool = Article("MOULE");
    Sql("UPDATE TBLarticle SET ART_QTSTOCK=30 WHERE ART_ID=%d", {FTool});
    FArt = Article("PIECE", {.Type = 2});
  }
  // Operation 20 of a new OF of its quantity on the post.
  int64_t Op(const TOp& O = {}) {
    const int64_t of = Of(FArt, {.Ordered = O.Quantity});
    const int64_t ofl = Row(
        "INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID, OFL_QTCOM, OFL_QTREC, OFL_COEF, OFL_ART_IDOT, "
        "OFL_NBOUT, OFL_NBPST) VALUES (%d, 20, %d, %g, 0, 1, %d, %d, %d)",
        {of, FPost, O.Quantity, O.Tool ? FTool : 0, O.Tools, O.Machines});
    if (O.TimeLine) Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID) VALUES (%d, %d)", {ofl, FPost});
    return ofl;
  }
  // A cycle of machine M from Start for Hours, of capacity Capa.
  int64_t Cycle(int M, TDateTime Start, double Hours = 2, double Capa = 20, double Taken = 0) {
    return Row("INSERT INTO TBLchgpst (CHP_PST_ID, CHP_NUMPST, CHP_DATDEB, CHP_DATFIN, CHP_CAPA, CHP_CHGE) VALUES "
               "(%d, %d, %s, %s, %g, %g)",
               {FPost, M, Start, Start + Hours / 24, Capa, Taken});
  }
  // The periods as "machine start quantity".
  static std::vector<std::string> Text(const std::vector<PlacedPeriod>& P) {
    std::vector<std::string> out;
    for (const PlacedPeriod& p : P)
      out.push_back(p.Message.empty() ? std::to_string(p.TimeLine) + " " + Moment(p.Start) + " " +
                                            std::to_string(static_cast<int>(p.Quantity))
                                      : p.Message);
    return out;
  }
  int64_t FPost = 0, FTool = 0, FArt = 0;
};

TEST_F(CycleLoadTest, ThePiecesTakeTheCyclesWithinToolsMachinesAndTheToolsInUse) {
  const TDateTime mon = At(2026, 12, 14);
  const int64_t ofl = Op();
  // Ten pieces a cycle (tools per cycle) over five cycles.
  for (int h : {8, 10, 13, 15}) Cycle(1, mon + h / 24.0);
  Cycle(1, mon + 1 + 8 / 24.0);
  Cycle(1, mon + 1 + 10 / 24.0);
  TPlanRun run;
  EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(ofl), "PlusTot", mon, &run)),
            (std::vector<std::string>{"1 14/12 08:00 10", "1 14/12 10:00 10", "1 14/12 13:00 10", "1 14/12 15:00 10",
                                      "1 15/12 08:00 10"}));
  EXPECT_EQ(run.Errors, "");
  EXPECT_EQ(Lines("SELECT CHP_CHGE FROM TBLchgpst ORDER BY CHP_DATDEB"),
            (std::vector<std::string>{"10", "10", "10", "10", "10", "0"}));
  EXPECT_EQ(Lines("SELECT CHO_ART_ID, CHO_OFL_ID, SUM(CHO_CHGE), COUNT(*) FROM TBLchgout GROUP BY CHO_ART_ID, CHO_OFL_ID"),
            (std::vector<std::string>{std::to_string(FTool) + "|" + std::to_string(ofl) + "|50|5"}));
}

TEST_F(CycleLoadTest, TheCasesOfMachinesToolsAndDirection) {
  const TDateTime mon = At(2026, 12, 14);
  struct TCase {
    const char* Name;
    TOp Op;
    std::vector<std::tuple<int, double, double>> Cycles;  // machine, hours from Monday 00:00, capacity
    const char* Mode;
    double From;  // hours from Monday 00:00
    std::vector<std::string> Periods;
    bool TiedUp = false;  // another operation holds all the tools from 08:30 to 09:30
    double Stock = 30;    // tools owned
  };
  TOp twoMachines;
  twoMachines.Machines = 2, twoMachines.Tools = 0, twoMachines.Quantity = 50;
  TOp oneMachine;
  oneMachine.Quantity = 20;
  TOp tenPieces;
  tenPieces.Quantity = 10;
  const TCase cases[] = {
      {"a third machine skipped",
       twoMachines,
       {{1, 8, 10}, {2, 8, 10}, {3, 8, 10}, {1, 10, 10}, {2, 10, 10}, {3, 10, 10}, {1, 13, 10}},
       "PlusTot",
       0,
       {"1 14/12 08:00 10", "2 14/12 08:00 10", "1 14/12 10:00 10", "2 14/12 10:00 10", "1 14/12 13:00 10"}},
      {"machines 1 and 10 kept apart",
       oneMachine,
       {{10, 8, 10}, {1, 10, 10}, {10, 13, 10}},
       "PlusTot",
       0,
       {"10 14/12 08:00 10", "10 14/12 13:00 10"}},
      {"tools tied up elsewhere: the cycle skipped, the next takes the 8 tools",
       tenPieces,
       {{1, 8, 20}, {1, 10, 20}},
       "PlusTot",
       0,
       {"1 14/12 10:00 8"},
       true,
       8},
      {"latest first backward",
       tenPieces,
       {{1, 8, 5}, {1, 10, 5}, {1, 13, 5}, {1, 15, 5}},
       "plustard",
       13,
       {"1 14/12 13:00 5", "1 14/12 10:00 5"}},
      {"backward, two machines at each start: by start descending, then machine",
       twoMachines,
       {{1, 8, 10}, {2, 8, 10}, {1, 10, 10}, {2, 10, 10}},
       "PlusTard",
       11,
       {"1 14/12 10:00 10", "2 14/12 10:00 10", "1 14/12 08:00 10", "2 14/12 08:00 10"}},
      {"from a date forward",
       tenPieces,
       {{1, 8, 20}, {1, 10, 20}},
       "PlusTot",
       9,
       {"1 14/12 10:00 10"}},
  };
  for (const TCase& k : cases) {
    SCOPED_TRACE(k.Name);
    Exec("DELETE FROM TBLchgpst");
    Exec("DELETE FROM TBLchgout");
    Sql("UPDATE TBLarticle SET ART_QTSTOCK=%g WHERE ART_ID=%d", {k.Stock, FTool});
    if (k.TiedUp)
      Sql("INSERT INTO TBLchgout (CHO_ART_ID, CHO_DATDEB, CHO_DATFIN, CHO_OFL_ID, CHO_CHGE) VALUES (%d, %s, %s, 999, "
          "%g)",
          {FTool, mon + 8.5 / 24, mon + 9.5 / 24, k.Stock});
    for (const auto& [m, h, capa] : k.Cycles) Cycle(m, mon + h / 24, 2, capa);
    const int64_t ofl = Op(k.Op);
    EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(ofl), k.Mode, mon + k.From / 24)), k.Periods);
    // A second operation after it, on what the first left.
    const int64_t second = Op(k.Op);
    const std::vector<std::string> after = Text(CycleLoad(static_cast<int32_t>(second), k.Mode, mon + k.From / 24));
    const std::vector<std::string> rows =
        Lines("SELECT CHP_NUMPST, CHP_DATDEB, CHP_CHGE FROM TBLchgpst ORDER BY CHP_DATDEB, CHP_NUMPST");

    // A run that keeps the post's free cycles and the tool load places both
    // the same and writes the same.
    Exec("DELETE FROM TBLchgpst");
    Sql("DELETE FROM TBLchgout WHERE CHO_OFL_ID<>%d", {999});
    for (const auto& [m, h, capa] : k.Cycles) Cycle(m, mon + h / 24, 2, capa);
    std::map<int64_t, std::vector<TToolLoad>> tools;
    std::map<int32_t, std::vector<TFreeCycle>> cycles;
    TPlanRun run;
    run.ToolLoads = &tools;
    run.Cycles = &cycles;
    EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(ofl), k.Mode, mon + k.From / 24, &run)), k.Periods);
    EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(second), k.Mode, mon + k.From / 24, &run)), after);
    EXPECT_EQ(cycles.size(), 1u);
    EXPECT_EQ(Lines("SELECT CHP_NUMPST, CHP_DATDEB, CHP_CHGE FROM TBLchgpst ORDER BY CHP_DATDEB, CHP_NUMPST"), rows);
  }
}

TEST_F(CycleLoadTest, MessagesShortfallAndTheOFScreensAnswer) {
  const TDateTime mon = At(2026, 12, 14);
  Cycle(1, mon + 8 / 24.0);
  // The answers by case.
  std::string answer = "avant";
  TOp noTool;
  noTool.Tool = false;
  // Through the OF screen's hook.
  ASSERT_TRUE(static_cast<bool>(OFScreenHooks().CalcOFPlannedDates));
  OFScreenHooks().CalcOFPlannedDates(static_cast<int32_t>(Op(noTool)), "PlusTot", answer, mon);
  EXPECT_EQ(answer, "RET=NO|MESS=Pas d'outillage sur l'opération 20");
  TOp noLine;
  noLine.TimeLine = false;
  EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(Op(noLine)), "PlusTot", mon)),
            (std::vector<std::string>{"Pas de ligne de temps sur l'opération 20"}));
  const int64_t elsewhere = Op(noLine);
  const int64_t other = PlanPost("AUTRE", CYC, 1);
  Sql("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID) VALUES (%d, %d)", {elsewhere, other});
  EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(elsewhere), "PlusTot", mon)),
            (std::vector<std::string>{"Aucune ligne de temps sur le poste INJ sur l'opération 20"}));
  // 50 pieces, one cycle of 10: placed in part, the rest reported.
  const int64_t ofl = Op();
  TPlanRun run;
  run.OFCode = "OF9";
  EXPECT_EQ(Text(CycleLoad(static_cast<int32_t>(ofl), "PlusTot", mon, &run)),
            (std::vector<std::string>{"1 14/12 08:00 10"}));
  EXPECT_EQ(run.Errors, " OF9 : Capacité insuffisante sur l'opération 20 : 40 pièce(s) non placée(s)\r\n");
  EXPECT_EQ(IntCell("SELECT CHP_CHGE FROM TBLchgpst WHERE CHP_PST_ID=%d", {FPost}), 10);
  // The screen's answer: the first cycle's start, the last one's end; the
  // 08:00 cycle has all its tools per cycle in use.
  Cycle(2, mon + 13 / 24.0);
  Cycle(1, mon + 15 / 24.0, 0);
  TOp three;
  three.Machines = 3;
  answer = "avant";
  CalcOFPlannedDates(static_cast<int32_t>(Op(three)), "PlusTot", answer, mon);
  EXPECT_EQ(answer, "RET=OK|DATDEB=14/12/26 13:00|DATFIN=14/12/26 15:00");
  // A cycle of no length takes the post's cycle time.
  Cycle(1, mon + 17 / 24.0, 0);
  TOp small;
  small.Quantity = 5;
  const std::vector<PlacedPeriod> zero = CycleLoad(static_cast<int32_t>(Op(small)), "PlusTot", mon + 16 / 24.0);
  ASSERT_EQ(zero.size(), 1u);
  EXPECT_EQ(zero[0].Hours, 2);
  // Nothing free: the caller's text stays; a post loaded in time gives nothing.
  Exec("UPDATE TBLchgpst SET CHP_CHGE=CHP_CAPA");
  answer = "avant";
  CalcOFPlannedDates(static_cast<int32_t>(Op()), "PlusTot", answer, mon);
  EXPECT_EQ(answer, "avant");
  Sql("UPDATE TBLposte SET PST_TYPCHG=%d WHERE PST_ID=%d", {TPS, FPost});
  Exec("UPDATE TBLchgpst SET CHP_CHGE=0");
  EXPECT_TRUE(CycleLoad(static_cast<int32_t>(Op()), "PlusTot", mon).empty());
}

// A calculation run while this session's load run holds the lock leaves
// it held: the other workstation gets it only once the run lets it go.
TEST_F(CycleLoadTest, ACalculationInsideALoadRunKeepsTheRunsLock) {
  const TDateTime mon = At(2026, 12, 14);
  Cycle(1, mon + 8 / 24.0);
  const int64_t ofl = Op();
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  {
    const TPlanLock run;
    ASSERT_TRUE(run.Held());
    std::string answer;
    CalcOFPlannedDates(static_cast<int32_t>(ofl), "PlusTot", answer, mon);
    EXPECT_EQ(answer, "RET=OK|DATDEB=14/12/26 08:00|DATFIN=14/12/26 10:00");
    EXPECT_FALSE(other.LockString(kPlanLockName, holder)) << "still the run's";
  }
  EXPECT_TRUE(other.LockString(kPlanLockName, holder));
  other.UnlockString(kPlanLockName, holder);
}

TEST_F(CycleLoadTest, AnotherWorkstationsLoadCalculationHoldsTheCapacityPicture) {
  const TDateTime mon = At(2026, 12, 14);
  Cycle(1, mon + 8 / 24.0);
  const int64_t ofl = Op();
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  ASSERT_TRUE(other.LockString(kPlanLockName, holder));
  std::string answer = "avant";
  CalcOFPlannedDates(static_cast<int32_t>(ofl), "PlusTot", answer, mon);
  EXPECT_EQ(answer.rfind("RET=NO|MESS=", 0), 0u) << answer;
  EXPECT_GT(answer.size(), std::string("RET=NO|MESS=").size());
  EXPECT_EQ(Count("TBLchgout", "1=1"), 0);
  other.UnlockString(kPlanLockName, holder);
  CalcOFPlannedDates(static_cast<int32_t>(ofl), "PlusTot", answer, mon);
  EXPECT_EQ(answer, "RET=OK|DATDEB=14/12/26 08:00|DATFIN=14/12/26 10:00");
  // Released after the calculation: the other workstation takes it at once.
  EXPECT_TRUE(other.LockString(kPlanLockName, holder));
  other.UnlockString(kPlanLockName, holder);
}

}  // namespace
