// Week codes of the timetables and the generation of a work centre's
// machine calendar.
#include "MVProd/articles/MvWorkCentres.h"

#include <memory>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

namespace {

TSqlText CentreSql(TSqlFragment Fmt, std::initializer_list<TSqlArg> Args) {
  return SqlFormat(Fmt, Args, SessionEngine);
}

std::string CalendarDayText(TDateTime Date) {
  return FormatDateTime("yyyymmdd", Date);
}

}  // namespace

int CalendarYearOf(TDateTime Date) {
  int year = 0, month = 0, day = 0;
  DecodeDate(Date, year, month, day);
  if (month == 1 && day < 10 && WeekOfTheYear(Date) > 50) return year - 1;
  return year;
}

bool GetWeekTimetable(int& Week, std::string& Code, TKwCustomQuery& Year, TDateTime Date) {
  const int week = WeekOfTheYear(Date);
  if (week == Week && !Code.empty()) return true;
  Week = week;
  Code.clear();
  for (int w = week; w > 0; --w) {
    TKwField* column = Year.FieldByName("HAN_SEM" + std::to_string(w));
    if (column && !Trim(column->GetAsString()).empty()) {
      Code = column->GetAsString();
      return true;
    }
  }
  return false;
}

void CheckCalendarGeneration(int32_t PstId) {
  if (QueryFloat("SELECT PST_NOMBRE FROM TBLposte WHERE PST_ID=%d", {PstId}) <= 0)
    MsgAbort("Vous devez renseigner un nombre de ressources pour ce poste");
  if (QueryId("SELECT PST_HGR_ID FROM TBLposte WHERE PST_ID=%d", {PstId}) == 0)
    MsgAbort("Vous devez renseigner un horaire pour ce poste");
}

void CheckCalendarDates(TDateTime From, TDateTime To, TDateTime Today) {
  if (static_cast<int>(From) < static_cast<int>(Today)) MsgAbort("La date de début est dans le passé");
  if (static_cast<int>(From) > static_cast<int>(To))
    MsgAbort("La date de fin doit être >= à la date de début");
}

int GenerateMachineCalendar(int32_t PstId, TDateTime From, TDateTime To, bool PurgePast, int32_t DayTimetable,
                            TDateTime Today, const std::function<void(int Done, int Total)>& Progress) {
  const int resources =
      static_cast<int>(QueryFloat("SELECT PST_NOMBRE FROM TBLposte WHERE PST_ID=%d", {PstId}));
  const int32_t group = QueryId("SELECT PST_HGR_ID FROM TBLposte WHERE PST_ID=%d", {PstId});
  const int first = static_cast<int>(From), last = static_cast<int>(To);
  TKwTransaction transaction(*FDesignSession);
  if (PurgePast)
    QueryExec(CentreSql("DELETE FROM TBLcalamachj WHERE CMJ_PST_ID=%d AND CMJ_DATE<%s",
                        {PstId, CalendarDayText(Today)}));
  std::unique_ptr<TKwCustomQuery> year;
  int yearNumber = 0, week = 0;
  std::string code;
  int32_t yearId = 0;
  auto rows = std::make_unique<TKwCustomQuery>(nullptr);
  rows->OpenQuery(CentreSql("SELECT * FROM TBLcalamachj WHERE CMJ_ID=%d", {0}));
  int written = 0;
  for (int day = first; day <= last; ++day) {
    const TDateTime date = day;
    const int calendarYear = CalendarYearOf(date);
    if (!year || calendarYear != yearNumber) {
      yearNumber = calendarYear;
      year = std::make_unique<TKwCustomQuery>(nullptr);
      year->OpenQuery(
          CentreSql("SELECT * FROM TBLhoran WHERE HAN_HGR_ID=%d AND HAN_ANNEE=%d", {group, yearNumber}));
      if (year->IsEmpty()) MsgAbort("Pas d'horaires pour l'année %d", {yearNumber});
      yearId = static_cast<int32_t>(FieldInt(*year, "HAN_ID"));
      week = 0;
      code.clear();
    }
    if (!GetWeekTimetable(week, code, *year, date)) MsgAbort("Pas d'horaire semaine définie");
    const size_t weekday = static_cast<size_t>(DayOfTheWeek(date));
    const std::string dayCode = weekday <= code.size() ? code.substr(weekday - 1, 1) : std::string("-");
    const int32_t own =
        dayCode == "-" || dayCode == " "
            ? 0
            : QueryId("SELECT HJO_ID FROM TBLhorjour WHERE HJO_CODE=%s AND HJO_HAN_ID=%d", {dayCode, yearId});
    if (own != 0) {
      // A generation over dates already generated replaces their rows.
      QueryExec(CentreSql("DELETE FROM TBLcalamachj WHERE CMJ_PST_ID=%d AND CMJ_DATE=%s",
                          {PstId, CalendarDayText(date)}));
      for (int machine = 1; machine <= resources; ++machine) {
        rows->Insert();
        rows->Field("CMJ_PST_ID")->SetAsInteger(PstId);
        rows->Field("CMJ_DATE")->SetAsDate(date);
        rows->Field("CMJ_NUMPST")->SetAsInteger(machine);
        rows->Field("CMJ_HJO_ID")->SetAsInteger(DayTimetable > 0 ? DayTimetable : own);
        rows->Post();
        if (InEditModes(rows->State)) {
          rows->Cancel();
          Abort();
        }
        ++written;
      }
    }
    if (Progress) Progress(day - first + 1, last - first + 1);
  }
  transaction.Commit();
  return written;
}

TWorkCentreHooks& WorkCentreHooks() {
  static TWorkCentreHooks hooks;
  return hooks;
}
