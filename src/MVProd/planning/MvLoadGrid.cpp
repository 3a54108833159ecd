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

TSqlText LoadPoleFilter(const std::string& Selection) {
  const std::string all = Trim(Selection);
  if (all.empty() || all == "*") return TSqlText();
  TSqlText list;
  size_t from = 0;
  while (from <= all.size()) {
    const size_t to = std::min(all.find(';', from), all.size());
    const std::string code = Trim(all.substr(from, to - from));
    if (!code.empty()) list += list.Empty() ? SqlFormat("%s", {code}, SessionEngine) : SqlFormat(",%s", {code}, SessionEngine);
    from = to + 1;
  }
  if (list.Empty()) return TSqlText();
  return SqlFormat(" AND POP_CODE IN (%s)", {list}, SessionEngine);
}

TSqlText LoadSearchFilter(int Kind, const std::string& Text, bool Extended) {
  static const char* const kColumns[] = {nullptr, "ART.ART_CODE", "CDL_CODE", "CMP.ART_CODE", "COL_CODE",
                                         "CDL_CODEORI"};
  if (Kind < 1 || Kind > 5 || Text.empty()) return TSqlText();
  const char* column = Extended && Kind == 1 ? "POSTE.PST_CODE" : kColumns[Kind];
  return SqlFormat(" AND %s=%s", {TSqlText::Trusted(column), Text}, SessionEngine);
}
