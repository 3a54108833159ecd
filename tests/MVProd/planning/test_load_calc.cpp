// The load calculation over a few OFs: the new simulation, the anchor of
// each OF (backward from its need date and the offset, a launched OF
// forward, the earliest plannable date, its components' availability), a
// frozen OF, an OF failing part-way, the board's re-plan of one OF from one
// operation on, the lock another workstation holds and the trace.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "LoadTest.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "MVProd/planning/MvLoadCalc.h"
#include "TavVcl/session/KwSession.h"

namespace {

using namespace mvtest;

class LoadCalc : public mvtest::LoadTest {
 protected:
  void SetUp() override {
    LoadTest::SetUp();
    if (HasFatalFailure()) return;
    FStates = PAR_I["CalcStock"];
    FSites = PAR_I["GP_MASKMS"];
    FCodes = PAR_S["SCM_EVOSTK"];
    LoadCalcHooks().ShowReport = [this](const std::string& Caption, const std::string& Text) {
      Reports.push_back(Caption + "\n" + Text);
    };
  }
  void TearDown() override {
    LoadCalcHooks().ShowReport = nullptr;
    PAR_I.PutItem("CalcStock", FStates);
    PAR_I.PutItem("GP_MASKMS", FSites);
    PAR_S.PutItem("SCM_EVOSTK", FCodes);
    LoadTest::TearDown();
  }
  // An OF of its operations needed on Need ("YYYYMMDD").
  int64_t Needed(const std::vector<TOpSpec>& Ops, const std::string& Need, int64_t State = states::D) {
    const int64_t of = MakeOf(Ops, {.State = State});
    Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s WHERE CDL_ID=%d", {Need, of});
    return of;
  }
  // The rows of OF Of in simulation Sim: "rank start-end" (and the mark).
  std::vector<std::string> RowsOf(int64_t Sim, int64_t Of) {
    std::vector<std::string> out;
    for (const auto& r : Sel(Format("SELECT PCG_RANG, PCG_DATDEB, PCG_DATFIN, PCG_MODIF, PCG_CAUSE FROM TBLplancharge "
                                    "WHERE PCG_PCT_ID=%d AND PCG_CDL_IDOF=%d ORDER BY PCG_RANG, PCG_ORDRE",
                                    {Sim, Of}))) {
      std::string line = r[0] + " " + Moment(std::stod(r[1])) + "-" + FormatDateTime("hh:nn", std::stod(r[2]));
      if (!r[3].empty()) line += " " + r[3];
      if (!r[4].empty()) line += " " + r[4];
      out.push_back(line);
    }
    return out;
  }
  std::vector<std::string> Reports;
  int64_t FStates = 0, FSites = 0;
  std::string FCodes;
};

TEST_F(LoadCalc, BackwardFromTheNeedDateALaunchedOFForwardAndTheOffset) {
  const int64_t declared = Needed({{.Oper = 10}}, "20261216");
  const int64_t launched = Needed({{.Oper = 10}}, "20261216", states::L);
  const TDateTime mon8 = At(2026, 12, 14, 8);
  const int32_t sim = CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), true, false, false, "", 0, true);
  ASSERT_GT(sim, 0);
  EXPECT_EQ(Cell("SELECT MAX(PCT_ID) FROM TBLplantete", {}), std::to_string(sim));
  EXPECT_EQ(Cell("SELECT PCT_DECALAGE FROM TBLplantete WHERE PCT_ID=%d", {sim}), "-1");
  // Ending by 23:59:59 the day before its need date; launched: from the start.
  EXPECT_EQ(RowsOf(sim, declared), (std::vector<std::string>{"10 15/12 15:00-17:00"}));
  EXPECT_EQ(RowsOf(sim, launched), (std::vector<std::string>{"10 14/12 08:00-10:00"}));
  EXPECT_EQ(Cell("SELECT CDL_DATPLD FROM TBLligcomde WHERE CDL_ID=%d", {declared}), "20261215");
  EXPECT_EQ(Cell("SELECT OFL_DEBPL FROM TBLligof WHERE OFL_CDL_IDOF=%d", {declared}), "15/12/2026 15:00:00");
  // Offset 0: on the need date itself; the simulation's rows are replaced.
  Sql("UPDATE TBLplantete SET PCT_DECALAGE=0 WHERE PCT_ID=%d", {sim});
  EXPECT_EQ(CalcPlanCharge(0, sim, false, mon8, 0, false, false, false, "", 0, true), sim);
  EXPECT_EQ(RowsOf(sim, declared), (std::vector<std::string>{"10 16/12 15:00-17:00"}));
  EXPECT_EQ(Count("TBLplancharge", "PCG_PCT_ID=" + std::to_string(sim)), 2);
  EXPECT_TRUE(Reports.empty()) << (Reports.empty() ? "" : Reports[0]);
}

