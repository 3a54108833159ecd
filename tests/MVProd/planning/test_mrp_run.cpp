// The net-requirements run on the project's schema: the period condition,
// the low-level codes, the stock refresh, the purge of two sites, a whole
// run and its trace, a run refused while another workstation holds the
// lock, the notice after a failure; and the customer variant.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MrpPlant.h"
#include "MVProd/planning/MvMrpNetting.h"
#include "MVProd/planning/MvMrpRun.h"
#include "MVProd/planning/MvMrpVariant.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvDocuments.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/shell/MvTaskRunner.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUmetappro();
TKwRtEnuItem* ENUtypcde();
TKwRtEnuItem* ENUcodeacti();

namespace {

std::vector<std::string> FileLines(const std::string& Path) {
  std::ifstream in(Path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class MrpRun : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    Sql("UPDATE TBLsyscodmov SET SCM_VUECBN='X' WHERE SCM_CODE IN ('VTE_CDE', 'ACH_CDE', 'CBN_BES', 'CBN_PDP', "
        "'CBN_OF', 'CBN_ACH')",
        {});
    LoadSysMvtCodes();
    PAR_I.PutItem("GP_MASKMS", 1);
    PAR_I.PutItem("GP_MASKSIT", 1);
    PAR_I.PutItem("CalcStock", 1);
    PAR_S.PutItem("ART_TRACE_CBN", "");
    PAR_B.PutItem("KESTRAN", false);
    rule = Rule("RG");
    Exec("INSERT INTO TBLparsoc (PSO_CODE, PSO_SOC_LINK, PSO_SOC_ID, PSO_VALDEF) VALUES ('CBN_DATCALC', 1, 1, '')");
    trace = DocumentTempFolder() + "/logcbn-test.txt";
    std::remove(trace.c_str());
    saved = CbnNoticeHook();
    CbnNoticeHook() = [this](const std::string& Text) { notices.push_back(Text); };
  }
  void TearDown() override {
    CbnNoticeHook() = saved;
    BusinessTest::TearDown();
  }
  // An active article taking part in the calculation (bought unless Made).
  int64_t Admitted(const std::string& Code, bool Made = false, int64_t Rule = -1) {
    const int64_t id = Article(Code, {.Type = ENUtyparticle()->GetIntVal(Made ? "FAB" : "ACH"),
                                      .Rule = Rule < 0 ? rule : Rule});
    Sql("UPDATE TBLarticle SET ART_ACTIF='O', ART_CODEACTI=%d WHERE ART_ID=%d",
        {ENUcodeacti()->GetIntVal(Made ? "E" : "A"), id});
    return id;
  }
  int64_t Header(int64_t Art, const char* Managed = "X") {
    return Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (%d, 1, %s)", {Art, Managed});
  }
  void Line(int64_t Not, int Index, int64_t Art, double Qty, int64_t Sub = 0) {
    Row("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_PCCHUTE, "
        "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI) VALUES (%d, %d, %d, %g, 0, 0, "
        "0, %d, 0, 1, 1, 0, '')",
        {Not, Index, Art, Qty, Sub});
  }
  void Default(int64_t Art, int64_t Not) {
    Sql("UPDATE TBLarticle SET ART_NOT_ID=%d WHERE ART_ID=%d", {Not, Art});
  }
  int Level(int64_t Art) {
    return static_cast<int>(StrToInt64Def(Cells("SELECT ART_LEVEL FROM TBLarticle WHERE ART_ID=%d", {Art}).at(0), 0));
  }
  void Stock(int64_t Art, double Qty, int64_t Mask = 1) {
    Sql("INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_ETAT, STK_NIVCOLI, STK_SITMS) VALUES (%d, %g, 1, 0, %d)",
        {Art, Qty, Mask});
  }
  int64_t SalesLine(int64_t Art, double Qty, int Day) {
    if (salesOrder == 0) salesOrder = Order({.Code = "CV1"});
    const int64_t id = OrderLine(salesOrder, {.Article = Art, .Ordered = Qty});
    Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s, CDL_SITMS=1 WHERE CDL_ID=%d", {CbnDayText(Day), id});
    return id;
  }
  int64_t Count(const std::string& Table, const std::string& Where) {
    return StrToInt64Def(Sel("SELECT COUNT(*) FROM " + Table + " WHERE " + Where).at(0).at(0), 0);
  }
  // Every cell of every row of Sql, row after row.
  std::vector<std::string> All(const std::string& Sql) {
    std::vector<std::string> cells;
    for (const auto& row : Sel(Sql)) cells.insert(cells.end(), row.begin(), row.end());
    return cells;
  }
  // A generated plant of 60 articles on 3 levels and 20 sales lines.
  void SmallPlant() {
    const mvtest::TMrpPlantCodes codes{ENUtyparticle()->GetIntVal("FAB"), ENUtyparticle()->GetIntVal("ACH"),
                                       ENUcodeacti()->GetIntVal("E"),     ENUcodeacti()->GetIntVal("A"),
                                       Scm("VTE_CDE"),                    rule};
    mvtest::GenerateMrpPlant({.Articles = 60, .Levels = 3, .SalesLines = 20}, codes,
                             [this](const std::string& S) { Exec(S); }, [](int Day) { return CbnDayText(Day); },
                             static_cast<int>(Date()));
  }
  int64_t rule = 0, salesOrder = 0;
  std::string trace;
  std::vector<std::string> notices;
  std::function<void(const std::string&)> saved;
};

}  // namespace

