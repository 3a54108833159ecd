// Date and time routines: calendar, clock, formatting and strict parsing.
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "platform/rtl/DateUtils.h"

namespace {

struct Ymd {
  int Y, M, D;
};

TDateTime At(int y, int m, int d, int h = 0, int n = 0, int s = 0, int z = 0) {
  return EncodeDateTime(y, m, d, h, n, s, z);
}

// Fixes the clock for one test and restores the system clock afterwards.
class DateUtilsFixedClock : public ::testing::Test {
protected:
  void SetUp() override { SetNowOverride(At(2026, 3, 5, 14, 7, 9, 45)); }
  void TearDown() override { ClearNowOverride(); }
};

}  // namespace

TEST(DateUtils, EncodeDateKnownDayNumbers) {
  struct Case {
    Ymd Date;
    double Value;
  } cases[] = {
      {{1899, 12, 30}, 0},       {{1900, 1, 1}, 2},          {{2000, 1, 1}, 36526},
      {{1, 1, 1}, -693593},      {{9999, 12, 31}, 2958465},  {{2026, 3, 5}, 46086},
      {{1899, 12, 29}, -1},      {{2024, 2, 29}, 45351},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.Date.Y) + "-" + std::to_string(c.Date.M) + "-" + std::to_string(c.Date.D));
    EXPECT_EQ(EncodeDate(c.Date.Y, c.Date.M, c.Date.D), c.Value);
    int y, m, d;
    DecodeDate(c.Value, y, m, d);
    EXPECT_EQ(y, c.Date.Y);
    EXPECT_EQ(m, c.Date.M);
    EXPECT_EQ(d, c.Date.D);
  }
}

TEST(DateUtils, EveryDayRoundTrips) {
  int prevY = 1, prevM = 1, prevD = 0;
  for (int day = MinDateTimeDays; day <= 2958465; ++day) {
    int y, m, d;
    DecodeDate(day, y, m, d);
    // Each day follows the previous one in the calendar.
    bool next = (y == prevY && m == prevM && d == prevD + 1) || (y == prevY && m == prevM + 1 && d == 1) ||
                (y == prevY + 1 && m == 1 && d == 1);
    ASSERT_TRUE(next) << day;
    ASSERT_EQ(EncodeDate(y, m, d), day);
    prevY = y, prevM = m, prevD = d;
  }
  EXPECT_EQ(prevY, 9999);
}

TEST(DateUtils, InvalidDatesAreRefused) {
  Ymd bad[] = {{2026, 2, 29}, {1900, 2, 29}, {2100, 2, 29}, {2026, 4, 31}, {2026, 0, 1},
               {2026, 13, 1}, {2026, 1, 0},  {0, 1, 1},     {10000, 1, 1}};
  for (const Ymd& b : bad) {
    TDateTime v = -42;
    EXPECT_FALSE(TryEncodeDate(b.Y, b.M, b.D, v)) << b.Y << "-" << b.M << "-" << b.D;
    EXPECT_EQ(v, -42);
    EXPECT_THROW(EncodeDate(b.Y, b.M, b.D), EConvertError);
  }
  TDateTime v;
  EXPECT_TRUE(TryEncodeDate(2000, 2, 29, v));
  EXPECT_TRUE(TryEncodeDate(2024, 2, 29, v));
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
}

TEST(DateUtils, LeapYearsAndMonthLengths) {
  struct Case {
    int Year;
    bool Leap;
  } leaps[] = {{1900, false}, {2000, true}, {2023, false}, {2024, true}, {2100, false}, {2400, true}};
  for (const Case& c : leaps) {
    EXPECT_EQ(IsLeapYear(c.Year), c.Leap) << c.Year;
    EXPECT_EQ(DaysInAMonth(c.Year, 2), c.Leap ? 29 : 28) << c.Year;
  }
  EXPECT_EQ(DaysInAMonth(2026, 4), 30);
  EXPECT_EQ(DaysInAMonth(2026, 12), 31);
  EXPECT_EQ(DaysInAMonth(2026, 13), 0);
}

