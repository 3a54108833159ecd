// The planning's calendar reads and the posts' capacity rows
// (MvPlanCalendar.h).
#include "MVProd/planning/MvPlanCalendar.h"

#include <charconv>
#include <cmath>
#include <map>

#include "MVProd/articles/MvWorkCentres.h"
#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/shell/MvParams.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUpsttypchg();

using namespace mfg;

namespace {

constexpr double kMinute = 1.0 / 1440.0;

// Minutes of the day of an "HHMM" text; -1 when empty or not a time.
int MinutesOf(const std::string& Text) {
  const std::string t = Trim(Text);
  if (t.size() < 4) return -1;
  int h = 0, m = 0;
  if (std::from_chars(t.data(), t.data() + 2, h).ec != std::errc() ||
      std::from_chars(t.data() + 2, t.data() + 4, m).ec != std::errc())
    return -1;
  return h * 60 + m;
}

// Whole minutes between two moments (a moment a hair below a minute counts it).
long WholeMinutes(TDateTime From, TDateTime To) {
  return static_cast<long>(std::floor((To - From) * 1440.0 + 1e-6));
}

TDayTimetable DayOf(const TRows& Rows, int Row) {
  TDayTimetable d;
  d.Id = static_cast<int32_t>(Rows.Int(Row, "HJO_ID"));
  d.Code = Rows.Text(Row, "HJO_CODE");
  for (int n = 0; n < 6; ++n) {
    d.Start[n] = Rows.Text(Row, ("HJO_THD" + std::to_string(n + 1)).c_str());
    d.End[n] = Rows.Text(Row, ("HJO_THF" + std::to_string(n + 1)).c_str());
  }
  return d;
}

bool IsCycle(int64_t LoadType) {
  static const int64_t cyc = ENUpsttypchg()->GetIntVal("CYC");
  return LoadType == cyc;
}

// The capacity rows of a run, 50 to a multi-row INSERT and ten INSERTs to a
// request.
class TCapacityBatch {
 public:
  void Add(int32_t Post, int Machine, TDateTime Start, TDateTime End, double Capa) {
    const TSqlText row =
        Sql("(%d,%d,%s,%s,%s,%s,%s,%s,%d,%d)",
            {Post, Machine, PlanNumber(Start), PlanNumber(End), FormatDateTime("dd/mm/yyyy hh:nn", Start),
             FormatDateTime("dd/mm/yyyy hh:nn", End), PlanNumber(Capa), NewRecordStamp(),
             static_cast<int64_t>(PAR_I["GP_SITID"]), static_cast<int64_t>(PAR_I["GP_SOCID"])});
    FText = FCount % 50 == 0 ? row : FText + TSqlText::Trusted(",") + row;
    ++Rows;
    if (++FCount % 50 == 0) Fold();
  }
  void Flush() {
    Fold();
    Send();
  }
  int Rows = 0, Batches = 0;  // Batches: the INSERTs

 private:
  void Fold() {
    if (FText.Str().empty()) return;
    const TSqlText insert = TSqlText::Trusted("INSERT INTO TBLchgpst (CHP_PST_ID,CHP_NUMPST,CHP_DATDEB,CHP_DATFIN,"
                                              "CHP_DATDEBC,CHP_DATFINC,CHP_CAPA,CHP_USERSTAMP,CHP_SIT_ID,CHP_SOC_ID) "
                                              "VALUES ") +
                            FText;
    FPending = FPending.Str().empty() ? insert : FPending + TSqlText::Trusted("\x01\r\n") + insert;
    ++Batches;
    FText = TSqlText();
    if (++FPendingCount == 10) Send();
  }
  void Send() {
    if (FPending.Str().empty()) return;
    const TSqlText text = FPending;
    FPending = TSqlText();
    FPendingCount = 0;
    QueryExec(text);
  }
  TSqlText FText, FPending;
  int FCount = 0, FPendingCount = 0;
};

// The rows of one day of a timetable: per cycle of CycleMinutes for a cycle
// post (the partial last one of a pair when Partial), else one per pair.
void AddDayCapacity(TCapacityBatch& Batch, int32_t Post, int Machine, TDateTime Day, const TDayTimetable* Timetable,
                    bool Cycle, long CycleMinutes, double Capa, double Count, bool Partial) {
  if (!Timetable) return;
  for (int n = 0; n < 6; ++n) {
    const int from = MinutesOf(Timetable->Start[n]), to = MinutesOf(Timetable->End[n]);
    if (from < 0 || to < 0) continue;
    const TDateTime start = Day + from * kMinute, end = Day + to * kMinute;
    if (!Cycle) {
      // A post loaded in time: the pair's hours for each of its resources.
      Batch.Add(Post, Machine, start, end, (to - from + 1) / 60.0 * Count);
      continue;
    }
    if (CycleMinutes <= 0) return;
    for (long t = from; t <= to; t += CycleMinutes) {
      if (t + CycleMinutes > to) {
        // The whole pieces of a cycle that the time left allows.
        if (Partial)
          Batch.Add(Post, Machine, Day + t * kMinute, end,
                    std::floor(Capa * static_cast<double>(to - t) / static_cast<double>(CycleMinutes) + 1e-9));
      } else {
        Batch.Add(Post, Machine, Day + t * kMinute, Day + (t + CycleMinutes) * kMinute, Capa);
      }
    }
  }
}

}  // namespace

