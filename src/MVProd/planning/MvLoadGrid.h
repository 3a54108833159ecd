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

#include <string>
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