TEST(DateUtils, EveryMillisecondOfTheDayRoundTrips) {
  // Every second of the day with a changing millisecond part.
  for (int sec = 0; sec < SecsPerDay; ++sec) {
    int ms = (sec * 7) % 1000;
    TDateTime t = EncodeTime(sec / 3600, sec / 60 % 60, sec % 60, ms);
    int h, n, s, z;
    DecodeTime(At(2026, 3, 5) + t, h, n, s, z);
    ASSERT_EQ((h * 60 + n) * 60 + s, sec);
    ASSERT_EQ(z, ms);
  }
}

TEST(DateUtils, DecodingRoundsToTheMillisecondAndCarriesIntoTheDay) {
  int y, m, d, h, n, s, z;
  DecodeDateTime(At(2026, 12, 31) + 0.99999999999, y, m, d, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 20270101);
  EXPECT_EQ(h + n + s + z, 0);
  // A negative value: the date counts back, the time of day is the fraction's size.
  DecodeDateTime(-1.25, y, m, d, h, n, s, z);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  EXPECT_EQ(DateOf(At(2026, 3, 5, 23, 59, 59, 999)), At(2026, 3, 5));
  EXPECT_NEAR(TimeOf(At(2026, 3, 5, 12)), 0.5, 1e-12);
}

TEST(DateUtils, IncMonthCutsToTheMonthEndAndKeepsTheTime) {
  struct Case {
    Ymd From;
    int Months;
    Ymd To;
  } cases[] = {
      {{2024, 1, 31}, 1, {2024, 2, 29}},   {{2023, 1, 31}, 1, {2023, 2, 28}},
      {{2024, 3, 31}, -1, {2024, 2, 29}},  {{2025, 12, 15}, 1, {2026, 1, 15}},
      {{2026, 1, 15}, -13, {2024, 12, 15}}, {{2026, 5, 31}, 0, {2026, 5, 31}},
      {{2024, 2, 29}, 12, {2025, 2, 28}},  {{2026, 10, 31}, 25, {2028, 11, 30}},
  };
  for (const Case& c : cases) {
    TDateTime from = At(c.From.Y, c.From.M, c.From.D, 8, 30);
    EXPECT_EQ(IncMonth(from, c.Months), At(c.To.Y, c.To.M, c.To.D, 8, 30))
        << c.From.Y << "-" << c.From.M << "-" << c.From.D << " + " << c.Months;
  }
  EXPECT_EQ(IncYear(At(2024, 2, 29), 1), At(2025, 2, 28));
  EXPECT_EQ(IncYear(At(2024, 2, 29), -4), At(2020, 2, 29));
  EXPECT_EQ(IncDay(At(2026, 2, 28), 1), At(2026, 3, 1));
  EXPECT_EQ(IncDay(At(2026, 1, 1), -1), At(2025, 12, 31));
}

TEST(DateUtils, WeekDaysMonthAndWeekBounds) {
  struct Case {
    Ymd Date;
    int DayOfWeek, DayOfTheWeek;
  } days[] = {{{1899, 12, 30}, 7, 6}, {{1899, 12, 29}, 6, 5}, {{2026, 3, 5}, 5, 4},
              {{2026, 3, 8}, 1, 7},   {{2026, 3, 9}, 2, 1},   {{1, 1, 1}, 2, 1}};
  for (const Case& c : days) {
    TDateTime v = At(c.Date.Y, c.Date.M, c.Date.D, 18);
    EXPECT_EQ(DayOfWeek(v), c.DayOfWeek) << c.Date.Y << "-" << c.Date.M << "-" << c.Date.D;
    EXPECT_EQ(DayOfTheWeek(v), c.DayOfTheWeek) << c.Date.Y << "-" << c.Date.M << "-" << c.Date.D;
  }
  EXPECT_EQ(StartOfTheMonth(At(2024, 2, 17, 10)), At(2024, 2, 1));
  EXPECT_EQ(EndOfTheMonth(At(2024, 2, 17, 10)), At(2024, 2, 29, 23, 59, 59, 999));
  EXPECT_EQ(EndOfTheMonth(At(2026, 12, 1)), At(2026, 12, 31, 23, 59, 59, 999));
  // The week starts on Monday: a Sunday belongs to the week of the Monday before.
  EXPECT_EQ(StartOfTheWeek(At(2026, 3, 8, 23)), At(2026, 3, 2));
  EXPECT_EQ(StartOfTheWeek(At(2026, 3, 9, 1)), At(2026, 3, 9));
  EXPECT_EQ(StartOfTheWeek(At(2026, 1, 1)), At(2025, 12, 29));
}

