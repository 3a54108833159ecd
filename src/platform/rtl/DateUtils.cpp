#include "platform/rtl/DateUtils.h"

#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <ctime>

#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Text_p.h"

namespace {

// Days from 1970-01-01 to the civil date (proleptic Gregorian calendar).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(yoe + era * 400 + (month <= 2));
}

// Day number 0 of TDateTime is 1899-12-30, 25569 days before 1970-01-01.
constexpr int64_t UnixEpochDays = 25569;

// A value split into its day and its milliseconds into that day, rounded to
// the nearest millisecond (a time that rounds up to midnight moves the day).
struct TSplit {
  int64_t Day;
  int64_t MSec;
};

// A value that names no day of the calendar (NaN, an infinity, a day
// number beyond the years 1..9999) raises instead of decoding into garbage.
TSplit Split(TDateTime value) {
  if (!std::isfinite(value)) throw EInvalidOp("Invalid floating point operation");
  if (value <= MinDateTimeDays - 1.0 || value >= MaxDateTimeDays + 1.0)
    throw EConvertError("Invalid date value: " + FloatToStr(value));
  double day = std::trunc(value);
  int64_t ms = std::llround(std::fabs(value - day) * MSecsPerDay);
  int64_t d = static_cast<int64_t>(day);
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    d += value < 0 ? -1 : 1;
  }
  return {d, ms};
}

// Joins a day number and a time of day the way the platform does: the time
// is added to a positive date and subtracted from a negative one.
TDateTime Join(double day, double time) { return day >= 0 ? day + time : day - time; }

// Milliseconds since day 0 on a linear time scale (the time of a negative
// date still counts forwards from its midnight), for differences.
int64_t LinearMSecs(TDateTime value) {
  TSplit s = Split(value);
  return s.Day * MSecsPerDay + s.MSec;
}

std::atomic<TClockFunc> gClock{nullptr};
std::atomic<uint64_t> gFixedNow{0};

TDateTime FixedNow() { return std::bit_cast<TDateTime>(gFixedNow.load()); }

TDateTime SystemNow() {
  using namespace std::chrono;
  auto now = system_clock::now();
  auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count();
  std::time_t secs = static_cast<std::time_t>(ms / 1000);
  std::tm tm{};
  localtime_r(&secs, &tm);
  return EncodeDateTime(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min,
                        tm.tm_sec > 59 ? 59 : tm.tm_sec, static_cast<int>(ms % 1000));
}

}  // namespace

TDateFormatSettings& DateFormatSettings() {
  // Never destroyed: threads still format dates while the program ends.
  static auto* settings = new TDateFormatSettings;
  return *settings;
}

// ---- encoding and decoding ----------------------------------------------

bool IsLeapYear(int year) { return (year % 4 == 0) && (year % 100 != 0 || year % 400 == 0); }

int DaysInAMonth(int year, int month) {
  static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& value) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
    return false;
  value = static_cast<double>(DaysFromCivil(year, month, day) + UnixEpochDays);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime v;
  if (!TryEncodeDate(year, month, day, v)) throw EConvertError("Invalid argument to date encode");
  return v;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value) {
  if (hour < 0 || hour > 23 || min < 0 || min > 59 || sec < 0 || sec > 59 || msec < 0 || msec > 999)
    return false;
  value = (((hour * 60 + min) * 60 + sec) * 1000 + msec) / static_cast<double>(MSecsPerDay);
  return true;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime v;
  if (!TryEncodeTime(hour, min, sec, msec, v)) throw EConvertError("Invalid argument to time encode");
  return v;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& value) {
  TDateTime d, t;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  value = Join(d, t);
  return true;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  TDateTime v;
  if (!TryEncodeDateTime(year, month, day, hour, min, sec, msec, v))
    throw EConvertError("Invalid argument to date encode");
  return v;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  CivilFromDays(Split(value).Day - UnixEpochDays, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  int64_t ms = Split(value).MSec;
  msec = static_cast<int>(ms % 1000);
  ms /= 1000;
  sec = static_cast<int>(ms % 60);
  ms /= 60;
  min = static_cast<int>(ms % 60);
  hour = static_cast<int>(ms / 60);
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec) {
  DecodeDate(value, year, month, day);
  DecodeTime(value, hour, min, sec, msec);
}

TDateTime DateOf(TDateTime value) { return static_cast<double>(Split(value).Day); }

TDateTime TimeOf(TDateTime value) { return Split(value).MSec / static_cast<double>(MSecsPerDay); }

// ---- the clock ------------------------------------------------------------

void SetClock(TClockFunc clock) { gClock.store(clock); }

void SetNowOverride(TDateTime value) {
  gFixedNow.store(std::bit_cast<uint64_t>(value));
  gClock.store(&FixedNow);
}

void ClearNowOverride() { gClock.store(nullptr); }

TDateTime Now() {
  TClockFunc clock = gClock.load();
  return clock ? clock() : SystemNow();
}

TDateTime Date() { return DateOf(Now()); }

TDateTime Time() { return TimeOf(Now()); }

// ---- calendar arithmetic --------------------------------------------------

TDateTime IncDay(TDateTime value, int days) { return value + days; }

TDateTime IncMonth(TDateTime value, int months) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  int64_t total = static_cast<int64_t>(y) * 12 + (m - 1) + months;
  int ny = static_cast<int>(total >= 0 ? total / 12 : (total - 11) / 12);
  int nm = static_cast<int>(total - static_cast<int64_t>(ny) * 12) + 1;
  int last = DaysInAMonth(ny, nm);
  return Join(EncodeDate(ny, nm, d > last ? last : d), TimeOf(value));
}

