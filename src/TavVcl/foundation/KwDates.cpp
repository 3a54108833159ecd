// Date and time helpers: pictures, typed dates and times, the local,
// stored and dictionary text forms.
#include "TavVcl/foundation/KwDates.h"

#include <array>
#include <cmath>
#include <cstdio>

#include "TavVcl/foundation/KwList.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwText.h"
#include "platform/rtl/SysUtils.h"

namespace {

thread_local bool tDateError = false;

constexpr int kBadField = 9999;

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

// A two-digit year placed by the platform's century window.
int ApplyCenturyRule(int year) {
  const int c = CurrentYear(), w = DateFormatSettings().TwoDigitYearCenturyWindow;
  year += (c - w) / 100 * 100;
  if (w != 0 && year < c - w) year += 100;
  return year;
}

// Month 1..12 of a short month name (French, then English), 0 for none.
int MonthOfName(std::string_view s) {
  const auto& fr = DateFormatSettings().ShortMonthNames;
  for (int i = 0; i < 12; ++i)
    if (SameText(s, fr[i])) return i + 1;
  for (int i = 0; i < 12; ++i)
    if (SameText(s, UsShortMonthNames[i])) return i + 1;
  return 0;
}

// The field of Letter in S: the run of Letter at its first place in the
// (upper-case) picture; 0 when the picture lacks it, kBadField when the
// text there is neither a number nor a month name.
int PictureField(std::string_view s, std::string_view pic, char letter) {
  const size_t p = pic.find(letter);
  if (p == std::string_view::npos) return 0;
  size_t w = 0;
  while (p + w < pic.size() && pic[p + w] == letter) ++w;
  const std::string_view text = p < s.size() ? s.substr(p, w) : std::string_view();
  int value;
  if (TryStrToInt(text, value) && value != kBadField) return value;
  const int month = MonthOfName(text);
  return month ? month : kBadField;
}

bool IsDigitAt(std::string_view t, size_t i) { return i < t.size() && t[i] >= '0' && t[i] <= '9'; }
bool IsLetterAt(std::string_view t, size_t i) { return i < t.size() && t[i] >= 'A' && t[i] <= 'Z'; }
void SkipSpaces(std::string_view t, size_t& i) {
  while (i < t.size() && t[i] == ' ') ++i;
}
// Up to maxCount digits at i as a number (-1 when there are none or too many to hold).
int ReadNumber(std::string_view t, size_t& i, size_t maxCount) {
  const size_t from = i;
  while (i - from < maxCount && IsDigitAt(t, i)) ++i;
  if (i == from) return -1;
  int value;
  return TryStrToInt(t.substr(from, i - from), value) ? value : -2;
}

TDateTime StarDate(std::string_view t) {
  size_t i = 1;
  SkipSpaces(t, i);
  std::string number;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) number.push_back(t[i++]);
  SkipSpaces(t, i);
  while (IsDigitAt(t, i)) number.push_back(t[i++]);
  int offset = 0;
  if (!number.empty() && number != "-" && number != "+" && !TryStrToInt(number, offset)) return -1;
  const TDateTime now = Now();
  TDateTime base = now + offset;
  if (base < MinDateTimeDays || base > 2958466) return -1;  // outside years 1..9999
  SkipSpaces(t, i);
  std::string code;
  while (IsLetterAt(t, i)) code.push_back(t[i++]);
  int y, m, d;
  DecodeDate(base, y, m, d);
  if (code == "DA") {
    base = EncodeDate(y, 1, 1);
  } else if (code == "FA") {
    base = EncodeDate(y, 12, 31);
  } else if (code == "DM") {
    base = EncodeDate(y, m, 1);
  } else if (code == "FM") {
    base = EncodeDate(y, m, DaysInAMonth(y, m));
  } else if (code == "DS" || code == "FS") {
    int weekYear = CurrentYear(), week = offset;
    if (week == 0) week = WeekOfTheYear(now, weekYear);
    base = EncodeDateWeek(weekYear, week, code == "DS" ? 1 : 7);
  }
  return DateOf(base);
}

}  // namespace

TDateTime StrToDateTimeEx(std::string_view S, std::string_view Picture) {
  tDateError = false;
  if (S.empty() || S == "0") return 0;
  const std::string pic = UpperCase(Picture);
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Now(), y, mo, d, h, mi, s, ms);
  if (pic.find('Y') != std::string::npos) {
    y = PictureField(S, pic, 'Y');
    mo = PictureField(S, pic, 'M');
    d = PictureField(S, pic, 'D');
    if (y >= 0 && y < 100) y = ApplyCenturyRule(y);
  }
  if (pic.find('H') != std::string::npos) {
    h = PictureField(S, pic, 'H');
    mi = PictureField(S, pic, 'N');
    s = PictureField(S, pic, 'S');
    ms = PictureField(S, pic, 'Z');
  }
  TDateTime value;
  const bool bad = y == kBadField || mo == kBadField || d == kBadField || h == kBadField || mi == kBadField ||
                   s == kBadField || ms == kBadField;
  if (bad || !TryEncodeDateTime(y, mo, d, h, mi, s, ms, value)) {
    tDateError = true;
    return 0;
  }
  return value;
}

