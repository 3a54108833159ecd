// The report entry points of the run time: a report of the current kind
// ("RPF...") runs through the report package, an old-kind one ("RPT...")
// through the older package. Report calls do not nest.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>

#include "platform/rtl/Format.h"

class TStrings;
struct TFaxJobRequest;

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
// Unset: FindLauncherReport.
extern std::function<std::string(const std::string& Name)> FindFastReportProc;
class TKwDictionary;
// The stored name of the current-kind report Name in Dico (case ignored);
// empty when none or without a dictionary. What FindFastReportProc answers
// once it has the client dictionary.
std::string FindFastReport(TKwDictionary* Dico, const std::string& Name);
// The same in the run time's client dictionary, loaded first: what OpenReport
// asks when FindFastReportProc is not set.
std::string FindLauncherReport(const std::string& Name);
// The variable file that an old-kind report's preparation writes.
std::string ReportVarFile(const std::string& ReportName);
// The named mutex of the user's processes that guards that file.
std::string ReportVarLockName(const std::string& ReportName);
class TNamedMutex;
// Held from the writing of an old-kind report's variable file until the
// report has read it (past its OpenReport): the file's path is fixed per
// user, so a second print of that report by the user, in another process,
// waits for the first. In the process holding it, a second lock raises
// "Une impression est déjà en cours.".
class TReportVarLock {
public:
  explicit TReportVarLock(const std::string& ReportName);
  ~TReportVarLock();
  TReportVarLock(const TReportVarLock&) = delete;
  TReportVarLock& operator=(const TReportVarLock&) = delete;
  const std::string& File() const { return FFile; }

private:
  std::string FFile;
  std::string FName;
  TNamedMutex* FMutex;
};

// The report field a report function is asked about: its value text and
// whether it is a blob. Handed by reference, never as an address in text.
struct TReportFieldRef {
  std::string Text;
  bool Blob = false;
};
// The report package's extension functions ("TRANSLATE", "TRANSLATEIN",
// "MDIM"), answered by the client program; set by the shell.
extern std::function<void(const std::string& FunctionName, const TStrings& Params, const TReportFieldRef* Field,
                          std::string& Result)>
    ExtReportFuncHook;
// Called by the report package at the start of every run with the run's
// parameter list (Name=Value items), which it may read and change; an
// exception it raises ends the run.
extern std::function<void(TStrings& Params)> BeforePrintProc;
// Called by the report package after a report printed, with the run's
// parameters (ReportName, MasterTable, FilterClause, its variables as
// Name=Value); FastReportParamsOut holds PrintPrinter then.
extern std::function<void(TStrings& Params)> AfterPrintProc;

// A report variable's value as an SQL literal where it stands in a text of
// the session's engine: inside a quoted literal (Quote ' or ") escaped for
// it, else a number as a number and any other text quoted (a value written
// between double or single quotes is the text between them).
std::string ReportValueLiteral(const std::string& Value, char Quote);
// Text with the names that Find recognises at a place (setting their
// length) replaced by what Value answers for each, given the quote of the
// literal the name stands in (0 outside one).
std::string ReplaceInSqlText(const std::string& Text,
                             const std::function<bool(const std::string& Text, size_t At, size_t& Length)>& Find,
                             const std::function<std::string(const std::string& Name, char Quote)>& Value);

// Hands a fax to the server (CS_FAXJOB) on the process's session: the fax
// job's TransmitID. Raises EKwSocketError with the server's reason when it
// refuses, or without a session.
std::string QueueFaxJob(const TFaxJobRequest& Request);
