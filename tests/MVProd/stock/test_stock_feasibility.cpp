// The availability and feasibility of an article: the pegging pass on its
// own over the cases of the projection, then on the database the lines
// written, the lines left out, the summary and the article's lock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sstream>
#include <thread>

#include "../business/BusinessTest.h"
#include "MVProd/articles/UFRMarticle.h"
#include "MVProd/shell/MvContext.h"
#include "MVProd/shell/MvShellServices.h"
#include "MVProd/stock/MvStockServices.h"
#include "MVProd/stock/UCODfeasibility.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace {

using R = TFeasibilityRole;

// A result as "simulated/feasible/state/cover:group".
std::string Shown(const TFeasibilityResult& r) {
  std::ostringstream s;
  s << r.Simulated << "/" << r.Feasible << "/" << r.State << "/" << r.Cover << ":" << r.GroupId;
  return s.str();
}

TEST(StockPegging, ProjectionStatesAndCovers) {
  struct TCase {
    std::string Name;
    double Stock;
    std::vector<TFeasibilityLine> Lines;
    std::vector<std::string> Results;
  } cases[] = {
      {"partly by stock, then missing, then a supply takes the shortfall",
       4,
       {{1, -10, R::Requirement, "CV1"}, {2, -3, R::Requirement, "CV2"}, {3, 10, R::Supply, "CA1"},
        {4, -4, R::Requirement, "CV3"}, {5, -1, R::Requirement, "CV4"}},
       {"-6/-6/2/:0", "-9/-9/4/:0", "1/-9/0/:0", "-3/-13/4/CA1:3", "-4/-14/4/:0"}},
      {"exactly the stock",
       5,
       {{1, -5, R::Requirement, "CV1"}},
       {"0/0/1/STK:0"}},
      {"a supply on the same date, read first, covers without counting",
       0,
       {{1, 5, R::Supply, "OF1"}, {2, -5, R::Requirement, "CV1"}},
       {"5/0/0/:0", "0/-5/4/OF1:1"}},
      {"a requirement larger than its supply goes to the next one",
       0,
       {{1, 3, R::Supply, "CA1"}, {2, -5, R::Requirement, "CV1"}, {3, 4, R::Supply, "CA2"},
        {4, -2, R::Requirement, "CV2"}},
       {"3/0/0/:0", "-2/-5/4/:0", "2/-5/0/:0", "0/-7/4/CA2:3"}},
      {"a proposed need is pegged but keeps no state",
       2,
       {{1, -1, R::ProposedNeed, "PB1"}, {2, -1, R::Requirement, "CV1"}},
       {"1/2/0/STK:0", "0/1/1/STK:0"}},
      {"a negative opening stock: the first supply starts from the deficit",
       -3,
       {{1, 0, R::OpeningStock, ""}, {2, 5, R::Supply, "CA1"}, {3, -2, R::Requirement, "CV1"},
        {4, -1, R::Requirement, "CV2"}},
       {"-3/-3/0/:2", "2/-3/0/:0", "0/-5/4/CA1:2", "-1/-6/4/:0"}},
      {"a negative stock without an opening line enters nothing",
       -3,
       {{1, -1, R::Requirement, "CV1"}, {2, 2, R::Supply, "CA1"}, {3, -1, R::Requirement, "CV2"}},
       {"-4/-4/4/:0", "-2/-4/0/:0", "-3/-5/4/CA1:2"}},
      {"no line", 7, {}, {}},
  };
  for (const TCase& c : cases) {
    std::vector<std::string> got;
    for (const TFeasibilityResult& r : PegFeasibility(c.Stock, c.Lines)) got.push_back(Shown(r));
    EXPECT_EQ(got, c.Results) << c.Name;
  }
}

