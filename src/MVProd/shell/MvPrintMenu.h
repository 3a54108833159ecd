// The print menu of a screen and the printing of its reports: the reports
// of TBLimpcli and TBLimpress for a screen, the user's report parameters
// (TBLparam) asked for and turned into report variables and a selection
// clause, the report handed to the report runner, the company page header
// added before a report runs, the documents attached to the printed
// records printed after it, and the PDF printer check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"

class TKwCustomQuery;
class TKwTable;
class TStrings;

// The report last launched from the print menu.
extern std::string CurrentReportName, CurrentReportCaption, CurrentReportParams;

// One row of the print menu: a heading when Report is empty.
struct TPrintMenuRow {
  std::string Caption, Report, Params;
};
// The customer reports, then the standard reports, of the screen (empty:
// the general reports), in their menu order: a heading's caption without
// its "=", a report's with five leading blanks.
std::vector<TPrintMenuRow> PrintMenuRows(const std::string& ScreenName);
// The columns of TBLparam (without "PAR_") that a report's parameter text
// needs: ID, USERNAME, TRL_ID, TRL_CODE, then fields 3 and 4 of its "GET"
// lines and field 4 of its "VAR" lines that begin with "PAR_".
std::vector<std::string> ReportParamColumns(const std::string& ParamText);

// Shows the print menu of the screen and prints each report launched from
// it; false at once when a print menu is being shown already.
bool ShowPrintMenu(const std::string& ScreenName);
// Runs one report: its title, the parameter dialog on Params (the user's
// TBLparam row), its variables and selection clause. The report runner's
// answer; empty when cancelled.
std::string PrintReport(TKwTable* Params, const std::string& ReportName, const std::string& Caption,
                        const std::string& ParamText);
// Text with every TBLparam column name ("PAR_" and the letters, digits and
// "_" after it, case ignored) replaced by that column's value of Params as
// an SQL literal: a date as 'YYYYMMDD', a number as a number, a text
// quoted; inside a quoted literal of Text, the value escaped for it. A name
// that is no column of Params raises the session's unknown-field error.
TSqlText ReplaceParFields(const TSqlText& Text, TKwCustomQuery& Params);
// The report runner's BeforePrintHook: the company page header
// (GP_RPHEADER) added to the parameters.
void AddReportHeader(const std::string& ReportName, std::string& Params);
// The report runner's after-print step: with the printed report's output
// parameters (ReportName, MasterTable, FilterClause and its variables as
// Name=Value), prints the documents attached to each printed record on
// the report's printer and shows the documents' errors together.
void PrintAttachedAfterReport(TStrings& Params);
// The report filter with each "<NAME>" of a report variable replaced by its
// value as an SQL literal (a number as a number, anything else quoted;
// escaped inside a quoted literal of the filter), upper-cased as it goes.
TSqlText ReportFilterWithValues(const std::string& Filter, TStrings& Params);
// Name of the PDF printer that reports print to.
inline constexpr const char* PDF_PRINTER_NAME = "TavPdfPrinter";
// True when the PDF printer is installed or NO_INSTALL_PDFPRINTER is on.
// The client installs no driver itself: without the printer it logs that
// the system's packaging provides the queue.
bool InstallPdfPrinter();
