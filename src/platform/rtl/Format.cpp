#include "platform/rtl/Format.h"

#include <charconv>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text_p.h"

TFormatSettings& DefaultFormatSettings() {
  // Never destroyed: threads still format while the program ends.
  static auto* settings = new TFormatSettings;
  return *settings;
}

// ---- text to number ----------------------------------------------------------

namespace {
bool IsBlankChar(char c) { return static_cast<unsigned char>(c) <= 32; }
using tavrtl::IsDigitChar;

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
  return TryStrToFloat(s, value, DefaultFormatSettings());
}

namespace {
// The number of s; false when s is not one. TooLarge: s is well formed but
// beyond the range of a long double.
bool ParseFloat(std::string_view s, long double& value, const TFormatSettings& fs, bool& TooLarge) {
  TooLarge = false;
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
  const char sep = fs.DecimalSeparator;
  if (i < t.size() && t[i] == sep) {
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
  std::string copy;
  if (sep != '.' && t.find(sep) != std::string_view::npos) {
    copy.assign(t);
    copy[copy.find(sep)] = '.';
    t = copy;
  }
  long double v = 0;
  auto [ptr, ec] = std::from_chars(t.data() + start, t.data() + t.size(), v, std::chars_format::general);
  if (ec == std::errc::result_out_of_range) {
    // Too small to be represented reads as zero; too large is an error.
    if (DecimalOrder(t.substr(start)) > 0) {
      TooLarge = true;
      return false;
    }
    v = 0;
  } else if (ec != std::errc() || ptr != t.data() + t.size()) {
    return false;
  }
  value = neg ? -v : v;
  return true;
}
}  // namespace

bool TryStrToFloat(std::string_view s, long double& value, const TFormatSettings& fs) {
  bool tooLarge;
  return ParseFloat(s, value, fs, tooLarge);
}

bool IsTooLargeForDouble(std::string_view s) {
  long double v;
  bool tooLarge;
  return ParseFloat(s, v, DefaultFormatSettings(), tooLarge) ? std::fabs(v) > static_cast<long double>(__DBL_MAX__)
                                                             : tooLarge;
}

bool TryStrToFloat(std::string_view s, double& value) { return TryStrToFloat(s, value, DefaultFormatSettings()); }

bool TryStrToFloat(std::string_view s, double& value, const TFormatSettings& fs) {
  long double v;
  if (!TryStrToFloat(s, v, fs) || std::fabs(v) > static_cast<long double>(__DBL_MAX__)) return false;
  value = static_cast<double>(v);
  return true;
}

long double StrToFloat(std::string_view s) { return StrToFloat(s, DefaultFormatSettings()); }

long double StrToFloat(std::string_view s, const TFormatSettings& fs) {
  long double v;
  if (!TryStrToFloat(s, v, fs)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

long double StrToFloatDef(std::string_view s, long double def) {
  long double v;
  return TryStrToFloat(s, v) ? v : def;
}

// ---- decimal digits of a value ------------------------------------------------

namespace {

// A value as decimal digits: 0.Digits × 10^Exponent. Digits has no trailing
// zeros and is empty for zero.
struct TFloatRec {
  bool Negative = false;
  bool Nan = false;
  bool Inf = false;
  int Exponent = 0;
  std::string Digits;
  bool IsZero() const { return !Nan && !Inf && Digits.empty(); }
};

constexpr int kMaxPrecision = 18;
constexpr int kNoLimit = 9999;

// Digits of v rounded to at most `precision` significant digits and at most
// `decimals` digits after the point. The value is first read correctly
// rounded to max(precision, 15) significant digits (double's precision, so
// that 2.675 is 2.675 and not 2.67499999...), then rounded half away from
// zero as the platform's conversions do.
TFloatRec FloatToDecimal(long double v, int precision, int decimals) {
  TFloatRec r;
  precision = std::clamp(precision, 1, kMaxPrecision);
  if (std::isnan(v)) {
    r.Nan = true;
    return r;
  }
  r.Negative = std::signbit(v);
  if (std::isinf(v)) {
    r.Inf = true;
    return r;
  }
  if (v == 0) {
    r.Negative = false;
    return r;
  }
  const int first = std::max(precision, 15);
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, first - 1);
  std::string_view t(buf, res.ptr - buf);
  size_t e = t.find('e');
  std::string digits;
  for (char c : t.substr(0, e))
    if (c != '.') digits += c;
  int exp10 = 0;
  std::from_chars(t.data() + e + 1 + (t[e + 1] == '+'), t.data() + t.size(), exp10);
  exp10 += 1;
  long keep = std::min<long>(precision, static_cast<long>(exp10) + decimals);
  if (keep < 0) {
    digits.clear();
  } else if (keep < static_cast<long>(digits.size())) {
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
      long i = keep - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits.insert(digits.begin(), '1');
        ++exp10;
      }
    }
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) {
    r.Negative = false;
    return r;
  }
  r.Digits = std::move(digits);
  r.Exponent = exp10;
  return r;
}

char DigitAt(const TFloatRec& r, long index) {
  return index >= 0 && index < static_cast<long>(r.Digits.size()) ? r.Digits[index] : '0';
}

void AppendExponent(std::string& out, char letter, int exp, bool plusSign, int minDigits) {
  out += letter;
  if (exp < 0)
    out += '-';
  else if (plusSign)
    out += '+';
  std::string d = std::to_string(exp < 0 ? -exp : exp);
  if (static_cast<int>(d.size()) < minDigits) out.append(minDigits - d.size(), '0');
  out += d;
}

// "NAN", "INF", "-INF", or empty for a finite value.
std::string SpecialText(const TFloatRec& r) {
  if (r.Nan) return "NAN";
  if (r.Inf) return r.Negative ? "-INF" : "INF";
  return std::string();
}

std::string GeneralText(const TFloatRec& r, int precision, int expDigits, const TFormatSettings& fs) {
  if (r.Nan || r.Inf) return SpecialText(r);
  if (r.IsZero()) return "0";
  std::string out = r.Negative ? "-" : "";
  const int n = static_cast<int>(r.Digits.size());
  if (r.Exponent > precision || r.Exponent < -3) {
    out += r.Digits[0];
    if (n > 1) {
      out += fs.DecimalSeparator;
      out.append(r.Digits, 1);
    }
    AppendExponent(out, 'E', r.Exponent - 1, false, std::clamp(expDigits, 0, 4));
    return out;
  }
  if (r.Exponent <= 0) {
    out += '0';
    out += fs.DecimalSeparator;
    out.append(-r.Exponent, '0');
    out += r.Digits;
    return out;
  }
  for (int i = 0; i < r.Exponent; ++i) out += DigitAt(r, i);
  if (n > r.Exponent) {
    out += fs.DecimalSeparator;
    out.append(r.Digits, r.Exponent);
  }
  return out;
}

std::string ExponentText(const TFloatRec& r, int precision, int expDigits, const TFormatSettings& fs) {
  if (r.Nan || r.Inf) return SpecialText(r);
  std::string out = r.Negative ? "-" : "";
  out += DigitAt(r, 0);
  if (precision > 1) {
    out += fs.DecimalSeparator;
    for (int i = 1; i < precision; ++i) out += DigitAt(r, i);
  }
  AppendExponent(out, 'E', r.IsZero() ? 0 : r.Exponent - 1, true, std::clamp(expDigits, 0, 4));
  return out;
}

// Integer digits of r (at least "0") with thousands separators when asked.
std::string IntegerDigits(const TFloatRec& r, bool thousands, const TFormatSettings& fs) {
  std::string out;
  if (r.Exponent <= 0) return "0";
  for (int i = 0; i < r.Exponent; ++i) {
    out += DigitAt(r, i);
    int place = r.Exponent - i;
    if (thousands && place > 1 && (place - 1) % 3 == 0) out += fs.ThousandSeparator;
  }
  return out;
}

// Fixed-point text of |r| with exactly `decimals` digits after the point.
std::string FixedDigits(const TFloatRec& r, int decimals, bool thousands, const TFormatSettings& fs) {
  std::string out = IntegerDigits(r, thousands, fs);
  if (decimals > 0) {
    out += fs.DecimalSeparator;
    for (int i = 0; i < decimals; ++i) out += DigitAt(r, static_cast<long>(r.Exponent) + i);
  }
  return out;
}

std::string CurrencyText(const TFloatRec& r, int decimals, const TFormatSettings& fs) {
  std::string n = FixedDigits(r, decimals, true, fs);
  const std::string& c = fs.CurrencyString;
  if (!r.Negative) {
    switch (fs.CurrencyFormat) {
      case 0: return c + n;
      case 1: return n + c;
      case 2: return c + " " + n;
      default: return n + " " + c;
    }
  }
  switch (fs.NegCurrFormat) {
    case 0: return "(" + c + n + ")";
    case 1: return "-" + c + n;
    case 2: return c + "-" + n;
    case 3: return c + n + "-";
    case 4: return "(" + n + c + ")";
    case 5: return "-" + n + c;
    case 6: return n + "-" + c;
    case 7: return n + c + "-";
    case 9: return "-" + c + " " + n;
    case 10: return n + " " + c + "-";
    case 11: return c + " " + n + "-";
    case 12: return c + " -" + n;
    case 13: return n + "- " + c;
    case 14: return "(" + c + " " + n + ")";
    case 15: return "(" + n + " " + c + ")";
    default: return "-" + n + " " + c;
  }
}

// Fixed, number and currency texts; `limit` is the number of integer digits
// above which the value is written in the general form instead.
std::string FixedText(long double value, TFloatFormat format, int precision, int limit, int decimals,
                      const TFormatSettings& fs) {
  decimals = std::clamp(decimals, 0, kMaxPrecision);
  TFloatRec r = FloatToDecimal(value, precision, decimals);
  if (r.Nan || r.Inf) return SpecialText(r);
  if (r.Exponent > limit) return GeneralText(FloatToDecimal(value, std::min(limit, 15), kNoLimit), limit, 0, fs);
  if (format == ffCurrency) return CurrencyText(r, decimals, fs);
  return (r.Negative ? "-" : "") + FixedDigits(r, decimals, format == ffNumber, fs);
}

std::string FloatText(long double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
  precision = std::clamp(precision, 1, kMaxPrecision);
  switch (format) {
    case ffGeneral: return GeneralText(FloatToDecimal(value, precision, kNoLimit), precision, digits, fs);
    case ffExponent:
      // The scientific form always shows at least two digits ("%1.1e" of 12 is "1.2E+001").
      precision = std::max(precision, 2);
      return ExponentText(FloatToDecimal(value, precision, kNoLimit), precision, digits, fs);
    default: return FixedText(value, format, precision, precision, digits, fs);
  }
}

}  // namespace

