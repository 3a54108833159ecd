// The working values of one load run, which the sequencing, the laying of
// an operation's time and the cycle placement share: the direction, the
// current operation's start and end, its anchor, the calculation's bounds
// and switches, and the run's error report.
#pragma once

#include <cstdint>
#include <string>

#include "platform/rtl/DateUtils.h"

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

  // One line of the error report: " <OF> : <message>\r\n"; the OF in error.
  void PlanError(const std::string& Message) {
    Errors += " " + OFCode + " : " + Message + "\r\n";
    OFError = true;
  }
};
