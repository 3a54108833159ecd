// The production follow-up board: the colour and refresh-period rules, the
// spent-time expression in both dialects, the bookings of the session's
// sites with their running time growing on the clock the test sets, and
// the screen's merged operator cells, colours and settings row and timer.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvProductionBoard.h"
#include "MVProd/manufacturing/UFRMsuiviprod.h"
#include "MVProd/shell/MvContext.h"
#include "ManufacturingTest.h"
#include "TavVcl/controls/KwRtForms.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/session/KwDbCtrls.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/DateUtils.h"

namespace {

using namespace mvtest;

TEST(ProductionBoardRules, TheColourByPlannedSpentAndFinishedAndTheRefreshPeriod) {
  EXPECT_EQ(ProductionBoardColour(2, 3, true), 0x079FED);
  EXPECT_EQ(ProductionBoardColour(2, 3, false), 0x1447FC);
  EXPECT_EQ(ProductionBoardColour(3, 3, true), 0x1BD96C);
  EXPECT_EQ(ProductionBoardColour(3, 2, false), clNone);
  EXPECT_EQ(ProductionRefreshPeriod(true, 0), 10000);
  EXPECT_EQ(ProductionRefreshPeriod(true, -4), 10000);
  EXPECT_EQ(ProductionRefreshPeriod(true, 5), 5000);
  EXPECT_EQ(ProductionRefreshPeriod(false, 5), 0);
}

class ProductionBoard : public ManufacturingTest {
 protected:
  void SetUp() override {
    ManufacturingTest::SetUp();
    FSavedMask = PAR_I["GP_MASKMS"];
    PAR_I.PutItem("GP_MASKMS", 1);
    FStart = EncodeDate(2026, 12, 14) + EncodeTime(8, 0, 0, 0);
    const int64_t post = Row("INSERT INTO TBLposte (PST_CODE, PST_DESI) VALUES ('TOUR', 'Tour')", {});
    const int64_t paul = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_DESI) VALUES ('1001', ' MARTIN Paul ')", {});
    const int64_t lise = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_DESI) VALUES ('1002', 'DURAND Lise')", {});
    const int64_t of = Of(Article("PF", {.Type = 2}));
    // Over its plan while running; within it once finished; over it once finished.
    Booking(paul, Op(of, 10, 2, 1.5), post, "D", 0, 1);
    Booking(paul, Op(of, 20, 5, 1), post, "F", 2, 1);
    Booking(lise, Op(of, 30, 1, 0.5), post, "F", 1, 1);
    Booking(lise, Op(of, 40, 1, 0), post, "F", 1, 2);  // another site
  }
  void TearDown() override {
    PAR_I.PutItem("GP_MASKMS", FSavedMask);
    ManufacturingTest::TearDown();
  }
  int64_t Op(int64_t Of, int Oper, double Planned, double Spent) {
    return Row("INSERT INTO TBLligof (OFL_CDL_IDOF, OFL_OPER, OFL_CODE, OFL_TPPREV, OFL_TPPASS) VALUES (%d, %d, "
               "'OF1', %g, %g)",
               {Of, Oper, Planned, Spent});
  }
  void Booking(int64_t Col, int64_t Op, int64_t Post, const std::string& State, double Hours, int64_t Site) {
    Row("INSERT INTO TBLresat (ZAT_SCM_ID, ZAT_COL_ID, ZAT_OFL_ID, ZAT_PST_ID, ZAT_DATHDEB, ZAT_ETAT, ZAT_TPPASS, "
        "ZAT_SITMS) VALUES (%d, %d, %d, %d, %s, %s, %g, %d)",
        {Scm("ATE_FAB"), Col, Op, Post, FormatDateTime("dd/mm/yyyy hh:nn:ss", FStart), State, Hours, Site});
  }
  static std::vector<std::string> Spent(const TProductionBoard& B) {
    std::vector<std::string> out;
    for (const TBoardRow& r : B.Rows) out.push_back(r[1] + "|" + r[2] + "|" + r[8] + "|" + Short(r[12]) + "|" + r[13]);
    return out;
  }
  int64_t FSavedMask = 0;
  TDateTime FStart = 0;
};