std::string FloatToStr(long double value) { return FloatToStr(value, DefaultFormatSettings()); }

std::string FloatToStr(long double value, const TFormatSettings& fs) {
  return FloatText(value, ffGeneral, 15, 0, fs);
}

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, DefaultFormatSettings());
}

std::string FloatToStrF(long double value, TFloatFormat format, int precision, int digits,
                        const TFormatSettings& fs) {
  return FloatText(value, format, precision, digits, fs);
}

std::string CurrToStr(long double value) {
  // Currency amounts keep four decimals.
  return GeneralText(FloatToDecimal(value, kMaxPrecision, 4), kMaxPrecision, 0, DefaultFormatSettings());
}

// ---- pictures ------------------------------------------------------------------

namespace {

bool IsQuote(char c) { return c == '\'' || c == '"'; }

using tavrtl::SkipQuoted;

bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

std::vector<std::string_view> SplitSections(std::string_view picture) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  for (size_t i = 0; i < picture.size();) {
    if (IsQuote(picture[i])) {
      i = SkipQuoted(picture, i);
    } else if (picture[i] == ';') {
      sections.push_back(picture.substr(start, i - start));
      start = ++i;
    } else {
      ++i;
    }
  }
  sections.push_back(picture.substr(start));
  return sections;
}