TEST_F(MrpRun, ThePeriodConditionOfTheSalesLines) {
  const int jan = static_cast<int>(EncodeDate(2024, 1, 1)), mar = static_cast<int>(EncodeDate(2024, 3, 31));
  struct TCase {
    int First, Last;
    const char* Condition;
  } cases[] = {
      {0, 0, "OR 1=1"},
      {jan, 0, "OR (CDL_DATNEG>='20240101' )"},
      {0, mar, "OR (CDL_DATNEG<='20240331' )"},
      {jan, mar, "OR (CDL_DATNEG>='20240101'  AND CDL_DATNEG<='20240331' )"},
  };
  for (const TCase& c : cases) EXPECT_EQ(CbnPeriodCondition(c.First, c.Last), c.Condition) << c.Condition;
}

TEST_F(MrpRun, WithoutNomenclaturesEveryAdmittedArticleIsOnLevelOne) {
  const int64_t x = Admitted("X"), y = Admitted("Y", true);
  const int64_t loose = Article("SANSREGLE");
  EXPECT_EQ(ComputeArticleLevels({}, ""), 1);
  EXPECT_EQ(Level(x), 1);
  EXPECT_EQ(Level(y), 1);
  EXPECT_EQ(Level(loose), 0);
}

TEST_F(MrpRun, TheLevelOfEachArticle) {
  // P: S1 (its own N1: S2 (its own N2: K)), then K directly, then an
  // instrument M. K found at depth 2 then at depth 0 keeps level 4; S1's
  // own header, read after P's, keeps the level P gave it.
  const int64_t p = Admitted("P", true), s1 = Admitted("S1", true), s2 = Admitted("S2", true), k = Admitted("K");
  const int64_t m = Article("M", {.Type = ENUtyparticle()->GetIntVal("APM"), .Rule = rule});
  const int64_t alone = Admitted("SEUL");
  const int64_t np = Header(p), n1 = Header(s1), n2 = Header(s2);
  Line(np, 1, s1, 1, n1);
  Line(np, 2, k, 1);
  Line(np, 3, m, 1);
  Line(n1, 1, s2, 1, n2);
  Line(n2, 1, k, 1);
  EXPECT_EQ(ComputeArticleLevels({}, ""), 5);
  EXPECT_EQ(Level(p), 1);
  EXPECT_EQ(Level(s1), 2);
  EXPECT_EQ(Level(s2), 3);
  EXPECT_EQ(Level(k), 4);
  EXPECT_EQ(Level(m), 0);
  EXPECT_EQ(Level(alone), 5);
}

TEST_F(MrpRun, TheStockRefreshCountsTheSessionsSitesOnBothEngines) {
  const int64_t a = Admitted("A"), b = Admitted("B");
  Stock(a, 4);
  Stock(a, 100, 2);
  Sql("UPDATE TBLarticle SET ART_QTSTOCK=9 WHERE ART_ID=%d", {b});
  QueryExec(CbnStockRefresh(deMySql));
  EXPECT_DOUBLE_EQ(std::stod(Cells("SELECT ART_QTSTOCK FROM TBLarticle WHERE ART_ID=%d", {a}).at(0)), 4);
  EXPECT_DOUBLE_EQ(std::stod(Cells("SELECT ART_QTSTOCK FROM TBLarticle WHERE ART_ID=%d", {b}).at(0)), 0);
  const std::string other = CbnStockRefresh(deSqlServer).Str();
  EXPECT_EQ(other.rfind("UPDATE TBLarticle SET ART_QTSTOCK=COALESCE((SELECT SUM(STK_QTCOM) FROM TBLstock", 0), 0u)
      << other;
  EXPECT_NE(other.find("(STK_SITMS & 1) <> 0"), std::string::npos) << other;
  EXPECT_NE(other.find(" FROM TBLarticle LEFT JOIN TBLreggest AS LJ1"), std::string::npos) << other;
}

TEST_F(MrpRun, APurgeKeepsTheOtherSitesProposals) {
  const int64_t a = Admitted("A");
  const int64_t jeton = ENUtypcde()->GetIntVal("JETON");
  const auto header = [&](int64_t Mask) {
    return Row("INSERT INTO TBLtetcomde (CDT_CODE, CDT_TYPCDE, CDT_REFCDE, CDT_SITMS) VALUES ('CBN', %d, 'CBN', %d)",
               {jeton, Mask});
  };
  const auto line = [&](int64_t Cdt, const char* Code, int64_t Mask) {
    return Row("INSERT INTO TBLligcomde (CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_SITMS, CDL_QTCOM) VALUES (%d, %d, %d, "
               "%d, 1)",
               {Cdt, a, Scm(Code), Mask});
  };
  const int64_t mine = header(1), theirs = header(2);
  line(mine, "VTE_CDE", 1);
  line(mine, "CBN_OF", 1);
  // Another site's header keeps its lines; a line of another code outside
  // the headers stays.
  const int64_t kept = line(theirs, "CBN_ACH", 2), keptSta = line(0, "ACH_CDE", 1);
  line(0, "CBN_STK", 0);
  line(0, "CBN_BES", 1);
  // Lines whose identifiers lie further apart than one delete statement
  // takes go all the same, a line of another code between them stays.
  const auto lineAt = [&](int64_t Id, int64_t Cdt, const char* Code) {
    Sql("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_ART_ID, CDL_SCM_ID, CDL_SITMS, CDL_QTCOM) VALUES (%d, %d, "
        "%d, %d, 1, 1)",
        {Id, Cdt, a, Scm(Code)});
  };
  const int64_t between = keptSta + 70000;
  lineAt(between, 0, "ACH_CDE");
  lineAt(keptSta + 130000, 0, "CBN_OF");
  lineAt(keptSta + 190000, mine, "VTE_CDE");
  PurgeCbnProposals();
  EXPECT_EQ(Count("TBLtetcomde", "CDT_ID=" + std::to_string(mine)), 0);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_ID=" + std::to_string(theirs)), 1);
  EXPECT_EQ(Count("TBLligcomde", "1=1"), 3);
  EXPECT_EQ(Count("TBLligcomde", "CDL_ID IN (" + std::to_string(kept) + "," + std::to_string(keptSta) + "," +
                                     std::to_string(between) + ")"),
            3);
}

