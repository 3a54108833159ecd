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
// the arguments, "%%". An index sets the argument the next specifier takes.
// %g gives up to 15 significant digits by default, %e 15 digits, %f %n two
// decimals, %m CurrencyDecimals; integers are not accepted for them. A wrong
// argument kind raises EConvertError "Format '<fmt>' invalid or incompatible
// with argument", a missing one "No argument for format '<fmt>'".
std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args);
std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs);

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

// Shortest text of up to 15 significant digits, in the scientific form
// ("1E-5", "1.5E20") below 0.0001 or with more integer digits than that.
// Values are read at 15 significant digits (more when a precision asks for
// it), then rounded half away from zero.
std::string FloatToStr(long double value);
std::string FloatToStr(long double value, const TFormatSettings& fs);
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits);
std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs);
// Pictures: up to three sections separated by ';' (positive;negative;zero),
// '0' '#' '.' ',' "E+" "E-" "e+" "e-", quoted literals; every other
// character is written where it stands (so "# ##0.00" of 1234.5 gives
// "1 234.50", and of 34.5 gives " 34.50"). ',' asks for the thousands
// separator every three digits. A value that rounds to zero takes the zero
// section; a negative one written through the first section gets a leading
// '-'.
std::string FormatFloat(std::string_view picture, long double value);
std::string FormatFloat(std::string_view picture, long double value, const TFormatSettings& fs);
std::string CurrToStr(long double value);

// Accepts blanks around, a sign, digits with the decimal separator ('.'
// unless the settings say otherwise) and an exponent; no thousands
// separators. StrToFloat raises EConvertError "'x' is not a valid floating
// point value".
long double StrToFloat(std::string_view s);
long double StrToFloat(std::string_view s, const TFormatSettings& fs);
long double StrToFloatDef(std::string_view s, long double def);
bool TryStrToFloat(std::string_view s, long double& value);
bool TryStrToFloat(std::string_view s, long double& value, const TFormatSettings& fs);
// True when s is a well-formed number too large for a double.
bool IsTooLargeForDouble(std::string_view s);
bool TryStrToFloat(std::string_view s, double& value);
bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs);
