// The load calculation of a load simulation: the open OFs (or one OF from
// one operation on, for the planning board) are placed operation by
// operation on the post calendars and the cycle posts' capacity, forward
// from a date or backward from their need date, and written as the
// simulation's load-plan rows with their planned dates; the date from which
// an OF's supply-planned components are available; the run's trace.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

// What a load run calls outside the planning area, filled by the areas'
// registrars and the screens that start runs.
struct TLoadCalcHooks {
  // The partner data refreshed before a run where some accounting family
  // plans its components (the exchange; idle while the link is off).
  std::function<void()> PartnerRefresh;
  // The run's progress: OF Done of Total placed.
  std::function<void(int Done, int Total)> Progress;
  // The error report at the end of a run ("ERREUR CALCUL DE CHARGE");
  // empty: ShowMemoText.
  std::function<void(const std::string& Caption, const std::string& Text)> ShowReport;
};
inline TLoadCalcHooks& LoadCalcHooks() {
  static TLoadCalcHooks hooks;
  return hooks;
}

// The load calculation (see the header's paragraph). OfId 0: every open OF
// needed by End; SimId 0: a new simulation row from the inputs; Caller
// "MvPlanning" with OflId: the board's re-plan of OF OfId from operation
// OflId on. The simulation id; 0 for a board call without OF or operation,
// or when another session's run holds the capacity picture (its holder is
// reported).
int32_t CalcPlanCharge(int32_t OfId, int32_t SimId, bool Forward, TDateTime Start, TDateTime End, bool Backward,
                       bool Supply, bool Tooling, const std::string& Caller, int32_t OflId, bool Keep);

// "%g|%s ": the date from which the supply-planned components of OF OfId
// are available (Reference at least) and the message naming the supply
// that sets it. Articles in Projected are not projected again, and the
// ones projected here are added to it when given.
std::string ComponentReadiness(int32_t OfId, TDateTime Reference, std::string* Projected = nullptr);

// The trace of load runs, "tracepc.log" of the user's data folder, written
// only while PAR_B "DEBUG" is on: mode "N" starts it anew, "H" stamps the
// line with the time and the time since the last stamp, any other mode
// appends the line.
void PlanTrace(const std::string& Mode, const std::string& Text);
std::string PlanTraceFile();
