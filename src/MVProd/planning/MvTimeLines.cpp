// Laying an operation's time on the calendar (MvTimeLines.h).
#include "MVProd/planning/MvTimeLines.h"

#include <algorithm>
#include <cmath>

#include "MVProd/manufacturing/MvOFRows.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/shell/MvConvert.h"
#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/session/KwRtItems.h"

TKwRtEnuItem* ENUtypeopgam();
TKwRtEnuItem* ENUtypcontrai();

using namespace mfg;

namespace {

constexpr double kLastSecond = 86399.0 / 86400.0;

// Hours as days, rounded to whole minutes.
double MinutesAsDays(double Hours) {
  return std::round(Hours * 60.0) / 1440.0;
}

bool SameDay(TDateTime A, TDateTime B) {
  return std::floor(A + 1e-9) == std::floor(B + 1e-9);
}

// A stored planned date: a date-time number or a date text; 0 when neither.
TDateTime PlannedDate(const std::string& Text) {
  const std::string t = Trim(Text);
  if (t.empty()) return 0;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  if (end && *end == 0) return v;
  return StrToDateTimeSafe(t);
}

// The operation's fixed dates: a manual link's planned dates, or the dates
// planned by hand when the run keeps them.
void FixedDates(TPlanRun& Run) {
  if (Run.OperationId == 0 || Run.OperationId == Run.ReplanId) return;
  static const int64_t manual = ENUtypcontrai()->GetIntVal("MA");
  TFixedDates fixed;
  if (Run.Fixed) {
    const auto it = Run.Fixed->find(Run.OperationId);
    if (it == Run.Fixed->end()) return;
    fixed = it->second;
  } else {
    TRows op(Sql("SELECT OFL_CONTRAINTE, OFL_MODIFPL, OFL_DEBPL, OFL_FINPL FROM TBLligof WHERE OFL_ID=%d",
                 {Run.OperationId}));
    if (op.Count() == 0) return;
    fixed = {op.Int(0, "OFL_CONTRAINTE"), op.Text(0, "OFL_MODIFPL"), op.Text(0, "OFL_DEBPL"), op.Text(0, "OFL_FINPL")};
  }
  const TDateTime start = PlannedDate(fixed.Start), end = PlannedDate(fixed.End);
  if (fixed.Link == manual) {
    if (Run.Backward)
      Run.End = end < 3 ? Run.SimEnd : end;
    else
      Run.Start = start < 3 ? Run.SimStart : start;
  } else if (Run.KeepPlannedDates && Trim(fixed.Modified) == "X") {
    if (Run.Backward) {
      if (end != 0 && end < Run.CalcEnd) Run.End = end;
    } else if (start > Run.CalcStart) {
      Run.Start = start;
    }
  }
}

std::string GroupCode(int32_t Group) {
  return QueryValue("SELECT HGR_CODE FROM TBLhorgroup WHERE HGR_ID=%d", {Group});
}

}  // namespace

std::vector<TimeLineEntry> BuildTimeLines(TPlanRun& Run, const TOperationTimes& Op,
                                          const std::vector<TTimeLineRow>& Rows) {
  std::vector<TimeLineEntry> out;
  if (Rows.empty()) return out;
  static const int64_t reg = ENUtypeopgam()->GetIntVal("REG"), pro = ENUtypeopgam()->GetIntVal("PRO"),
                       tra = ENUtypeopgam()->GetIntVal("TRA");
  const TTimeLineRow& firstRow = Rows.front();
  const int nbPosts = Op.NbPosts > 0 ? Op.NbPosts : 1;
  double setting = 0, production = 0, transfer = 0;
  bool externalDone = false;
  size_t groupFirst = 0;
  for (size_t i = 0; i < Rows.size(); ++i) {
    const TTimeLineRow& r = Rows[i];
    if (Op.External) {
      if (!externalDone) production += Op.Transit;
      externalDone = true;
    } else if (r.Kind == reg) {
      if (Op.Done == 0 || r.CycleQty > 1) setting += r.Time;
    } else if (r.Kind == pro) {
      production += r.Time / nbPosts;
    } else if (r.Kind == tra) {
      transfer += r.Time;
    }
    if (i + 1 < Rows.size() && Rows[i + 1].Post == r.Post) continue;
    // The group of post r.Post closes.
    double hours = production + setting;
    if (Op.TimeMode)
      hours -= Op.Passed;
    else if (Op.Done > 0 && Op.Ordered != 0)
      hours = hours / Op.Ordered * Op.Remaining;
    for (double move : {transfer, Op.Offset}) {
      if (move <= 0) continue;
      if (Run.Backward)
        Run.End -= MinutesAsDays(move);
      else
        Run.Start += MinutesAsDays(move);
    }
    TimeLineEntry e;
    e.Post = r.Post;
    e.CalendarGroup = Op.OperatorGroup > 0 ? Op.OperatorGroup : r.PostGroup;
    e.Hours = hours;
    e.Alternative = r.Alternative;
    e.ResourceKind = Rows[groupFirst].PostResource == 1 ? "MAC" : "MOD";
    e.Grouping = firstRow.PostGrouping;
    e.Family = firstRow.PostFamily;
    out.push_back(e);
    setting = production = transfer = 0;
    externalDone = false;
    groupFirst = i + 1;
  }
  return out;
}

