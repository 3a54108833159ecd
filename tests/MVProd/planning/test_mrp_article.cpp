// The preparation of an article (supplier choice, STOCK line) and its
// netting on the project's schema.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../business/BusinessTest.h"
#include "MVProd/articles/MvRoutingLines.h"
#include "MVProd/planning/MvMrpArticle.h"
#include "TavVcl/session/KwRtItems.h"
#include "platform/rtl/DateUtils.h"

TKwRtEnuItem* ENUtyparticle();
TKwRtEnuItem* ENUmetappro();
TKwRtEnuItem* ENUofregsui();

namespace {

class MrpArticle : public mvtest::BusinessTest {
 protected:
  void SetUp() override {
    BusinessTest::SetUp();
    if (HasFatalFailure()) return;
    // The codes the netting views (the opening stock is the article's, not a line's).
    Sql("UPDATE TBLsyscodmov SET SCM_VUECBN='X' WHERE SCM_CODE IN ('VTE_CDE', 'ACH_CDE', 'CBN_BES', 'CBN_PDP')", {});
    LoadSysMvtCodes();
    run.Header = 9;
    run.Today = static_cast<int>(EncodeDate(2026, 3, 10));
  }
  // A bought article's statement row with the rule's lot 5, delay 4, period 6.
  TCbnArticleRow Bought(const std::string& Code, const std::string& RuleSupplier) {
    TCbnArticleRow row;
    row.Article = Article(Code);
    row.Code = row.Designation = Code;
    row.Type = ENUtyparticle()->GetIntVal("ACH");
    row.ActivityCode = "A";
    row.RuleLot = 5;
    row.RuleDelay = 4;
    row.RulePeriod = 6;
    row.RuleSupplier = RuleSupplier;
    row.Stock = 12;
    return row;
  }
  int64_t SupplierRecord(int64_t Art, int64_t Tie, int Rank, double Lot, int64_t Unit, const char* Multiple) {
    return Row("INSERT INTO TBLtiersart (TIA_ART_ID, TIA_TIE_ID, TIA_RANG, TIA_PRIX, TIA_QTDEFAUT, TIA_DELAI, "
               "TIA_QTDEFMULT, TIA_UNI_IDCO) VALUES (%d, %d, %d, %g, %g, %d, %s, %d)",
               {Art, Tie, Rank, 1.5 * Rank, Lot, Rank * 10, Multiple, Unit});
  }
  TCbnRunState run;
  TCbnArticleState art;
  TCbnProposalContext context;
};

}  // namespace

TEST_F(MrpArticle, SupplierByRankOrByTheLatestOrder) {
  // Rank 2 among 1, 2, 3: the order unit's coefficient multiplies the lot.
  const int64_t box = Row("INSERT INTO TBLunite (UNI_CODE, UNI_DESI, UNI_COEFMV) VALUES ('BOX', 'BOX', 12)", {});
  TCbnArticleRow row = Bought("R2", "2");
  SupplierRecord(row.Article, 101, 1, 7, 0, "");
  const int64_t second = SupplierRecord(row.Article, 102, 2, 3, box, "X");
  SupplierRecord(row.Article, 103, 3, 9, 0, "");
  PrepareCbnArticle(row, run, art, context);
  EXPECT_EQ(art.Supplier, 102);
  EXPECT_EQ(art.SupplierRecord, second);
  EXPECT_DOUBLE_EQ(art.LotSize, 36);
  EXPECT_TRUE(art.Multiple);
  EXPECT_EQ(art.LeadTime, 20);
  EXPECT_DOUBLE_EQ(art.Price, 3);
  EXPECT_EQ(art.OrderUnit, box);
  EXPECT_EQ(art.Kind, TCbnProposalKind::Purchase);
  EXPECT_FALSE(art.Made);
  EXPECT_EQ(context.ProposalCode, Scm("CBN_ACH"));

  // "D" without an order: the rule's values, no supplier.
  row = Bought("D1", "D");
  PrepareCbnArticle(row, run, art, context);
  EXPECT_EQ(art.Supplier, 0);
  EXPECT_DOUBLE_EQ(art.LotSize, 5);
  EXPECT_EQ(art.LeadTime, 4);

  // "D" with orders: the latest order line's supplier and that supplier's record.
  const int64_t cdt = Order({.Code = "CA1", .Kind = 4});
  const int64_t older = OrderLine(cdt, {.Article = row.Article, .Movement = "ACH_CDE", .Ordered = 1, .ThirdParty = 201});
  const int64_t latest =
      OrderLine(cdt, {.Article = row.Article, .Movement = "ACH_CDE", .Ordered = 1, .ThirdParty = 202});
  Sql("UPDATE TBLligcomde SET CDL_DATCRE='20260101' WHERE CDL_ID=%d", {older});
  Sql("UPDATE TBLligcomde SET CDL_DATCRE='20260201', CDL_PRIX=4.5 WHERE CDL_ID=%d", {latest});
  const int64_t record = SupplierRecord(row.Article, 202, 1, 8, 0, "");
  PrepareCbnArticle(row, run, art, context);
  EXPECT_EQ(art.Supplier, 202);
  EXPECT_DOUBLE_EQ(art.Price, 4.5);
  EXPECT_DOUBLE_EQ(art.LotSize, 8);
  EXPECT_EQ(art.LeadTime, 10);
  EXPECT_EQ(art.SupplierRecord, record);
}

