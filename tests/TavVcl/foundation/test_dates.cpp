#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlTools.h"

namespace {

// Wednesday 18 March 2026, 14:25:36.789 (ISO week 12).
const TDateTime kNow = EncodeDateTime(2026, 3, 18, 14, 25, 36, 789);
const TDateTime kTimeOfDay = EncodeTime(14, 25, 36, 789);

TDateTime D(int y, int m, int d) { return EncodeDate(y, m, d); }

class Dates : public ::testing::Test {
protected:
  void SetUp() override { SetNowOverride(kNow); }
  void TearDown() override { ClearNowOverride(); }
};

}  // namespace

TEST_F(Dates, PositionalParsing) {
  struct Case {
    const char *text, *picture;
    TDateTime value;
    bool error;
  };
  const Case cases[] = {
      {"20260315", "YYYYMMDD", D(2026, 3, 15) + kTimeOfDay, false},
      {"20261315", "YYYYMMDD", 0, true},
      {"20260431", "YYYYMMDD", 0, true},
      {"2026", "YYYYMMDD", 0, true},
      {"14DEC26", "DDMMMYY", D(2026, 12, 14) + kTimeOfDay, false},
      {"14fev26", "DDMMMYY", D(2026, 2, 14) + kTimeOfDay, false},
      {"14AUG26", "DDMMMYY", D(2026, 8, 14) + kTimeOfDay, false},  // English names too
      {"14 12 26", "DD MM YY", D(2026, 12, 14) + kTimeOfDay, false},
      {"01 01 75", "dd mm yy", D(2075, 1, 1) + kTimeOfDay, false},
      {"01 01 77", "dd mm yy", D(1977, 1, 1) + kTimeOfDay, false},
      {"0", "YYYYMMDD", 0, false},
      {"", "HHNNSSZZZ", 0, false},
      {"123456789", "HHNNSSZZZ", D(2026, 3, 18) + EncodeTime(12, 34, 56, 789), false},
      {"2026-03-15 12-30-45", "YYYY-MM-DD HH-NN-SS", EncodeDateTime(2026, 3, 15, 12, 30, 45, 0), false},
      {"2026/03/15 12:30:45", "YYYY-MM-DD HH-NN-SS", EncodeDateTime(2026, 3, 15, 12, 30, 45, 0), false},
      {"2026-03-15 24-00-00", "YYYY-MM-DD HH-NN-SS", 0, true},
      {"20260315999999", "YYYYMMDDHHNNSS", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.picture);
    EXPECT_DOUBLE_EQ(StrToDateTimeEx(c.text, c.picture), c.value);
    EXPECT_EQ(DateError(), c.error);
  }
  EXPECT_DOUBLE_EQ(TextToDateTime("YYYYMMDD", "20260315"), D(2026, 3, 15) + kTimeOfDay);
}

TEST_F(Dates, ErrorFlagBelongsToTheCallingThread) {
  StrToDateTimeEx("20261399", "YYYYMMDD");
  ASSERT_TRUE(DateError());
  bool otherFlag = true;
  std::thread([&] {
    StrToDateTimeEx("20260101", "YYYYMMDD");
    otherFlag = DateError();
  }).join();
  EXPECT_FALSE(otherFlag);
  EXPECT_TRUE(DateError());
}

TEST_F(Dates, TypedDates) {
  struct Case {
    const char* text;
    TDateTime value;
  };
  const Case cases[] = {
      {"", 0},
      {"   ", 0},
      {"*", D(2026, 3, 18)},
      {"*+1", D(2026, 3, 19)},
      {"* - 30", D(2026, 2, 16)},
      {"*-", D(2026, 3, 18)},
      {"*FM", D(2026, 3, 31)},
      {"*-18FM", D(2026, 2, 28)},
      {"*DA", D(2026, 1, 1)},
      {"*FA", D(2026, 12, 31)},
      {"*+300fa", D(2027, 12, 31)},
      {"*DM", D(2026, 3, 1)},
      {"*DS", D(2026, 3, 16)},
      {"*FS", D(2026, 3, 22)},
      {"*10DS", D(2026, 3, 2)},
      {"*10FS", D(2026, 3, 8)},
      {"*XX", D(2026, 3, 18)},
      {"15", D(2026, 3, 15)},
      {"1503", D(2026, 3, 15)},
      {"150326", D(2026, 3, 15)},
      {"15/03/26", D(2026, 3, 15)},
      {"15 MAR 2026", D(2026, 3, 15)},
      {"15mar26", D(2026, 3, 15)},
      {"15 fev", D(2026, 2, 15)},
      {"15/03/2026 10:00", D(2026, 3, 15)},
      {"1/1/75", D(2075, 1, 1)},
      {"1/1/77", D(1977, 1, 1)},
      {"31/02/2026", -1},
      {"15 FEB", -1},  // month names are the French ones
      {"0", -1},
      {"15/13", -1},
      {"1/1/99999999999", -1},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToDateEx(c.text), c.value) << c.text;
  EXPECT_THROW(StrToDateEx("*60DS"), EConvertError);
}

