// The planning's calendar reads: the year of a date, the pair hours, the
// week-code fallback, the working days over a year end, a resource's
// hours, and the capacity rows of cycle posts and of posts loaded in time.
#include <gtest/gtest.h>

#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/articles/UFRMposte.h"
#include "TavVcl/controls/KwButtons.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwTable.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "PlanningTest.h"

namespace {

using mvtest::CYC;
using mvtest::TPS;


class PlanCalendar : public mvtest::PlanningTest {};

TEST_F(PlanCalendar, TheYearOfADateAndAMissingYear) {
  TPlanCalendar c;
  // 2 January 2027 is in week 53 of 2026: that year's row.
  EXPECT_EQ(OpenCalendarYear(1, c, At(2027, 1, 2)), "");
  EXPECT_EQ(c.YearNumber(), 2026);
  ASSERT_NE(c.Day("J"), nullptr);
  EXPECT_EQ(OpenCalendarYear(1, c, At(2027, 1, 4)), "");
  EXPECT_EQ(c.YearNumber(), 2027);
  EXPECT_EQ(OpenCalendarYear(1, c, At(2028, 3, 1)), "Pas de d'horaires pour l'année 2028");
  EXPECT_EQ(c.YearRow, nullptr);
  EXPECT_EQ(OpenCalendarYear(2, c, At(2026, 6, 1)), "Pas de d'horaires pour l'année 2026");
}

TEST_F(PlanCalendar, APairIsWorthItsWholeMinutesPlusOne) {
  struct TCase {
    const char *Start, *End;
    bool Backward, FirstPair;
    TDateTime Point;
    bool Taken;
    double Hours;
    const char *From, *To;
  };
  const TDateTime monday = At(2026, 12, 14);
  const TCase cases[] = {
      {"0800", "1159", false, false, monday, true, 4, "14/12 08:00", "14/12 11:59"},
      {"0800", "1200", false, false, monday, true, 4 + 1 / 60.0, "14/12 08:00", "14/12 12:00"},
      // Cut at 10:00 forward and backward, or not cut.
      {"0800", "1200", false, true, monday + 10 / 24.0, true, 2 + 1 / 60.0, "14/12 10:00", "14/12 12:00"},
      {"0800", "1200", true, true, monday + 10 / 24.0, true, 2 + 1 / 60.0, "14/12 08:00", "14/12 10:00"},
      {"0800", "1200", false, false, monday + 10 / 24.0, true, 4 + 1 / 60.0, "14/12 08:00", "14/12 12:00"},
      // Ended before a forward point, started after a backward one.
      {"0800", "1200", false, true, monday + 12 / 24.0, false, 0, "", ""},
      {"0800", "1200", true, true, monday + 8 / 24.0, false, 0, "", ""},
      {"", "1200", false, false, monday, false, 0, "", ""},
      {"0800", "", false, false, monday, false, 0, "", ""},
  };
  for (const TCase& k : cases) {
    TDayTimetable day;
    day.Start[2] = k.Start;
    day.End[2] = k.End;
    double hours = -1;
    TDateTime end = 0, start = 0;
    SCOPED_TRACE(std::string(k.Start) + "-" + k.End + " point " + Moment(k.Point));
    EXPECT_EQ(TimetablePairHours(k.Backward, k.Point, 1, k.FirstPair, 3, day, hours, end, start), k.Taken);
    if (!k.Taken) continue;
    EXPECT_NEAR(hours, k.Hours, 1e-9);
    EXPECT_EQ(Moment(start), k.From);
    EXPECT_EQ(Moment(end), k.To);
  }
  TDayTimetable day;
  day.Start[0] = "0800";
  day.End[0] = "1159";
  double hours = 0;
  TDateTime end = 0, start = 0;
  EXPECT_TRUE(TimetablePairHours(false, At(2026, 12, 14), 3, false, 1, day, hours, end, start));
  EXPECT_NEAR(hours, 12, 1e-9);  // the coefficient
}

TEST_F(PlanCalendar, AnEmptyWeekTakesTheNearestEarlierCode) {
  Exec("UPDATE TBLhoran SET HAN_SEM50='JJJ----', HAN_SEM51='' WHERE HAN_ANNEE=2026");
  TPlanCalendar c;
  ASSERT_EQ(OpenCalendarYear(1, c, At(2026, 12, 14)), "");
  EXPECT_TRUE(CalendarWeek(c, At(2026, 12, 14)));
  EXPECT_EQ(c.Code, "JJJ----");
  EXPECT_EQ(DayCodeOf(c, At(2026, 12, 17)), "-");
  Exec("UPDATE TBLhoran SET " + [] {
    std::string s;
    for (int w = 1; w <= 53; ++w) s += (w > 1 ? ", HAN_SEM" : "HAN_SEM") + std::to_string(w) + "=''";
    return s;
  }() + " WHERE HAN_ANNEE=2027");
  ASSERT_EQ(OpenCalendarYear(1, c, At(2027, 3, 1)), "");
  EXPECT_FALSE(CalendarWeek(c, At(2027, 3, 1)));
  EXPECT_EQ(c.YearRow, nullptr);
}

TEST_F(PlanCalendar, TheWorkingDaysOfAYearEnd) {
  const std::vector<std::string> days = WorkingDayList(1, At(2026, 12, 28), At(2027, 1, 5));
  std::vector<std::string> dates;
  for (const std::string& d : days) dates.push_back(d.substr(0, d.find(" - ")));
  EXPECT_EQ(dates, (std::vector<std::string>{"20261228|53|1|2026", "20261229|53|2|2026", "20261230|53|3|2026",
                                              "20261231|53|4|2026", "20270101|53|5|2026", "20270104|1|1|2027",
                                              "20270105|1|2|2027"}));
  ASSERT_FALSE(days.empty());
  EXPECT_NE(days.front().find(" à "), std::string::npos);
  EXPECT_TRUE(WorkingDayList(2, At(2026, 12, 1), At(2026, 12, 4)).empty());
}

TEST_F(PlanCalendar, TheHoursOfAPostOrAnOperator) {
  const int64_t timed = PlanPost("T2", TPS, 2);
  const int64_t cycle = PlanPost("C3", CYC, 3, 2, 20);
  // Monday 14 to Friday 18 December: five days of two pairs of 4 h 1 min.
  const double week = 5 * 2 * (4 + 1 / 60.0);
  EXPECT_NEAR(ResourceCapacity(static_cast<int32_t>(timed), "PST", At(2026, 12, 14), At(2026, 12, 19)), week * 2,
              1e-9);
  EXPECT_NEAR(ResourceCapacity(static_cast<int32_t>(cycle), "PST", At(2026, 12, 14), At(2026, 12, 19)),
              week * 3 * 20, 1e-9);
  const int64_t col = Row("INSERT INTO TBLcollaborat (COL_CODE, COL_PST_ID, COL_HGR_ID) VALUES ('OP1', %d, 2)", {timed});
  EXPECT_NEAR(ResourceCapacity(static_cast<int32_t>(col), "COL", At(2026, 12, 14), At(2026, 12, 15)),
              2 * (4 + 1 / 60.0), 1e-9);
  EXPECT_EQ(ResourceCapacity(999, "PST", At(2026, 12, 14), At(2026, 12, 15)), 0);
  // A missing year keeps what was reached: 4 and 5 January 2027 only.
  Exec("DELETE FROM TBLhoran WHERE HAN_ANNEE=2026");
  EXPECT_NEAR(ResourceCapacity(static_cast<int32_t>(timed), "PST", At(2026, 12, 28), At(2027, 1, 6)),
              2 * 2 * 2 * (4 + 1 / 60.0), 1e-9);
}

class PostCapacity : public mvtest::PlanningTest {
 protected:
  // The rows of post Post as "machine from-to capacity".
  std::vector<std::string> Rows(int64_t Post) {
    return Lines("SELECT CHP_NUMPST, CHP_DATDEBC, CHP_DATFINC, CHP_CAPA FROM TBLchgpst WHERE CHP_PST_ID=" +
                 std::to_string(Post) + " ORDER BY CHP_NUMPST, CHP_DATDEB");
  }
};

TEST_F(PostCapacity, ACyclePostHasItsCyclesPerMachineThePartialOnesOnRequest) {
  const int64_t post = PlanPost("C3", CYC, 3, 2, 20);
  std::string result = "x";
  LoadPostCapacity(SqlFormat("PST_ID=%d", {post}, SessionEngine), result, At(2026, 12, 14, 9), At(2026, 12, 14, 9));
  EXPECT_EQ(result, "");
  std::vector<std::string> expected;
  for (int m = 1; m <= 3; ++m)
    for (const char* c : {"08:00|14/12/2026 10:00", "10:00|14/12/2026 12:00", "13:00|14/12/2026 15:00",
                          "15:00|14/12/2026 17:00"})
      expected.push_back(std::to_string(m) + "|14/12/2026 " + c + "|20");
  EXPECT_EQ(Rows(post), expected);
  EXPECT_EQ(Cell("SELECT CHP_DATDEB FROM TBLchgpst WHERE CHP_PST_ID=%d ORDER BY CHP_DATDEB LIMIT 1", {post}).substr(0, 10),
            "46370.3333");
  // With the partial cycle: a row at each pair's end, of the pieces the time left allows (none here).
  Exec("DELETE FROM TBLchgpst");
  Param("CHG_CYCINT", "O");
  LoadPostCapacity(SqlFormat("PST_ID=%d", {post}, SessionEngine), result, At(2026, 12, 14), At(2026, 12, 14));
  EXPECT_EQ(Count("TBLchgpst", "CHP_NUMPST=1"), 6);
  EXPECT_EQ(Count("TBLchgpst", "CHP_DATDEBC='14/12/2026 12:00' AND CHP_DATFINC='14/12/2026 12:00' AND CHP_CAPA=0"), 3);
  // A cycle of 1.5 h leaves one hour of a pair: half a cycle's pieces.
  Exec("DELETE FROM TBLchgpst");
  Exec("UPDATE TBLposte SET PST_TPSCYCLEHC=1.5");
  LoadPostCapacity(SqlFormat("PST_ID=%d", {post}, SessionEngine), result, At(2026, 12, 14), At(2026, 12, 14));
  EXPECT_EQ(Count("TBLchgpst", "CHP_NUMPST=1 AND CHP_DATDEBC='14/12/2026 11:00' AND CHP_DATFINC='14/12/2026 12:00' AND CHP_CAPA=13"), 1);
}

TEST_F(PostCapacity, AMachineDayOverridesTheCycleTimeAndTheTimetable) {
  const int64_t post = PlanPost("C3", CYC, 3, 2, 20);
  const int64_t han = IntCell("SELECT HAN_ID FROM TBLhoran WHERE HAN_ANNEE=2026", {});
  const int64_t morning = Row("INSERT INTO TBLhorjour (HJO_HAN_ID, HJO_CODE, HJO_THD1, HJO_THF1) VALUES (%d, 'M', '0800', '1200')", {han});
  Sql("INSERT INTO TBLcalamachj (CMJ_PST_ID, CMJ_DATE, CMJ_NUMPST, CMJ_TPSCYCLEHC, CMJ_HJO_ID) VALUES "
      "(%d, '20261214', 1, 0, %d), (%d, '20261214', 2, 4, %d)",
      {post, morning, post, morning});
  std::string result;
  LoadPostCapacity(SqlFormat("PST_ID=%d", {post}, SessionEngine), result, At(2026, 12, 14), At(2026, 12, 14));
  const std::vector<std::string> rows = Rows(post);
  EXPECT_EQ(Count("TBLchgpst", "CHP_NUMPST=1"), 0);  // cycle time 0: nothing
  EXPECT_EQ(Lines("SELECT CHP_DATDEBC, CHP_DATFINC FROM TBLchgpst WHERE CHP_NUMPST=2"),
            (std::vector<std::string>{"14/12/2026 08:00|14/12/2026 12:00"}));
  EXPECT_EQ(Count("TBLchgpst", "CHP_NUMPST=3"), 4);
}

TEST_F(PostCapacity, AMissingYearStopsThatPostAloneAndRowsGoFiftyAtATime) {
  const int64_t post = PlanPost("C3", CYC, 3, 2, 20);
  const int64_t lost = PlanPost("C1", CYC, 1, 2, 20, 2);
  const int64_t weekend = PlanPost("C0", CYC, 0, 2, 20);
  std::string result;
  int rows = 0, batches = 0;
  // Ten working days: 3 machines x 4 cycles x 10.
  LoadPostCapacity(SqlFormat("PST_ID IN (%d, %d, %d)", {lost, post, weekend}, SessionEngine), result,
                   At(2026, 12, 14), At(2026, 12, 27), &rows, &batches);
  EXPECT_EQ(rows, 120);
  EXPECT_EQ(batches, 3);
  EXPECT_EQ(Count("TBLchgpst", "CHP_PST_ID=" + std::to_string(post)), 120);
  EXPECT_EQ(Count("TBLchgpst", "CHP_PST_ID<>" + std::to_string(post)), 0);
  EXPECT_EQ(Count("TBLchgpst", "CHP_DATDEBC LIKE '19/12/2026%' OR CHP_DATDEBC LIKE '20/12/2026%'"), 0);
  // Over a year end whose next year is missing: the days of 2026's weeks only.
  Exec("DELETE FROM TBLchgpst");
  Exec("DELETE FROM TBLhoran WHERE HAN_ANNEE=2027");
  LoadPostCapacity(SqlFormat("PST_ID=%d", {post}, SessionEngine), result, At(2026, 12, 31), At(2027, 1, 5));
  EXPECT_EQ(Count("TBLchgpst", "1=1"), 2 * 12);
  EXPECT_EQ(Count("TBLchgpst", "CHP_DATDEBC LIKE '01/01/2027%'"), 12);
}

TEST_F(PostCapacity, APostLoadedInTimeHasOneRowPerPairOfItsResourcesHours) {
  const int64_t post = PlanPost("T2", TPS, 2);
  std::string result;
  LoadPostCapacity(SqlFormat("PST_ID=%d", {post}, SessionEngine), result, At(2026, 12, 14), At(2026, 12, 14));
  EXPECT_EQ(Rows(post), (std::vector<std::string>{"2|14/12/2026 08:00|14/12/2026 12:00|8.03333",
                                                   "2|14/12/2026 13:00|14/12/2026 17:00|8.03333"}));
}

TEST_F(PostCapacity, TheWorkCentreScreensButtonWritesThePostsRows) {
  // The button lays the coming month from now: calendars around this year.
  int year = 0, month = 0, day = 0;
  DecodeDate(Now(), year, month, day);
  for (int y = year - 1; y <= year + 1; ++y)
    if (y != 2026 && y != 2027) Year(y);
  const int64_t post = PlanPost("C3", CYC, 1, 2, 20);
  ASSERT_TRUE(static_cast<bool>(WorkCentreHooks().LoadPostCapacity));
  auto* f = dynamic_cast<TFRMposte*>(OpenForm("FRMposte", ""));
  ASSERT_NE(f, nullptr);
  f->Show();
  ASSERT_EQ(f->TBLposte->GetReccount(), 1);
  ASSERT_EQ(f->TBLposte->Field("PST_ID")->GetAsString(), std::to_string(post));
  ASSERT_TRUE(f->BTNcalcul->Enabled());
  AnswerYes();
  f->BTNcalculClick(nullptr);
  EXPECT_EQ(Questions, (std::vector<std::string>{"Calcul des capacités sur 1 mois?"}));
  // About 22 working days of four cycles, from now to now + 31 days.
  const int rows = Count("TBLchgpst", "CHP_PST_ID=" + std::to_string(post));
  EXPECT_GE(rows, 4 * 19);
  EXPECT_LE(rows, 4 * 24);
  EXPECT_EQ(Count("TBLchgpst", "CHP_PST_ID<>" + std::to_string(post)), 0);
}

}  // namespace
