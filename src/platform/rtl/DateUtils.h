// Dates and times of the run-time library. A TDateTime counts days since
// 30 December 1899 in its integral part; the fraction is the time of day
// (for a negative value the fraction's absolute value is the time).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/Exceptions.h"

using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = 24 * 60;
inline constexpr int SecsPerDay = 24 * 60 * 60;
inline constexpr int64_t MSecsPerDay = 24LL * 60 * 60 * 1000;
// Day number of 1 January 0001 (the earliest date EncodeDate accepts).
inline constexpr int MinDateTimeDays = -693593;
// Day number of 31 December 9999 (the latest).
inline constexpr int MaxDateTimeDays = 2958465;

// Month and day names, formats and separators of the date routines.
// Month names are indexed 0..11 (January first), day names 0..6 (Sunday
// first). The defaults are the French names the programs run with.
struct TDateFormatSettings {
  std::string ShortDateFormat = "dd/mm/yyyy";
  std::string LongDateFormat = "dddd d mmmm yyyy";
  std::string ShortTimeFormat = "hh:nn";
  std::string LongTimeFormat = "hh:nn:ss";
  char DateSeparator = '/';
  char TimeSeparator = ':';
  std::string TimeAMString = "AM";
  std::string TimePMString = "PM";
  std::array<std::string, 12> ShortMonthNames{"JAN", "FEV", "MAR", "AVR", "MAI", "JUN",
                                              "JUL", "AOU", "SEP", "OCT", "NOV", "DEC"};
  std::array<std::string, 12> LongMonthNames{"Janvier", "Février", "Mars",      "Avril",   "Mai",      "Juin",
                                             "Juillet", "Août",    "Septembre", "Octobre", "Novembre", "Décembre"};
  std::array<std::string, 7> ShortDayNames{"Dim", "Lun", "Mar", "Mer", "Jeu", "Ven", "Sam"};
  std::array<std::string, 7> LongDayNames{"Dimanche", "Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi"};
  // A two-digit year is placed within the TwoDigitYearCenturyWindow years
  // before now and the rest of the century after (0: the current century).
  int TwoDigitYearCenturyWindow = 50;
};
// The process-wide settings the routines below use when none is passed.
TDateFormatSettings& DateFormatSettings();

// ---- encoding and decoding ----------------------------------------------
bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);  // 0 for a month outside 1..12
// Years 1..9999. EncodeDate/EncodeTime raise EConvertError for bad parts.
bool TryEncodeDate(int year, int month, int day, TDateTime& value);
TDateTime EncodeDate(int year, int month, int day);
// Hours 0..23, minutes and seconds 0..59, milliseconds 0..999.
bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& value);
TDateTime EncodeTime(int hour, int min, int sec, int msec);
bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec, TDateTime& value);
TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
// Decoding rounds to the nearest millisecond.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec, int& msec);
TDateTime DateOf(TDateTime value);  // midnight of the same day
TDateTime TimeOf(TDateTime value);  // the time of day alone

// ---- the clock ------------------------------------------------------------
// Now, Date and Time read one clock: the system's local time unless a test
// fixed it. SetNowOverride fixes the clock at value; SetClock replaces it by
// a function (nullptr restores the system clock, as ClearNowOverride does).
using TClockFunc = TDateTime (*)();
void SetClock(TClockFunc clock);
void SetNowOverride(TDateTime value);
void ClearNowOverride();
TDateTime Now();
TDateTime Date();  // today at midnight
TDateTime Time();  // the time of day of Now

// ---- calendar arithmetic --------------------------------------------------
TDateTime IncDay(TDateTime value, int days = 1);
// Moves by whole months keeping the time; the day is cut to the month's end.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncYear(TDateTime value, int years = 1);
int DayOfWeek(TDateTime value);     // 1 = Sunday .. 7 = Saturday
int DayOfTheWeek(TDateTime value);  // 1 = Monday .. 7 = Sunday (ISO 8601)
TDateTime StartOfTheMonth(TDateTime value);  // first day, 00:00:00.000
TDateTime EndOfTheMonth(TDateTime value);    // last day, 23:59:59.999
TDateTime StartOfTheWeek(TDateTime value);   // the Monday, 00:00:00.000
// ISO 8601 week number 1..53; yearOfWeek receives the week's own year,
// which differs from the date's year near the year's ends.
int WeekOfTheYear(TDateTime value);
int WeekOfTheYear(TDateTime value, int& yearOfWeek);
int WeeksInAYear(int year);  // 52 or 53
// The date of dayOfWeek (1 = Monday .. 7 = Sunday) in ISO week week of year.
// EncodeDateWeek raises EConvertError when the year has no such week.
bool TryEncodeDateWeek(int year, int week, TDateTime& value, int dayOfWeek = 1);
TDateTime EncodeDateWeek(int year, int week, int dayOfWeek = 1);
// Whole days between the two values (partial days do not count).
int DaysBetween(TDateTime a, TDateTime b);

// ---- text -------------------------------------------------------------------
// Format letters (case does not matter): c (short date, then the long time
// unless midnight), d dd ddd dddd ddddd dddddd, m mm mmm mmmm (minutes right
// after an h), yy yyyy, h hh, n nn, s ss, z zzz, t tt, am/pm a/p ampm (12-hour
// clock for the hours before them), '/' and ':' (the separators), text
// between single or double quotes as it stands; other characters are copied.
// An empty format is "c".
std::string FormatDateTime(std::string_view format, TDateTime value);
std::string FormatDateTime(std::string_view format, TDateTime value, const TDateFormatSettings& fs);
std::string DateToStr(TDateTime value);      // ShortDateFormat
std::string TimeToStr(TDateTime value);      // LongTimeFormat
std::string DateTimeToStr(TDateTime value);  // "c"

// Dates are read in the order of ShortDateFormat with DateSeparator between
// the parts: day and month of one or two digits, a year of four digits (or
// two, placed by the century window); blanks around are ignored, anything
// else fails. Times are h:n[:s[.z]] with an optional AM/PM; date-times are a
// date, blanks and a time, or a date or a time alone. The Str* forms raise
// EConvertError ("'x' is not a valid date").
bool TryStrToDate(std::string_view s, TDateTime& value);
bool TryStrToDate(std::string_view s, TDateTime& value, const TDateFormatSettings& fs);
TDateTime StrToDate(std::string_view s);
bool TryStrToTime(std::string_view s, TDateTime& value);
bool TryStrToTime(std::string_view s, TDateTime& value, const TDateFormatSettings& fs);
TDateTime StrToTime(std::string_view s);
bool TryStrToDateTime(std::string_view s, TDateTime& value);
bool TryStrToDateTime(std::string_view s, TDateTime& value, const TDateFormatSettings& fs);
TDateTime StrToDateTime(std::string_view s);