TEST_F(MrpRun, AWholeRunNetsEachLevelAndDatesTheProposalsStarts) {
  // P made of 2 C; a sales line of 5 P in 20 days, no stock: an OF proposal
  // of 5, its need of 10 C, and the purchase proposal of C.
  Sql("UPDATE TBLreggest SET RGE_DELAPP=4 WHERE RGE_ID=%d", {rule});
  const int64_t p = Admitted("P", true), c = Admitted("C");
  const int64_t np = Header(p);
  Line(np, 1, c, 2);
  Default(p, np);
  const int today = static_cast<int>(Date());
  SalesLine(p, 5, today + 20);
  // Summary rows: this site's and mask 0 go, another site's stays; the
  // variant's tables stay with KESTRAN off.
  for (int mask : {0, 1, 2}) Sql("INSERT INTO TBLcbnrecap (RCB_ART_ID, RCB_SITMS) VALUES (999, %d)", {mask});
  Exec("INSERT INTO TBLbesoinart (BSA_ART_ID) VALUES (999)");
  const TCbnSettings settings;
  RunCbnCalc(&settings, {}, trace);

  EXPECT_EQ(Level(p), 1);
  EXPECT_EQ(Level(c), 2);
  const std::vector<std::string> of = Cells(
      "SELECT CDL_QTCOM, CDL_DATNEG, CDL_DELA, CDL_DATPTO, CDL_CDT_ID FROM TBLligcomde WHERE CDL_ART_ID=%d AND "
      "CDL_SCM_ID=%d",
      {p, Scm("CBN_OF")});
  ASSERT_EQ(of.size(), 5u);
  EXPECT_DOUBLE_EQ(std::stod(of[0]), 5);
  EXPECT_EQ(of[1], CbnDayText(today + 20));
  const int delay = std::stoi(of[2]);
  EXPECT_EQ(of[3], CbnDayText(today + 20 - delay));
  const std::vector<std::string> header =
      Cells("SELECT CDT_CODE, CDT_REFCDE, CDT_TYPCDE FROM TBLtetcomde WHERE CDT_ID=%s", {of[4]});
  ASSERT_EQ(header.size(), 3u);
  EXPECT_EQ(header[0].substr(0, 3), "CBN");
  EXPECT_EQ(header[0].size(), 10u);
  EXPECT_EQ(header[1], "CBN");
  EXPECT_EQ(header[2], std::to_string(ENUtypcde()->GetIntVal("JETON")));
  // Each netted article's STOCK line under the run's header.
  EXPECT_EQ(Count("TBLligcomde", "CDL_CODE='STOCK' AND CDL_CDT_ID=" + of[4]), 2);
  const std::vector<std::string> need = Cells(
      "SELECT CDL_QTCOM FROM TBLligcomde WHERE CDL_ART_ID=%d AND CDL_SCM_ID=%d", {c, Scm("CBN_BES")});
  ASSERT_EQ(need.size(), 1u);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID=" + std::to_string(Scm("CBN_BES"))), 1);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID=" + std::to_string(Scm("CBN_ACH"))), 1);
  EXPECT_DOUBLE_EQ(std::stod(need[0]), 10);
  const std::vector<std::string> buy = Cells(
      "SELECT CDL_QTCOM, CDL_DELA, CDL_DATNEG, CDL_DATPTO FROM TBLligcomde WHERE CDL_ART_ID=%d AND CDL_SCM_ID=%d",
      {c, Scm("CBN_ACH")});
  ASSERT_EQ(buy.size(), 4u);
  EXPECT_DOUBLE_EQ(std::stod(buy[0]), 10);
  EXPECT_EQ(buy[1], "4");
  EXPECT_EQ(buy[3], CbnDayText(static_cast<int>(YmdToDate(buy[2])) - 4));

  EXPECT_EQ(Count("TBLcbnrecap", "RCB_ART_ID=999"), 1);
  EXPECT_EQ(Count("TBLcbnrecap", "RCB_ART_ID=999 AND RCB_SITMS=2"), 1);
  EXPECT_EQ(Count("TBLbesoinart", "BSA_ART_ID=999"), 1);
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].rfind("Filter=COL_NOTFINCBN='X';Message=calcul du CBN démarré le ", 0), 0u) << notices[0];
  EXPECT_NE(GetParamSoc("CBN_DATCALC", ""), "");

  const std::vector<std::string> lines = FileLines(trace);
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines.front().rfind("Trace CBN du ", 0), 0u);
  for (const char* step : {"Traitement DT  ", "Traitement stocks  ", "Traitement pièces de vente  ",
                           "Traitement pièces d'achat  ", "Calcul niveau nomenclatures articles  ",
                           "Calcul date au plus tôt  ", "Maj faisabilité  "})
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::string& L) { return L.rfind(step, 0) == 0; }),
              lines.end())
        << step;
  EXPECT_EQ(lines.back().rfind("Fin du calcul CBN  ", 0), 0u);

  // A second run replaces the first's proposals.
  RunCbnCalc(&settings, {}, trace);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID=" + std::to_string(Scm("CBN_OF"))), 1);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_REFCDE='CBN'"), 1);
}

