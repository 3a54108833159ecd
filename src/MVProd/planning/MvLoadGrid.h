// The weekly load grid's arithmetic: the week columns of a window (the
// first starting on the window's first day, the others on Mondays, each
// closed by its Sunday at 00:00, the week holding the window's end
// included), the share of a load-plan row's hours lying in a week (a row
// crossing a week boundary counts in each week for the share of its
// duration inside it), and the value of a load cell: 0 without load and
// capacity, 999 for load without capacity, else the percentage rounded
// half to even. And the grid's filter fragments, every value a literal of
// the session's engine.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/SysUtils.h"

struct TLoadWeek {
  TDateTime Start = 0;  // the column's first day, 00:00
  TDateTime End = 0;    // the Sunday that closes it, 00:00
  std::string Caption;  // WeekLabel of that Sunday
};

// The week columns from WindowStart to WindowEnd (whole days).
std::vector<TLoadWeek> LoadWeeks(TDateTime WindowStart, TDateTime WindowEnd);
// The hours of a row from Start to Finish worth Hours that fall in
// [PeriodStart, PeriodEnd + 1 day): the Sunday closing a week belongs to it.
double LoadShareIn(TDateTime Start, TDateTime Finish, double Hours, TDateTime PeriodStart, TDateTime PeriodEnd);
// The progress value of a load cell.
int LoadCellValue(double Load, double Capacity);

// " AND POP_CODE IN (...)" of a ";"-separated pole selection; empty for an
// empty selection or "*" (all poles).
TSqlText LoadPoleFilter(const std::string& Selection);
// The search filter of kind 1 "Article", 2 "OF", 3 "Composant", 4
// "Opérateur", 5 "Origine" with the text as typed; empty for kind 0, an
// unknown kind or an empty text. In the extended mode (Y2) kind 1 lists
// post codes and compares the post "POSTE" of the statement.
TSqlText LoadSearchFilter(int Kind, const std::string& Text, bool Extended = false);

struct TPlanCalendar;

// The working hours of posts or operators, read once for many periods:
// the resources' calendar group, machines and cycle capacity in one
// statement, each group's calendar years once, a day's hours once per group
// and machine count. The sums are those of ResourceCapacity: from the upper
// end back to the lower, stopping at a day whose year or week the calendar
// lacks; a cycle post's hours are multiplied by its cycle capacity unless
// CycleFactor is off (the load chart of one post counts hours only).
class TLoadCapacity {
 public:
  TLoadCapacity(const std::vector<int32_t>& Ids, bool Operators, bool CycleFactor = true);
  ~TLoadCapacity();
  double Hours(int32_t Id, TDateTime Lower, TDateTime Upper);
  // The machines of post Id (PST_NOMBRE, 1 when 0); 1 for an operator.
  double Count(int32_t Id) const;

 private:
  struct TResource {
    int32_t Group = 0;
    double Count = 1, Factor = 1;
  };
  bool DayHours(int32_t Group, TDateTime T, double Coef, double& Hours);
  std::map<int32_t, TResource> FResources;
  std::map<int32_t, std::unique_ptr<TPlanCalendar>> FCalendars;
  std::map<std::tuple<int32_t, int64_t, double>, double> FDays;
};

// One period of the load chart of a post.
struct TLoadPeriod {
  TDateTime Start = 0, End = 0;  // [Start, End)
  std::string Label;
};
// A number written with "." (0 for empty text or another text).
double LoadNumber(const std::string& Text);

// The periods of a geometry (one letter each, upper case: "J" a day, "S" an
// ISO week from its Monday, "M" a calendar month, any other a quarter),
// each starting at the beginning of the day, week, month or quarter holding
// the end of the one before; the first holds First.
std::vector<TLoadPeriod> LoadPeriods(const std::string& Geometry, TDateTime First);

// The geometry the load screens start with: the parameter PLC_TIME_PARTS,
// or, when it is unset, the near future by days and weeks and further
// ahead by months and a quarter (kDefaultLoadGeometry).
extern const char* const kDefaultLoadGeometry;
std::string DefaultLoadGeometry();