TEST_F(MrpArticle, TheStockLineAndTheCoveredSalesLinesPegged) {
  TCbnArticleRow row = Bought("N1", "");
  row.RuleLot = 0;
  row.Stock = 10;
  row.RulePeriod = 7;
  PrepareCbnArticle(row, run, art, context);
  EXPECT_DOUBLE_EQ(art.Stock, 10);
  const std::vector<std::string> stock =
      Cells("SELECT CDL_CDT_ID, CDL_QTCOM, CDL_SCM_ID, CDL_GFLAG FROM TBLligcomde WHERE CDL_CODE='STOCK' AND "
            "CDL_ART_ID=%d",
            {row.Article});
  ASSERT_EQ(stock.size(), 4u);
  EXPECT_EQ(stock[0], "9");
  EXPECT_DOUBLE_EQ(std::stod(stock[1]), 10);
  EXPECT_EQ(stock[2], std::to_string(Scm("CBN_STK")));

  // Sales lines of days 1, 2 and 4 against a stock of 10: one proposal of 7
  // on day 2, pegged to the lines of days 2 and 4.
  const int64_t cdt = Order({.Code = "CV1"});
  std::vector<int64_t> lines;
  for (const auto& [day, qty] : std::vector<std::pair<int, double>>{{1, 4}, {2, 8}, {4, 5}}) {
    lines.push_back(OrderLine(cdt, {.Article = row.Article, .Ordered = qty}));
    Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s WHERE CDL_ID=%d", {CbnDayText(run.Today + day), lines.back()});
  }
  run.PeriodCondition = "OR 1=1";
  NetCbnArticle(art, run, context);
  const std::vector<std::string> proposal =
      Cells("SELECT CDL_QTCOM, CDL_CBNIDP, CDL_TIE_ID FROM TBLligcomde WHERE CDL_ART_ID=%d AND CDL_SCM_ID=%d",
            {row.Article, Scm("CBN_ACH")});
  ASSERT_EQ(proposal.size(), 3u);
  EXPECT_DOUBLE_EQ(std::stod(proposal[0]), 7);
  EXPECT_NE(proposal[1], "0");
  const std::vector<std::string> want{"0", proposal[1], proposal[1]};
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_EQ(Cells("SELECT CDL_CBNIDF FROM TBLligcomde WHERE CDL_ID=%d", {lines[i]}).at(0), want[i]) << i;
}

TEST_F(MrpArticle, SizingByTypeAndSupplyMethod) {
  struct TCase {
    const char* Code;
    bool Made;           // ART_TYPE FAB
    const char* Method;  // ENUmetappro code, or empty
    bool FollowsOrder;   // RFA_MSUIV "02"
    bool Economic;       // the costing's economic quantity installed
    double Lot;
    int Delay, Period;
    bool Pegged, NoStock, ScheduleOnly;
    double Stock;
  };
  const std::vector<TCase> cases{
      {"F1", true, "", false, false, 30, 8, 9, false, false, false, 12},
      {"F2", true, "", true, true, 44, 8, 9, true, false, false, 12},
      {"A1", false, "CDE", false, false, 5, 4, 6, false, true, false, 0},
      {"A2", false, "PDP", false, false, 0, 4, 0, false, true, true, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Code);
    TCbnArticleRow row = Bought(c.Code, "");
    if (c.Made) {
      row.Type = ENUtyparticle()->GetIntVal("FAB");
      row.ActivityCode = "F";
      row.MadeLot = 30;
      row.MadeDelay = 8;
      row.MadePeriod = 9;
      row.FollowUp = c.FollowsOrder ? ENUofregsui()->GetIntVal("02") : 0;
    }
    row.SupplyMethod = *c.Method ? ENUmetappro()->GetIntVal(c.Method) : 0;
    const auto saved = RoutingValuation().GetEconomicQty;
    if (c.Economic) RoutingValuation().GetEconomicQty = [](int32_t, int32_t, double) { return 44.0; };
    PrepareCbnArticle(row, run, art, context);
    RoutingValuation().GetEconomicQty = saved;
    EXPECT_DOUBLE_EQ(art.LotSize, c.Lot);
    EXPECT_EQ(art.LeadTime, c.Delay);
    EXPECT_EQ(art.GroupingPeriod, c.Period);
    EXPECT_EQ(art.Pegged, c.Pegged);
    EXPECT_EQ(art.NoStock, c.NoStock);
    EXPECT_EQ(context.MasterScheduleOnly, c.ScheduleOnly);
    EXPECT_DOUBLE_EQ(art.Stock, c.Stock);
    EXPECT_EQ(art.Made, c.Made);
    EXPECT_EQ(context.ProposalCode, Scm(c.Made ? "CBN_OF" : "CBN_ACH"));
  }
}