TEST_F(LoadCalc, FiveOFsForwardWithTheirAnchorsAFrozenOneAFailureAndTheBoardsReplan) {
  // The components' availability reads the projection of their articles.
  PAR_I.PutItem("CalcStock", 1);
  PAR_I.PutItem("GP_MASKMS", 1);
  std::string codes;
  for (const char* c : {"SOF_RES", "SOF_TET", "ACH_CDE"})
    codes += (codes.empty() ? "(" : ",") + std::to_string(Scm(c));
  PAR_S.PutItem("SCM_EVOSTK", codes + ")");
  const TDateTime mon8 = At(2026, 12, 7, 8);

  const int64_t plain = Needed({{.Oper = 10}, {.Oper = 20}, {.Oper = 30}}, "20261218");
  const int64_t later = Needed({{.Oper = 10}}, "20261218");
  Sql("UPDATE TBLligcomde SET CDL_DATDPLAN='20261209' WHERE CDL_ID=%d", {later});
  // A component short until a purchase on the 12th; its family waits 2 days.
  const int64_t waiting = Needed({{.Oper = 10}}, "20261218");
  const int64_t family = Row("INSERT INTO TBLfamcompta (FIC_CODE, FIC_OPC, FIC_DECALPC) VALUES ('OPC', 'X', 2)", {});
  const int64_t sheet = Article("TOLE", {.Family = family});
  const int64_t need = OfChild(waiting, "SOF_RES", 5, 0, 0, sheet);
  const int64_t cdt = Order({.Code = "CA1"});
  const int64_t purchase = OrderLine(cdt, {.Article = sheet, .Movement = "ACH_CDE", .Ordered = 10, .Code = "CA1"});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261208', CDL_ETATOF=0 WHERE CDL_ID=%d", {need});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261212', CDL_ETATOF=0 WHERE CDL_ID=%d", {purchase});
  Sql("UPDATE TBLligcomde SET CDL_SITMS=1 WHERE CDL_ART_ID=%d", {sheet});
  const int64_t frozen = Needed({{.Oper = 10}}, "20261218");
  Sql("UPDATE TBLligcomde SET CDL_FIGE='X' WHERE CDL_ID=%d", {frozen});
  // Its cycle operation takes cycles, then its next operation's post has no calendar.
  const int64_t press = PlanPost("INJ", CYC, 1, 2, 20);
  const int64_t mould = Article("MOULE");
  Sql("UPDATE TBLarticle SET ART_QTSTOCK=30 WHERE ART_ID=%d", {mould});
  const int64_t failing =
      Needed({{.Oper = 10, .Post = press}, {.Oper = 20, .Post = PlanPost("SANS", TPS, 1, 0, 0, 0)}}, "20261218");
  Sql("UPDATE TBLligof SET OFL_ART_IDOT=%d, OFL_NBOUT=10, OFL_DEBPL='avant' WHERE OFL_CDL_IDOF=%d", {mould, failing});
  Sql("UPDATE TBLligcomde SET CDL_CODE='OFKO' WHERE CDL_ID=%d", {failing});
  const int64_t beyond = Needed({{.Oper = 10}}, "20270115");  // needed after the end: not selected

  std::vector<std::string> progress;
  LoadCalcHooks().Progress = [&progress](int Done, int Total) {
    progress.push_back(std::to_string(Done) + "/" + std::to_string(Total));
  };
  const int32_t sim = CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true);
  LoadCalcHooks().Progress = nullptr;
  ASSERT_GT(sim, 0);
  EXPECT_EQ(progress, (std::vector<std::string>{"1/5", "2/5", "3/5", "4/5", "5/5"}));
  EXPECT_EQ(RowsOf(sim, plain),
            (std::vector<std::string>{"10 07/12 08:00-10:00", "20 07/12 10:00-12:00", "30 07/12 13:00-15:00"}));
  EXPECT_EQ(RowsOf(sim, later), (std::vector<std::string>{"10 09/12 08:00-10:00"}));
  EXPECT_EQ(RowsOf(sim, waiting),
            (std::vector<std::string>{"10 14/12 08:00-10:00 Dispo. comp. TOLE Ach.: CA1-12/12/26"}));
  EXPECT_EQ(RowsOf(sim, frozen), (std::vector<std::string>{"10 07/12 08:00-10:00"}));
  EXPECT_EQ(Lines(Format("SELECT OFL_MODIFPL FROM TBLligof WHERE OFL_CDL_IDOF=%d", {frozen})),
            (std::vector<std::string>{"X"}));
  EXPECT_TRUE(RowsOf(sim, beyond).empty());
  // The failing OF: no row, its dates unchanged, its cycles given back.
  EXPECT_TRUE(RowsOf(sim, failing).empty());
  EXPECT_EQ(Lines(Format("SELECT OFL_DEBPL FROM TBLligof WHERE OFL_CDL_IDOF=%d", {failing})),
            (std::vector<std::string>{"avant", "avant"}));
  EXPECT_GT(Count("TBLchgpst", "CHP_PST_ID=" + std::to_string(press)), 0);
  EXPECT_EQ(Count("TBLchgpst", "CHP_CHGE<>0"), 0);
  EXPECT_EQ(Count("TBLchgout", "1=1"), 0);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0], "ERREUR CALCUL DE CHARGE\n OFKO : Pas d'horaire pour le poste «SANS»\r\n");

  // The board moves operation 20 of the first OF to Thursday 13:00.
  const int64_t ofl20 = IntCell("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=20", {plain});
  EXPECT_EQ(CalcPlanCharge(static_cast<int32_t>(plain), sim, true, At(2026, 12, 10, 13), 0, false, false, false,
                           "MvPlanning", static_cast<int32_t>(ofl20), true),
            sim);
  EXPECT_EQ(RowsOf(sim, plain),
            (std::vector<std::string>{"10 07/12 08:00-10:00", "20 10/12 13:00-15:00 X", "30 10/12 15:00-17:00 X"}));
  EXPECT_EQ(RowsOf(sim, later), (std::vector<std::string>{"10 09/12 08:00-10:00"}));
  // Without its OF or operation the board's call does nothing.
  EXPECT_EQ(CalcPlanCharge(0, sim, true, mon8, 0, false, false, false, "MvPlanning", static_cast<int32_t>(ofl20), true),
            0);
}