// Proposals and their needs written by many rows a statement: each need
// carries its proposal's pegging number, and each kind the defaults of the
// columns the other writes.
TEST_F(MrpRun, ProposalsAndNeedsWrittenTogetherKeepTheirTiesAndDefaults) {
  const int64_t p = Admitted("P", true), c1 = Admitted("C1"), c2 = Admitted("C2");
  const int64_t np = Header(p);
  Line(np, 1, c1, 2);
  Line(np, 2, c2, 3);
  Default(p, np);
  const int today = static_cast<int>(Date());
  SalesLine(p, 5, today + 10);
  SalesLine(p, 7, today + 20);
  const TCbnSettings settings;
  RunCbnCalc(&settings, {}, trace);
  const auto rows = Sel(SqlFormat("SELECT CDL_ART_ID, CDL_QTCOM, CDL_CBNIDP, CDL_CBNIDF, CDL_DELA, CDL_QTOLD, CDL_QTSOL, "
                                  "CDL_NOL_ID FROM TBLligcomde WHERE CDL_SCM_ID=%d ORDER BY CDL_QTCOM",
                                  {Scm("CBN_OF")}, SessionEngine)
                            .Str());
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::vector<std::pair<int64_t, double>>> needs = {{{c1, 10}, {c2, 15}}, {{c1, 14}, {c2, 21}}};
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(rows[i][0], std::to_string(p));
    EXPECT_DOUBLE_EQ(std::stod(rows[i][1]), i == 0 ? 5 : 7);
    EXPECT_NE(rows[i][3], "0");
    EXPECT_EQ(std::vector<std::string>(rows[i].begin() + 6, rows[i].end()), (std::vector<std::string>{"0", "0"}));
    // The proposal's needs: those carrying its pegging number.
    const auto own = Sel(SqlFormat("SELECT CDL_ART_ID, CDL_QTCOM, CDL_DELA, CDL_QTOLD FROM TBLligcomde WHERE "
                                   "CDL_SCM_ID=%d AND CDL_CBNIDP=%s ORDER BY CDL_ART_ID",
                                   {Scm("CBN_BES"), rows[i][3]}, SessionEngine)
                             .Str());
    ASSERT_EQ(own.size(), 2u);
    for (size_t k = 0; k < own.size(); ++k) {
      EXPECT_EQ(own[k][0], std::to_string(needs[i][k].first));
      EXPECT_DOUBLE_EQ(std::stod(own[k][1]), needs[i][k].second);
      EXPECT_EQ(std::vector<std::string>(own[k].begin() + 2, own[k].end()), (std::vector<std::string>{"0", "0"}));
    }
  }
}

TEST_F(MrpRun, FromTheTaskWithoutSettingsOnlyTheTraceAndTheDateChange) {
  const int64_t before = Count("TBLligcomde", "1=1");
  PAR_S.PutItem("USER_DESI", "Jean Dupont");
  ShellServices().RunCbnCalc(0, trace);
  const std::vector<std::string> lines = FileLines(trace);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].rfind("Trace CBN du ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Pas de ligne de paramètre défini : lancer un premier calcul depuis le menu  ", 0), 0u);
  EXPECT_EQ(lines[2].rfind("Fin du calcul CBN  ", 0), 0u);
  const std::string calc = GetParamSoc("CBN_DATCALC", "");
  EXPECT_EQ(calc.size(), std::string("19/12/26 20:21 par Jean Dupont").size()) << calc;
  EXPECT_EQ(calc.substr(14), " par Jean Dupont") << calc;
  EXPECT_EQ(Count("TBLligcomde", "1=1"), before);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_REFCDE='CBN'"), 0);
  EXPECT_TRUE(notices.empty());
}

TEST_F(MrpRun, ARunWhileAnotherWorkstationHoldsTheLockIsRefusedWithTheHolder) {
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  ASSERT_TRUE(other.LockString(kCbnLockName, holder));
  Exec("INSERT INTO TBLparam (PAR_ECRAN) VALUES ('FRMcbn')");
  // The deferred task "CBN" through the dispatcher: refused with the holder.
  Exec("INSERT INTO TBLtask (TSK_USERID, TSK_ACTION, TSK_PARAM, TSK_DATDEB, TSK_SUSPENDED) VALUES ('DIFF', 'CBN', '', "
       "'20000101000000', '')");
  const std::string task = Sel("SELECT MAX(TSK_ID) FROM TBLtask").at(0).at(0);
  try {
    RunTask("CBN", "TSK_ID=" + task);
    ADD_FAILURE() << "not refused";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message().rfind("Calcul CBN en cours : ", 0), 0u) << e.Message();
    EXPECT_GT(e.Message().size(), std::string("Calcul CBN en cours : ").size());
  }
  EXPECT_EQ(Count("TBLtetcomde", "CDT_REFCDE='CBN'"), 0);
  // The refusal is the task's error.
  const auto row = Sel("SELECT TSK_SUSPENDED, TSK_RESULT1, TSK_MESSERR FROM TBLtask WHERE TSK_ID=" + task).at(0);
  EXPECT_EQ(row.at(0), "X");
  EXPECT_EQ(row.at(1), "ERREUR");
  EXPECT_EQ(row.at(2).rfind("Calcul CBN en cours : ", 0), 0u) << row.at(2);
  EXPECT_THROW(PurgeCbnProposals(), Exception);
  other.UnlockString(kCbnLockName, holder);
  ShellServices().RunCbnCalc(0, trace);
  EXPECT_EQ(Count("TBLtetcomde", "CDT_REFCDE='CBN'"), 1);
  EXPECT_TRUE(other.LockString(kCbnLockName, holder));
  other.UnlockString(kCbnLockName, holder);
}

TEST_F(MrpRun, TheNoticeAndTheTraceFollowAFailedRun) {
  Admitted("A");
  // A statement of the level loop refused by the server.
  Exec("DROP TABLE TBLregfab");
  const TCbnSettings settings;
  EXPECT_ANY_THROW(RunCbnCalc(&settings, {}, trace));
  EXPECT_EQ(notices.size(), 1u);
  const std::vector<std::string> lines = FileLines(trace);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("Fin du calcul CBN  ", 0), 0u);
}