TEST_F(MrpArticle, APeggedMadeArticleCarriesItsNeedsOriginCode) {
  TCbnArticleRow row = Bought("PEG", "");
  row.Type = ENUtyparticle()->GetIntVal("FAB");
  row.ActivityCode = "F";
  row.FollowUp = ENUofregsui()->GetIntVal("02");
  row.MadePeriod = 7;
  row.Stock = 0;
  PrepareCbnArticle(row, run, art, context);
  ASSERT_TRUE(art.Pegged);
  // Two needs within the period: pegged, each gets its own proposal.
  const int64_t cdt = Order({.Code = "CBN1"});
  const int64_t first = OrderLine(cdt, {.Article = row.Article, .Movement = "CBN_BES", .Ordered = 3,
                                        .Code = "BES0000001", .Origin = "VC9", .PartnerId = 41});
  const int64_t second = OrderLine(cdt, {.Article = row.Article, .Movement = "CBN_BES", .Ordered = 2,
                                         .Code = "BES0000002", .Origin = "VC10"});
  Sql("UPDATE TBLligcomde SET CDL_DATNEG=%s WHERE CDL_ID IN (%d, %d)", {CbnDayText(run.Today + 2), first, second});
  NetCbnArticle(art, run, context);
  const tavtest::Rows proposals =
      Sel(SqlFormat("SELECT CDL_CODEORI, CDL_QTCOM, CDL_CDL_MID, CDL_CBNIDP FROM TBLligcomde WHERE CDL_ART_ID=%d AND "
                    "CDL_SCM_ID=%d ORDER BY CDL_ID",
                    {row.Article, Scm("CBN_OF")}, SessionEngine)
              .Str());
  ASSERT_EQ(proposals.size(), 2u);
  EXPECT_EQ(proposals[0][0], "VC9");
  EXPECT_DOUBLE_EQ(std::stod(proposals[0][1]), 3);
  EXPECT_EQ(proposals[0][2], "41");
  EXPECT_EQ(proposals[1][0], "VC10");
  EXPECT_EQ(Cells("SELECT CDL_CBNIDF FROM TBLligcomde WHERE CDL_ID=%d", {first}).at(0), proposals[0][3]);
  EXPECT_EQ(Cells("SELECT CDL_CBNIDF FROM TBLligcomde WHERE CDL_ID=%d", {second}).at(0), proposals[1][3]);
}

namespace {

// A new database's codes: the MRP views its orders, OFs, sub-contracting and
// its own lines, and the costing and master-schedule codes exist.
TEST_F(MrpArticle, ANewDatabaseNamesTheCodesTheMrpAndTheCostingUse) {
  for (const char* Code : {"CHF_TET", "CHF_SUM", "CBN_STA", "CBN_STE", "CBN_PDP"})
    EXPECT_NE(PAR_I[Code], 0) << Code;
  EXPECT_EQ(PAR_I["CBN_PDP"], 162);
  const std::string view = "," + PAR_S["SCM_VUECBN"].substr(1, PAR_S["SCM_VUECBN"].size() - 2) + ",";
  for (const char* Code : {"VTE_CDE", "SOF_TET", "SOF_RES", "ACS_CDE", "ACS_RES", "CBN_OF", "CBN_STA", "CBN_PDP"})
    EXPECT_NE(view.find("," + std::to_string(PAR_I[Code]) + ","), std::string::npos) << Code;
  for (const char* Code : {"VTE_EXP", "SOF_REC", "CBN_STK", "CHF_TET"})
    EXPECT_EQ(view.find("," + std::to_string(PAR_I[Code]) + ","), std::string::npos) << Code;
}

}  // namespace