// What a section asks for: digit places before and after the point, the
// places that always show a digit, thousands, scientific notation.
struct TNumberPicture {
  int IntPlaces = 0;
  int FirstZero = -1;  // index of the first '0' among the integer places
  int FracPlaces = 0;
  int LastZero = -1;   // index of the last '0' among the decimal places
  bool Thousands = false;
  bool Scientific = false;
  int ExpDigits = 0;
};

TNumberPicture ScanPicture(std::string_view s) {
  TNumberPicture p;
  bool frac = false;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (IsQuote(c)) {
      i = SkipQuoted(s, i);
      continue;
    }
    if (c == '0' || c == '#') {
      if (frac) {
        if (c == '0') p.LastZero = p.FracPlaces;
        ++p.FracPlaces;
      } else {
        if (c == '0' && p.FirstZero < 0) p.FirstZero = p.IntPlaces;
        ++p.IntPlaces;
      }
    } else if (c == '.') {
      frac = true;
    } else if (c == ',') {
      p.Thousands = true;
    } else if (IsExponentAt(s, i) && !p.Scientific) {
      p.Scientific = true;
      i += 2;
      while (i < s.size() && (s[i] == '0' || s[i] == '#')) {
        if (s[i] == '0') ++p.ExpDigits;
        ++i;
      }
      continue;
    }
    ++i;
  }
  return p;
}