TEST_F(LoadCalc, AnOFFailingBetweenTwoOnOnePressLeavesTheFirstsCyclesTaken) {
  // The runs keep several OFs' writes before sending them: the first OF's
  // cycles must still count for the third once the second, failing, has
  // given its own back.
  const TDateTime mon8 = At(2026, 12, 7, 8);
  const int64_t press = PlanPost("INJ", CYC, 1, 2, 20);
  const int64_t mould = Article("MOULE");
  Sql("UPDATE TBLarticle SET ART_QTSTOCK=30 WHERE ART_ID=%d", {mould});
  const int64_t first = Needed({{.Oper = 10, .Post = press}}, "20261216");
  const int64_t failing =
      Needed({{.Oper = 10, .Post = press}, {.Oper = 20, .Post = PlanPost("SANS", TPS, 1, 0, 0, 0)}}, "20261217");
  const int64_t third = Needed({{.Oper = 10, .Post = press}}, "20261218");
  for (int64_t of : {first, failing, third})
    Sql("UPDATE TBLligof SET OFL_ART_IDOT=%d, OFL_NBOUT=10 WHERE OFL_CDL_IDOF=%d AND OFL_OPER=10", {mould, of});
  const int32_t sim = CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true);
  ASSERT_GT(sim, 0);
  const std::vector<std::string> a = RowsOf(sim, first), c = RowsOf(sim, third);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(c.empty());
  EXPECT_NE(a.front(), c.front());
  EXPECT_TRUE(RowsOf(sim, failing).empty());
  // No cycle taken beyond its capacity; the tools tied up are what the cycles hold.
  EXPECT_EQ(Count("TBLchgpst", "CHP_CHGE>CHP_CAPA"), 0);
  EXPECT_EQ(Lines("SELECT SUM(CHP_CHGE) FROM TBLchgpst"), Lines("SELECT SUM(CHO_CHGE) FROM TBLchgout"));
  ASSERT_EQ(Reports.size(), 1u);
}

