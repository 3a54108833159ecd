// Display formats of text objects over the run-time library's Format,
// FormatFloat and FormatDateTime.
#include "platform/report/ReportFormat.h"

#include <cctype>
#include <cmath>

#include "platform/report/ReportModel.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

namespace frxformat {

TDateFormatSettings MakeDateSettings() {
  TDateFormatSettings fs;
  fs.ShortMonthNames = {"jan", "fev", "mar", "avr", "mai", "jun", "jul", "aou", "sep", "oct", "nov", "dec"};
  fs.LongMonthNames = {"janvier", "février", "mars",      "avril",   "mai",      "juin",
                       "juillet", "août",    "septembre", "octobre", "novembre", "décembre"};
  fs.ShortDayNames = {"dim", "lun", "mar", "mer", "jeu", "ven", "sam"};
  fs.LongDayNames = {"dimanche", "lundi", "mardi", "mercredi", "jeudi", "vendredi", "samedi"};
  return fs;
}

// The value as a number; false for a value that is none.
bool AsNumber(const Variant& Value, long double& Number) {
  switch (Value.VarType()) {
    case varEmpty:
    case varNull:
      return false;
    case varString: {
      std::string s = Trim(Value.StringRef());
      if (TryStrToFloat(s, Number)) return true;
      for (char& c : s)
        if (c == ',') c = '.';
      return TryStrToFloat(s, Number);
    }
    case varBoolean:
      return false;
    default:
      try {
        Number = Value.AsDouble();
        return true;
      } catch (const Exception&) {
        return false;
      }
  }
}

// The stored text of a date, "YYYYMMDD", or of a date-time,
// "YYYYMMDDHHNNSS" ("00000000" and the empty text: the empty date 0).
bool StoredDate(const std::string& S, TDateTime& Date) {
  if (S.size() != 8 && S.size() != 14) return false;
  for (char c : S)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  auto part = [&S](size_t At, size_t N) { return std::stoi(S.substr(At, N)); };
  if (S.compare(0, 8, "00000000") == 0) {
    Date = 0;
    return true;
  }
  TDateTime d;
  if (!TryEncodeDate(part(0, 4), part(4, 2), part(6, 2), d)) return false;
  if (S.size() == 14) {
    TDateTime t;
    if (!TryEncodeTime(part(8, 2), part(10, 2), part(12, 2), 0, t)) return false;
    d += t;
  }
  Date = d;
  return true;
}

bool AsDate(const Variant& Value, TDateTime& Date) {
  switch (Value.VarType()) {
    case varEmpty:
    case varNull:
    case varBoolean:
      return false;
    case varString: {
      const std::string s = Trim(Value.StringRef());
      if (StoredDate(s, Date)) return true;
      return TryStrToDateTime(s, Date);
    }
    default:
      try {
        Date = Value.AsDouble();
        return true;
      } catch (const Exception&) {
        return false;
      }
  }
}

bool AsBoolean(const Variant& Value, bool& B) {
  if (Value.IsNull() || Value.IsEmpty()) return false;
  try {
    B = Value.AsBoolean();
    return true;
  } catch (const Exception&) {
    return false;
  }
}

// The conversion letter of the first specifier of a Format string (0 when
// there is none).
char SpecifierType(const std::string& Fmt) {
  for (size_t i = 0; i < Fmt.size(); ++i) {
    if (Fmt[i] != '%') continue;
    if (i + 1 < Fmt.size() && Fmt[i + 1] == '%') {
      ++i;
      continue;
    }
    size_t j = i + 1;
    while (j < Fmt.size() && (std::isdigit(static_cast<unsigned char>(Fmt[j])) || Fmt[j] == ':' || Fmt[j] == '-' ||
                              Fmt[j] == '.' || Fmt[j] == '*'))
      ++j;
    return j < Fmt.size() ? static_cast<char>(std::tolower(static_cast<unsigned char>(Fmt[j]))) : 0;
  }
  return 0;
}

}  // namespace frxformat

const TDateFormatSettings& frxDateFormatSettings() {
  static const TDateFormatSettings settings = frxformat::MakeDateSettings();
  return settings;
}

std::string frxValueText(const Variant& Value) {
  // The date 0 is the suite's empty date.
  if (Value.VarType() == varDate && Value.AsDouble() == 0) return {};
  return VarToStr(Value);
}

bool frxIsZero(const Variant& Value) {
  long double n;
  return frxformat::AsNumber(Value, n) && n == 0;
}

std::string frxFormatValue(const Variant& Value, const TfrxFormat& Format) {
  using namespace frxformat;
  if (Value.IsNull() || Value.IsEmpty()) return {};
  const std::string& fmt = Format.FormatStr;
  switch (Format.Kind) {
    case fkText:
      return frxValueText(Value);
    case fkNumeric: {
      long double n;
      if (!AsNumber(Value, n)) return frxValueText(Value);
      TFormatSettings fs = DefaultFormatSettings();
      fs.DecimalSeparator = Format.DecimalSeparator.empty() ? '.' : Format.DecimalSeparator[0];
      if (fmt.empty()) return FloatToStr(n, fs);
      if (fmt.find('%') == std::string::npos) return FormatFloat(fmt, n, fs);
      char type = SpecifierType(fmt);
      if (type == 'd' || type == 'u' || type == 'x') return ::Format(fmt, {static_cast<long long>(std::nearbyint(n))}, fs);
      if (type == 's') return ::Format(fmt, {FloatToStr(n, fs)}, fs);
      return ::Format(fmt, {n}, fs);
    }
    case fkDateTime: {
      TDateTime d;
      if (!AsDate(Value, d)) return frxValueText(Value);
      if (d == 0) return {};
      return FormatDateTime(fmt, d, frxDateFormatSettings());
    }
    case fkBoolean: {
      bool b;
      size_t comma = fmt.find(',');
      if (comma == std::string::npos || !AsBoolean(Value, b)) return frxValueText(Value);
      return b ? fmt.substr(0, comma) : fmt.substr(comma + 1);
    }
  }
  return frxValueText(Value);
}