class StockFeasibility : public mvtest::BusinessTest {
 protected:
  // The parameters the pass reads, given back after the test: the site
  // mask also filters every later query of the session.
  void SetUp() override {
    mvtest::BusinessTest::SetUp();
    SavedStates = PAR_I["CalcStock"];
    SavedSites = PAR_I["GP_MASKMS"];
    SavedCodes = PAR_S["SCM_EVOSTK"];
    PAR_I.PutItem("CalcStock", 1);  // DIS
    PAR_I.PutItem("GP_MASKMS", 1);
    std::string codes;
    for (const char* c : {"VTE_CDE", "SOF_RES", "SOF_TET", "ACH_CDE", "VTE_BES", "CBN_BES", "CBN_OF", "CBN_ACH",
                          "CBN_STK", "STK_PER"})
      codes += (codes.empty() ? "(" : ",") + std::to_string(Scm(c));
    PAR_S.PutItem("SCM_EVOSTK", codes + ")");
  }
  void TearDown() override {
    PAR_I.PutItem("CalcStock", SavedStates);
    PAR_I.PutItem("GP_MASKMS", SavedSites);
    PAR_S.PutItem("SCM_EVOSTK", SavedCodes);
    mvtest::BusinessTest::TearDown();
  }
  int64_t SavedStates = 0, SavedSites = 0;
  std::string SavedCodes;
  // An open line of the article due on Date ("YYYYMMDD") for the remaining Qty.
  int64_t Due(int64_t Cdt, int64_t Art, const std::string& Movement, double Qty, const std::string& Date,
              const std::string& Code = "") {
    const int64_t cdl = OrderLine(Cdt, {.Article = Art, .Movement = Movement, .Ordered = Qty, .Code = Code});
    Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s, CDL_SITMS=1, CDL_ETATOF=0, CDL_GFLAG=0 WHERE CDL_ID=%d",
        {Date, cdl});
    return cdl;
  }
  int64_t Stock(int64_t Art, double Qty) {
    const int64_t stk = StockLine(Art, Qty);
    Sql("UPDATE TBLstock SET STK_SITMS=1 WHERE STK_ID=%d", {stk});
    return stk;
  }
  std::string Written(int64_t Cdl) {
    const auto r = Cells("SELECT CDL_QTSIM, CDL_QTFAIS, CDL_BSFAIS, CDL_GFLAG, CDL_CODERESS, CDL_CDL_IDGRP FROM "
                         "TBLligcomde WHERE CDL_ID=%d",
                         {Cdl});
    std::ostringstream s;
    s << std::stod(r[0]) << "/" << std::stod(r[1]) << "/" << r[2] << "/" << r[3] << "/" << r[4] << ":" << r[5];
    return s.str();
  }
  int Summaries() { return std::stoi(Sel("SELECT COUNT(*) FROM TBLcbnrecap").at(0).at(0)); }
};

TEST_F(StockFeasibility, TheLinesByDateWithTheirCoversAndWhatIsLeftOut) {
  const int64_t art = Article("F1");
  Stock(art, 4);
  Stock(art, 100);  // another state: not counted
  Sql("UPDATE TBLstock SET STK_ETAT=16 WHERE STK_ART_ID=%d AND STK_QTCOM=100", {art});
  const int64_t cdt = Order({.Code = "CF"});
  const int64_t first = Due(cdt, art, "VTE_CDE", 10, "20240110");
  const int64_t second = Due(cdt, art, "VTE_CDE", 3, "20240111");
  // A supply whose code holds a quote: written as a text, never as SQL.
  const int64_t supply = Due(cdt, art, "ACH_CDE", 10, "20240112", "CA'1");
  const int64_t later = Due(cdt, art, "VTE_CDE", 4, "20240113");
  const int64_t closed = Due(cdt, art, "VTE_CDE", 1, "20240109");
  Sql("UPDATE TBLligcomde SET CDL_ETAT=8, CDL_GFLAG=1 WHERE CDL_ID=%d", {closed});
  const int64_t beyond = Due(cdt, art, "VTE_CDE", 1, "20250101");
  EXPECT_DOUBLE_EQ(CalcFeasibility(art, false, false, 0, false), 4);
  EXPECT_EQ(Written(first), "-6/-6/2/1/:0");
  EXPECT_EQ(Written(second), "-9/-9/4/1/:0");
  EXPECT_EQ(Written(supply), "1/-9/0/1/:0");
  EXPECT_EQ(Written(later), "-3/-13/4/1/CA'1:" + std::to_string(supply));
  EXPECT_EQ(Written(beyond), "-4/-14/4/1/:0");
  // A closed line loses its flag and keeps its old values.
  EXPECT_EQ(Written(closed), "0/0/0/0/:0");

  // With a horizon the later line is left out, its flag off.
  EXPECT_DOUBLE_EQ(CalcFeasibility(art, false, false, EncodeDate(2024, 6, 30), false), 4);
  EXPECT_EQ(Written(beyond), "-4/-14/4/0/:0");
  EXPECT_EQ(Written(later), "-3/-13/4/1/CA'1:" + std::to_string(supply));
  EXPECT_DOUBLE_EQ(CalcStock(art, false), 4);
  // The article file's "Calcul" runs the pass without a date limit.
  ASSERT_TRUE(ArticleStockEvolution());
  EXPECT_DOUBLE_EQ(ArticleStockEvolution()(art), 4);
  EXPECT_EQ(Written(beyond), "-4/-14/4/1/:0");
}