// The server refuses the purchase proposal of level 2's article: the level's
// writes go back (its STOCK line and the need made for it, written with its
// level), level 1's proposal stays, and the error names the step.
TEST_F(MrpRun, AFailedLevelLeavesNothingOfItsOwnAndSaysWhichItWas) {
  const int64_t p = Admitted("P", true), c = Admitted("C");
  const int64_t np = Header(p);
  Line(np, 1, c, 2);
  Default(p, np);
  SalesLine(p, 5, static_cast<int>(Date()) + 20);
  Exec("CREATE TRIGGER refuse_c BEFORE INSERT ON TBLligcomde FOR EACH ROW SET NEW.CDL_QTCOM=IF(NEW.CDL_ART_ID=" +
       std::to_string(c) + " AND NEW.CDL_SCM_ID=" + std::to_string(Scm("CBN_ACH")) + ", NULL, NEW.CDL_QTCOM)");
  const TCbnSettings settings;
  std::vector<std::string> shown;
  EXPECT_ANY_THROW(RunCbnCalc(&settings, [&](const std::string& Text) { shown.push_back(Text); }, trace));
  // The refusal's own box came first; the progress and the trace say which step went back.
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().rfind("Calcul CBN interrompu à l'étape \"Calcul Niv 2/", 0), 0u) << shown.back();
  const std::vector<std::string> lines = FileLines(trace);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& L) { return L.rfind("Calcul CBN interrompu à l'étape", 0) == 0; }),
            lines.end());
  EXPECT_EQ(Count("TBLligcomde", "CDL_ART_ID=" + std::to_string(p) + " AND CDL_SCM_ID=" + std::to_string(Scm("CBN_OF"))),
            1);
  EXPECT_EQ(Count("TBLligcomde", "CDL_ART_ID=" + std::to_string(c) + " AND CDL_SCM_ID=" + std::to_string(Scm("CBN_BES"))),
            0);
  EXPECT_EQ(Count("TBLligcomde", "CDL_ART_ID=" + std::to_string(c) + " AND CDL_CODE='STOCK'"), 0);
}

// ---- levels through the components' own nomenclatures ------------------------

// A <- 2 B <- 3 C, the lines selecting no sub-nomenclature and the ids in
// the reverse of the levels: B is placed below A and C below B through
// their own nomenclatures (the default, else the latest valid one), so C
// is netted after B's OF has asked for it.
TEST_F(MrpRun, AComponentsOwnNomenclatureOrdersTheNettingWhenTheLineSelectsNone) {
  for (const bool byDefault : {true, false}) {
    SCOPED_TRACE(byDefault ? "default nomenclatures" : "latest valid nomenclatures");
    Exec("DELETE FROM TBLligcomde");
    Exec("DELETE FROM TBLtetcomde");
    Exec("DELETE FROM TBLlignomenc");
    Exec("DELETE FROM TBLtetnomenc");
    Exec("DELETE FROM TBLarticle");
    salesOrder = 0;
    const int64_t c = Admitted("C"), b = Admitted("B", true), a = Admitted("A", true);
    const int64_t nb = Header(b), na = Header(a);
    Line(na, 1, b, 2);
    Line(nb, 1, c, 3);
    if (byDefault) {
      Default(a, na);
      Default(b, nb);
    }
    SalesLine(a, 10, static_cast<int>(Date()) + 20);
    const TCbnSettings settings;
    RunCbnCalc(&settings, {}, "");
    EXPECT_LT(Level(a), Level(b));
    EXPECT_LT(Level(b), Level(c));
    const auto proposed = [&](int64_t Art, const char* Code) {
      return Cells("SELECT COUNT(*), SUM(CDL_QTCOM) FROM TBLligcomde WHERE CDL_ART_ID=%d AND CDL_SCM_ID=%d",
                   {Art, Scm(Code)});
    };
    EXPECT_EQ(proposed(a, "CBN_OF"), (std::vector<std::string>{"1", "10"}));
    EXPECT_EQ(proposed(b, "CBN_OF"), (std::vector<std::string>{"1", "20"}));
    EXPECT_EQ(proposed(c, "CBN_BES"), (std::vector<std::string>{"1", "60"}));
    EXPECT_EQ(proposed(c, "CBN_ACH"), (std::vector<std::string>{"1", "60"}));
  }
}

// A generated plant nets the same whether its lines select their
// components' nomenclatures or leave them to the components' defaults.
TEST_F(MrpRun, AGeneratedPlantNetsTheSameWithItsLinesUnselected) {
  SmallPlant();
  const TCbnSettings settings;
  const auto proposals = [&] {
    RunCbnCalc(&settings, {}, "");
    return All(
        "SELECT CDL_ART_ID, SCM_CODE, COUNT(*), SUM(CDL_QTCOM) FROM TBLligcomde JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID "
        "WHERE SCM_CODE IN ('CBN_OF', 'CBN_ACH', 'CBN_BES') GROUP BY CDL_ART_ID, SCM_CODE ORDER BY CDL_ART_ID, "
        "SCM_CODE");
  };
  const std::vector<std::string> selected = proposals();
  Exec("UPDATE TBLlignomenc SET NOL_NOT_IDINDI=0");
  const std::vector<std::string> unselected = proposals();
  EXPECT_EQ(unselected, selected);
  EXPECT_GT(Count("TBLligcomde", "CDL_SCM_ID=" + std::to_string(Scm("CBN_ACH"))), 0);
}