TSqlText PlanNumber(double Value) {
  if (!std::isfinite(Value)) return SqlNumber(Value);
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, Value, std::chars_format::general, 15);
  return TSqlText::Trusted(std::string_view(buf, res.ptr - buf));
}

TPlanCalendar::TPlanCalendar() = default;
TPlanCalendar::~TPlanCalendar() = default;

int32_t TPlanCalendar::YearId() const {
  return YearRow ? static_cast<int32_t>(FieldInt(*YearRow, "HAN_ID")) : 0;
}

int TPlanCalendar::YearNumber() const {
  return YearRow ? static_cast<int>(FieldInt(*YearRow, "HAN_ANNEE")) : Year;
}

const TDayTimetable* TPlanCalendar::Day(const std::string& Code) const {
  for (const TDayTimetable& d : Days)
    if (d.Code == Code) return &d;
  return nullptr;
}

const TDayTimetable* TPlanCalendar::DayById(int32_t Id) {
  for (const TDayTimetable& d : Days)
    if (d.Id == Id) return &d;
  for (const TDayTimetable& d : FOthers)
    if (d.Id == Id) return &d;
  TRows rows(Sql("SELECT * FROM TBLhorjour WHERE HJO_ID=%d", {Id}));
  if (rows.Count() == 0) return nullptr;
  FOthers.push_back(DayOf(rows, 0));
  return &FOthers.back();
}

void TPlanCalendar::Release() {
  YearRow.reset();
  Days.clear();
  FOthers.clear();
  Year = 0;
  Week = 0;
  Code.clear();
}

std::string OpenCalendarYear(int32_t Group, TPlanCalendar& Calendar, TDateTime Date) {
  const int year = CalendarYearOf(Date);
  if (year == Calendar.Year && Calendar.YearRow) return {};
  Calendar.Release();
  Calendar.Year = year;
  Calendar.YearRow = std::make_unique<TKwCustomQuery>(nullptr);
  Calendar.YearRow->OpenQuery(Sql("SELECT * FROM TBLhoran WHERE HAN_HGR_ID=%d AND HAN_ANNEE=%d", {Group, year}));
  if (Calendar.YearRow->IsEmpty()) {
    Calendar.YearRow.reset();
    return Format(Td("Pas de d'horaires pour l'année %d"), {year});
  }
  TRows days(Sql("SELECT * FROM TBLhorjour WHERE HJO_HAN_ID=%d", {Calendar.YearId()}));
  for (int i = 0; i < days.Count(); ++i) Calendar.Days.push_back(DayOf(days, i));
  return {};
}

bool CalendarWeek(TPlanCalendar& Calendar, TDateTime Date) {
  if (!Calendar.YearRow) return false;
  if (GetWeekTimetable(Calendar.Week, Calendar.Code, *Calendar.YearRow, Date)) return true;
  Calendar.YearRow.reset();
  Calendar.Days.clear();
  return false;
}

std::string DayCodeOf(const TPlanCalendar& Calendar, TDateTime Date) {
  const size_t weekday = static_cast<size_t>(DayOfTheWeek(Date));
  return weekday <= Calendar.Code.size() ? Calendar.Code.substr(weekday - 1, 1) : std::string("-");
}