TEST_F(StockFeasibility, AnOfMadeForALineOfTheArticleLeavesBothOut) {
  const int64_t art = Article("F2");
  const int64_t cdt = Order({.Code = "CG"});
  const int64_t sale = Due(cdt, art, "VTE_CDE", 5, "20240110", "CV9");
  const int64_t of = Due(cdt, art, "SOF_TET", 5, "20240105", "OF9");
  Sql("UPDATE TBLligcomde SET CDL_CODEORI=%s WHERE CDL_ID=%d", {"CV9", of});
  const int64_t other = Due(cdt, art, "VTE_CDE", 2, "20240111", "CV8");
  CalcFeasibility(art, false, false, 0, true);
  EXPECT_EQ(Written(sale), "0/0/0/0/:0");
  EXPECT_EQ(Written(of), "0/0/0/0/:0");
  EXPECT_EQ(Written(other), "-2/-2/4/1/:0");
  CalcFeasibility(art, false, false, 0, false);
  EXPECT_EQ(Written(sale), "0/-5/4/1/OF9:" + std::to_string(of));
}

TEST_F(StockFeasibility, TheSummaryOnlyWithTheProposalsSums) {
  const int64_t art = Article("F3");
  Sql("UPDATE TBLarticle SET ART_QTMIN=20 WHERE ART_ID=%d", {art});
  Stock(art, 6);
  const int64_t cdt = Order({.Code = "CH"});
  Due(cdt, art, "VTE_CDE", 2, "20240110");
  CalcFeasibility(art, false, true, 0, false);
  EXPECT_EQ(Summaries(), 0);  // no proposal
  Due(cdt, art, "CBN_ACH", 5, "20240111");
  Due(cdt, art, "ACH_CDE", 3, "20240112");
  CalcFeasibility(art, false, false, 0, false);
  EXPECT_EQ(Summaries(), 0);  // not asked
  CalcFeasibility(art, false, true, 0, false);
  const auto row = Cells(
      "SELECT RCB_QTDEB, RCB_QTACHCDE, RCB_QTACHPRO, RCB_QTRESVTE, RCB_QTFIN, RCB_QTMIN, RCB_QTFABPRO, RCB_OK FROM "
      "TBLcbnrecap WHERE RCB_ART_ID=%d",
      {art});
  ASSERT_EQ(row.size(), 8u);
  std::vector<double> sums;
  for (size_t i = 0; i < 7; ++i) sums.push_back(std::stod(row[i]));
  EXPECT_EQ(sums, (std::vector<double>{6, 3, 5, -2, 12, 20, 0}));
  EXPECT_EQ(row[7], "OK");  // the stock at term does not exceed the minimum
}

