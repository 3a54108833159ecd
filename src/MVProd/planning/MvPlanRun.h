// The working values of one load run, which the sequencing, the laying of
// an operation's time and the cycle placement share: the direction, the
// current operation's start and end, its anchor, the calculation's bounds
// and switches, and the run's error report.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/rtl/DateUtils.h"

struct TPlanCalendar;

// An operation's own dates as its OF's read gave them: its link
// (OFL_CONTRAINTE), the hand-planned mark and the planned dates.
struct TFixedDates {
  int64_t Link = 0;
  std::string Modified, Start, End;  // OFL_MODIFPL, OFL_DEBPL, OFL_FINPL
};

// Tools of one tool article tied up from Start to End (TBLchgout), at the
// precision the rows store.
struct TToolLoad {
  double Start = 0, End = 0, Count = 0;
};

// One free cycle of a cycle post's machine (TBLchgpst) as read.
struct TFreeCycle {
  int64_t Id = 0, Machine = 0;  // CHP_ID, CHP_NUMPST
  double Start = 0, End = 0;    // CHP_DATDEB, CHP_DATFIN
  double Capacity = 0, Load = 0;  // CHP_CAPA, CHP_CHGE
};

struct TPlanRun {
  bool Backward = false;        // end-anchored placement
  TDateTime Start = 0, End = 0;  // current operation's start and end
  int64_t OperationId = 0;      // current operation (OFL_ID)
  std::string OFCode;           // its OF's code, for the error report
  int64_t ReplanId = 0;         // the operation the board re-plans: its dates are not fixed
  bool KeepPlannedDates = false;
  TDateTime SimStart = 0, SimEnd = 0;    // PCT_DATDEB, PCT_DATFIN
  TDateTime CalcStart = 0, CalcEnd = 0;  // the calculation's bounds
  std::string Errors;           // the error report
  bool OFError = false;         // the current OF has an error
  // The fixed dates of the current OF's operations by OFL_ID, when read with
  // them; otherwise each operation's are read when it is laid.
  const std::map<int64_t, TFixedDates>* Fixed = nullptr;
  // The calendars the run keeps open by calendar group, when it keeps them;
  // otherwise each laying of an operation opens its own.
  std::map<int32_t, TPlanCalendar>* Calendars = nullptr;
  // The tool load the run knows by tool article, when it keeps it (the
  // cycle placement reads an article's once and adds what it takes); the
  // run forgets it when an OF gives its cycles back.
  std::map<int64_t, std::vector<TToolLoad>>* ToolLoads = nullptr;
  // The free cycles of each cycle post the run knows, in start and machine
  // order, when it keeps them (read once per post, what a placement takes
  // added); forgotten with the tool load.
  std::map<int32_t, std::vector<TFreeCycle>>* Cycles = nullptr;
  // Where the cycle placement keeps its writes (capacity taken, tools tied
  // up) for the run to send with the OF's rows, as one request; none: each
  // placement sends its own.
  TSqlText* Writes = nullptr;
  // Sends what the run keeps of the OFs placed before the current one (their
  // rows and writes), before the picture is given back to and read again
  // from the database; none: nothing is kept.
  std::function<void()> SendKept;
  // Forgets what the run knows of the cycles and tools taken (after a
  // placement given back or rolled back).
  void ForgetLoads() {
    if (ToolLoads) ToolLoads->clear();
    if (Cycles) Cycles->clear();
  }
  // The run's trace ("W" lines); empty: no trace.
  std::function<void(const std::string&)> Trace;
  void W(const std::string& Text) const {
    if (Trace) Trace(Text);
  }

  // One line of the error report: " <OF> : <message>\r\n"; the OF in error.
  void PlanError(const std::string& Message) {
    Errors += " " + OFCode + " : " + Message + "\r\n";
    OFError = true;
    W(Message);
  }
};
