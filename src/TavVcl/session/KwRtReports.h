// The report entry points of the run time: a report of the current kind
// ("RPF...") runs through the report package, an old-kind one ("RPT...")
// through the older package. Report calls do not nest.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/rtl/Format.h"

// Runs or designs the report; the package's answer, empty when no package
// could be reached or the report failed (logged and shown).
std::string OpenReport(const std::string& ReportName, const std::string& Params);
std::string OpenReport(const std::string& ReportName, std::string_view Fmt, std::initializer_list<TVarRec> Args);
// The older package's print dialog and printer; its loading errors reach the caller.
bool ReportPrintDialog(const std::string& ReportName);
std::string ReportGetPrinter(const std::string& ReportName);

// Called before a report runs with its name and parameter text, which it may change.
extern std::function<void(const std::string& ReportName, std::string& Params)> BeforePrintHook;
// The stored name of the current-kind report of that name in the client
// dictionary (case ignored), loading the dictionary first; empty when none.
extern std::function<std::string(const std::string& Name)> FindFastReportProc;
class TKwDictionary;
// The stored name of the current-kind report Name in Dico (case ignored);
// empty when none or without a dictionary. What FindFastReportProc answers
// once it has the client dictionary.
std::string FindFastReport(TKwDictionary* Dico, const std::string& Name);
// The variable file that an old-kind report's preparation writes.
std::string ReportVarFile(const std::string& ReportName);