TEST(DateUtils, IsoWeeksAcrossYearEnds) {
  struct Case {
    Ymd Date;
    int Week, WeekYear;
  } cases[] = {
      {{2020, 12, 31}, 53, 2020}, {{2021, 1, 3}, 53, 2020}, {{2021, 1, 4}, 1, 2021},
      {{2024, 12, 30}, 1, 2025},  {{2026, 1, 1}, 1, 2026},  {{2026, 12, 31}, 53, 2026},
      {{2027, 1, 1}, 53, 2026},   {{2008, 12, 29}, 1, 2009}, {{2010, 1, 3}, 53, 2009},
      {{2026, 3, 5}, 10, 2026},
  };
  for (const Case& c : cases) {
    int year = 0;
    EXPECT_EQ(WeekOfTheYear(At(c.Date.Y, c.Date.M, c.Date.D, 12), year), c.Week)
        << c.Date.Y << "-" << c.Date.M << "-" << c.Date.D;
    EXPECT_EQ(year, c.WeekYear) << c.Date.Y << "-" << c.Date.M << "-" << c.Date.D;
  }
  EXPECT_EQ(WeeksInAYear(2020), 53);
  EXPECT_EQ(WeeksInAYear(2025), 52);
  EXPECT_EQ(WeeksInAYear(2026), 53);
  EXPECT_EQ(EncodeDateWeek(2026, 1), At(2025, 12, 29));
  EXPECT_EQ(EncodeDateWeek(2026, 53, 7), At(2027, 1, 3));
  EXPECT_EQ(EncodeDateWeek(2020, 53, 1), At(2020, 12, 28));
  EXPECT_THROW(EncodeDateWeek(2025, 53), EConvertError);
  EXPECT_THROW(EncodeDateWeek(2026, 0), EConvertError);
}

TEST(DateUtils, DaysBetweenCountsWholeDaysOnly) {
  EXPECT_EQ(DaysBetween(At(2026, 3, 5, 23), At(2026, 3, 5, 1)), 0);
  EXPECT_EQ(DaysBetween(At(2026, 3, 6, 0, 59), At(2026, 3, 5, 1)), 0);
  EXPECT_EQ(DaysBetween(At(2026, 3, 6, 1), At(2026, 3, 5, 1)), 1);
  EXPECT_EQ(DaysBetween(At(2026, 3, 5), At(2027, 3, 5)), 365);
  // Across day 0: 29/12/1899 12:00 is half a day before 30/12/1899 00:00.
  EXPECT_EQ(DaysBetween(-1.5, 0.5), 1);
  EXPECT_EQ(DaysBetween(-1.5, 0.4), 0);
}

TEST_F(DateUtilsFixedClock, NowDateAndTimeReadTheOneClock) {
  EXPECT_EQ(Now(), At(2026, 3, 5, 14, 7, 9, 45));
  EXPECT_EQ(Date(), At(2026, 3, 5));
  EXPECT_NEAR(Time(), EncodeTime(14, 7, 9, 45), 1e-12);
  SetClock([] { return At(2030, 1, 2, 3, 4, 5, 6); });
  EXPECT_EQ(Now(), At(2030, 1, 2, 3, 4, 5, 6));
  EXPECT_EQ(Date(), At(2030, 1, 2));
}

TEST(DateUtils, SystemClockIsLocalTime) {
  ClearNowOverride();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  TDateTime expected = At(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec % 60);
  EXPECT_LT(std::fabs(Now() - expected), 60.0 / SecsPerDay);
}