bool TimetablePairHours(bool Backward, TDateTime Point, double Coef, bool FirstPair, int N,
                        const TDayTimetable& Day, double& Hours, TDateTime& PairEnd, TDateTime& PairStart) {
  Hours = 0;
  if (N < 1 || N > 6) return false;
  const int from = MinutesOf(Day.Start[N - 1]), to = MinutesOf(Day.End[N - 1]);
  if (from < 0 || to < 0) return false;
  const TDateTime day = std::floor(Point + 1e-9);
  PairStart = day + from * kMinute;
  PairEnd = day + to * kMinute;
  if (Backward ? PairStart >= Point : PairEnd <= Point) return false;
  if (FirstPair) {
    if (Backward)
      PairEnd = std::min(PairEnd, Point);
    else
      PairStart = std::max(PairStart, Point);
  }
  Hours = (WholeMinutes(PairStart, PairEnd) + 1) / 60.0 * Coef;
  return Hours > 0;
}

void LoadPostCapacity(const TSqlText& Condition, std::string& Result, TDateTime From, TDateTime To, int* Rows,
                      int* Batches) {
  Result.clear();
  TRows posts(Sql("SELECT PST_ID, PST_HGR_ID, PST_NOMBRE, PST_TYPCHG, PST_CAPACYCLE, PST_TPSCYCLEHC FROM TBLposte "
                  "WHERE %s ",
                  {Condition}));
  const bool partial = GetParamSoc("CHG_CYCINT", "N") == "O";
  const int first = static_cast<int>(std::floor(From)), last = static_cast<int>(std::floor(To));
  TCapacityBatch batch;
  for (int p = 0; p < posts.Count(); ++p) {
    const int32_t post = static_cast<int32_t>(posts.Int(p, "PST_ID"));
    const int32_t group = static_cast<int32_t>(posts.Int(p, "PST_HGR_ID"));
    const bool cycle = IsCycle(posts.Int(p, "PST_TYPCHG"));
    const std::string count = Trim(posts.Text(p, "PST_NOMBRE"));
    const double machines = count.empty() ? 1 : posts.Num(p, "PST_NOMBRE");
    const double capa = posts.Num(p, "PST_CAPACYCLE");
    const double postCycle = posts.Num(p, "PST_TPSCYCLEHC");
    // The machine days of the period, read once per post.
    struct TMachineDay {
      double Cycle;
      int32_t Timetable;
    };
    std::map<std::pair<std::string, int>, TMachineDay> machineDays;
    if (cycle) {
      TRows m(Sql("SELECT CMJ_DATE, CMJ_NUMPST, CMJ_TPSCYCLEHC, CMJ_HJO_ID FROM TBLcalamachj WHERE CMJ_PST_ID=%d AND "
                  "CMJ_DATE>=%s AND CMJ_DATE<=%s",
                  {post, FormatDateTime("yyyymmdd", first), FormatDateTime("yyyymmdd", last)}));
      for (int i = 0; i < m.Count(); ++i)
        machineDays[{Trim(m.Text(i, "CMJ_DATE")), static_cast<int>(m.Int(i, "CMJ_NUMPST"))}] = {
            m.Num(i, "CMJ_TPSCYCLEHC"), static_cast<int32_t>(m.Int(i, "CMJ_HJO_ID"))};
    }
    TPlanCalendar calendar;
    for (int day = first; day <= last; ++day) {
      if (!OpenCalendarYear(group, calendar, day).empty()) break;
      if (!CalendarWeek(calendar, day)) break;
      const std::string code = DayCodeOf(calendar, day);
      if (code == "-") continue;
      const TDayTimetable* own = calendar.Day(code);
      if (!cycle) {
        AddDayCapacity(batch, post, static_cast<int>(machines), day, own, false, 0, 0, machines, partial);
        continue;
      }
      const std::string dayText = FormatDateTime("yyyymmdd", day);
      for (int m = 1; m <= static_cast<int>(machines); ++m) {
        auto found = machineDays.find({dayText, m});
        double hours = postCycle;
        const TDayTimetable* timetable = own;
        if (found != machineDays.end()) {
          hours = found->second.Cycle;
          timetable = hours > 0 ? calendar.DayById(found->second.Timetable) : nullptr;
        }
        if (hours <= 0) continue;
        AddDayCapacity(batch, post, m, day, timetable, true, std::lround(hours * 60.0), capa, 1, partial);
      }
    }
  }
  batch.Flush();
  if (Rows) *Rows = batch.Rows;
  if (Batches) *Batches = batch.Batches;
}

