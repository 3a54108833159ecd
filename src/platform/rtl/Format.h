// Format and the float conversions, with the platform's semantics.
// The decimal separator is always '.'; the thousands separator is ' '
// unless a routine says otherwise (see DefaultFormatSettings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"

// One argument of Format: integer, float, text, character, Boolean or pointer.
struct TVarRec {
  enum Kind { vtInteger, vtInt64, vtExtended, vtString, vtChar, vtBoolean, vtPointer };
  Kind VType;
  int64_t VInt = 0;
  long double VExtended = 0;
  std::string VString;
  const void* VPointer = nullptr;

  TVarRec(int v) : VType(vtInteger), VInt(v) {}
  TVarRec(unsigned v) : VType(vtInt64), VInt(v) {}
  TVarRec(long v) : VType(vtInt64), VInt(v) {}
  TVarRec(unsigned long v) : VType(vtInt64), VInt(static_cast<int64_t>(v)) {}
  TVarRec(long long v) : VType(vtInt64), VInt(v) {}
  TVarRec(unsigned long long v) : VType(vtInt64), VInt(static_cast<int64_t>(v)) {}
  TVarRec(double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(long double v) : VType(vtExtended), VExtended(v) {}
  TVarRec(float v) : VType(vtExtended), VExtended(v) {}
  TVarRec(bool v) : VType(vtBoolean), VInt(v) {}
  TVarRec(char v) : VType(vtChar), VString(1, v) {}
  TVarRec(const char* v) : VType(vtString), VString(v ? v : "") {}
  TVarRec(std::string v) : VType(vtString), VString(std::move(v)) {}
  TVarRec(std::string_view v) : VType(vtString), VString(v) {}
  TVarRec(const void* v) : VType(vtPointer), VPointer(v) {}
  TVarRec(std::nullptr_t) : VType(vtPointer) {}
};

struct TFormatSettings {
  char DecimalSeparator = '.';
  char ThousandSeparator = ' ';
  std::string CurrencyString = "€";
  int CurrencyDecimals = 2;
  // Placement of the currency string: 0 "€1", 1 "1€", 2 "€ 1", 3 "1 €".
  int CurrencyFormat = 3;
  // Negative amounts, 0 to 15: 0 "(€1)" 1 "-€1" 2 "€-1" 3 "€1-" 4 "(1€)"
  // 5 "-1€" 6 "1-€" 7 "1€-" 8 "-1 €" 9 "-€ 1" 10 "1 €-" 11 "€ 1-" 12 "€ -1"
  // 13 "1- €" 14 "(€ 1)" 15 "(1 €)".
  int NegCurrFormat = 8;
};
// The settings every routine below uses when none is passed.
TFormatSettings& DefaultFormatSettings();

// Format("%s=%d", {"a", 1}). Specifiers: %d %u %x %s %f %g %e %n %m %p,
// "%[index:][-][width][.prec]type", '*' for width or precision taken from
// the arguments, "%%". A wrong argument kind or a missing argument raises
// EConvertError as the platform does ("Format '%d' invalid or incompatible
// with argument").
std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args);
std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text of up to 15 significant digits ("%g" of the platform).
std::string FloatToStr(long double value);
std::string FloatToStr(long double value, const TFormatSettings& fs);
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);
// Pictures: up to three sections separated by ';' (positive;negative;zero),
// '0' '#' '.' ',' "E+" "E-" "e+" "e-", quoted literals.
std::string FormatFloat(std::string_view picture, long double value);
std::string FormatFloat(std::string_view picture, long double value, const TFormatSettings& fs);
std::string CurrToStr(long double value);

// Accepts blanks around, a sign, digits with '.' as separator and an
// exponent. StrToFloat raises EConvertError "'x' is not a valid floating
// point value".
long double StrToFloat(std::string_view s);
long double StrToFloatDef(std::string_view s, long double def);
bool TryStrToFloat(std::string_view s, long double& value);
bool TryStrToFloat(std::string_view s, double& value);
