// The planning's reading of the calendars: the year row and day timetables
// of a calendar group, the hours of one start/end pair of a day timetable,
// the capacity rows of the posts over a period (TBLchgpst), the working
// hours of a post or an operator between two moments and the working days
// of a calendar group. The week codes are read by GetWeekTimetable of the
// work centres.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/DateUtils.h"

class TKwCustomQuery;

// A date-time number as it enters SQL: 15 significant digits, ".".
TSqlText PlanNumber(double Value);

// One day timetable of a year: its one-character code and up to six
// start/end pairs as "HHMM" texts (an empty text leaves the pair unused).
struct TDayTimetable {
  int32_t Id = 0;
  std::string Code;
  std::string Start[6], End[6];
};

// The calendar year open for one calendar group: the remembered year and
// week, the week code, the year row and the year's day timetables.
struct TPlanCalendar {
  TPlanCalendar();
  ~TPlanCalendar();
  int Year = 0;
  int Week = 0;
  std::string Code;
  std::unique_ptr<TKwCustomQuery> YearRow;  // null when released
  std::vector<TDayTimetable> Days;
  int32_t YearId() const;
  int YearNumber() const;
  // The day timetable of code Code; null when the year has none.
  const TDayTimetable* Day(const std::string& Code) const;
  // The day timetable of id Id, read from the server when it is not one of
  // the open year's (a machine day's own timetable).
  const TDayTimetable* DayById(int32_t Id);
  // Releases the rows and forgets the remembered year and week.
  void Release();

 private:
  std::vector<TDayTimetable> FOthers;
};

// Makes the calendar year of Date current for group Group: nothing when it
// is already the remembered year; else the rows are read again. The message
// "Pas de d'horaires pour l'année %d" when the group has no row that year,
// else empty.
std::string OpenCalendarYear(int32_t Group, TPlanCalendar& Calendar, TDateTime Date);
// GetWeekTimetable on the open year; false releases the rows.
bool CalendarWeek(TPlanCalendar& Calendar, TDateTime Date);
// The week code's character for Date's weekday ("-" when beyond the code).
std::string DayCodeOf(const TPlanCalendar& Calendar, TDateTime Date);

// Pair N (1..6) of Day on the day of Point: its start and end, and its
// hours (whole minutes plus one, / 60, x Coef). Backward, a pair starting at
// or after Point is not taken; forward, one ending at or before it. With
// FirstPair the pair is cut at Point. True when it gives hours.
bool TimetablePairHours(bool Backward, TDateTime Point, double Coef, bool FirstPair, int N,
                        const TDayTimetable& Day, double& Hours, TDateTime& PairEnd, TDateTime& PairStart);

// Writes the capacity rows of the posts of Condition (on TBLposte) for the
// days of From to To, both included: per machine and cycle for a cycle post,
// per pair for a post loaded in time. Rows go to the server 50 to an INSERT,
// ten INSERTs to a request. A post whose calendar lacks a year or a week code stops there (its
// rows already written stay). Rows counts the rows written, Batches the
// statements run, when given.
void LoadPostCapacity(const TSqlText& Condition, std::string& Result, TDateTime From, TDateTime To,
                      int* Rows = nullptr, int* Batches = nullptr);

// The working hours of post ("PST") or operator ("COL") Id between two
// moments; x PST_CAPACYCLE for a cycle post.
double ResourceCapacity(int32_t Id, const std::string& Kind, TDateTime Lower, TDateTime Upper);

// The working days of calendar group Group from Lower to Upper, one line
// each: "YYYYMMDD|week|weekday|year - lower à upper".
std::vector<std::string> WorkingDayList(int32_t Group, TDateTime Lower, TDateTime Upper);