bool DateError() { return tDateError; }

TDateTime TextToDateTime(std::string_view Picture, std::string_view S) { return StrToDateTimeEx(S, Picture); }

std::string DateTimeToText(std::string_view Format, TDateTime Value) {
  return Value == 0 ? std::string() : FormatDateTime(Format, Value);
}

std::string DateToText(TDateTime Value) { return std::round(Value) == 0 ? std::string() : DateToStr(Value); }

std::string FormatDate(std::string_view Format, std::string_view S) {
  return DateTimeToText(Format.empty() ? "DD/MM/YYYY HH:NN:SS" : Format, StrToDateTimeEx(S, "YYYYMMDDHHNNSS"));
}

TPoint HourMinute(TDateTime Value) {
  int h, m, s, ms;
  DecodeTime(Value, h, m, s, ms);
  return TPoint{h, m};
}

TPoint HourMinuteSpan(TDateTime First, TDateTime Second) { return HourMinute(Second - First); }

TDateTime StrToDateEx(std::string_view S) {
  const std::string t = UpperCase(Trim(S));
  if (t.empty()) return 0;
  if (t == "*") return Date();
  if (t[0] == '*') return StarDate(t);
  int year, month, day;
  DecodeDate(Now(), year, month, day);
  size_t i = 0;
  if (int v = ReadNumber(t, i, 2); v >= 0) day = v;
  SkipSpaces(t, i);
  if (i < t.size() && t[i] == '/') ++i;
  if (IsDigitAt(t, i)) {
    month = ReadNumber(t, i, 2);
  } else if (IsLetterAt(t, i)) {
    const size_t from = i;
    while (i - from < 3 && IsLetterAt(t, i)) ++i;
    const auto& names = DateFormatSettings().ShortMonthNames;
    const std::string_view name = std::string_view(t).substr(from, i - from);
    month = 0;
    for (int k = 0; k < 12 && !month; ++k)
      if (name == names[k]) month = k + 1;
  }
  SkipSpaces(t, i);
  if (i < t.size() && t[i] == '/') ++i;
  if (IsDigitAt(t, i)) {
    year = ReadNumber(t, i, std::string::npos);
    if (year < 0) return -1;
    if (year < 100) year = ApplyCenturyRule(year);
  }
  TDateTime value;
  return TryEncodeDate(year, month, day, value) ? value : -1;
}