TDateTime IncYear(TDateTime value, int years) { return IncMonth(value, years * 12); }

int DayOfWeek(TDateTime value) {
  // Day 0 (30/12/1899) was a Saturday.
  int64_t r = (Split(value).Day - 1) % 7;
  if (r < 0) r += 7;
  return static_cast<int>(r) + 1;
}

int DayOfTheWeek(TDateTime value) {
  int d = DayOfWeek(value) - 1;
  return d == 0 ? 7 : d;
}

TDateTime StartOfTheMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return EncodeDate(y, m, 1);
}

TDateTime EndOfTheMonth(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return EncodeDateTime(y, m, DaysInAMonth(y, m), 23, 59, 59, 999);
}

TDateTime StartOfTheWeek(TDateTime value) { return DateOf(value) - (DayOfTheWeek(value) - 1); }

int WeekOfTheYear(TDateTime value, int& yearOfWeek) {
  // The ISO week belongs to the year of its Thursday.
  double thursday = DateOf(value) - DayOfTheWeek(value) + 4;
  int m, d;
  DecodeDate(thursday, yearOfWeek, m, d);
  return static_cast<int>((thursday - EncodeDate(yearOfWeek, 1, 1)) / 7) + 1;
}

int WeekOfTheYear(TDateTime value) {
  int y;
  return WeekOfTheYear(value, y);
}

int WeeksInAYear(int year) {
  // A year has 53 weeks when it starts on a Thursday, or on a Wednesday in a leap year.
  int first = DayOfTheWeek(EncodeDate(year, 1, 1));
  return first == 4 || (first == 3 && IsLeapYear(year)) ? 53 : 52;
}

bool TryEncodeDateWeek(int year, int week, TDateTime& value, int dayOfWeek) {
  if (year < 1 || year > 9999 || week < 1 || week > WeeksInAYear(year) || dayOfWeek < 1 || dayOfWeek > 7)
    return false;
  TDateTime jan4 = EncodeDate(year, 1, 4);
  value = jan4 - (DayOfTheWeek(jan4) - 1) + (week - 1) * 7 + (dayOfWeek - 1);
  return true;
}

TDateTime EncodeDateWeek(int year, int week, int dayOfWeek) {
  TDateTime v;
  if (!TryEncodeDateWeek(year, week, v, dayOfWeek))
    throw EConvertError("(" + std::to_string(year) + ", " + std::to_string(week) + ", " +
                        std::to_string(dayOfWeek) + ") is not a valid DateWeek triplet");
  return v;
}

int DaysBetween(TDateTime a, TDateTime b) {
  int64_t span = LinearMSecs(a) - LinearMSecs(b);
  if (span < 0) span = -span;
  return static_cast<int>(span / MSecsPerDay);
}

// ---- text -------------------------------------------------------------------