TEST_F(ProductionBoard, TheBookingsOfTheSitesWithTheirSpentTimeInBothDialects) {
  const TDateTime hourLater = FStart + EncodeTime(1, 0, 0, 0);
  const TProductionBoard b = ReadProductionBoard(1, hourLater);
  EXPECT_EQ(Spent(b), (std::vector<std::string>{"1001|MARTIN Paul|10|2.5|D", "1001|MARTIN Paul|20|3|F",
                                                "1002|DURAND Lise|30|1.5|F"}));
  EXPECT_EQ(b.OperatorBlocks, (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}}));
  // A minute later the running booking has grown, the finished ones not.
  const TProductionBoard later = ReadProductionBoard(1, hourLater + EncodeTime(0, 1, 0, 0));
  EXPECT_EQ(Spent(later)[0], "1001|MARTIN Paul|10|2.52|D");
  EXPECT_EQ(Spent(later)[1], "1001|MARTIN Paul|20|3|F");
  // SQL Server's form of the same statement.
  const std::string ms = ProductionBoardSql(SqlDialect(deSqlServer), 1, hourLater).Str();
  EXPECT_NE(ms.find("ROUND(COALESCE(OFL_TPPASS,0)+CASE WHEN ZAT_ETAT='F' THEN COALESCE(ZAT_TPPASS,0) ELSE "
                    "DATEDIFF(second,"),
            std::string::npos)
      << ms;
  EXPECT_NE(ms.find("/3600.0 END,2) AS TPS_PASSE"), std::string::npos) << ms;
  EXPECT_NE(ms.find("(ZAT_SITMS & 1)>0"), std::string::npos) << ms;
}

TEST_F(ProductionBoard, TheScreenMergesTheOperatorColoursTheCellsAndRunsItsTimerBySettings) {
  auto* f = dynamic_cast<TFRMsuiviprod*>(OpenForm("FRMsuiviprod", "Modal=False;Filter=PAR_ECRAN=\"FRMsuiviprod\"", ';'));
  ASSERT_TRUE(f);
  f->Clock = [this] { return static_cast<double>(FStart + EncodeTime(1, 0, 0, 0)); };
  f->FillBoard();
  f->Show();
  EXPECT_EQ(f->Caption(), "Suivi de production");
  EXPECT_GE(f->ClientWidth(), 1283);
  EXPECT_EQ(Count("TBLparam", "PAR_ECRAN='FRMsuiviprod'"), 1) << "the settings row made on first opening";
  TAdvStringGrid& g = *f->TSGsuiviprod;
  EXPECT_EQ(g.RowCount(), 4);
  EXPECT_EQ(g.Cells(1, 0), "Code Opérat.");
  EXPECT_EQ(g.MergedRange(1, 2).Top, 1);
  EXPECT_EQ(g.MergedRange(2, 1).Bottom, 2);
  EXPECT_EQ(g.MergedRange(1, 3).Top, 3);
  EXPECT_EQ(g.CellColor(3, 1), 0x1447FC);
  EXPECT_EQ(g.CellColor(12, 2), 0x1BD96C);
  EXPECT_EQ(g.CellColor(5, 3), 0x079FED);
  EXPECT_EQ(g.CellColor(2, 1), clNone);
  EXPECT_EQ(g.CellAlignment(12, 1), taRightJustify);
  RenderToPng(f, Shot("production-follow-up.png"));
  EXPECT_FALSE(f->Timer->Enabled());
  // On with 0: every 10 s; with 5: every 5 s; off: stopped and locked at once.
  TKwTable& t = *f->TBLparam;
  ASSERT_TRUE(t.Edit());
  t.Field("PAR_BOOL1")->SetAsBoolean(true);
  t.Field("PAR_INT1")->SetAsInt64(0);
  t.Post();
  EXPECT_TRUE(f->Timer->Enabled());
  EXPECT_EQ(f->Timer->Interval(), 10000);
  EXPECT_EQ(f->DBEpar_int1->EditMode(), emStandard);
  ASSERT_TRUE(t.Edit());
  t.Field("PAR_INT1")->SetAsInt64(5);
  t.Post();
  EXPECT_EQ(f->Timer->Interval(), 5000);
  ASSERT_TRUE(t.Edit());
  f->DCBpar_bool1->SetChecked(false);
  EXPECT_FALSE(f->Timer->Enabled());
  EXPECT_EQ(f->DBEpar_int1->EditMode(), emLock);
  t.Post();
  EXPECT_FALSE(f->Timer->Enabled());
  delete f;
}

}  // namespace
