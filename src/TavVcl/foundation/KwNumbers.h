// Number helpers of the runtime: number tests and locale-free conversions
// of texts ("." as decimal separator), the rounding rules of the system,
// powers of two and the numbers-in-words converter.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Spaces (code 32) are ignored by the three tests.
bool IsInteger(std::string_view S);  // [+-]digits
bool IsWord(std::string_view S);     // digits
bool IsNumeric(std::string_view S);  // [+-]digits[.digits][(E|e)[+-]digits]
// Locale-free lenient conversion: only signs, digits, "E", "." and "," are
// kept (blanks, letters, a lower-case "e" are dropped, so "12 kg" gives 12
// and "1e3" 13); a text the conversion rejects, or an empty one, gives 0.
// Of "." and "," the one written last, when it stands once, is the decimal
// point and the other separates thousands: "1,5" gives 1.5, not 15 as
// dropping the comma would, since a French user writes the decimal comma
// and reading it as 15 would store a value ten times too large.
double StrToFloatEx(std::string_view S);
// Shortest general text with "." as decimal separator.
std::string FloatToStrEx(long double X);
std::string FormatFloatEx(std::string_view Format, long double X);
enum TFloatValue { fvExtended, fvCurrency };
// Validating conversion with "."; Value is written only on success.
// fvCurrency keeps four decimals.
bool TextToFloatEx(std::string_view Text, long double& Value, TFloatValue ValueKind = fvExtended);

// Half away from zero; 9 decimals or more: unchanged; negative decimals
// round to tens, hundreds ...
double RoundNum(double Value, int Decimals);
double NRound(double Value, int Decimals);  // whole part of (Value * 10^d + 0.5)
double LRound(double Value, int Decimals);  // truncated towards zero
double HRound(double Value, int Decimals);  // raised unless the excess is below 1e-10
// 2^N (bit N set), N from 0 to 63; EArgumentOutOfRangeException otherwise.
int64_t Power2(int N);
// Numbers in words: the default converter of KwNumConv and its number
// format (defined there).
class TNumConvert;
TNumConvert* NumConverter();
std::string FormateNombre(std::string_view Format, double Value);