// What a run left on the lines, read without identifiers, codes and
// pegging numbers: each line of the run and each sales line with its
// quantities, dates, feasibility and flags, the line its pegging number
// comes from (a need's proposal, a covered line's) and the line its cover
// names, each of those by article, movement code, quantity and date.
std::vector<std::string> RunLines(const std::function<std::vector<std::string>(const std::string&)>& All) {
  const std::string line = "CONCAT(%1$s.CDL_ART_ID, '/', %1$s.CDL_SCM_ID, '/', %1$s.CDL_QTCOM, '/', %1$s.CDL_DATNEG)";
  const auto of = [&](const char* Alias) {
    std::string t = line;
    for (size_t at; (at = t.find("%1$s")) != std::string::npos;) t.replace(at, 4, Alias);
    return t;
  };
  return All("SELECT " + of("L") + ", L.CDL_QTOLD, L.CDL_QTSOL, L.CDL_DATSIM, L.CDL_DELA, L.CDL_DATPTO, L.CDL_QTSIM, "
             "L.CDL_QTFAIS, L.CDL_BSFAIS, L.CDL_GFLAG, L.CDL_SELUSR, COALESCE(" + of("P") + ", ''), COALESCE(" +
             of("M") + ", ''), COALESCE(" + of("G") + ", '') FROM TBLligcomde L "
             "LEFT JOIN TBLligcomde P ON L.CDL_CBNIDP<>0 AND P.CDL_CBNIDF=L.CDL_CBNIDP AND P.CDL_ID<>L.CDL_ID "
             "LEFT JOIN TBLligcomde M ON L.CDL_CBNIDF<>0 AND M.CDL_CBNIDP=L.CDL_CBNIDF AND M.CDL_ID<>L.CDL_ID AND "
             "M.CDL_CDT_ID IN (SELECT CDT_ID FROM TBLtetcomde WHERE CDT_REFCDE='CBN') AND M.CDL_CODE LIKE 'PRO%' "
             "LEFT JOIN TBLligcomde G ON G.CDL_ID=L.CDL_CDL_IDGRP AND L.CDL_CDL_IDGRP<>0 "
             "ORDER BY 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14");
}

// A run keeps the previous run's lines that still hold: on data left as it
// was it changes no line; after a sales line, a stock and a selection
// changed it leaves what a run after a purge leaves, keeping the lines
// that hold and writing anew a proposal the validation screen selected.
TEST_F(MrpRun, ARunKeepsThePreviousRunsLinesThatStillHold) {
  SmallPlant();
  const TCbnSettings settings;
  const auto all = [this](const std::string& S) { return All(S); };
  const auto ids = [&] { return All("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE LIKE 'PRO%' ORDER BY CDL_ID"); };
  RunCbnCalc(&settings, {}, "");
  const std::vector<std::string> first = RunLines(all), kept = ids();
  ASSERT_FALSE(kept.empty());
  // Every write of a line counted from here.
  Exec("CREATE TABLE TBLwrites (W_KIND CHAR(1))");
  for (const char* kind : {"INSERT", "UPDATE", "DELETE"})
    Exec(std::string("CREATE TRIGGER count_") + kind + " AFTER " + kind + " ON TBLligcomde FOR EACH ROW INSERT INTO "
         "TBLwrites VALUES ('" + std::string(kind).substr(0, 1) + "')");
  const auto writes = [&](const char* Kind) { return Count("TBLwrites", std::string("W_KIND='") + Kind + "'"); };
  RunCbnCalc(&settings, {}, "");
  EXPECT_EQ(writes("I") + writes("U") + writes("D"), 0);
  EXPECT_EQ(RunLines(all), first);
  EXPECT_EQ(ids(), kept);

  // A sales line of 3 more, a stock of 40 more, a proposal selected.
  Exec("UPDATE TBLligcomde SET CDL_QTCOM=CDL_QTCOM+3 WHERE CDL_ID=(SELECT MIN(CDL_ID) FROM (SELECT CDL_ID FROM "
       "TBLligcomde WHERE CDL_SCM_ID=" + std::to_string(Scm("VTE_CDE")) + ") S)");
  Exec("UPDATE TBLstock SET STK_QTCOM=STK_QTCOM+40 WHERE STK_ID=(SELECT MIN(STK_ID) FROM (SELECT STK_ID FROM "
       "TBLstock) S)");
  Exec("UPDATE TBLligcomde SET CDL_SELUSR=4 WHERE CDL_ID=" + kept.back());
  Exec("DELETE FROM TBLwrites");
  RunCbnCalc(&settings, {}, "");
  const std::vector<std::string> again = RunLines(all), after = ids();
  const int64_t inserted = writes("I");
  EXPECT_GT(inserted, 0);
  EXPECT_LT(inserted, static_cast<int64_t>(first.size()));
  EXPECT_EQ(std::find(after.begin(), after.end(), kept.back()), after.end());
  EXPECT_GT(std::count_if(after.begin(), after.end(),
                          [&](const std::string& Id) { return std::find(kept.begin(), kept.end(), Id) != kept.end(); }),
            0);
  PurgeCbnProposals();
  RunCbnCalc(&settings, {}, "");
  EXPECT_EQ(RunLines(all), again);
}

// A line of the previous run whose article no level nets any more (here an
// article that is gone) is deleted by the next run, which then leaves what
// a run after a purge leaves.
TEST_F(MrpRun, APreviousRunsLineOfAnArticleNoLongerNettedIsDeleted) {
  SmallPlant();
  const TCbnSettings settings;
  const auto all = [this](const std::string& S) { return All(S); };
  RunCbnCalc(&settings, {}, "");
  Exec("UPDATE TBLligcomde SET CDL_ART_ID=987654 WHERE CDL_ID=(SELECT MAX(CDL_ID) FROM (SELECT CDL_ID FROM "
       "TBLligcomde WHERE CDL_CODE LIKE 'BES%') S)");
  ASSERT_EQ(Count("TBLligcomde", "CDL_ART_ID=987654"), 1);
  RunCbnCalc(&settings, {}, "");
  EXPECT_EQ(Count("TBLligcomde", "CDL_ART_ID=987654"), 0);
  const std::vector<std::string> again = RunLines(all);
  PurgeCbnProposals();
  RunCbnCalc(&settings, {}, "");
  EXPECT_EQ(RunLines(all), again);
}