bool IsValidDate(std::string& S, bool AllowEmpty, std::string_view Format) {
  TDateTime value;
  try {
    value = StrToDateEx(S);
  } catch (const EConvertError&) {
    return false;  // a week the year does not have
  }
  if (value == 0) return AllowEmpty;
  if (value < 0) return false;  // the typed text stays for the user to correct
  try {
    S = DateTimeToText(Format.empty() ? std::string_view(LOC_DATE_FORMAT) : Format, value);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool IsValidTime(std::string& S, bool AllowEmpty, std::string_view Format) {
  const std::string t = UpperCase(Trim(S));
  if (t.empty()) return AllowEmpty;
  int h = 0, n = 0, s = 0, ms = 0;
  if (t == "*") {
    DecodeTime(Now(), h, n, s, ms);
  } else {
    size_t i = 0;
    int* parts[] = {&h, &n, &s};
    for (int k = 0; k < 3; ++k) {
      if (k > 0) {
        SkipSpaces(t, i);
        if (i < t.size() && t[i] == ':') ++i;
      }
      int v = ReadNumber(t, i, std::string::npos);
      if (v == -2) return false;  // too large to be a time
      if (v >= 0) *parts[k] = v;
    }
    SkipSpaces(t, i);
    if (i < t.size() && t[i] == ':') {
      ++i;
      ReadNumber(t, i, 2);
    }
    SkipSpaces(t, i);
    if (i != t.size()) return false;  // anything else is not a time
  }
  int64_t sec = s + ms / 1000, min = n + sec / 60, hour = h + min / 60;
  try {
    S = DateTimeToText(Format.empty() ? "hh:nn" : Format,
                       EncodeTime(static_cast<int>(hour % 24), static_cast<int>(min % 60),
                                  static_cast<int>(sec % 60), ms % 1000));
  } catch (const Exception&) {
    return false;
  }
  return true;
}

TDateTime LocalToDateTime(TKwFieldType FieldType, std::string_view S) {
  if (FieldType != ftDateTime && FieldType != ftDate && FieldType != ftTime)
    throw ETavrixException("KwSession: LocalToDateTime");
  if (S.empty()) return 0;
  if (FieldType == ftDateTime) return StrToDateTimeEx(S, "DD/MM/YYYY HH:NN:SS:ZZZ");
  if (FieldType == ftDate) return StrToDateEx(S);
  std::string t(S);
  IsValidTime(t, true, "hh:nn");
  return t.empty() ? 0 : StrToTime(t);
}

TDateTime SqlToDateTime(TKwDbEngine Engine, TKwFieldType FieldType, std::string_view S) {
  const bool known = FieldType == ftDateTime || FieldType == ftDate || FieldType == ftTime;
  if (!known || !KnownSqlEngine(Engine)) throw ETavrixException("KwSession: SqlToDateTime");
  if (S.empty()) return 0;
  TDateTime engine = 0;
  if (EngineToDateTime(FieldType, S, engine)) return engine;
  if (FieldType == ftDateTime) return StrToDateTimeEx(S, "YYYY-MM-DD HH-NN-SS");
  // A stored date is a day: read at midnight so that equal dates compare equal.
  if (FieldType == ftDate) return DateOf(StrToDateTimeEx(S, "YYYYMMDD"));
  return StrToDateTimeEx(S, "HHNNSSZZZ");
}

namespace {

// Digits of V from I on (at most Max, at least one), as a number; -1 when none.
int EngineDigitsAt(std::string_view V, size_t& I, size_t Max) {
  int n = 0;
  size_t start = I;
  while (I < V.size() && I - start < Max && V[I] >= '0' && V[I] <= '9') n = n * 10 + (V[I++] - '0');
  return I == start ? -1 : n;
}

// "hh:mm:ss[.fff...]" of V from I on (hours up to three digits), in seconds.
bool EngineTimeAt(std::string_view V, size_t& I, double& Seconds) {
  const int h = EngineDigitsAt(V, I, 3);
  if (h < 0 || I >= V.size() || V[I++] != ':') return false;
  const int m = EngineDigitsAt(V, I, 2);
  if (m < 0 || m > 59 || I >= V.size() || V[I++] != ':') return false;
  const int s = EngineDigitsAt(V, I, 2);
  if (s < 0 || s > 59) return false;
  Seconds = h * 3600.0 + m * 60.0 + s;
  if (I < V.size() && V[I] == '.') {
    double unit = 0.1;
    for (++I; I < V.size() && V[I] >= '0' && V[I] <= '9'; ++I, unit /= 10) Seconds += (V[I] - '0') * unit;
  }
  return true;
}

}  // namespace

bool EngineToDateTime(TKwFieldType Type, std::string_view V, TDateTime& Value) {
  size_t i = 0;
  if (Type == ftTime) {
    const bool negative = !V.empty() && V[0] == '-';
    i = negative ? 1 : 0;
    double seconds = 0;
    if (V.find(':') == std::string_view::npos || !EngineTimeAt(V, i, seconds) || i != V.size()) return false;
    Value = Date() + (negative ? -seconds : seconds) / 86400.0;
    return true;
  }
  if (V.size() < 10 || V[4] != '-' || V[7] != '-') return false;
  const int y = EngineDigitsAt(V, i, 4);
  ++i;
  const int mo = EngineDigitsAt(V, i, 2);
  ++i;
  const int d = EngineDigitsAt(V, i, 2);
  if (y < 0 || mo < 0 || d < 0 || i != 10) return false;
  double seconds = 0;
  if (Type == ftDateTime && V.size() > 10) {
    if (V[i++] != ' ' || !EngineTimeAt(V, i, seconds) || i != V.size() || seconds >= 86400) return false;
  } else if (V.size() != 10) {
    return false;
  }
  TDateTime day = 0;
  if (y == 0 || mo == 0 || d == 0 || !TryEncodeDate(y, mo, d, day)) {
    Value = 0;  // MySQL's zero date, or a part of it
    return true;
  }
  Value = day < 0 ? day - seconds / 86400.0 : day + seconds / 86400.0;
  return true;
}

std::string DicoDateToStr(TDateTime Value) {
  int y, mo, d, h, mi, s, ms;
  DecodeDateTime(Value, y, mo, d, h, mi, s, ms);
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", y, mo, d, h, mi, s);
  return buf;
}

TDateTime DicoStrToDate(std::string_view S) {
  static constexpr size_t kStart[] = {0, 4, 6, 8, 10, 12}, kWidth[] = {4, 2, 2, 2, 2, 2};
  int part[6];
  for (int k = 0; k < 6; ++k) {
    const std::string_view piece = kStart[k] < S.size() ? S.substr(kStart[k], kWidth[k]) : std::string_view();
    size_t i = 0;
    if (piece.size() != kWidth[k] || ReadNumber(piece, i, kWidth[k]) < 0 || i != piece.size())
      throw EConvertError("'" + std::string(S) + "' is not a valid date and time");
    part[k] = std::stoi(std::string(piece));
  }
  return EncodeDate(part[0], part[1], part[2]) + EncodeTime(part[3], part[4], part[5], 0);
}
