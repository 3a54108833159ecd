// The import of a time-capture file (lines of 17 fields from an outside
// time-recording system) into finished shop-floor bookings (TBLresat, state
// "F"): every line checked against the operators, affairs, OFs and their
// operations and the posts first, then, only when the whole file is valid,
// one booking per line in one transaction; every step logged to the
// caller's memo and/or a log file; the file archived on request as
// "<name>_YYMMDDHHNNSS.OK".
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/rtl/DateUtils.h"

// Where the import writes its log lines: appended to the memo when Memo is
// set, to the log file LogFile (appended as it stands) when it is not empty.
struct TTimeCaptureLog {
  std::function<void(const std::string& Line)> Memo;
  std::string LogFile;
};

// Imports File (fields separated by Separator, lines before FirstLine
// skipped); ReleaseCycle lines between two message pumps (500 when 0 or
// less); with Archive, the loaded lines are written beside the file as
// "<name>_YYMMDDHHNNSS.OK" and the file removed.
void ImportTimeCapture(const std::string& File, const std::string& Separator, int32_t FirstLine, int32_t ReleaseCycle,
                       const TTimeCaptureLog& Log, bool Archive);

// The clock of the archive's name; Now when empty. Tests set it.
extern std::function<TDateTime()> TimeCaptureClock;