// A nomenclature cycle: A is made of 2 B, B of 3 A, and A is sold 5. The
// levels follow one link of the cycle: the article netted first (X) is
// asked for by the other's proposal once netted already. That need is
// written as it is made, out of X's feasibility pass and summary.
TEST_F(MrpRun, ANeedForAnArticleNettedAlreadyIsWrittenAsItIsMade) {
  const int64_t a = Admitted("A", true), b = Admitted("B", true);
  const int64_t na = Header(a), nb = Header(b);
  Line(na, 1, b, 2, nb);
  Line(nb, 1, a, 3, na);
  Default(a, na);
  Default(b, nb);
  SalesLine(a, 5, static_cast<int>(Date()) + 20);
  const TCbnSettings settings;
  RunCbnCalc(&settings, {}, trace);
  ASSERT_NE(Level(a), Level(b));
  // B first: A's proposal of 5 asks for 10 of B. A first: its proposal of 5
  // asks for 10 of B, B's proposal of 10 for 30 of A.
  const int64_t x = Level(a) < Level(b) ? a : b;
  const std::string bes = std::to_string(Scm("CBN_BES"));
  const auto need = All("SELECT CDL_QTCOM, CDL_QTSIM, CDL_GFLAG, CDL_DATSIM FROM TBLligcomde WHERE CDL_ART_ID=" +
                        std::to_string(x) + " AND CDL_SCM_ID=" + bes);
  ASSERT_EQ(need.size(), 4u);
  EXPECT_DOUBLE_EQ(std::stod(need[0]), x == b ? 10 : 30);
  EXPECT_EQ(std::vector<std::string>(need.begin() + 1, need.end()), (std::vector<std::string>{"0", "0", ""}));
  const auto summary = All("SELECT RCB_QTRESBESPR FROM TBLcbnrecap WHERE RCB_ART_ID=" + std::to_string(x));
  EXPECT_TRUE(summary.empty() || std::stod(summary[0]) == 0) << summary[0];
}

// Six levels of two shared sub-assemblies, each nomenclature 8 lines over
// both articles of the next level: the top's tree expanded holds 8 + 8^2 +
// ... + 8^6 nodes, the nomenclatures 96 distinct lines. The run reads each
// nomenclature once, not its expanded tree, and its time does not follow
// the expanded nodes.
TEST_F(MrpRun, ADeepSharedTreeCostsItsDistinctLines) {
  Sql("UPDATE TBLreggest SET RGE_PERIOD=30 WHERE RGE_ID=%d", {rule});
  Exec("INSERT INTO TBLregfab (RFA_ID, RFA_CODE, RFA_PERIOD) VALUES (1, 'FAB', 30)");
  constexpr int kLevels = 6;
  std::vector<std::array<int64_t, 2>> article(kLevels + 1), header(kLevels);
  for (int l = kLevels; l >= 0; --l)
    for (int k = 0; k < 2; ++k) {
      article[l][k] = Admitted("L" + std::to_string(l) + "_" + std::to_string(k), l < kLevels);
      if (l == kLevels) continue;
      Sql("UPDATE TBLarticle SET ART_RFA_ID=1 WHERE ART_ID=%d", {article[l][k]});
      header[l][k] = Header(article[l][k]);
      Default(article[l][k], header[l][k]);
      for (int i = 0; i < 8; ++i)
        Line(header[l][k], i + 1, article[l + 1][i % 2], 1 + i % 2, l + 1 < kLevels ? header[l + 1][i % 2] : 0);
    }
  SalesLine(article[0][0], 1, static_cast<int>(Date()) + 10);
  // The rows the embedded server sent its clients.
  const auto sent = [] {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    const auto rows = MySqlQueryAll(server.Api(), conn, "SHOW GLOBAL STATUS LIKE 'Rows_sent'");
    server.Api().close(conn);
    return rows.empty() ? int64_t{0} : StrToInt64Def(rows[0][1], 0);
  };
  const int64_t before = sent();
  const auto start = std::chrono::steady_clock::now();
  const TCbnSettings settings;
  RunCbnCalc(&settings, {}, "");
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const int64_t rows = sent() - before;
  double expanded = 0;
  for (int l = 1, n = 8; l <= kLevels; ++l, n *= 8) expanded += n;
  // Every level proposed, down to the purchases.
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID=" + std::to_string(Scm("CBN_ACH"))), 2);
  EXPECT_EQ(Count("TBLligcomde", "CDL_SCM_ID=" + std::to_string(Scm("CBN_OF"))), 11);
  EXPECT_LT(rows, 20 * 96) << rows << " rows read";
  EXPECT_LT(seconds / expanded, 1e-4) << seconds << " s for " << expanded << " expanded nodes";
}

// ---- the customer variant ---------------------------------------------------

TEST_F(MrpRun, TheWeekTextOfANeedDate) {
  EXPECT_EQ(CbnWeekText(static_cast<int>(EncodeDate(2024, 12, 30))), "202401");
  EXPECT_EQ(CbnWeekText(static_cast<int>(EncodeDate(2026, 3, 10))), "202611");
  EXPECT_EQ(CbnWeekText(static_cast<int>(EncodeDate(2027, 1, 1))), "202753");
}

