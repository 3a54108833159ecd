#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwRounding.h"

namespace {

struct RoundCase {
  long double value;
  int digits;
  tDecimalRoundingCtrl rule;
  long double expected;
};

TEST(DecimalRound, RulesOnHalvesAndNonHalves) {
  const RoundCase cases[] = {
      {2.5L, 0, drHalfEven, 2},    {3.5L, 0, drHalfEven, 4},   {-2.5L, 0, drHalfEven, -2},
      {-3.5L, 0, drHalfEven, -4},  {2.5L, 0, drHalfOdd, 3},    {3.5L, 0, drHalfOdd, 3},
      {-2.5L, 0, drHalfUp, -3},    {-2.5L, 0, drHalfDown, -2}, {-2.5L, 0, drHalfPos, -2},
      {-2.5L, 0, drHalfNeg, -3},   {2.5L, 0, drHalfUp, 3},     {2.5L, 0, drHalfDown, 2},
      {2.5L, 0, drHalfPos, 3},     {2.5L, 0, drHalfNeg, 2},    {2.4L, 0, drHalfUp, 2},
      {2.6L, 0, drHalfDown, 3},    {-2.6L, 0, drHalfEven, -3}, {2.1L, 0, drRndUp, 3},
      {-2.1L, 0, drRndUp, -3},     {2.9L, 0, drRndDown, 2},    {-2.9L, 0, drRndDown, -2},
      {-2.1L, 0, drRndNeg, -3},    {-2.9L, 0, drRndPos, -2},   {2.0L, 0, drRndUp, 2},
      {1234.5L, -2, drHalfEven, 1200}, {1250, -2, drHalfEven, 1200}, {1350, -2, drHalfEven, 1400},
      {1.25L, 1, drHalfUp, 1.3L},  {2.75L, 0, drNone, 2.75L},  {0, 2, drHalfEven, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DecimalRound(c.value, c.digits, 0, c.rule), c.expected)
        << (double)c.value << " digits " << c.digits << " rule " << c.rule;
}

TEST(DecimalRound, ToleranceDecidesStoredHalves) {
  // 1.005 is stored slightly below its decimal value.
  EXPECT_EQ(RoundDblTo(1.005, -2, drHalfUp, 0), 1.00L);
  EXPECT_EQ(RoundDblTo(1.005, -2, drHalfUp, 1), 1.01L);
  EXPECT_EQ(RoundDblTo(-1.005, -2, drHalfUp, 1), -1.01L);
  EXPECT_EQ(RoundDblTo(-2.675, -2, drHalfEven, 0), -2.67L);
  EXPECT_EQ(RoundDblTo(-2.675, -2, drHalfEven, 1), -2.68L);
  // Directed rules: a value stored just above an integer is that integer.
  EXPECT_EQ(RoundDblTo(0.1 * 3 * 10, 0, drRndUp, 0), 4);
  EXPECT_EQ(RoundDblTo(0.1 * 3 * 10, 0, drRndUp, 1), 3);
  EXPECT_EQ(RoundDblTo(1234.5, 2, drHalfEven, 0), 1200);
  EXPECT_EQ(RoundExtTo(2.345L, -2, drHalfEven, 0), DecimalRound(2.345L, 2, 0, drHalfEven));
  EXPECT_NEAR(static_cast<double>(RoundSglTo(1.25f, -1, drHalfEven, 0)), 1.2, 1e-12);
}

TEST(DecimalRound, NonFiniteValuesPassBeforeAnyCheck) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  const long double inf = std::numeric_limits<long double>::infinity();
  EXPECT_TRUE(std::isnan(DecimalRound(nan, 99, -1, drHalfEven)));
  EXPECT_EQ(DecimalRound(inf, 99, -1, drHalfEven), inf);
  EXPECT_EQ(DecimalRound(-inf, 0, 0, drRndUp), -inf);
  EXPECT_EQ(DecimalRound(1e30L, 2, -1, drNone), 1e30L);
}

TEST(DecimalRound, Errors) {
  struct ErrCase {
    long double value;
    int digits;
    double err;
    const char* message;
  } cases[] = {
      {1, 28, 0, "DecimalRound: Digits must be in -27 to +27 range."},
      {1, -28, 0, "DecimalRound: Digits must be in -27 to +27 range."},
      {1, 2, -1e-9, "DecimalRound: MaxRelErr must be >= 0."},
      {1, 28, -1, "DecimalRound: MaxRelErr must be >= 0."},  // tolerance checked first
      {1e18L, 2, 0, "DecimalRound: Scaled value is too large to round."},
      {-1e18L, 2, 0, "DecimalRound: Scaled value is too large to round."},
  };
  for (const auto& c : cases) {
    try {
      DecimalRound(c.value, c.digits, c.err, drHalfEven);
      ADD_FAILURE() << "no exception for digits " << c.digits;
    } catch (const ETavrixException& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  EXPECT_EQ(DecimalRound(6e26L, -27, 0, drHalfEven), 1e27L);
  EXPECT_EQ(DecimalRound(1e-20L, 27, 0, drHalfEven), 1e-20L);
  EXPECT_NEAR(static_cast<double>(MaxRoundableValue(2)), 9.223372036854775805e16, 1e3);
  EXPECT_EQ(MaxRoundableValue(-2), MaxRoundableValue(2));
}

TEST(DecimalRound, IntegerHelpers) {
  struct {
    long double x;
    int64_t ceil, floor, up;
  } cases[] = {
      {-1.5L, -1, -2, -2}, {1.2L, 2, 1, 2}, {1.5L, 2, 1, 2}, {-1.2L, -1, -2, -2},
      {3, 3, 3, 3},        {0, 0, 0, 0},    {-0.1L, 0, -1, -1},
      {9.2e18L, 9200000000000000000LL, 9200000000000000000LL, 9200000000000000000LL},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Ceil64(c.x), c.ceil) << (double)c.x;
    EXPECT_EQ(Floor64(c.x), c.floor) << (double)c.x;
    EXPECT_EQ(RoundUp64(c.x), c.up) << (double)c.x;
  }
}

}  // namespace

// Values without a 64-bit whole part raise the invalid-operation error the
// platform's Trunc raises, instead of giving an undefined integer.
TEST(DecimalRound, ValuesBeyondTheIntegerRangeRaise) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  for (long double x : {static_cast<long double>(nan), static_cast<long double>(inf), -static_cast<long double>(inf),
                        1e300L, -1e300L, 9.3e18L, -9.3e18L}) {
    EXPECT_THROW(Ceil64(x), EInvalidOp) << static_cast<double>(x);
    EXPECT_THROW(Floor64(x), EInvalidOp) << static_cast<double>(x);
    EXPECT_THROW(RoundUp64(x), EInvalidOp) << static_cast<double>(x);
  }
  for (double x : {nan, inf, -inf, 1e300, -1e300}) {
    EXPECT_THROW(RoundNum(x, 2), EInvalidOp) << x;
    EXPECT_THROW(NRound(x, 2), EInvalidOp) << x;
    EXPECT_THROW(LRound(x, 2), EInvalidOp) << x;
    EXPECT_THROW(HRound(x, 2), EInvalidOp) << x;
  }
  EXPECT_EQ(RoundNum(1e300, 9), 1e300);  // nine decimals and more: the value as it is
  EXPECT_EQ(Ceil64(-9.2e18L), -9200000000000000000LL);
}
