// Date and time helpers of the runtime: reading texts against a picture,
// dates and times as users type them, the local, stored and dictionary
// text forms of TDateTime values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Types.h"

enum TKwFieldType : uint8_t;
enum TKwDbEngine : uint8_t;

// Date-time values are TDateTime day numbers; 0 stands for "no date" and
// converts to and from empty text.

// Reads S by position against Picture (Y M D H N S Z runs; other picture
// characters are placeholders). A field that is not a number is matched
// against the month names (French, then English). Without "Y" the date is
// today's, without "H" the time is the current time of day. A year under
// 100 takes the century rule of the platform's window. Empty text and "0"
// give 0. Text that does not give a valid date-time gives 0 and sets the
// calling thread's DateError: not the current time, which a reader that
// does not test the flag would take for the stored or typed value (a broken
// stored date-time shown, and written back, as the moment it was read).
TDateTime StrToDateTimeEx(std::string_view S, std::string_view Picture);
// The result of the calling thread's last StrToDateTimeEx: true on failure.
bool DateError();
TDateTime TextToDateTime(std::string_view Picture, std::string_view S);
// Empty text for exactly 0, else FormatDateTime(Format, Value).
std::string DateTimeToText(std::string_view Format, TDateTime Value);
// Empty text when Value rounds to day 0, else the short date form.
std::string DateToText(TDateTime Value);
// S read with "YYYYMMDDHHNNSS" and written with Format
// ("DD/MM/YYYY HH:NN:SS" when empty); empty text when S gives no date.
std::string FormatDate(std::string_view Format, std::string_view S);
// Hour (X) and minute (Y) of the time of day.
TPoint HourMinute(TDateTime Value);
TPoint HourMinuteSpan(TDateTime First, TDateTime Second);

// A date typed by a user: "*" today, "*[+|-]n" n days from today, followed
// by an optional code DA/FA (start/end of that year), DM/FM (of that month),
// DS/FS (Monday/Sunday of ISO week n of this year, or of this week when n is
// 0); otherwise day, month (digits or a short month name) and year, with or
// without "/". 0 for empty text, -1 for an impossible date. A week the year
// does not have raises EConvertError.
TDateTime StrToDateEx(std::string_view S);
// Checks a typed date and rewrites it in Format (LOC_DATE_FORMAT when
// empty). Empty text answers AllowEmpty. An impossible date answers false
// and keeps the text as typed.
bool IsValidDate(std::string& S, bool AllowEmpty, std::string_view Format);
// Checks a typed time ("*" is now; hours, minutes and seconds as digit
// groups with optional ":"; overflows carried upwards, hours modulo 24) and
// rewrites it in Format ("hh:nn" when empty). Midnight becomes empty text.
bool IsValidTime(std::string& S, bool AllowEmpty, std::string_view Format);
// The value of a text typed in the local form: ftDateTime
// "DD/MM/YYYY HH:NN:SS:ZZZ" (a date alone fails: 0 and DateError, as
// StrToDateTimeEx), ftDate as StrToDateEx, ftTime as IsValidTime.
// Other field types raise ETavrixException "KwSession: LocalToDateTime".
TDateTime LocalToDateTime(TKwFieldType FieldType, std::string_view S);
// The value of a stored form (DateTimeToSql of KwSqlTools.h writes them):
// ftDateTime "YYYY-MM-DD HH-NN-SS", ftDate "YYYYMMDD", ftTime "HHNNSSZZZ"
// (read back on today's date), or of the engine's own form of the type
// (EngineToDateTime): every reader of a query's date text reads both. A stored date reads back at midnight, not
// with the current time of day: two reads of one stored date would differ,
// and so would comparisons of dates and counts of days between them. Empty
// text is 0. Other field types raise ETavrixException "KwSession:
// SqlToDateTime".
TDateTime SqlToDateTime(TKwDbEngine Engine, TKwFieldType FieldType, std::string_view S);
// A value of the engine's own DATE ("2024-01-31"), DATETIME and TIMESTAMP
// ("2024-01-31 10:20:30[.ffffff]") and TIME ("10:20:30[.ffffff]", maybe
// negative or past a day) columns as the dictionary's date types hold it:
// a day number, a time on today's date (a duration past a day moves it). A
// zero date is no date (0). False when S is not in the engine's form (the
// dictionary's stored forms are SqlToDateTime's).
bool EngineToDateTime(TKwFieldType FieldType, std::string_view S, TDateTime& Value);
// The dictionary's 14 digits "yyyymmddhhnnss"; DicoStrToDate raises
// EConvertError for a text that is not a valid date and time.
std::string DicoDateToStr(TDateTime Value);
TDateTime DicoStrToDate(std::string_view S);