namespace {

using tavrtl::AsciiLower;
using tavrtl::SkipQuoted;

bool StartsNoCase(std::string_view s, size_t pos, std::string_view word) { return StartsText(word, s.substr(pos)); }

void AppendNumber(std::string& out, int value, int digits) {
  std::string s = std::to_string(value);
  if (static_cast<int>(s.size()) < digits) out.append(digits - s.size(), '0');
  out += s;
}

// Where the last am/pm, a/p or ampm specifier outside quotes starts, or -1:
// the hours before it use the 12-hour clock. Computed once per format, so
// a long format stays linear.
ptrdiff_t LastAmPm(std::string_view f) {
  ptrdiff_t last = -1;
  size_t pos = 0;
  while (pos < f.size()) {
    if (f[pos] == '"' || f[pos] == '\'') {
      pos = SkipQuoted(f, pos);
      continue;
    }
    if (StartsNoCase(f, pos, "am/pm") || StartsNoCase(f, pos, "a/p") || StartsNoCase(f, pos, "ampm"))
      last = static_cast<ptrdiff_t>(pos);
    ++pos;
  }
  return last;
}

struct TDateParts {
  int Year, Month, Day, Hour, Min, Sec, MSec, WeekDay;  // WeekDay: 1 = Sunday
};

void AppendFormat(std::string& out, std::string_view f, const TDateParts& p, const TDateFormatSettings& fs,
                  int depth) {
  if (depth > 2) return;  // formats that name each other
  char lastToken = 0;
  ptrdiff_t lastAmPm = -2;  // not computed yet
  size_t i = 0;
  while (i < f.size()) {
    char c = f[i];
    char token = AsciiLower(c);
    if (c == '"' || c == '\'') {
      size_t end = SkipQuoted(f, i);
      bool closed = end - 1 > i && f[end - 1] == c;
      out.append(f.substr(i + 1, end - i - 1 - (closed ? 1 : 0)));
      i = end;
      continue;
    }
    size_t count = 1;
    if (token >= 'a' && token <= 'z') {
      // a and c take one letter at a time: counting their run would make a
      // long run quadratic.
      if (token != 'a' && token != 'c')
        while (i + count < f.size() && AsciiLower(f[i + count]) == token) ++count;
      if (token == 'm' && lastToken == 'h' && count <= 2) token = 'n';
      lastToken = token;
    }
    switch (token) {
      case 'c':
        AppendFormat(out, fs.ShortDateFormat, p, fs, depth + 1);
        if (p.Hour || p.Min || p.Sec || p.MSec) {
          out += ' ';
          AppendFormat(out, fs.LongTimeFormat, p, fs, depth + 1);
        }
        break;
      case 'd':
        if (count <= 2)
          AppendNumber(out, p.Day, static_cast<int>(count));
        else if (count == 3)
          out += fs.ShortDayNames[p.WeekDay - 1];
        else if (count == 4)
          out += fs.LongDayNames[p.WeekDay - 1];
        else
          AppendFormat(out, count == 5 ? fs.ShortDateFormat : fs.LongDateFormat, p, fs, depth + 1);
        break;
      case 'm':
        if (count <= 2)
          AppendNumber(out, p.Month, static_cast<int>(count));
        else
          out += count == 3 ? fs.ShortMonthNames[p.Month - 1] : fs.LongMonthNames[p.Month - 1];
        break;
      case 'y':
        if (count <= 2)
          AppendNumber(out, p.Year % 100, 2);
        else
          AppendNumber(out, p.Year, 4);
        break;
      case 'h': {
        int h = p.Hour;
        if (lastAmPm == -2) lastAmPm = LastAmPm(f);
        if (lastAmPm >= static_cast<ptrdiff_t>(i + count)) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, count >= 2 ? 2 : 1);
        break;
      }
      case 'n':
        AppendNumber(out, p.Min, count >= 2 ? 2 : 1);
        break;
      case 's':
        AppendNumber(out, p.Sec, count >= 2 ? 2 : 1);
        break;
      case 'z':
        AppendNumber(out, p.MSec, count >= 3 ? 3 : 1);
        break;
      case 't':
        AppendFormat(out, count == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, p, fs, depth + 1);
        break;
      case 'a':
        count = 1;
        if (StartsNoCase(f, i, "am/pm")) {
          out.append(f.substr(p.Hour < 12 ? i : i + 3, 2));
          count = 5;
        } else if (StartsNoCase(f, i, "a/p")) {
          out += f[p.Hour < 12 ? i : i + 2];
          count = 3;
        } else if (StartsNoCase(f, i, "ampm")) {
          out += p.Hour < 12 ? fs.TimeAMString : fs.TimePMString;
          count = 4;
        } else {
          out += c;
        }
        break;
      case '/':
        out += fs.DateSeparator;
        break;
      case ':':
        out += fs.TimeSeparator;
        break;
      default:
        out.append(f.substr(i, count));
        break;
    }
    i += count;
  }
}

// Places a two-digit year by the century window around the current year.
int ExpandTwoDigitYear(int year, const TDateFormatSettings& fs) {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  const int window = fs.TwoDigitYearCenturyWindow;
  year += ((y - window) / 100) * 100;
  if (window != 0 && year < y - window) year += 100;
  return year;
}

// Reads 1..maxDigits digits at pos; returns the count read (0: none, or too many).
int ReadDigits(std::string_view s, size_t& pos, int maxDigits, int& value) {
  int n = 0;
  value = 0;
  while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
    if (++n > maxDigits) return 0;
    value = value * 10 + (s[pos++] - '0');
  }
  return n;
}

[[noreturn]] void RaiseConvert(std::string_view s, const char* what) {
  throw EConvertError("'" + std::string(s) + "' is not a valid " + what);
}

}  // namespace

