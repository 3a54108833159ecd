// The weekly load grid's arithmetic.
#include "MVProd/planning/MvLoadGrid.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/shell/MvConvert.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtItems.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/SysUtils.h"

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
    // The label of the week that Sunday closes: the year its ISO week
    // belongs to (the week of 28/12/2026 ends on 03/01/2027 and is 26/53).
    int year = 0;
    const int week = WeekOfTheYear(d, year);
    w.Caption = ZG(year % 100, 2, '0') + "/" + ZG(week, 2, '0');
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

// The generated enumeration of the posts' load types.
TKwRtEnuItem* ENUpsttypchg();

double LoadNumber(const std::string& Text) {
  const std::string t = Trim(Text);
  double v = 0;
  if (t.empty() || std::from_chars(t.data(), t.data() + t.size(), v).ec != std::errc()) return 0;
  return v;
}

TLoadCapacity::TLoadCapacity(const std::vector<int32_t>& Ids, bool Operators, bool CycleFactor) {
  TSqlText list;
  for (int32_t id : Ids)
    list += list.Empty() ? SqlFormat("%d", {id}, SessionEngine) : SqlFormat(",%d", {id}, SessionEngine);
  if (list.Empty()) return;
  TKwQuery q;
  if (Operators)
    q.QueryExec(PAR_B["Y2"] ? SqlFormat("SELECT COL_ID, COL_HGR_ID, 1, 0, 0 FROM TBLcollaborat WHERE COL_ID IN (%s)",
                                        {list}, SessionEngine)
                            : SqlFormat("SELECT COL_ID, PST_HGR_ID, 1, 0, 0 FROM TBLcollaborat LEFT JOIN TBLposte ON "
                                        "PST_ID=COL_PST_ID WHERE COL_ID IN (%s)",
                                        {list}, SessionEngine));
  else
    q.QueryExec(SqlFormat("SELECT PST_ID, PST_HGR_ID, PST_NOMBRE, PST_CAPACYCLE, PST_TYPCHG FROM TBLposte WHERE "
                          "PST_ID IN (%s)",
                          {list}, SessionEngine));
  static const int64_t cycle = ENUpsttypchg()->GetIntVal("CYC");
  for (int r = 0; r < q.RowCount; ++r) {
    TResource res;
    res.Group = static_cast<int32_t>(LoadNumber(q.GetValues(1, r)));
    res.Count = LoadNumber(q.GetValues(2, r));
    if (res.Count == 0) res.Count = 1;
    if (!Operators && CycleFactor && static_cast<int64_t>(LoadNumber(q.GetValues(4, r))) == cycle)
      res.Factor = LoadNumber(q.GetValues(3, r));
    FResources[static_cast<int32_t>(LoadNumber(q.GetValues(0, r)))] = res;
  }
}

TLoadCapacity::~TLoadCapacity() = default;

double TLoadCapacity::Count(int32_t Id) const {
  auto it = FResources.find(Id);
  return it == FResources.end() ? 1 : it->second.Count;
}

double TLoadCapacity::Hours(int32_t Id, TDateTime Lower, TDateTime Upper) {
  auto it = FResources.find(Id);
  if (it == FResources.end()) return 0;
  const TResource& res = it->second;
  double total = 0;
  for (TDateTime t = std::floor(Upper) - 1 + 86399.0 / 86400.0; t >= Lower; t = std::floor(t) - 1 + 86399.0 / 86400.0) {
    double day = 0;
    if (!DayHours(res.Group, t, res.Count, day)) break;
    total += day;
  }
  return total * res.Factor;
}

// The hours of the day of moment T (its last second) for Coef machines;
// false when the calendar has no year or week for it.
bool TLoadCapacity::DayHours(int32_t Group, TDateTime T, double Coef, double& Hours) {
  const auto key = std::make_tuple(Group, static_cast<int64_t>(std::floor(T)), Coef);
  if (auto it = FDays.find(key); it != FDays.end()) {
    Hours = it->second;
    return Hours >= 0;
  }
  auto& calendar = FCalendars[Group];
  if (!calendar) calendar = std::make_unique<TPlanCalendar>();
  Hours = -1;
  if (OpenCalendarYear(Group, *calendar, T).empty() && CalendarWeek(*calendar, T)) {
    Hours = 0;
    const std::string code = DayCodeOf(*calendar, T);
    if (const TDayTimetable* day = code == "-" ? nullptr : calendar->Day(code)) {
      bool first = true;
      for (int n = 6; n >= 1; --n) {
        double h = 0;
        TDateTime end = 0, start = 0;
        if (TimetablePairHours(true, T, Coef, first, n, *day, h, end, start)) {
          Hours += h;
          first = false;
        }
      }
    }
  }
  FDays[key] = Hours;
  return Hours >= 0;
}

const char* const kDefaultLoadGeometry = "JJJJJSSSSMMT";

std::string DefaultLoadGeometry() {
  const std::string parts = Trim(PAR_S["PLC_TIME_PARTS"]);
  return parts.empty() ? std::string(kDefaultLoadGeometry) : parts;
}

std::vector<TLoadPeriod> LoadPeriods(const std::string& Geometry, TDateTime First) {
  std::vector<TLoadPeriod> out;
  TDateTime cur = First;
  for (char letter : Geometry) {
    TLoadPeriod p;
    const TDateTime day = std::floor(cur);
    int y = 0, m = 0, d = 0;
    DecodeDate(day, y, m, d);
    if (letter == 'J') {
      p.Start = day;
      p.End = day + 1;
      p.Label = FormatDateTime("dd/mm/yy", p.Start);
    } else if (letter == 'S') {
      p.Start = day - (DayOfTheWeek(day) - 1);
      p.End = p.Start + 7;
      p.Label = Format("Semaine %d", {static_cast<int64_t>(WeekOfTheYear(p.Start))});
    } else if (letter == 'M') {
      p.Start = EncodeDate(y, m, 1);
      p.End = m == 12 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, m + 1, 1);
      p.Label = FormatDateTime("mmm yy", p.Start);
    } else {
      const int q = (m - 1) / 3 + 1;
      p.Start = EncodeDate(y, (q - 1) * 3 + 1, 1);
      p.End = q == 4 ? EncodeDate(y + 1, 1, 1) : EncodeDate(y, q * 3 + 1, 1);
      p.Label = Format("Timestre %d/%d", {static_cast<int64_t>(q), static_cast<int64_t>(y)});
    }
    cur = p.End;
    out.push_back(std::move(p));
  }
  return out;
}