TEST(DateUtils, FormatDateTimeLetters) {
  const TDateTime v = At(2026, 3, 5, 14, 7, 9, 45);  // a Thursday
  struct Case {
    const char* Format;
    TDateTime Value;
    const char* Text;
  } cases[] = {
      {"d/m/yy", v, "5/3/26"},
      {"dd/mm/yyyy", v, "05/03/2026"},
      {"DD/MM/YYYY HH:NN", v, "05/03/2026 14:07"},
      {"ddd dddd", v, "Jeu Jeudi"},
      {"mmm mmmm", v, "MAR Mars"},
      {"dd mmmm yyyy", At(2026, 8, 15), "15 Août 2026"},
      {"dddd d mmmm", At(2026, 2, 1), "Dimanche 1 Février"},
      {"mmmm", At(2026, 12, 1), "Décembre"},
      {"h:n:s.z", v, "14:7:9.45"},
      {"hh:nn:ss.zzz", v, "14:07:09.045"},
      {"HH:NN:SS:ZZZ", v, "14:07:09:045"},
      {"hh:mm", v, "14:07"},          // m right after an hour is the minute
      {"hh 'h' mm", v, "14 h 07"},    // a literal between keeps the rule
      {"mm/hh/mm", v, "03/14/07"},
      {"h:nn am/pm", v, "2:07 pm"},
      {"h:nn AM/PM", v, "2:07 PM"},
      {"hh a/p", v, "02 p"},
      {"h ampm", v, "2 PM"},
      {"h:nn am/pm", At(2026, 3, 5, 0, 30), "12:30 am"},
      {"h:nn am/pm", At(2026, 3, 5, 12, 0), "12:00 pm"},
      {"yyyymmdd", v, "20260305"},
      {"yyyymmddhhnnss", v, "20260305140709"},
      {"YYYY-MM-DD HH-NN-SS", v, "2026-03-05 14-07-09"},
      {"\"le\" d 'dd'", v, "le 5 dd"},
      {"'unclosed d", v, "unclosed d"},
      {"c", v, "05/03/2026 14:07:09"},
      {"c", At(2026, 3, 5), "05/03/2026"},
      {"", v, "05/03/2026 14:07:09"},
      {"ddddd", v, "05/03/2026"},
      {"dddddd", v, "Jeudi 5 Mars 2026"},
      {"t tt", v, "14:07 14:07:09"},
      {"dd/mm/yyyy", 0, "30/12/1899"},
      {"dd/mm/yyyy hh:nn", -1.25, "29/12/1899 06:00"},
      {"yyyy", At(1, 1, 1), "0001"},
      {"x[dd]#", v, "x[05]#"},
      {"d à h", v, "5 à 14"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDateTime(c.Format, c.Value), c.Text) << c.Format;
}

// Long formats stay linear: runs of a and c are read a letter at a time and
// the am/pm look-ahead is made once per format.
TEST(DateUtils, FormatDateTimeOfLongFormats) {
  const TDateTime v = At(2026, 3, 5, 14, 7, 9, 45);
  const std::string as(1 << 20, 'a');
  EXPECT_EQ(FormatDateTime(as, v), as);
  std::string hours;
  for (int i = 0; i < 100000; ++i) hours += "h ";
  std::string expected;
  for (int i = 0; i < 100000; ++i) expected += "2 ";
  EXPECT_EQ(FormatDateTime(hours + "am/pm", v), expected + "pm");
  EXPECT_EQ(FormatDateTime("h a/p h", v), "2 p 14");  // only the hours before it
  EXPECT_EQ(FormatDateTime(std::string(300000, 'c').substr(0, 2), At(2026, 3, 5)), "05/03/202605/03/2026");
}

TEST(DateUtils, ValuesThatNameNoDayRaise) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  int y, m, d;
  for (double bad : {nan, inf, -inf}) {
    EXPECT_THROW(DecodeDate(bad, y, m, d), EInvalidOp) << bad;
    EXPECT_THROW(FormatDateTime("dd/mm/yyyy", bad), EInvalidOp) << bad;
  }
  for (double bad : {1e300, -1e300, 2958466.0, MinDateTimeDays - 1.0}) {
    EXPECT_THROW(DecodeDate(bad, y, m, d), EConvertError) << bad;
    EXPECT_THROW(FormatDateTime("dd/mm/yyyy", bad), EConvertError) << bad;
  }
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn", MaxDateTimeDays + 0.5), "31/12/9999 12:00");
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy", MinDateTimeDays), "01/01/0001");
}

