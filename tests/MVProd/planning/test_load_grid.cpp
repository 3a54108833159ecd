// The weekly load grid's arithmetic: week columns from a Wednesday with
// the window's last week, the shares of a row crossing a week boundary,
// and the cell values 0, 999 and the percentage rounded half to even.
#include <gtest/gtest.h>

#include "MVProd/planning/MvLoadGrid.h"
#include "PlanningTest.h"
#include "platform/rtl/DateUtils.h"

namespace {

TDateTime Day(int Y, int M, int D, int H = 0) { return EncodeDateTime(Y, M, D, H, 0, 0, 0); }

TEST(LoadGrid, AWindowFromAWednesdayGivesItsSundayThenMondayColumnsAndTheLastWeek) {
  const auto weeks = LoadWeeks(Day(2026, 12, 16, 10), Day(2027, 1, 5));
  ASSERT_EQ(weeks.size(), 4u);
  const TDateTime starts[] = {Day(2026, 12, 16), Day(2026, 12, 21), Day(2026, 12, 28), Day(2027, 1, 4)};
  const TDateTime ends[] = {Day(2026, 12, 20), Day(2026, 12, 27), Day(2027, 1, 3), Day(2027, 1, 10)};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(weeks[i].Start, starts[i]) << i;
    EXPECT_EQ(weeks[i].End, ends[i]) << i;
  }
  // Each column is its week: the one of 28/12/2026 closes on 03/01/2027 and is week 53 of 2026.
  const char* captions[] = {"26/51", "26/52", "26/53", "27/01"};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(weeks[i].Caption, captions[i]) << i;
  EXPECT_EQ(LoadWeeks(Day(2024, 12, 30), Day(2024, 12, 30)).front().Caption, "25/01");
  EXPECT_EQ(LoadWeeks(Day(2026, 12, 26), Day(2026, 12, 26)).front().End, Day(2026, 12, 27));  // a Saturday start
  EXPECT_TRUE(LoadWeeks(Day(2026, 12, 26), Day(2026, 12, 25)).empty());
}

TEST(LoadGrid, ARowCrossingAWeekCountsInEachForItsShare) {
  // Saturday 08:00 to Monday 08:00, 10 hours: 40 of its 48 hours lie in the first week.
  const TDateTime from = Day(2026, 12, 26, 8), to = Day(2026, 12, 28, 8);
  EXPECT_NEAR(LoadShareIn(from, to, 10, Day(2026, 12, 21), Day(2026, 12, 27)), 10 * 40.0 / 48, 1e-9);
  EXPECT_NEAR(LoadShareIn(from, to, 10, Day(2026, 12, 28), Day(2027, 1, 3)), 10 * 8.0 / 48, 1e-9);
  EXPECT_EQ(LoadShareIn(from, to, 10, Day(2027, 1, 4), Day(2027, 1, 10)), 0);
  // Inside one week: all of it; a row of no length counts where it starts.
  EXPECT_EQ(LoadShareIn(Day(2026, 12, 22, 8), Day(2026, 12, 22, 12), 4, Day(2026, 12, 21), Day(2026, 12, 27)), 4);
  EXPECT_EQ(LoadShareIn(Day(2026, 12, 27, 8), Day(2026, 12, 27, 8), 3, Day(2026, 12, 21), Day(2026, 12, 27)), 3);
}

TEST(LoadGrid, CellValues) {
  struct Case {
    double Load, Capacity;
    int Value;
  } cases[] = {{0, 0, 0}, {5, 0, 999}, {0, 40, 0}, {20, 40, 50}, {50, 40, 125}, {0.125, 1, 12}, {0.135, 1, 14},
               {1, 3, 33}, {0.5, 100, 0}, {1.5, 100, 2}};
  for (const Case& c : cases) EXPECT_EQ(LoadCellValue(c.Load, c.Capacity), c.Value) << c.Load << "/" << c.Capacity;
}

// The filter fragments on the schema: all poles give no condition; a
// search text holding a double quote matches literally.
class LoadGridFilters : public mvtest::PlanningTest {};

TEST_F(LoadGridFilters, AllPolesGiveNoConditionAndASearchTextMatchesLiterally) {
  EXPECT_TRUE(LoadPoleFilter("*").Empty());
  EXPECT_TRUE(LoadPoleFilter(" ").Empty());
  EXPECT_TRUE(LoadSearchFilter(0, "X").Empty());
  EXPECT_TRUE(LoadSearchFilter(2, "").Empty());
  Exec("INSERT INTO TBLpoleprod (POP_ID, POP_CODE) VALUES (1, 'USI'), (2, 'MON'), (3, 'A\\'B')");
  auto poles = [&](const std::string& Selection) {
    std::string out;
    for (const auto& r : Sel("SELECT POP_CODE FROM TBLpoleprod WHERE 1=1" + LoadPoleFilter(Selection).Str() +
                             " ORDER BY POP_ID"))
      out += r[0] + " ";
    return out;
  };
  EXPECT_EQ(poles(";USI;MON"), "USI MON ");
  EXPECT_EQ(poles(";A'B"), "A'B ");
  EXPECT_EQ(poles("*"), "USI MON A'B ");
  Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE) VALUES (1, 'OF\\\"1'), (2, 'OF2')");
  auto ofs = [&](const std::string& Text) {
    std::string out;
    for (const auto& r : Sel("SELECT CDL_ID FROM TBLligcomde WHERE 1=1" + LoadSearchFilter(2, Text).Str()))
      out += r[0] + " ";
    return out;
  };
  EXPECT_EQ(ofs("OF\"1"), "1 ");
  EXPECT_EQ(ofs("OF\" OR \"1\"=\"1"), "");
  // Extended mode: item 1 compares the post code.
  const int64_t post = PlanPost("PRESSE", mvtest::TPS, 1);
  EXPECT_EQ(Sel("SELECT POSTE.PST_ID FROM TBLposte AS POSTE WHERE 1=1" + LoadSearchFilter(1, "PRESSE", true).Str())[0][0],
            std::to_string(post));
}

}  // namespace
