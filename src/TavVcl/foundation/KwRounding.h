// Decimal rounding of binary floating-point values under an explicit rule,
// with a tolerance that absorbs the representation error of values such as
// 1.005. Computations run in 80-bit extended precision (long double on x86-64).
#pragma once

#include <cstdint>

enum tDecimalRoundingCtrl {
  drNone,      // no rounding
  drHalfEven,  // halves to the even neighbour
  drHalfOdd,   // halves to the odd neighbour
  drHalfPos,   // halves towards +infinity
  drHalfNeg,   // halves towards -infinity
  drHalfDown,  // halves towards zero
  drHalfUp,    // halves away from zero
  drRndNeg,    // always towards -infinity
  drRndPos,    // always towards +infinity
  drRndDown,   // always towards zero
  drRndUp      // always away from zero
};

// Rounds Value to Digits decimals (2: hundredths, -2: hundreds; -27..27).
// MaxRelErr is the tolerated relative error of Value (>= 0). Raises
// ETavrixException on a negative tolerance, a digit count out of range or a
// scaled value beyond the 64-bit range. NaN, infinities and drNone come
// back unchanged.
long double DecimalRound(long double Value, int Digits, double MaxRelErr, tDecimalRoundingCtrl Ctrl);

// Front ends: Position is a power of ten (-2: hundredths, 2: hundreds) and
// ErrMult the tolerance in units of the type's last bit (0: none).
long double RoundExtTo(long double Value, int Position, tDecimalRoundingCtrl Ctrl, double ErrMult);
long double RoundDblTo(double Value, int Position, tDecimalRoundingCtrl Ctrl, double ErrMult);
long double RoundSglTo(float Value, int Position, tDecimalRoundingCtrl Ctrl, double ErrMult);

// Largest magnitude DecimalRound accepts at Digits decimals.
long double MaxRoundableValue(int Digits);

int64_t Ceil64(long double X);
int64_t Floor64(long double X);
// Away from zero.
int64_t RoundUp64(long double X);