TFloatRec RoundForPicture(long double value, const TNumberPicture& p) {
  if (p.Scientific) return FloatToDecimal(value, std::max(1, p.IntPlaces + p.FracPlaces), kNoLimit);
  return FloatToDecimal(value, 15, p.FracPlaces);
}

// Writes |r| through one section.
std::string ApplyPicture(std::string_view s, const TNumberPicture& p, const TFloatRec& r, const TFormatSettings& fs) {
  // Integer digits I (padded to the places that always show one) and the
  // decimal digits F, of which `keep` are shown.
  std::string ints, fracs;
  int exponent = 0;
  if (p.Scientific) {
    const int total = std::max(1, p.IntPlaces + p.FracPlaces);
    std::string all;
    for (int i = 0; i < total; ++i) all += DigitAt(r, i);
    ints = all.substr(0, p.IntPlaces);
    fracs = all.substr(std::min<size_t>(all.size(), p.IntPlaces));
    exponent = r.IsZero() ? 0 : r.Exponent - p.IntPlaces;
  } else {
    for (int i = 0; i < r.Exponent; ++i) ints += DigitAt(r, i);
    for (int j = 0; j < p.FracPlaces; ++j) fracs += DigitAt(r, static_cast<long>(r.Exponent) + j);
    const int required = p.FirstZero >= 0 ? p.IntPlaces - p.FirstZero : 0;
    if (static_cast<int>(ints.size()) < required) ints.insert(0, required - ints.size(), '0');
  }
  int keep = p.LastZero + 1;
  for (int j = static_cast<int>(fracs.size()) - 1; j >= keep; --j)
    if (fracs[j] != '0') {
      keep = j + 1;
      break;
    }
  fracs.resize(std::min<size_t>(fracs.size(), keep));

  const int n = static_cast<int>(ints.size());
  const bool thousands = p.Thousands && !p.Scientific;
  std::string out;
  int written = 0;  // integer digits written so far
  auto writeIntUpTo = [&](int place) {  // writes the digits down to `place` (1 = units)
    while (written < n && n - written >= place) {
      out += ints[written];
      int q = n - written;
      ++written;
      if (thousands && q > 1 && (q - 1) % 3 == 0) out += fs.ThousandSeparator;
    }
  };
  int intIndex = 0, fracIndex = 0;
  bool inFrac = false, expDone = false;
  for (size_t i = 0; i < s.size();) {
    char c = s[i];
    if (IsQuote(c)) {
      size_t close = std::min(s.find(c, i + 1), s.size());
      out.append(s.substr(i + 1, close - i - 1));
      i = close + 1;
      continue;
    }
    if (c == '0' || c == '#') {
      if (!inFrac) {
        writeIntUpTo(p.IntPlaces - intIndex);
        ++intIndex;
      } else if (fracIndex < static_cast<int>(fracs.size())) {
        out += fracs[fracIndex++];
      } else {
        ++fracIndex;
      }
    } else if (c == '.') {
      if (!inFrac) {
        writeIntUpTo(1);
        inFrac = true;
        if (!fracs.empty()) out += fs.DecimalSeparator;
      }
    } else if (c == ',') {
      // only asks for thousands separators
    } else if (IsExponentAt(s, i) && !expDone) {
      writeIntUpTo(1);
      expDone = true;
      inFrac = true;  // no decimal digits after the exponent
      fracIndex = static_cast<int>(fracs.size());
      AppendExponent(out, c, exponent, s[i + 1] == '+', std::min(p.ExpDigits, 4));
      i += 2;
      while (i < s.size() && (s[i] == '0' || s[i] == '#')) ++i;
      continue;
    } else {
      out += c;
    }
    ++i;
  }
  writeIntUpTo(1);
  return out;
}

}  // namespace

