#include "TavVcl/foundation/KwRounding.h"

#include <cmath>
#include <cstdlib>

#include "TavVcl/foundation/KwList.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr long double kPowersOfTen[28] = {
    1e0L,  1e1L,  1e2L,  1e3L,  1e4L,  1e5L,  1e6L,  1e7L,  1e8L,  1e9L,
    1e10L, 1e11L, 1e12L, 1e13L, 1e14L, 1e15L, 1e16L, 1e17L, 1e18L, 1e19L,
    1e20L, 1e21L, 1e22L, 1e23L, 1e24L, 1e25L, 1e26L, 1e27L};

// Just below 2^63 - 1: the scaled value must fit a signed 64-bit integer.
constexpr long double kMaxRoundable = 9223372036854775805.0L;

// Tolerance factors: 1.234375 units of the last bit of extended and double.
constexpr double kExtendedErr = 1.3383120566796874e-19;
constexpr double kDoubleErr = 2.7408630921046877e-16;

}  // namespace

int64_t Ceil64(long double X) {
  int64_t t = Trunc64(X);
  return X - static_cast<long double>(t) > 0 ? t + 1 : t;
}

int64_t Floor64(long double X) {
  int64_t t = Trunc64(X);
  return X - static_cast<long double>(t) < 0 ? t - 1 : t;
}

int64_t RoundUp64(long double X) {
  int64_t t = Trunc64(X);
  long double f = X - static_cast<long double>(t);
  return t + (f > 0 ? 1 : (f < 0 ? -1 : 0));
}

long double MaxRoundableValue(int Digits) {
  const int n = std::abs(Digits);
  return kMaxRoundable / (n < 28 ? kPowersOfTen[n] : std::pow(10.0L, static_cast<long double>(n)));
}

long double DecimalRound(long double Value, int Digits, double MaxRelErr, tDecimalRoundingCtrl Ctrl) {
  if (!std::isfinite(Value) || Ctrl == drNone) return Value;
  if (MaxRelErr < 0) throw ETavrixException("DecimalRound: MaxRelErr must be >= 0.");
  if (Digits < -27 || Digits > 27) throw ETavrixException("DecimalRound: Digits must be in -27 to +27 range.");

  const long double p = kPowersOfTen[std::abs(Digits)];
  long double y = Digits >= 0 ? Value * p : Value / p;
  const long double e = std::fabs(y) * static_cast<long double>(MaxRelErr);

  bool negated = false;
  switch (Ctrl) {
    case drHalfDown: case drHalfUp: case drRndDown: case drRndUp:
      if (y < 0) {
        y = -y;
        negated = true;
      }
      break;
    default:
      break;
  }
  if (std::fabs(y) > kMaxRoundable) throw ETavrixException("DecimalRound: Scaled value is too large to round.");

  if (Ctrl == drHalfEven || Ctrl == drHalfOdd) {
    const bool floorEven = Floor64(y) % 2 == 0;
    Ctrl = (floorEven == (Ctrl == drHalfEven)) ? drHalfNeg : drHalfPos;
  }

  int64_t r = 0;
  switch (Ctrl) {
    case drHalfPos: case drHalfUp: r = Floor64(y + 0.5L + e); break;
    case drHalfNeg: case drHalfDown: r = Ceil64(y - 0.5L - e); break;
    case drRndNeg: case drRndDown: r = Floor64(y + e); break;
    case drRndPos: case drRndUp: r = Ceil64(y - e); break;
    default: break;
  }
  long double result = Digits >= 0 ? static_cast<long double>(r) / p : static_cast<long double>(r) * p;
  return negated ? -result : result;
}

long double RoundExtTo(long double Value, int Position, tDecimalRoundingCtrl Ctrl, double ErrMult) {
  return DecimalRound(Value, -Position, kExtendedErr * ErrMult, Ctrl);
}

long double RoundDblTo(double Value, int Position, tDecimalRoundingCtrl Ctrl, double ErrMult) {
  return DecimalRound(Value, -Position, kDoubleErr * ErrMult, Ctrl);
}

long double RoundSglTo(float Value, int Position, tDecimalRoundingCtrl Ctrl, double ErrMult) {
  return DecimalRound(Value, -Position, kExtendedErr * ErrMult, Ctrl);
}
