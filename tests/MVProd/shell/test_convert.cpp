// Conversions and roundings without the database: durations, rounding
// modes, safe division, date texts, ISO week labels, hours as a clock text
// and loose number texts.
#include <gtest/gtest.h>

#include "../definitions/ProjectSession.h"
#include "MVProd/shell/MvConvert.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"

namespace {

TEST(Conversions, TimeUnitsGiveDecimalHours) {
  struct Case {
    double Duration;
    const char* Unit;
    double Hours;
  } cases[] = {{90, "MIN", 1.5}, {1.45, "HM", 1.75}, {1.30, "HM", 1.5}, {5400, "SEC", 1.5},
               {2.25, "HC", 2.25}, {7, "XX", 7}, {0, "MIN", 0}};
  for (const Case& c : cases) EXPECT_NEAR(ConvTimeUnit(c.Duration, c.Unit), c.Hours, 1e-9) << c.Unit << " " << c.Duration;
}

TEST(Conversions, RoundValueByMode) {
  struct Case {
    double Value;
    int Decimals;
    const char* Mode;
    double Result;
  } cases[] = {
      {2.345, 2, "N", 2.35},  {2.341, 2, "S", 2.35},  {2.349, 2, "I", 2.34}, {-2.345, 2, "N", -2.35},
      {2.34, 2, "S", 2.34},   {2.344, 2, "N", 2.34},  {-2.341, 2, "S", -2.35}, {-2.349, 2, "I", -2.34},
      {0, 2, "S", 0},         {12.5, 0, "N", 13},     {12.4, 0, "S", 13},    {1250, -2, "N", 1300},
      // Just below one half by less than the tolerance still rounds up.
      {0.49999999999, 0, "N", 1}, {0.4999999, 0, "N", 0},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(RoundValue(c.Value, c.Decimals, c.Mode), c.Result) << c.Value << " " << c.Decimals << c.Mode;
  EXPECT_EQ(RoundValue(1e300, 400, "N"), 0);
}

TEST(Conversions, SafeDivGivesZeroForAZeroDivisor) {
  EXPECT_EQ(SafeDiv(5, 0), 0);
  EXPECT_DOUBLE_EQ(SafeDiv(5, 2), 2.5);
  EXPECT_EQ(ZeroValue(), 0);
}

TEST(Conversions, DateTexts) {
  EXPECT_EQ(YmdToDate(" 20240315 "), EncodeDate(2024, 3, 15));
  EXPECT_EQ(YmdToDate("240315"), 0);
  EXPECT_EQ(YmdToDate(""), 0);
  EXPECT_THROW(YmdToDate("20241332"), EConvertError);
  EXPECT_THROW(YmdToDate("2024ab15"), EConvertError);

  EXPECT_EQ(FormatYmdText("20240315"), "15/03/2024");
  EXPECT_EQ(FormatYmdText("240315"), "15/03/24");

  EXPECT_EQ(StrToDateTimeSafe("pas une date"), 0);
  EXPECT_EQ(StrToDateTimeSafe(""), 0);
  EXPECT_EQ(DateTextToYmd(FormatDateTime("dd/mm/yyyy hh:nn", EncodeDate(2024, 3, 15) + 0.5)), "20240315");
  EXPECT_EQ(DateTextToYmd("n'importe"), "");
}

TEST(Conversions, WeekLabelIsTheCalendarYearAndTheIsoWeek) {
  struct Case {
    int Y, M, D;
    const char* Label;
  } cases[] = {{2024, 12, 30, "24/01"}, {2021, 1, 3, "21/53"}, {2021, 1, 4, "21/01"},
               {2026, 12, 17, "26/51"}, {2009, 12, 31, "09/53"}};
  for (const Case& c : cases) EXPECT_EQ(WeekLabel(EncodeDate(c.Y, c.M, c.D)), c.Label);
  EXPECT_EQ(WeekLabel(0), " /  ");
}

TEST(Conversions, HoursAsClockText) {
  struct Case {
    double Hours;
    const char* Text;
  } cases[] = {{0, "00:00:00"},        {1.5, "01:30:00"},        {2.0125, "02:00:45"}, {123.25, "123:15:00"},
               // Seconds that round to 60 carry into the minutes, and on into the hours.
               {0.999999, "01:00:00"}, {0.5 - 0.1 / 3600, "00:30:00"}, {10 + 59.9999 / 60, "11:00:00"}};
  for (const Case& c : cases) EXPECT_EQ(HoursToTimeText(c.Hours), c.Text) << c.Hours;
}

TEST(Conversions, LooseNumberTexts) {
  struct Case {
    const char* Text;
    double Value;
  } cases[] = {{" 1 234,5 ", 1234.5}, {"12.75", 12.75}, {"-3,5", -3.5}, {"", 0}, {"abc", 0}, {"1,2,3", 0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(StrToFloatLoose(c.Text), c.Value) << c.Text;
}

class ShellConvert : public mvtest::ProjectSessionTest {
protected:
  void SetUp() override {
    mvtest::ProjectSessionTest::SetUp();
    SessionEngine = deMySql;
    Exec("INSERT INTO TBLmonnaie (MON_ID, MON_CODE, MON_TAUX, MON_ARRONMT, MON_ARRONPX) VALUES "
         "(1, 'USD', 2, 2, 4), (2, 'JPY', 0.5, 0, 9), (3, 'ZER', 0, 2, 2)");
    Exec("INSERT INTO TBLconvuni (CVU_ID, CVU_UNI_IDSRC, CVU_UNI_IDDES, CVU_CRES, CVU_ARRONDI) VALUES "
         "(1, 10, 20, 1000, 1), (2, 10, 30, 0, 2)");
  }
};

TEST_F(ShellConvert, CurrenciesWithTheirRounding) {
  EXPECT_DOUBLE_EQ(ConvMonnaie(0, 0, "M", 1.23456), 1.23456);
  EXPECT_DOUBLE_EQ(ConvMonnaieMt(1, 0, 1.005), 2.01);
  EXPECT_DOUBLE_EQ(ConvMonnaiePx(1, 0, 1.00005), 2.0001);
  EXPECT_DOUBLE_EQ(ConvMonnaieMt(1, 2, 1.3), 5);  // the target's rounding wins
  EXPECT_DOUBLE_EQ(ConvMonnaiePx(0, 2, 1.3), 2.6);  // 9 decimals: unrounded
  EXPECT_THROW(ConvMonnaieMt(9, 0, 1), Exception);  // aborted with its message
  EXPECT_THROW(ConvMonnaieMt(0, 9, 1), Exception);  // aborted with its message
  EXPECT_THROW(ConvMonnaieMt(1, 3, 1), EZeroDivide);
  EXPECT_DOUBLE_EQ(RoundCurrency(1, 2.345), 2.35);
  EXPECT_DOUBLE_EQ(RoundCurrency(9, 2.345), 2.345);
}

TEST_F(ShellConvert, UnitsWithThePairsRoundingBothWays) {
  EXPECT_DOUBLE_EQ(RoundQtyUnit(10, 20, 1.23456), 1234.6);
  EXPECT_DOUBLE_EQ(RoundQtyUnit(20, 10, 1500), 1.5);
  EXPECT_DOUBLE_EQ(RoundQtyUnit(10, 40, 7.77), 7.77);  // no pair
  EXPECT_DOUBLE_EQ(RoundQtyUnit(10, 0, 7.77), 7.77);
  EXPECT_DOUBLE_EQ(RoundQtyUnit(10, 20, 0), 0);
  const TUnitConv same = GetUnitConvFactor(10, 10);
  EXPECT_EQ(same.Factor, 1);
  EXPECT_EQ(same.Decimals, NO_ROUNDING);
  EXPECT_EQ(GetUnitConvFactor(10, 30).Factor, 0);
  EXPECT_THROW(GetUnitConvFactor(30, 10), EZeroDivide);
}

}  // namespace