std::string FormatFloat(std::string_view picture, long double value) {
  return FormatFloat(picture, value, DefaultFormatSettings());
}

std::string FormatFloat(std::string_view picture, long double value, const TFormatSettings& fs) {
  if (picture.empty() || std::isnan(value) || std::isinf(value)) return FloatToStrF(value, ffGeneral, 15, 0, fs);
  const std::vector<std::string_view> sections = SplitSections(picture);
  auto usable = [&](size_t k) { return k < sections.size() && !sections[k].empty(); };
  size_t k = 0;
  if (value < 0 && usable(1))
    k = 1;
  else if (value == 0 && usable(2))
    k = 2;
  TNumberPicture p = ScanPicture(sections[k]);
  TFloatRec r = RoundForPicture(value, p);
  if (r.IsZero() && k != 2) {
    // A value that rounds to zero is written as zero.
    k = usable(2) ? 2 : 0;
    p = ScanPicture(sections[k]);
    r = RoundForPicture(0, p);
  }
  if (!p.Scientific && r.Exponent > kMaxPrecision) return FloatToStrF(value, ffGeneral, 15, 0, fs);
  std::string out = ApplyPicture(sections[k], p, r, fs);
  return k == 0 && r.Negative ? "-" + out : out;
}

// ---- Format --------------------------------------------------------------------

namespace {

[[noreturn]] void RaiseInvalid(std::string_view fmt) {
  throw EConvertError("Format '" + std::string(fmt) + "' invalid or incompatible with argument");
}

[[noreturn]] void RaiseMissing(std::string_view fmt) {
  throw EConvertError("No argument for format '" + std::string(fmt) + "'");
}

bool IsInteger(const TVarRec& a) { return a.VType == TVarRec::vtInteger || a.VType == TVarRec::vtInt64; }

// Digits of an integer argument for %d, %u and %x; %u and %x read a 32-bit
// argument as unsigned 32 bits, as the platform does.
std::string IntegerText(const TVarRec& a, char type, bool& negative) {
  negative = false;
  uint64_t bits = a.VType == TVarRec::vtInteger ? static_cast<uint32_t>(a.VInt) : static_cast<uint64_t>(a.VInt);
  if (type == 'X') return IntToHex(bits, 0);
  if (type == 'U') return UIntToStr(bits);
  negative = a.VInt < 0;
  return UIntToStr(negative ? 0 - static_cast<uint64_t>(a.VInt) : static_cast<uint64_t>(a.VInt));
}

}  // namespace

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args) {
  return Format(fmt, args, DefaultFormatSettings());
}

