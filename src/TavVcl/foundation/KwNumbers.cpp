// Number helpers: number tests, locale-free conversions of texts, the
// rounding rules and powers of two.
#include "TavVcl/foundation/KwNumbers.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "TavVcl/foundation/KwTools_p.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

using KwToolsDetail::IsDigitChar;
using KwToolsDetail::WithoutSpaces;

namespace {

// Skips the digits at i; true when there was at least one.
bool SkipDigits(std::string_view s, size_t& i) {
  size_t start = i;
  while (i < s.size() && IsDigitChar(s[i])) ++i;
  return i > start;
}

void SkipSign(std::string_view s, size_t& i) {
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
}

}  // namespace

bool IsInteger(std::string_view S) {
  const std::string t = WithoutSpaces(S);
  size_t i = 0;
  SkipSign(t, i);
  return SkipDigits(t, i) && i == t.size();
}

bool IsWord(std::string_view S) {
  const std::string t = WithoutSpaces(S);
  size_t i = 0;
  return SkipDigits(t, i) && i == t.size();
}

bool IsNumeric(std::string_view S) {
  const std::string t = WithoutSpaces(S);
  size_t i = 0;
  SkipSign(t, i);
  if (!SkipDigits(t, i)) return false;
  if (i < t.size() && t[i] == '.') {
    ++i;
    if (!SkipDigits(t, i)) return false;
  }
  if (i < t.size() && (t[i] == 'E' || t[i] == 'e')) {
    ++i;
    SkipSign(t, i);
    if (!SkipDigits(t, i)) return false;
  }
  return i == t.size();
}

double StrToFloatEx(std::string_view S) {
  std::string t;
  t.reserve(S.size());
  for (char c : S)
    if (IsDigitChar(c) || c == '+' || c == '-' || c == 'E' || c == '.' || c == ',') t += c;
  // Of "." and ",", the one written last is the decimal point when it
  // stands once; the other, or one written several times, separates
  // thousands.
  size_t lastPoint = t.rfind('.'), lastComma = t.rfind(',');
  char decimal = 0;
  if (lastPoint != std::string::npos || lastComma != std::string::npos) {
    char last = (lastComma == std::string::npos || (lastPoint != std::string::npos && lastPoint > lastComma)) ? '.' : ',';
    if (std::count(t.begin(), t.end(), last) == 1) decimal = last;
  }
  std::string u;
  for (char c : t) {
    if (c == decimal)
      u += '.';
    else if (c != '.' && c != ',')
      u += c;
  }
  if (u.empty()) return 0;
  const char* first = u.data();
  const char* last = u.data() + u.size();
  if (*first == '+') ++first;
  double value = 0;
  auto [ptr, ec] = std::from_chars(first, last, value, std::chars_format::general);
  if (ec != std::errc() || ptr != last) return 0;
  return value;
}

std::string FloatToStrEx(long double X) { return FloatToStr(X); }

std::string FormatFloatEx(std::string_view Format, long double X) { return FormatFloat(Format, X); }

bool TextToFloatEx(std::string_view Text, long double& Value, TFloatValue ValueKind) {
  long double v;
  if (!TryStrToFloat(Text, v)) return false;
  if (ValueKind == fvCurrency) v = std::round(v * 10000.0L) / 10000.0L;
  Value = v;
  return true;
}

namespace {

long double Pow10(int N) { return std::pow(10.0L, N); }

}  // namespace

double RoundNum(double Value, int Decimals) {
  if (Decimals >= 9) return Value;
  const bool negative = Value < 0;
  long double scaled = std::fabs(static_cast<long double>(Value));
  scaled = Decimals > 0 ? scaled * Pow10(Decimals) : scaled / Pow10(-Decimals);
  if (scaled - std::floor(scaled) >= 0.5L) scaled += 1;
  const long double whole = static_cast<long double>(Trunc64(scaled));
  const long double r = Decimals > 0 ? whole / Pow10(Decimals) : whole * Pow10(-Decimals);
  return static_cast<double>(negative ? -r : r);
}

double NRound(double Value, int Decimals) {
  const long double y = static_cast<long double>(Value) / Pow10(-Decimals) + 0.5L;
  return static_cast<double>(static_cast<long double>(Trunc64(y)) / Pow10(Decimals));
}

double LRound(double Value, int Decimals) {
  const long double y = static_cast<long double>(Value) * Pow10(Decimals);
  return static_cast<double>(static_cast<long double>(Trunc64(y)) / Pow10(Decimals));
}

double HRound(double Value, int Decimals) {
  const long double y = static_cast<long double>(Value) * Pow10(Decimals);
  int64_t whole = Trunc64(y);
  if (y - static_cast<long double>(whole) > 1e-10L) ++whole;
  return static_cast<double>(static_cast<long double>(whole) / Pow10(Decimals));
}

int64_t Power2(int N) {
  if (N < 0 || N > 63) throw EArgumentOutOfRangeException(Format("Power2: %d is outside 0..63", {N}));
  return static_cast<int64_t>(uint64_t{1} << N);
}