TEST_F(Dates, CurrentWeekAtTheTurnOfTheYear) {
  SetNowOverride(EncodeDateTime(2024, 12, 31, 9, 0, 0, 0));  // ISO week 1 of 2025
  EXPECT_DOUBLE_EQ(StrToDateEx("*DS"), D(2024, 12, 30));
  EXPECT_DOUBLE_EQ(StrToDateEx("*FS"), D(2025, 1, 5));
}

TEST_F(Dates, ValidatingDates) {
  struct Case {
    const char* text;
    bool allowEmpty;
    bool valid;
    const char* rewritten;
  };
  const Case cases[] = {
      {"31/02", true, false, "31/02"},  // kept for the user to correct
      {"", true, true, ""},
      {"", false, false, ""},
      {"15/3/26", false, true, "15/03/2026"},
      {"*+1", false, true, "19/03/2026"},
      {"*60DS", true, false, "*60DS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string s = c.text;
    EXPECT_EQ(IsValidDate(s, c.allowEmpty, "dd/mm/yyyy"), c.valid);
    EXPECT_EQ(s, c.rewritten);
  }
  std::string s = "15/3/26";
  EXPECT_TRUE(IsValidDate(s, false, ""));
  EXPECT_EQ(s, FormatDateTime(LOC_DATE_FORMAT, D(2026, 3, 15)));
}

TEST_F(Dates, ValidatingTimes) {
  struct Case {
    const char* text;
    const char* format;
    bool valid;
    const char* rewritten;
  };
  const Case cases[] = {
      {"25:00", "", true, "01:00"},
      {"0", "", true, ""},  // midnight is no time
      {"90", "", true, "18:00"},
      {"0:75", "", true, "01:15"},
      {" 8 :5 ", "", true, "08:05"},
      {"8: 5", "hh:nn:ss", true, "08:00:05"},  // a blank after ":" ends the group
      {"1:2:3", "hh:nn:ss", true, "01:02:03"},
      {"0:0:3600", "hh:nn:ss", true, "01:00:00"},
      {"12:30:45:99", "hh:nn:ss", true, "12:30:45"},
      {"*", "", true, "14:25"},
      {"abc", "", false, "abc"},
      {"12h30", "", false, "12h30"},
      {"99999999999", "", false, "99999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string s = c.text;
    EXPECT_EQ(IsValidTime(s, false, c.format), c.valid);
    EXPECT_EQ(s, c.rewritten);
  }
  std::string empty;
  EXPECT_TRUE(IsValidTime(empty, true, ""));
  EXPECT_FALSE(IsValidTime(empty, false, ""));
}

TEST_F(Dates, LocalTexts) {
  EXPECT_DOUBLE_EQ(LocalToDateTime(ftDateTime, "15/03/2026 12:30:45:500"),
                   EncodeDateTime(2026, 3, 15, 12, 30, 45, 500));
  // A date alone is not a date-time: no value, and the error is reported.
  EXPECT_DOUBLE_EQ(LocalToDateTime(ftDateTime, "15/03/2026"), 0);
  EXPECT_TRUE(DateError());
  EXPECT_DOUBLE_EQ(LocalToDateTime(ftDate, "15/03/26"), D(2026, 3, 15));
  EXPECT_DOUBLE_EQ(LocalToDateTime(ftTime, "12:30"), EncodeTime(12, 30, 0, 0));
  EXPECT_DOUBLE_EQ(LocalToDateTime(ftTime, "0"), 0);
  EXPECT_DOUBLE_EQ(LocalToDateTime(ftDate, ""), 0);
  try {
    LocalToDateTime(ftInteger, "1");
    FAIL();
  } catch (const ETavrixException& e) {
    EXPECT_EQ(e.Message(), "KwSession: LocalToDateTime");
  }
}

TEST_F(Dates, StoredForms) {
  const TDateTime v = EncodeDateTime(2026, 3, 5, 7, 8, 9, 678);
  struct Case {
    TKwFieldType type;
    const char* stored;
    TDateTime readBack;
  };
  const Case cases[] = {
      {ftDateTime, "2026-03-05 07-08-09", EncodeDateTime(2026, 3, 5, 7, 8, 9, 0)},
      {ftDate, "20260305", D(2026, 3, 5)},  // midnight
      {ftTime, "070809678", D(2026, 3, 18) + EncodeTime(7, 8, 9, 678)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    for (TKwDbEngine engine : {deMySql, deSqlServer}) {
      EXPECT_EQ(DateTimeToSql(engine, c.type, v), c.stored);
      EXPECT_EQ(DateTimeToSql(engine, c.type, 0), "");
      EXPECT_DOUBLE_EQ(SqlToDateTime(engine, c.type, c.stored), c.readBack);
      EXPECT_DOUBLE_EQ(SqlToDateTime(engine, c.type, ""), 0);
    }
  }
  // Two reads of the same stored date are equal, whatever the clock says.
  const TDateTime first = SqlToDateTime(deMySql, ftDate, "20260305");
  SetNowOverride(kNow + 0.3);
  EXPECT_DOUBLE_EQ(SqlToDateTime(deMySql, ftDate, "20260305"), first);
  // The server's own form reads back too: separators are not checked.
  EXPECT_DOUBLE_EQ(SqlToDateTime(deMySql, ftDateTime, "2026-03-05 07:08:09"), cases[0].readBack);
  EXPECT_DOUBLE_EQ(SqlToDateTime(deMySql, ftDate, "20261305"), 0);
  // The engine's own forms of its DATE, DATETIME and TIME columns: written
  // as both engines read them, read back by the stored forms' reader.
  const struct {
    TKwFieldType Type;
    TDateTime Value;
    const char *Written, *Read;
    TDateTime ReadBack;
  } engine[] = {
      {ftDate, v, "2026-03-05", "2026-03-05", D(2026, 3, 5)},
      {ftDateTime, v, "2026-03-05T07:08:09.678", "2026-03-05 07:08:09.678", v},
      {ftDateTime, EncodeDateTime(2026, 3, 5, 7, 8, 9, 0), "2026-03-05T07:08:09", "2026-03-05 07:08:09",
       EncodeDateTime(2026, 3, 5, 7, 8, 9, 0)},
      {ftTime, v, "07:08:09.678", "07:08:09.678", D(2026, 3, 18) + EncodeTime(7, 8, 9, 678)},
      {ftTime, EncodeTime(23, 0, 0, 0), "23:00:00", "-01:00:00", D(2026, 3, 18) - 1.0 / 24},
  };
  for (const auto& c : engine) {
    SCOPED_TRACE(c.Written);
    EXPECT_EQ(DateTimeToEngine(c.Type, c.Value), c.Written);
    EXPECT_EQ(DateTimeToEngine(c.Type, 0), "");
    EXPECT_NEAR(SqlToDateTime(deMySql, c.Type, c.Read), c.ReadBack, 1e-9);
  }
  for (TKwFieldType bad : {ftUnknown, ftInteger, ftChar}) {
    EXPECT_THROW(DateTimeToEngine(bad, v), ETavrixException);
    EXPECT_THROW(DateTimeToSql(deMySql, bad, v), ETavrixException);
    EXPECT_THROW(SqlToDateTime(deSqlServer, bad, "x"), ETavrixException);
  }
  try {
    SqlToDateTime(deMySql, ftBlob, "x");
    FAIL();
  } catch (const ETavrixException& e) {
    EXPECT_EQ(e.Message(), "KwSession: SqlToDateTime");
  }
}

TEST_F(Dates, DictionaryDates) {
  const TDateTime values[] = {EncodeDateTime(2026, 3, 5, 7, 8, 9, 0), EncodeDateTime(1999, 12, 31, 23, 59, 59, 0),
                              EncodeDateTime(2000, 2, 29, 0, 0, 0, 0)};
  for (TDateTime v : values) EXPECT_DOUBLE_EQ(DicoStrToDate(DicoDateToStr(v)), v);
  EXPECT_EQ(DicoDateToStr(EncodeDateTime(2026, 3, 5, 7, 8, 9, 400)), "20260305070809");
  for (const char* bad : {"", "2026030507080", "2026X305070809", "20261305070809", "20260305250000",
                          "+0260305070809", "2026 305070809"})
    EXPECT_THROW(DicoStrToDate(bad), EConvertError) << bad;
}

TEST_F(Dates, TextsOfValues) {
  EXPECT_EQ(DateTimeToText("dd/mm/yyyy", 0), "");
  EXPECT_EQ(DateTimeToText("dd/mm/yyyy hh:nn", D(2026, 3, 5) + 0.5), "05/03/2026 12:00");
  EXPECT_EQ(DateToText(0.4), "");
  EXPECT_EQ(DateToText(-0.4), "");
  EXPECT_EQ(DateToText(D(2026, 3, 5)), DateToStr(D(2026, 3, 5)));
  EXPECT_EQ(FormatDate("", "20260305070809"), "05/03/2026 07:08:09");
  EXPECT_EQ(FormatDate("yyyy", "20260305070809"), "2026");
  EXPECT_EQ(FormatDate("", ""), "");
  EXPECT_EQ(FormatDate("", "garbage"), "");
  EXPECT_EQ(HourMinute(D(2026, 3, 5) + 0.75), (TPoint{18, 0}));
  EXPECT_EQ(HourMinute(EncodeTime(9, 41, 59, 999)), (TPoint{9, 41}));
  EXPECT_EQ(HourMinuteSpan(1.25, 3.5), (TPoint{6, 0}));  // the days are dropped
}

// A value that names no date raises instead of giving a nonsense text.
TEST(DicoDates, ValuesThatNameNoDateRaise) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  for (double bad : {nan, inf}) {
    EXPECT_THROW(DicoDateToStr(bad), EInvalidOp) << bad;
    EXPECT_THROW(HourMinute(bad), EInvalidOp) << bad;
  }
  EXPECT_THROW(DicoDateToStr(1e300), EConvertError);
  EXPECT_THROW(HourMinute(1e300), EConvertError);
}