double ResourceCapacity(int32_t Id, const std::string& Kind, TDateTime Lower, TDateTime Upper) {
  int32_t group = 0;
  double count = 1, factor = 1;
  if (Kind == "COL") {
    TRows r(PAR_B["Y2"] ? Sql("SELECT COL_HGR_ID AS HGR, 1 AS N FROM TBLcollaborat WHERE COL_ID=%d", {Id})
                        : Sql("SELECT PST_HGR_ID AS HGR, 1 AS N FROM TBLcollaborat LEFT JOIN TBLposte ON "
                              "PST_ID=COL_PST_ID WHERE COL_ID=%d",
                              {Id}));
    if (r.Count() == 0) return 0;
    group = static_cast<int32_t>(r.Int(0, "HGR"));
  } else {
    TRows r(Sql("SELECT PST_HGR_ID, PST_NOMBRE, PST_CAPACYCLE,PST_TYPCHG FROM TBLposte WHERE PST_ID=%d", {Id}));
    if (r.Count() == 0) return 0;
    group = static_cast<int32_t>(r.Int(0, "PST_HGR_ID"));
    count = r.Num(0, "PST_NOMBRE");
    if (IsCycle(r.Int(0, "PST_TYPCHG"))) factor = r.Num(0, "PST_CAPACYCLE");
  }
  if (count == 0) count = 1;
  double total = 0;
  TPlanCalendar calendar;
  for (TDateTime t = std::floor(Upper) - 1 + 86399.0 / 86400.0; t >= Lower; t = std::floor(t) - 1 + 86399.0 / 86400.0) {
    if (!OpenCalendarYear(group, calendar, t).empty()) return total;
    if (!CalendarWeek(calendar, t)) return total;
    const std::string code = DayCodeOf(calendar, t);
    if (code == "-") continue;
    const TDayTimetable* day = calendar.Day(code);
    if (!day) continue;
    bool first = true;
    for (int n = 6; n >= 1; --n) {
      double hours = 0;
      TDateTime end = 0, start = 0;
      if (TimetablePairHours(true, t, count, first, n, *day, hours, end, start)) {
        total += hours;
        first = false;
      }
    }
  }
  return total * factor;
}

std::vector<std::string> WorkingDayList(int32_t Group, TDateTime Lower, TDateTime Upper) {
  std::vector<std::string> out;
  const int lowerDay = static_cast<int>(std::floor(Lower)), upperDay = static_cast<int>(std::floor(Upper));
  // The last day of the last ISO week of the lower bound's calendar year.
  const int year = CalendarYearOf(lowerDay);
  int e = static_cast<int>(EncodeDate(year, 12, 31));
  if (WeekOfTheYear(e) == 1) {
    while (WeekOfTheYear(e) == 1) --e;
  } else {
    while (WeekOfTheYear(e) != 1) ++e;
    --e;
  }
  if (upperDay > e) {
    if (e >= lowerDay) out = WorkingDayList(Group, lowerDay, e);
    if (e + 1 <= upperDay) {
      std::vector<std::string> rest = WorkingDayList(Group, e + 1, upperDay);
      out.insert(out.end(), rest.begin(), rest.end());
    }
    return out;
  }
  auto row = std::make_unique<TKwCustomQuery>(nullptr);
  row->OpenQuery(Sql("SELECT * FROM TBLhoran where HAN_HGR_ID=%d and HAN_ANNEE=%d", {Group, year}));
  if (row->IsEmpty()) return out;
  const std::string bounds = FieldInt(*row, "HAN_ANNEE") == 0 ? std::string()
                                                               : std::to_string(FieldInt(*row, "HAN_ANNEE"));
  const std::string suffix =
      bounds + " - " + FormatDateTime("ddddd", lowerDay) + " à " + FormatDateTime("ddddd", upperDay);
  int week = 0;
  std::string code;
  GetWeekTimetable(week, code, *row, lowerDay);
  for (int d = lowerDay; d <= upperDay; ++d) {
    const int w = WeekOfTheYear(d);
    if (w != week) {
      // The week's own code, else the previous week's stays.
      TKwField* column = row->FieldByName("HAN_SEM" + std::to_string(w));
      if (column && !Trim(column->GetAsString()).empty()) code = column->GetAsString();
      week = w;
    }
    const int weekday = DayOfTheWeek(d);
    const std::string c = static_cast<size_t>(weekday) <= code.size() ? code.substr(weekday - 1, 1) : "-";
    if (c == "-" || Trim(c).empty()) continue;
    out.push_back(FormatDateTime("yyyymmdd", d) + "|" + std::to_string(w) + "|" + std::to_string(weekday) + "|" +
                  suffix);
  }
  return out;
}
