// The weekly load grid's arithmetic.
#include "MVProd/planning/MvLoadGrid.h"

#include <algorithm>
#include <cmath>

#include "MVProd/shell/MvConvert.h"
#include "platform/rtl/DateUtils.h"

std::vector<TLoadWeek> LoadWeeks(TDateTime WindowStart, TDateTime WindowEnd) {
  std::vector<TLoadWeek> weeks;
  double d = std::floor(WindowStart);
  const double last = std::floor(WindowEnd);
  while (d <= last) {
    TLoadWeek w;
    w.Start = d;
    while (DayOfTheWeek(d) != 6) d += 1;  // to the first Saturday (d itself when it is one)
    d += 1;                               // its Sunday
    w.End = d;
    w.Caption = WeekLabel(d);
    weeks.push_back(w);
    d += 1;  // the Monday after
  }
  return weeks;
}

double LoadShareIn(TDateTime Start, TDateTime Finish, double Hours, TDateTime PeriodStart, TDateTime PeriodEnd) {
  const double periodEnd = PeriodEnd + 1;
  if (Finish <= Start) return Start >= PeriodStart && Start < periodEnd ? Hours : 0;
  const double overlap = std::min(Finish, periodEnd) - std::max(Start, PeriodStart);
  if (overlap <= 0) return 0;
  return Hours * overlap / (Finish - Start);
}

int LoadCellValue(double Load, double Capacity) {
  if (Capacity == 0) return Load == 0 ? 0 : 999;
  return static_cast<int>(std::nearbyint(Load / Capacity * 100));  // the default mode rounds halves to even
}
