#include "platform/rtl/Format.h"

#include <charconv>
#include <cmath>

#include "platform/rtl/SysUtils.h"

TFormatSettings& DefaultFormatSettings() {
  static TFormatSettings settings;
  return settings;
}

// ---- text to number ----------------------------------------------------------

namespace {
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }

// Rough power of ten of a well-formed unsigned number text (digits, '.',
// exponent): positive for large values, negative for small ones.
long DecimalOrder(std::string_view t) {
  long order = 0;
  bool seenNonZero = false, afterPoint = false;
  size_t i = 0;
  for (; i < t.size() && (IsDigitChar(t[i]) || t[i] == '.'); ++i) {
    if (t[i] == '.') {
      afterPoint = true;
    } else if (!seenNonZero) {
      if (t[i] != '0') {
        seenNonZero = true;
        if (!afterPoint) order = 1;
      } else if (afterPoint) {
        --order;
      }
    } else if (!afterPoint) {
      ++order;
    }
  }
  if (i < t.size()) {
    long exp = 0;
    std::from_chars(t.data() + i + 1 + (t[i + 1] == '+'), t.data() + t.size(), exp);
    order += exp;
  }
  return order;
}
}  // namespace

bool TryStrToFloat(std::string_view s, long double& value) {
  size_t b = 0, e = s.size();
  while (b < e && IsBlankChar(s[b])) ++b;
  while (e > b && IsBlankChar(s[e - 1])) --e;
  std::string_view t = s.substr(b, e - b);
  // sign, digits, optional '.' and digits (one digit at least), optional
  // exponent with its own sign and digits.
  size_t i = 0;
  bool neg = false;
  if (i < t.size() && (t[i] == '+' || t[i] == '-')) neg = t[i++] == '-';
  size_t start = i, digits = 0;
  while (i < t.size() && IsDigitChar(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && IsDigitChar(t[i])) ++i, ++digits;
  }
  if (!digits) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    size_t expDigits = 0;
    while (i < t.size() && IsDigitChar(t[i])) ++i, ++expDigits;
    if (!expDigits) return false;
  }
  if (i != t.size()) return false;
  long double v = 0;
  auto [ptr, ec] = std::from_chars(t.data() + start, t.data() + t.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too small to be represented reads as zero; too large is an error.
    if (DecimalOrder(t.substr(start)) > 0) return false;
    v = 0;
  } else if (ec != std::errc() || ptr != t.data() + t.size()) {
    return false;
  }
  value = neg ? -v : v;
  return true;
}

bool TryStrToFloat(std::string_view s, double& value) {
  long double v;
  if (!TryStrToFloat(s, v) || std::fabs(v) > static_cast<long double>(__DBL_MAX__)) return false;
  value = static_cast<double>(v);
  return true;
}

long double StrToFloat(std::string_view s) {
  long double v;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

long double StrToFloatDef(std::string_view s, long double def) {
  long double v;
  return TryStrToFloat(s, v) ? v : def;
}