TEST(DateUtils, FormatDateTimeUsesTheSettingsPassed) {
  TDateFormatSettings fs;
  fs.DateSeparator = '-';
  fs.TimeSeparator = '.';
  fs.LongMonthNames[2] = "March";
  EXPECT_EQ(FormatDateTime("dd/mm/yyyy hh:nn mmmm", At(2026, 3, 5, 14, 7), fs), "05-03-2026 14.07 March");
  // The process-wide settings are untouched.
  EXPECT_EQ(FormatDateTime("dd/mm mmmm", At(2026, 3, 5)), "05/03 Mars");
  EXPECT_EQ(DateToStr(At(2026, 3, 5, 14)), "05/03/2026");
  EXPECT_EQ(TimeToStr(At(2026, 3, 5, 14, 7, 9)), "14:07:09");
  EXPECT_EQ(DateTimeToStr(At(2026, 3, 5, 14, 7, 9)), "05/03/2026 14:07:09");
}

TEST_F(DateUtilsFixedClock, StrToDateIsStrict) {
  struct Case {
    const char* Text;
    bool Ok;
    Ymd Date;
  } cases[] = {
      {"05/03/2026", true, {2026, 3, 5}},
      {"5/3/2026", true, {2026, 3, 5}},
      {"  05/03/2026\t", true, {2026, 3, 5}},
      {"29/02/2024", true, {2024, 2, 29}},
      {"05/03/26", true, {2026, 3, 5}},   // two digits: the century window around 2026
      {"05/03/76", true, {1976, 3, 5}},
      {"05/03/75", true, {2075, 3, 5}},
      {"01/01/0001", true, {1, 1, 1}},
      {"31/02/2026", false, {}},
      {"29/02/2026", false, {}},
      {"00/03/2026", false, {}},
      {"05/13/2026", false, {}},
      {"05/03", false, {}},
      {"05-03-2026", false, {}},
      {"05/03/2026x", false, {}},
      {"05/03/2026 10:00", false, {}},
      {"05//2026", false, {}},
      {"005/03/2026", false, {}},
      {"5/3/026", false, {}},
      {"5/3/20266", false, {}},
      {"+5/3/2026", false, {}},
      {"", false, {}},
      {"abc", false, {}},
  };
  for (const Case& c : cases) {
    TDateTime v = -7;
    EXPECT_EQ(TryStrToDate(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, At(c.Date.Y, c.Date.M, c.Date.D)) << c.Text;
      EXPECT_EQ(StrToDate(c.Text), v);
    } else {
      EXPECT_THROW(StrToDate(c.Text), EConvertError) << c.Text;
    }
  }
  try {
    StrToDate("31/02/2026");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'31/02/2026' is not a valid date");
  }
}

TEST(DateUtils, StrToTimeAndStrToDateTime) {
  struct Case {
    const char* Text;
    bool Ok;
    int H, N, S, Z;
  } times[] = {
      {"14:07", true, 14, 7, 0, 0},       {"14:07:09", true, 14, 7, 9, 0},
      {"14:07:09.045", true, 14, 7, 9, 45}, {"14:07:09:045", true, 14, 7, 9, 45},
      {"2:07 PM", true, 14, 7, 0, 0},     {"12:00 am", true, 0, 0, 0, 0},
      {"12:30 PM", true, 12, 30, 0, 0},   {"24:00", false, 0, 0, 0, 0},
      {"14:60", false, 0, 0, 0, 0},                   {"14", false, 0, 0, 0, 0},
      {"13:00 PM", false, 0, 0, 0, 0},                {"14:07 xx", false, 0, 0, 0, 0},
      {"", false, 0, 0, 0, 0},
  };
  for (const Case& c : times) {
    TDateTime v;
    EXPECT_EQ(TryStrToTime(c.Text, v), c.Ok) << c.Text;
    if (c.Ok) {
      EXPECT_EQ(v, EncodeTime(c.H, c.N, c.S, c.Z)) << c.Text;
    }
  }
  EXPECT_THROW(StrToTime("25:00"), EConvertError);
  EXPECT_EQ(StrToDateTime("05/03/2026 14:07:09"), At(2026, 3, 5, 14, 7, 9));
  EXPECT_EQ(StrToDateTime("05/03/2026"), At(2026, 3, 5));
  EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  EXPECT_EQ(StrToDateTime(FormatDateTime("c", At(1850, 6, 1, 18))), At(1850, 6, 1, 18));
  TDateTime v;
  EXPECT_FALSE(TryStrToDateTime("05/03/2026 25:00", v));
  EXPECT_FALSE(TryStrToDateTime("31/02/2026 10:00", v));
  EXPECT_THROW(StrToDateTime("demain"), EConvertError);
}
