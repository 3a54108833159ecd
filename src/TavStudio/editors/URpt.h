// The walker of the older report engine's definitions, as report objects
// keep them (info 1: the engine's binary stream in hexadecimal, versions
// 100 to 113). One pass serves two jobs: the search of a column's uses
// (its expressions, the data selection, the data-bound controls) for the
// where-used search, and the rewrite that takes the "USR_" prefix off the
// data selection's items for the studio's command of that name. A stream
// that is cut short, of another version or otherwise outside the layout is
// refused with ERptScanError, never read beyond its end.
#pragma once

#include <string>
#include <vector>

#include "TavVcl/server/KwDicoObjects.h"
#include "platform/rtl/Exceptions.h"

TAV_DECLARE_EXCEPTION(ERptScanError, ETavrixException)

// A request to the walker, filled and kept by the caller.
struct TRptScan {
  int Mode = 1;  // 1 search, 2 rewrite
  // Search: the column looked for, with its table's prefix ("ART_CODE").
  // Rewrite: a text whose presence in an expression makes the walker beep.
  std::string Name;
  // Search: the keys of the expression uses already reported (kept across
  // the reports of one search), and the result lines.
  std::vector<std::string> Keys;
  std::vector<std::string> Lines;
  // Rewrite: the new stream's bytes, and whether a "USR_" prefix went;
  // never cleared by the walker.
  std::string Output;
  bool Changed = false;
};

// Walks the definition bytes of the report named ReportName. Table is the
// name of the table whose column prefix begins the request's Name (the
// data selection's uses are searched under it; empty: none).
void ScanReportBytes(const std::string& Bytes, const std::string& ReportName, const std::string& Table,
                     TRptScan& Request);
// Walks info 1 of Report (already read); the table comes from the
// dictionary's TableByPrefix.
void ScanReport(TKwRptObject& Report, TRptScan& Request);
// Every report object rewritten without the "USR_" prefixes; the changed
// ones are stored. The number of reports written.
int StripReportUserPrefixes(TKwDictionary& Dico);
