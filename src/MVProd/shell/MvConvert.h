// Conversions and roundings shared by the client's domains: currencies with
// the currency's rounding, units with the unit pair's rounding, durations
// into decimal hours, rounding by rounding mode, safe division, and the
// small date and number texts of screens and imports. The currency and
// unit conversions send one query per call through the session.
#pragma once

#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"

// Decimal count meaning "no rounding" (RoundNum leaves a value unchanged
// for 9 decimals or more).
inline constexpr int NO_ROUNDING = 2147483647;

// Value from currency Source to currency Target (0: the reference
// currency); Kind "M" rounds with the amount decimals, any other kind with
// the price decimals, the target's rounding winning. An unknown currency
// aborts with its message.
double ConvMonnaie(int Source, int Target, std::string_view Kind, double Value);
double ConvMonnaieMt(int Source, int Target, double Value);
double ConvMonnaiePx(int Source, int Target, double Value);
// Value rounded to the currency's amount decimals; unrounded when unknown.
double RoundCurrency(int Currency, double Value);

struct TUnitConv {
  double Factor = 1;
  int Decimals = NO_ROUNDING;
};
// The quantity of Target for one Source and the decimals of the result;
// 1 and no rounding when Target is 0, the same unit, or no pair is stored.
TUnitConv GetUnitConvFactor(int Source, int Target);
// Quantity in the Target unit, rounded; unchanged for a zero quantity, the
// same unit or a unit 0.
double RoundQtyUnit(int Source, int Target, double Quantity);

// Duration in decimal hours; Unit is a code of ENUuniliggam: HC (decimal
// hours), HM (h.mm), MIN, SEC. Any other code leaves it unchanged.
double ConvTimeUnit(double Duration, std::string_view Unit);
// Value rounded to Decimals by a code of ENUtyparr: N (half up on the
// magnitude), S (upward), I (downward). 0 on an arithmetic error.
double RoundValue(double Value, int Decimals, std::string_view Mode);
// A / B, 0 when B is 0.
double SafeDiv(double A, double B);
inline double ZeroValue() { return 0; }

// "YYYYMMDD" as a date; 0 for any other length. An eight-character text
// that is no date raises EConvertError.
TDateTime YmdToDate(std::string_view Text);
// "YYYYMMDD" as "DD/MM/YYYY", "YYMMDD" as "DD/MM/YY".
std::string FormatYmdText(std::string_view Text);
// The date-time of Text in the process's format; 0 when it is none.
TDateTime StrToDateTimeSafe(std::string_view Text);
// Text's date as "YYYYMMDD"; empty when it is no date.
std::string DateTextToYmd(std::string_view Text);
// "YY/ww": the ISO week and the year it belongs to (28/12/2026 is
// "26/53", 30/12/2024 "25/01"); " /  " for 0.
std::string WeekLabel(TDateTime Date);
// Hours as "HH:MM:SS", seconds rounded and carried into the minutes and
// hours; more digits past 99 hours.
std::string HoursToTimeText(double Hours);
// Text read as a number once blanks are removed and "," is turned into
// "."; 0 when it is no number.
double StrToFloatLoose(std::string_view Text);