std::string FormatDateTime(std::string_view format, TDateTime value, const TDateFormatSettings& fs) {
  TDateParts p;
  DecodeDateTime(value, p.Year, p.Month, p.Day, p.Hour, p.Min, p.Sec, p.MSec);
  p.WeekDay = DayOfWeek(value);
  std::string out;
  AppendFormat(out, format.empty() ? std::string_view("c") : format, p, fs, 0);
  return out;
}

std::string FormatDateTime(std::string_view format, TDateTime value) {
  return FormatDateTime(format, value, DateFormatSettings());
}

std::string DateToStr(TDateTime value) { return FormatDateTime(DateFormatSettings().ShortDateFormat, value); }

std::string TimeToStr(TDateTime value) { return FormatDateTime(DateFormatSettings().LongTimeFormat, value); }

std::string DateTimeToStr(TDateTime value) { return FormatDateTime("c", value); }

bool TryStrToDate(std::string_view text, TDateTime& value, const TDateFormatSettings& fs) {
  const std::string s = Trim(text);
  // The order of the parts follows the short date format (day, month, year by default).
  std::string order;
  for (char c : fs.ShortDateFormat) {
    char l = AsciiLower(c);
    if ((l == 'd' || l == 'm' || l == 'y') && order.find(l) == std::string::npos) order += l;
  }
  if (order.size() != 3) order = "dmy";
  int year = 0, month = 0, day = 0, yearDigits = 0;
  size_t pos = 0;
  for (int k = 0; k < 3; ++k) {
    if (k > 0) {
      if (pos >= s.size() || s[pos] != fs.DateSeparator) return false;
      ++pos;
    }
    int v, n = ReadDigits(s, pos, order[k] == 'y' ? 4 : 2, v);
    if (n == 0) return false;
    if (order[k] == 'd') day = v;
    if (order[k] == 'm') month = v;
    if (order[k] == 'y') year = v, yearDigits = n;
  }
  if (pos != s.size() || (yearDigits != 2 && yearDigits != 4)) return false;
  if (yearDigits == 2) year = ExpandTwoDigitYear(year, fs);
  return TryEncodeDate(year, month, day, value);
}

bool TryStrToDate(std::string_view s, TDateTime& value) { return TryStrToDate(s, value, DateFormatSettings()); }

TDateTime StrToDate(std::string_view s) {
  TDateTime v;
  if (!TryStrToDate(s, v)) RaiseConvert(s, "date");
  return v;
}

bool TryStrToTime(std::string_view text, TDateTime& value, const TDateFormatSettings& fs) {
  const std::string s = Trim(text);
  size_t pos = 0;
  int hour = 0, min = 0, sec = 0, msec = 0;
  if (!ReadDigits(s, pos, 2, hour)) return false;
  if (pos >= s.size() || s[pos] != fs.TimeSeparator) return false;
  ++pos;
  if (!ReadDigits(s, pos, 2, min)) return false;
  if (pos < s.size() && s[pos] == fs.TimeSeparator) {
    ++pos;
    if (!ReadDigits(s, pos, 2, sec)) return false;
    if (pos < s.size() && (s[pos] == '.' || s[pos] == fs.TimeSeparator)) {
      ++pos;
      if (!ReadDigits(s, pos, 3, msec)) return false;
    }
  }
  const std::string rest = Trim(std::string_view(s).substr(pos));
  if (!rest.empty()) {
    bool pm;
    if (SameText(rest, fs.TimeAMString) || SameText(rest, "am"))
      pm = false;
    else if (SameText(rest, fs.TimePMString) || SameText(rest, "pm"))
      pm = true;
    else
      return false;
    if (hour < 1 || hour > 12) return false;
    hour = hour % 12 + (pm ? 12 : 0);
  }
  return TryEncodeTime(hour, min, sec, msec, value);
}

bool TryStrToTime(std::string_view s, TDateTime& value) { return TryStrToTime(s, value, DateFormatSettings()); }

TDateTime StrToTime(std::string_view s) {
  TDateTime v;
  if (!TryStrToTime(s, v)) RaiseConvert(s, "time");
  return v;
}

bool TryStrToDateTime(std::string_view text, TDateTime& value, const TDateFormatSettings& fs) {
  const std::string trimmed = Trim(text);
  std::string_view s = trimmed;
  if (TryStrToDate(s, value, fs)) return true;
  size_t blank = s.find_first_of(" \t");
  if (blank != std::string_view::npos) {
    TDateTime d, t;
    if (TryStrToDate(s.substr(0, blank), d, fs) && TryStrToTime(s.substr(blank), t, fs)) {
      value = Join(d, t);
      return true;
    }
  }
  return TryStrToTime(s, value, fs);
}

bool TryStrToDateTime(std::string_view s, TDateTime& value) {
  return TryStrToDateTime(s, value, DateFormatSettings());
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime v;
  if (!TryStrToDateTime(s, v)) RaiseConvert(s, "date and time");
  return v;
}