std::vector<PlacedPeriod> LayTimeLines(TPlanRun& Run, const std::vector<TimeLineEntry>& Entries, double Remaining) {
  std::vector<PlacedPeriod> periods;
  TPlanCalendar local;
  TPlanCalendar* open = &local;
  int32_t group = 0;
  for (size_t k = 0; k < Entries.size(); ++k) {
    const TimeLineEntry& e = Entries[k];
    if (e.CalendarGroup == 0) {
      Run.PlanError(Format("Pas d'horaire pour le poste %s",
                           {QueryValue("SELECT PST_CODE FROM TBLposte WHERE PST_ID=%d", {e.Post})}));
      continue;
    }
    if (e.CalendarGroup != group) {
      if (Run.Calendars)
        open = &(*Run.Calendars)[e.CalendarGroup];
      else
        local.Release();
      group = e.CalendarGroup;
    }
    TPlanCalendar& calendar = *open;
    FixedDates(Run);
    TDateTime point = Run.Backward ? Run.End : Run.Start;
    if (e.Hours <= 0) {
      if (!e.Alternative) Run.Start = Run.End = point;
      continue;
    }
    const size_t firstOfEntry = periods.size();
    double left = e.Hours;
    bool placed = false;
    while (!placed) {
      const std::string message = OpenCalendarYear(group, calendar, point);
      if (!message.empty()) {
        Run.PlanError(message);
        return periods;
      }
      if (!CalendarWeek(calendar, point)) {
        // Start-anchored, a missing week code ends the call silently.
        if (Run.Backward) Run.PlanError("Pas de semaine trouvée");
        return periods;
      }
      const int week = WeekOfTheYear(point);
      while (!placed && WeekOfTheYear(point) == week) {
        const std::string code = DayCodeOf(calendar, point);
        const TDayTimetable* day = code == "-" ? nullptr : calendar.Day(code);
        if (code != "-" && !day) {
          Run.PlanError(Format("Code horaire journalier «%s» non trouvé pour le calendrier %s année %d",
                               {code, GroupCode(group), calendar.YearNumber()}));
          if (Run.Backward) return periods;
        }
        for (int i = 0; day && !placed && i < 6; ++i) {
          const int n = Run.Backward ? 6 - i : i + 1;
          double hours = 0;
          TDateTime pairEnd = 0, pairStart = 0;
          const bool open = periods.size() == firstOfEntry;
          if (!TimetablePairHours(Run.Backward, point, 1, open, n, *day, hours, pairEnd, pairStart)) continue;
          const double used = std::min(hours, left);
          left -= used;
          placed = left <= 1e-9;
          PlacedPeriod* p = open ? nullptr : &periods.back();
          if (p && !SameDay(Run.Backward ? p->Start : p->End, Run.Backward ? pairEnd : pairStart)) p = nullptr;
          if (!p) {
            PlacedPeriod fresh;
            fresh.Start = pairStart;
            fresh.End = pairEnd;
            fresh.Post = e.Post;
            fresh.TimeLine = static_cast<int32_t>(k + 1);
            fresh.ResourceKind = e.ResourceKind;
            fresh.Grouping = e.Grouping;
            fresh.Family = e.Family;
            fresh.Quantity = Remaining;
            periods.push_back(fresh);
            p = &periods.back();
          }
          // The added minute of a pair's hours never carries a stretch past its pair.
          if (Run.Backward)
            p->Start = std::max(pairStart, pairEnd - MinutesAsDays(used));
          else
            p->End = std::min(pairEnd, pairStart + MinutesAsDays(used));
          p->Hours += used;
          if (placed && !e.Alternative) {
            if (Run.Backward) {
              Run.Start = p->Start;
              Run.End = periods[firstOfEntry].End;
            } else {
              Run.Start = periods[firstOfEntry].Start;
              Run.End = p->End;
            }
          }
        }
        if (placed) break;
        // The day did not finish the entry: the previous day's last second,
        // or the next day's first.
        point = Run.Backward ? std::floor(point + 1e-9) - 1 + kLastSecond : std::floor(point + 1e-9) + 1;
        if (Run.Backward ? DayOfTheWeek(point) == 7 : DayOfTheWeek(point) == 1) break;
      }
    }
  }
  return periods;
}
