// The histogram's rules that need no chart: the period check, the tiling
// of the chooser's windows and the OF information's yield and remaining
// hours.
#include <gtest/gtest.h>

#include "MVProd/manufacturing/MvHistogram.h"

namespace {

TEST(HistogramRules, APeriodIsCheckedBeforeAnyQuery) {
  const double day = 46000, next = 46001;
  const struct {
    double From, To;
    const char *TimeFrom, *TimeTo, *Refusal;
  } cases[] = {
      {0, next, "00:00:00", "23:59:59", "Date \"DU\" incorrecte"},
      {day, 0, "00:00:00", "23:59:59", "Date \"AU\" incorrecte"},
      {day, day, "18:00:00", "06:00:00", "Date \"AU\" inférieure à date \"DU\""},
      {next, day, "00:00:00", "23:59:59", "Date \"AU\" inférieure à date \"DU\""},
      {day, next, "8:00", "23:59:59", "Heure de début incorrecte (hh:nn:ss)"},
      {day, next, "00:00:00", "24:00:00", "Heure de fin incorrecte (hh:nn:ss)"},
      {day, next, "00:00:00'", "23:59:59", "Heure de début incorrecte (hh:nn:ss)"},
      {day, day, "06:00:00", "18:00:00", ""},
      {day, next, "18:00:00", "06:00:00", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CheckHistogramPeriod(c.From, c.To, c.TimeFrom, c.TimeTo), c.Refusal) << c.TimeFrom << " " << c.TimeTo;
}

TEST(HistogramRules, SevenWindowsTileTwoByThreeTheSeventhOverTheFirst) {
  // Main window 1000 × 900: W 950, H 747, windows 475 × 249.
  const int expected[7][2] = {{0, 0}, {475, 0}, {0, 249}, {475, 249}, {0, 498}, {475, 498}, {0, 0}};
  for (int i = 0; i < 7; ++i) {
    const THistogramTile t = HistogramTile(i, 1000, 900);
    EXPECT_EQ(t.Left, expected[i][0]) << i;
    EXPECT_EQ(t.Top, expected[i][1]) << i;
    EXPECT_EQ(t.Width, 475);
    EXPECT_EQ(t.Height, 249);
  }
}

TEST(HistogramRules, YieldAndRemainingHours) {
  EXPECT_EQ(OFYieldText(100, 5), "0.95");
  EXPECT_EQ(OFYieldText(0, 0), "");
  EXPECT_EQ(OFYieldText(3, 1), "0.667");
  EXPECT_EQ(RemainingHoursText(0, 10, 0, 5), "");
  EXPECT_EQ(RemainingHoursText(100, 60, 5, 10), "5");  // ceiling(45 × 10 / 100)
}

}  // namespace