// The server refuses the third OF's rows (a trigger stands for any refusal
// of the request): the run ends with the error and the two OFs placed
// before it, sent in the same request, are written all the same.
TEST_F(LoadCalc, AnErrorEndingTheRunKeepsTheOFsPlacedBefore) {
  const TDateTime mon8 = At(2026, 12, 14, 8);
  const int64_t a = Needed({{.Oper = 10}}, "20261216"), b = Needed({{.Oper = 10}}, "20261217");
  const int64_t c = Needed({{.Oper = 10}}, "20261218");
  Exec("CREATE TRIGGER refuse_c BEFORE INSERT ON TBLplancharge FOR EACH ROW SET NEW.PCG_HUNI=IF(NEW.PCG_CDL_IDOF=" +
       std::to_string(c) + ", NULL, NEW.PCG_HUNI)");
  EXPECT_ANY_THROW(CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true));
  for (const int64_t of : {a, b}) EXPECT_GT(Count("TBLplancharge", "PCG_CDL_IDOF=" + std::to_string(of)), 0) << of;
  EXPECT_EQ(Count("TBLplancharge", "PCG_CDL_IDOF=" + std::to_string(c)), 0);
}

TEST_F(LoadCalc, PhaseRowsOfARunAndOfTheBoardsReplan) {
  PAR_B.PutItem("Y2", true);
  const int64_t of = Needed({{.Oper = 10}, {.Oper = 20}}, "20261218");
  const TDateTime mon8 = At(2026, 12, 14, 8);
  const int32_t sim = CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true);
  const std::string phases = Format("SELECT PCG_RANG, PCG_CODEPHASE-%d*1000, PCG_HUNI, PCG_MODIF FROM TBLplancharge "
                                    "WHERE PCG_PCT_ID=%d AND PCG_TYPRES='PHA' ORDER BY PCG_RANG",
                                    {of, sim});
  EXPECT_EQ(Lines(phases), (std::vector<std::string>{"10|10|2|", "20|20|2|"}));
  // The board re-plans from 20: the phase row of 10 stays, 20's is new.
  const int64_t ofl20 = IntCell("SELECT OFL_ID FROM TBLligof WHERE OFL_CDL_IDOF=%d AND OFL_OPER=20", {of});
  CalcPlanCharge(static_cast<int32_t>(of), sim, true, At(2026, 12, 15, 8), 0, false, false, false, "MvPlanning",
                 static_cast<int32_t>(ofl20), true);
  EXPECT_EQ(Lines(phases), (std::vector<std::string>{"10|10|2|", "20|20|2|X"}));
  EXPECT_EQ(RowsOf(sim, of).back(), "20 15/12 08:00-10:00 X");
}