TEST_F(MrpRun, TheVariantsGrossAndNetNeeds) {
  // A (level 1) of 2 B (managed, level 2) of 3 C (level 3), and 1 D whose
  // nomenclature is not managed, made of 1 E (level 3): E counted once.
  const int64_t a = Admitted("A", true), b = Admitted("B", true), c = Admitted("C"), d = Admitted("D", true),
                e = Admitted("E");
  const int64_t na = Header(a), nb = Header(b), nd = Header(d, "");
  Line(na, 1, b, 2, nb);
  Line(na, 2, d, 1, nd);
  Line(nb, 1, c, 3);
  Line(nd, 1, e, 1);
  Default(a, na);
  Default(b, nb);
  Default(d, nd);
  for (const auto& [art, level] : std::vector<std::pair<int64_t, int>>{{a, 1}, {b, 2}, {c, 3}, {d, 2}, {e, 3}})
    Sql("UPDATE TBLarticle SET ART_LEVEL=%d WHERE ART_ID=%d", {level, art});
  Stock(a, 4);
  Stock(b, 5);
  Stock(e, -3);
  const int day = static_cast<int>(EncodeDate(2024, 12, 30));
  const int64_t sale = SalesLine(a, 10, day);
  std::string answer;
  std::vector<std::string> opened;
  const auto savedOpen = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) { opened.push_back(File); };
  RunCbnCustomerVariant(true, answer);
  OpenWithDesktopHook = savedOpen;
  EXPECT_EQ(answer, "RET=OK");
  EXPECT_TRUE(opened.empty());

  const std::vector<std::string> gross = All(
      "SELECT BSV_ART_ID, BSV_QTBRUT, BSV_NIVE, BSV_CDL_ID, BSV_SEMA, BSV_DATNEG FROM TBLbesoinvte ORDER BY BSV_NIVE, "
      "BSV_ART_ID");
  const std::vector<std::vector<std::string>> wantGross{
      {std::to_string(a), "10", "0"}, {std::to_string(b), "20", "1"}, {std::to_string(c), "60", "2"},
      {std::to_string(e), "10", "2"}};
  ASSERT_EQ(gross.size(), 6 * wantGross.size());
  for (size_t i = 0; i < wantGross.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gross[6 * i], wantGross[i][0]);
    EXPECT_DOUBLE_EQ(std::stod(gross[6 * i + 1]), std::stod(wantGross[i][1]));
    EXPECT_EQ(gross[6 * i + 2], wantGross[i][2]);
    EXPECT_EQ(gross[6 * i + 3], std::to_string(sale));
    EXPECT_EQ(gross[6 * i + 4], "202401");
    EXPECT_EQ(gross[6 * i + 5], "20241230");
  }
  // (gross, customer, nomenclature, net) per article.
  const auto row = [&](int64_t Art) {
    std::vector<double> v;
    for (const std::string& s :
         Cells("SELECT BSA_QTBRUT, BSA_QTBCLI, BSA_QTBNOM, BSA_QTBNET FROM TBLbesoinart WHERE BSA_ART_ID=%d", {Art}))
      v.push_back(s.empty() ? 0 : std::stod(s));
    return v;
  };
  EXPECT_EQ(row(a), (std::vector<double>{10, 10, 0, 6}));
  EXPECT_EQ(row(b), (std::vector<double>{20, 0, 20, 7}));
  EXPECT_EQ(row(c), (std::vector<double>{60, 0, 60, 21}));
  // Negative stock counts as 0: E gets A's 6 passed through D.
  EXPECT_EQ(row(e), (std::vector<double>{10, 0, 10, 6}));
  EXPECT_EQ(Count("TBLbesoinart", "1=1"), 4);
}

TEST_F(MrpRun, TheVariantWithoutSalesLinesAndFromTheCompanyScreen) {
  Exec("INSERT INTO TBLbesoinart (BSA_ART_ID) VALUES (999)");
  Exec("INSERT INTO TBLbesoinvte (BSV_ART_ID) VALUES (999)");
  std::string answer;
  RunCbnCustomerVariant(true, answer);
  EXPECT_EQ(answer, "RET=NO|MSG=Pas de besoin client trouvé");
  EXPECT_EQ(Count("TBLbesoinart", "1=1"), 0);
  EXPECT_EQ(Count("TBLbesoinvte", "1=1"), 0);
  const std::vector<std::string> lines = FileLines(CbnVariantTraceFile());
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].rfind("Trace CBN2 du ", 0), 0u);
  EXPECT_EQ(lines[1].rfind("Fin du calcul CBN  ", 0), 0u);

  // The company screen's button: not silent, the trace opened.
  std::vector<std::string> opened;
  const auto savedOpen = OpenWithDesktopHook;
  OpenWithDesktopHook = [&](const std::string& File) { opened.push_back(File); };
  ShellServices().RunCbnCustomerVariant();
  OpenWithDesktopHook = savedOpen;
  EXPECT_EQ(opened, std::vector<std::string>{CbnVariantTraceFile()});
}

// A bought article whose activity was never given gets a purchase
// proposal, a made one an OF proposal; an activity given holds whatever
// the type.
TEST_F(MrpRun, AnArticleWithoutActivityIsProposedByItsType) {
  const int64_t bought = Admitted("ACH-SANS"), made = Admitted("FAB-SANS", true), given = Admitted("ACH-E");
  Sql("UPDATE TBLarticle SET ART_CODEACTI=0 WHERE ART_ID IN (%d, %d)", {bought, made});
  Sql("UPDATE TBLarticle SET ART_CODEACTI=%d WHERE ART_ID=%d", {ENUcodeacti()->GetIntVal("E"), given});
  const int today = static_cast<int>(Date());
  for (const int64_t art : {bought, made, given}) SalesLine(art, 4, today + 10);
  const TCbnSettings settings;
  RunCbnCalc(&settings, {}, trace);
  const auto kind = [&](int64_t Art) {
    return All("SELECT SCM_CODE FROM TBLligcomde JOIN TBLsyscodmov ON SCM_ID=CDL_SCM_ID WHERE CDL_ART_ID=" +
               std::to_string(Art) + " AND SCM_CODE IN ('CBN_OF', 'CBN_ACH')");
  };
  EXPECT_EQ(kind(bought), std::vector<std::string>{"CBN_ACH"});
  EXPECT_EQ(kind(made), std::vector<std::string>{"CBN_OF"});
  EXPECT_EQ(kind(given), std::vector<std::string>{"CBN_OF"});
}