TEST_F(StockFeasibility, SeveralArticlesAtOnceAsOnePassEach) {
  // Three articles: several lines of one date and its supplies, proposals
  // that make a summary, a negative stock with its opening line, and one
  // without lines; the passes of all at once must write what one pass per
  // article writes, summaries in the articles' order.
  const int64_t a = Article("G1"), b = Article("G2"), c = Article("G3"), d = Article("G4");
  Sql("UPDATE TBLarticle SET ART_QTMIN=3 WHERE ART_ID=%d", {b});
  Stock(a, 4);
  Stock(b, 2);
  Stock(c, -3);
  const int64_t cdt = Order({.Code = "CJ"});
  std::vector<int64_t> lines = {
      Due(cdt, a, "VTE_CDE", 3, "20240110"), Due(cdt, a, "VTE_CDE", 2, "20240110"),
      Due(cdt, a, "ACH_CDE", 6, "20240110", "CA1"), Due(cdt, a, "CBN_BES", 4, "20240111"),
      Due(cdt, a, "VTE_CDE", 5, "20240112"), Due(cdt, b, "CBN_ACH", 5, "20240110", "PA1"),
      Due(cdt, b, "VTE_CDE", 6, "20240110"), Due(cdt, b, "CBN_BES", 1, "20240113"),
      Due(cdt, c, "CBN_STK", 0, "20240101"), Due(cdt, c, "CBN_OF", 5, "20240105", "PF1"),
      Due(cdt, c, "VTE_CDE", 1, "20240106"),
  };
  const auto written = [&] {
    std::vector<std::string> out;
    for (int64_t l : lines) out.push_back(Written(l));
    for (const auto& row : Sel("SELECT RCB_ART_ID, RCB_QTDEB, RCB_QTFIN, RCB_QTMIN, RCB_OK FROM TBLcbnrecap ORDER BY "
                               "RCB_ID"))
      out.push_back(row[0] + ":" + row[1] + "/" + row[2] + "/" + row[3] + "/" + row[4]);
    return out;
  };
  const auto reset = [&] {
    Sql("DELETE FROM TBLcbnrecap WHERE RCB_ID<>%d", {0});
    Sql("UPDATE TBLligcomde SET CDL_QTSIM=0, CDL_QTFAIS=0, CDL_BSFAIS=0, CDL_GFLAG=0, CDL_CDL_IDGRP=0, "
        "CDL_CODERESS='' WHERE CDL_CDT_ID=%d",
        {cdt});
  };
  for (int64_t art : {c, a, d, b}) CalcFeasibility(art, false, true, 0, false);
  const std::vector<std::string> one = written();
  // The summaries of c, a and b (d has no proposal), in that order.
  ASSERT_EQ(one.size(), lines.size() + 3);
  for (size_t i = 0; i < 3; ++i)
    EXPECT_EQ(one[lines.size() + i].rfind(std::to_string(std::vector<int64_t>{c, a, b}[i]) + ":", 0), 0u);
  EXPECT_EQ(one[2], "10/4/0/1/:0");  // the supply of a, read before the requirements of its date
  reset();
  CalcFeasibilities({c, a, d, b, a}, true);
  EXPECT_EQ(written(), one) << ::testing::PrintToString(one);
  // Without the summary, the lines alone.
  reset();
  CalcFeasibilities({c, a, d, b}, false);
  EXPECT_EQ(written(), std::vector<std::string>(one.begin(), one.begin() + lines.size()));
  // Every lock given back.
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  for (int64_t art : {a, b, c, d}) {
    EXPECT_TRUE(other.LockString(FeasibilityLockName(art), holder)) << art;
    other.UnlockString(FeasibilityLockName(art), holder);
  }
}