TEST_F(LoadCalc, ComponentsCoveredBeforeTheirNeedWaitForTheirSupply) {
  PAR_I.PutItem("CalcStock", 1);
  PAR_I.PutItem("GP_MASKMS", 1);
  PAR_S.PutItem("SCM_EVOSTK", "(" + std::to_string(Scm("SOF_RES")) + "," + std::to_string(Scm("ACH_CDE")) + ")");
  const int64_t of = Needed({{.Oper = 10}}, "20261218");
  const int64_t family = Row("INSERT INTO TBLfamcompta (FIC_CODE, FIC_OPC, FIC_DECALPC) VALUES ('OPC', 'X', 2)", {});
  const int64_t sheet = Article("TOLE", {.Family = family});
  const int64_t need = OfChild(of, "SOF_RES", 5, 0, 0, sheet);
  const int64_t cdt = Order({.Code = "CA1"});
  const int64_t purchase = OrderLine(cdt, {.Article = sheet, .Movement = "ACH_CDE", .Ordered = 10, .Code = "CA1"});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261220', CDL_ETATOF=0, CDL_SITMS=1 WHERE CDL_ID=%d", {need});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG='20261212', CDL_ETATOF=0, CDL_SITMS=1 WHERE CDL_ID=%d", {purchase});
  struct TCase {
    TDateTime Reference;
    std::string Date, Message;
  } cases[] = {
      // Covered on its need date by the purchase of the 12th, plus 2 days.
      {At(2026, 12, 7), FormatDateTime("dd/mm/yy", At(2026, 12, 14)), "Dispo. comp. TOLE Ach.: CA1-12/12/26"},
      // A reference after the purchase: ready at the reference.
      {At(2026, 12, 13), FormatDateTime("dd/mm/yy", At(2026, 12, 13)), ""},
  };
  for (const TCase& k : cases) {
    const std::string a = ComponentReadiness(static_cast<int32_t>(of), k.Reference);
    const size_t bar = a.find('|');
    ASSERT_NE(bar, std::string::npos) << a;
    EXPECT_EQ(FormatDateTime("dd/mm/yy", std::strtod(a.c_str(), nullptr)), k.Date) << a;
    EXPECT_EQ(a.substr(bar + 1), k.Message + " ");
  }
  EXPECT_EQ(ComponentReadiness(0, At(2026, 12, 7)).substr(0, 5), "46363");
}

TEST_F(LoadCalc, AnotherWorkstationsRunHoldsTheLockAndTheTraceOnlyWithDebug) {
  const int64_t of = Needed({{.Oper = 10}}, "20261216");
  const TDateTime mon8 = At(2026, 12, 14, 8);
  namespace fs = std::filesystem;
  fs::remove(PlanTraceFile());
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  ASSERT_TRUE(other.LockString(kPlanLockName, holder));
  EXPECT_EQ(CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true), 0);
  ASSERT_EQ(Reports.size(), 1u);
  EXPECT_EQ(Reports[0].rfind("ERREUR CALCUL DE CHARGE\nUn calcul de charge est déjà en cours : ", 0), 0u) << Reports[0];
  EXPECT_EQ(Count("TBLplantete", "1=1"), 0);
  other.UnlockString(kPlanLockName, holder);

  EXPECT_GT(CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true), 0);
  EXPECT_FALSE(fs::exists(PlanTraceFile()));
  PAR_B.PutItem("DEBUG", true);
  EXPECT_GT(CalcPlanCharge(0, 0, true, mon8, At(2026, 12, 31), false, false, false, "", 0, true), 0);
  ASSERT_TRUE(fs::exists(PlanTraceFile()));
  std::ifstream in(PlanTraceFile());
  const std::string trace((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(trace.find("Calcul " + Cell("SELECT CDL_CODE FROM TBLligcomde WHERE CDL_ID=%d", {of})), std::string::npos)
      << trace;
  fs::remove(PlanTraceFile());
  // Released: the other workstation takes it at once.
  EXPECT_TRUE(other.LockString(kPlanLockName, holder));
  other.UnlockString(kPlanLockName, holder);
}

}  // namespace
