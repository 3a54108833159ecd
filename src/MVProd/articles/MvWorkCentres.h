// The work centres' routines without a screen: reading a timetable
// group's week codes (shared with the planning's capacity computation) and
// generating a centre's machine calendar of exceptions, one row per
// resource and working date, from those week codes. Also the hooks of the
// routines that the areas above the articles install for the work-centre
// screen; a hook left empty leaves its button disabled.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

class TKwCustomQuery;
class TWinControl;

// The calendar year whose TBLhoran row holds Date: its own year, less one
// for the first days of January that belong to week 52 or 53.
int CalendarYearOf(TDateTime Date);
// The week code of Date (seven characters, Monday first) read from the
// year row Year ("SELECT * FROM TBLhoran ..."): Week remembers the ISO week
// last read and Code its code, kept when Date is in that week; else the
// column HAN_SEM<week> or the nearest earlier week that has one. False when
// no week up to Date's has one.
bool GetWeekTimetable(int& Week, std::string& Code, TKwCustomQuery& Year, TDateTime Date);

// The refusals of a generation before its dialog: no resource, no
// timetable group (MsgAbort).
void CheckCalendarGeneration(int32_t PstId);
// The refusals of the dialog's dates against Today (MsgAbort).
void CheckCalendarDates(TDateTime From, TDateTime To, TDateTime Today);
// The machine calendar of centre PstId from From to To, both included:
// for each working date PST_NOMBRE rows numbered 1, 2 ... with the day
// timetable DayTimetable (0: the date's own). Rows the centre had on those
// dates are replaced; PurgePast first removes its rows before Today. One
// transaction: a refusal ("Pas d'horaires pour l'année %d", "Pas d'horaire
// semaine définie") leaves the calendar as it was. Progress receives the
// dates done and the dates in all. The rows written.
int GenerateMachineCalendar(int32_t PstId, TDateTime From, TDateTime To, bool PurgePast, int32_t DayTimetable,
                            TDateTime Today,
                            const std::function<void(int Done, int Total)>& Progress = nullptr);

// The work-centre screen's routines of the areas above the articles.
struct TWorkCentreHooks {
  // Capacity rows of the centres of Condition between From and To (planning).
  std::function<void(const std::string& Condition, TDateTime From, TDateTime To)> LoadPostCapacity;
  // Each open operation of the operations of Condition takes the first
  // operator of its centre (manufacturing).
  std::function<void(const std::string& Condition)> AssignPostOperators;
  // The open operations of Condition and their time lines moved to centre
  // Target (manufacturing).
  std::function<void(const std::string& Condition, int32_t Target)> UpdateCycleTimes;
  // Imports the cadence files; the report text (manufacturing).
  std::function<std::string()> ImportCadenceFiles;
  // Cadence counts of centre PstId between From and To given to an
  // operation (manufacturing).
  std::function<void(int32_t PstId, int32_t OflId, TDateTime From, TDateTime To)> AssignCadenceToOperation;
  // The centre's costing data rows made or removed (costing).
  std::function<void(int32_t PstId)> CreatRSDFromPST;
  // The costing-data entry controls of kind Kind ("PST") and record Id
  // built into Container (costing).
  std::function<void(TWinControl* Container, const std::string& Kind, int32_t Id)> BuildCostingScreenSql;
};
TWorkCentreHooks& WorkCentreHooks();