TEST_F(StockFeasibility, TheBatchedPassTakesItsArticlesLocksTogetherAndWaitsWhileOneIsHeld) {
  const int64_t a = Article("F6"), b = Article("F7");
  const int64_t cdt = Order({.Code = "CJ"});
  const int64_t la = Due(cdt, a, "VTE_CDE", 2, "20240110");
  const int64_t lb = Due(cdt, b, "VTE_CDE", 3, "20240110");
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  ASSERT_TRUE(other.LockString(FeasibilityLockName(b), holder));
  std::atomic<int> waits = 0;
  std::atomic<bool> done = false;
  FeasibilityLockWaitHook = [&] { ++waits; };
  std::thread pass([&] {
    CalcFeasibilities({a, b}, false);
    done = true;
  });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (waits == 0 && !done && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_GT(waits.load(), 0);
  EXPECT_FALSE(done);
  // While it waits on b, the pass holds none of its locks: a is free.
  EXPECT_TRUE(other.LockString(FeasibilityLockName(a), holder)) << holder;
  other.UnlockString(FeasibilityLockName(a), holder);
  other.UnlockString(FeasibilityLockName(b), holder);
  pass.join();
  FeasibilityLockWaitHook = nullptr;
  EXPECT_TRUE(done);
  EXPECT_EQ(Written(la), "-2/-2/4/1/:0");
  EXPECT_EQ(Written(lb), "-3/-3/4/1/:0");
  // Both given back together at the end.
  EXPECT_TRUE(other.LockStrings({FeasibilityLockName(a), FeasibilityLockName(b)}, holder)) << holder;
  EXPECT_TRUE(other.UnlockStrings({FeasibilityLockName(a), FeasibilityLockName(b)}, holder));
}

TEST_F(StockFeasibility, ThePartnersImportsOnlyWithTheLinkOnAndAsked) {
  std::vector<std::string> calls;
  TMvStockServices& stock = StockServices();
  auto imported = [&](const char* What) {
    return [&calls, What](const std::string& Ids) {
      calls.push_back(std::string(What) + " " + Ids);
      return std::string("RET=OK");
    };
  };
  TMvServiceDouble<std::string(const std::string&)> stocks{stock.MvImportStocks, imported("stocks")};
  TMvServiceDouble<std::string(const std::string&)> sales{stock.MvImportSales, imported("sales")};
  TMvServiceDouble<std::string(const std::string&)> purchases{stock.MvImportPurchases, imported("purchases")};
  TMvServiceDouble<void(const std::string&, const std::string&)> parties{
      ShellServices().MvImportThirdParties,
      [&](const std::string& Purge, const std::string& Mode) { calls.push_back("parties " + Purge + Mode); }};
  const int64_t art = Article("F5");
  const std::string id = std::to_string(art);
  const bool installed = PAR_B["TAVVESK"];
  struct TCase {
    bool Installed, Link, Asked;
    std::vector<std::string> Calls;
  } cases[] = {
      {true, true, true, {"parties AT", "sales " + id, "purchases " + id, "stocks " + id}},
      {true, true, false, {}},
      {true, false, true, {}},
      {false, true, true, {}},
  };
  for (const TCase& c : cases) {
    calls.clear();
    PAR_B.PutItem("TAVVESK", c.Installed);
    MvLinkActive = c.Link;
    CalcFeasibility(art, c.Asked, false, 0, false);
    MvLinkActive = false;
    EXPECT_EQ(calls, c.Calls) << c.Installed << c.Link << c.Asked;
  }
  PAR_B.PutItem("TAVVESK", installed);
}

TEST_F(StockFeasibility, TwoSessionsOnOneArticleWaitOnItsLock) {
  const int64_t art = Article("F4");
  const int64_t cdt = Order({.Code = "CI"});
  const int64_t line = Due(cdt, art, "VTE_CDE", 2, "20240110");
  auto socket = Connect();
  ASSERT_EQ(TransparentLoginProject(socket.get(), "jdupont", "pw", "Project", Project), 0);
  TKwSession other(nullptr, socket.get());
  std::string holder;
  ASSERT_TRUE(other.LockString(FeasibilityLockName(art), holder));
  std::atomic<bool> waiting = false, done = false;
  FeasibilityLockWaitHook = [&] { waiting = true; };
  std::thread pass([&] {
    CalcFeasibility(art, false, false, 0, false);
    done = true;
  });
  const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!waiting && !done && std::chrono::steady_clock::now() < bound)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_TRUE(waiting);
  EXPECT_FALSE(done);
  // What is written while the other session holds the lock is seen by the pass.
  Sql("INSERT INTO TBLstock (STK_ART_ID, STK_QTCOM, STK_ETAT, STK_SITMS, STK_SOC_ID, STK_SIT_ID) VALUES (%d, 5, 1, "
      "1, 1, 1)",
      {art});
  other.UnlockString(FeasibilityLockName(art), holder);
  pass.join();
  FeasibilityLockWaitHook = nullptr;
  EXPECT_EQ(Written(line), "3/3/1/1/STK:0");
  // Released at the end: the other session takes it at once.
  EXPECT_TRUE(other.LockString(FeasibilityLockName(art), holder));
  other.UnlockString(FeasibilityLockName(art), holder);

  // And when the pass fails inside it.
  TMvServiceDouble<std::string(const std::string&)> failing{
      StockServices().MvImportSales, [](const std::string&) -> std::string { throw Exception("partenaire absent"); }};
  const bool installed = PAR_B["TAVVESK"];
  PAR_B.PutItem("TAVVESK", true);
  MvLinkActive = true;
  EXPECT_THROW(CalcFeasibility(art, true, false, 0, false), Exception);
  MvLinkActive = false;
  PAR_B.PutItem("TAVVESK", installed);
  EXPECT_TRUE(other.LockString(FeasibilityLockName(art), holder));
  other.UnlockString(FeasibilityLockName(art), holder);
}

}  // namespace