std::string Format(std::string_view fmt, std::initializer_list<TVarRec> args, const TFormatSettings& fs) {
  const TVarRec* argv = args.begin();
  const size_t argc = args.size();
  size_t next = 0;
  auto take = [&]() -> const TVarRec& {
    if (next >= argc) RaiseMissing(fmt);
    return argv[next++];
  };
  std::string out;
  out.reserve(fmt.size() + 16);
  const size_t n = fmt.size();
  for (size_t i = 0; i < n;) {
    char c = fmt[i++];
    if (c != '%') {
      out += c;
      continue;
    }
    if (i >= n) RaiseInvalid(fmt);
    if (fmt[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // "%" [index ":"] ["-"] [width] ["." prec] type; '*' takes a number from the arguments.
    auto number = [&](int& value) -> bool {
      if (i < n && fmt[i] == '*') {
        ++i;
        const TVarRec& a = take();
        if (a.VType != TVarRec::vtInteger) RaiseInvalid(fmt);
        value = static_cast<int>(a.VInt);
        return true;
      }
      if (i >= n || !IsDigitChar(fmt[i])) return false;
      long v = 0;
      while (i < n && IsDigitChar(fmt[i])) {
        v = std::min<long>(v * 10 + (fmt[i] - '0'), 1 << 20);
        ++i;
      }
      value = static_cast<int>(v);
      return true;
    };
    int width = -1, prec = -1, first = -1;
    bool left = false;
    bool haveFirst = number(first);
    if (haveFirst && i < n && fmt[i] == ':') {
      ++i;
      if (first < 0) RaiseInvalid(fmt);
      next = static_cast<size_t>(first);
      haveFirst = false;
    }
    if (!haveFirst) {
      if (i < n && fmt[i] == '-') {
        left = true;
        ++i;
      }
      number(width);
    } else {
      width = first;
    }
    if (i < n && fmt[i] == '.') {
      ++i;
      if (!number(prec)) prec = 0;
    }
    if (i >= n) RaiseInvalid(fmt);
    char type = static_cast<char>(fmt[i] >= 'a' && fmt[i] <= 'z' ? fmt[i] - 32 : fmt[i]);
    ++i;
    if (width < 0) width = 0;
    std::string text;
    switch (type) {
      case 'D':
      case 'U':
      case 'X': {
        const TVarRec& a = take();
        if (!IsInteger(a)) RaiseInvalid(fmt);
        bool negative;
        text = IntegerText(a, type, negative);
        if (prec > static_cast<int>(text.size())) text.insert(0, prec - text.size(), '0');
        if (negative) text.insert(0, 1, '-');
        break;
      }
      case 'E':
      case 'F':
      case 'G':
      case 'N':
      case 'M': {
        const TVarRec& a = take();
        if (a.VType != TVarRec::vtExtended) RaiseInvalid(fmt);
        const long double v = a.VExtended;
        switch (type) {
          case 'E':
            text = FloatText(v, ffExponent, prec < 0 || prec > kMaxPrecision ? 15 : prec, 3, fs);
            break;
          case 'G':
            text = FloatText(v, ffGeneral, prec < 0 || prec > kMaxPrecision ? 15 : prec, 3, fs);
            break;
          case 'F':
            text = FixedText(v, ffFixed, 15, kMaxPrecision, prec < 0 ? 2 : prec, fs);
            break;
          case 'N':
            text = FixedText(v, ffNumber, 15, kMaxPrecision, prec < 0 ? 2 : prec, fs);
            break;
          default:
            text = FixedText(v, ffCurrency, 15, kMaxPrecision, prec < 0 ? fs.CurrencyDecimals : prec, fs);
            break;
        }
        break;
      }
      case 'S': {
        const TVarRec& a = take();
        if (a.VType != TVarRec::vtString && a.VType != TVarRec::vtChar) RaiseInvalid(fmt);
        text = prec >= 0 ? Utf8Copy(a.VString, 1, prec) : a.VString;
        break;
      }
      case 'P': {
        const TVarRec& a = take();
        if (a.VType != TVarRec::vtPointer) RaiseInvalid(fmt);
        text = IntToHex(reinterpret_cast<uintptr_t>(a.VPointer), 2 * sizeof(void*));
        break;
      }
      default:
        RaiseInvalid(fmt);
    }
    int len = Utf8Length(text);
    if (len < width) {
      if (left)
        text.append(width - len, ' ');
      else
        text.insert(0, width - len, ' ');
    }
    out += text;
  }
  return out;
}
