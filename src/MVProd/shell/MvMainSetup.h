// The main window's set-up (SetUpMainWindow): the run time's hooks filled
// with the shell's routines, the report and PDF flags, the statement
// separator, the fonts and the language, the "$" parameters as run-time
// variables and the running client's mutex. With it the routines behind
// the hooks that are the shell's own: the key handler MainKeyDown and its
// shortcuts (quick filter, record fields, record information, article
// refresh, data translation), the help-context lookup, the print-menu hook
// and the grid popup commands.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/Controls.h"

class TForm;
class TKwGrid;
class TKwTable;
class TObject;
class TStrings;

// The one-character text (code 1) that joins several statements sent in
// one QueryExec; set by SetUpMainWindow.
extern std::string SqlStatementSeparator;

// Held by every running client until the process ends.
inline constexpr const char* kClientMutex = "HornvelClientMutex";

// The report package's extension functions and its step after a report is
// printed (ExtReportFuncHook, AfterPrintProc of KwRtReports) are filled by
// SetUpMainWindow for the package to call.

// The routines of the hooks that come with other units of the shell;
// SetUpMainWindow installs those that are set. They are the print menu
// unit's.
struct TMainWindowRoutines {
  // The print menu without a form.
  std::function<void()> ShowPrintMenu;
  // The site's report header added to a report's parameters.
  std::function<void(const std::string& ReportName, std::string& Params)> AddReportHeader;
  // The documents attached to a printed report.
  std::function<void(TStrings& Params)> PrintAttachedAfterReport;
};
extern TMainWindowRoutines MainWindowRoutines;

// LocalVersion from the program's four version parts, two digits each
// (14.2.0.5 is 14020005).
int VersionNumber(uint16_t Major, uint16_t Minor, uint16_t Release, uint16_t Build);

// The set-up, the completion step of the user context (SetUpMainWindowHook).
// A program without a version shows "N° version non identifiable" and
// aborts the start (EAbort).
void SetUpMainWindow(TForm* MainWindow);
// The mutex SetUpMainWindow took; false before.
bool ClientMutexHeld();

// The application's key hook: Ctrl+F, Shift+F3, Shift+F2, F5 on the article
// screens, Shift+F5 elsewhere; a handled Key becomes 0.
void MainKeyDown(Word& Key, TShiftState Shift);
// The quick-filter edit EDIfltdyn of the active form takes the focus.
void FocusQuickFilter();
// The table of the active form's focused data control (edit, memo, browse),
// else the form's main table; nullptr when none.
TKwTable* FocusedTable();
// The record fields window (name and text of each field) and the record
// information window (creation and last change) of FocusedTable; nothing
// without a table.
void ShowRecordFields();
void ShowRecordInfo();

// A record stamp read: dates "DD/MM/YY", times "HH:NN:SS" and the names
// stored under "COL" + the user code; empty texts for a blank half.
struct TRecordStamp {
  std::string CreatedDate, CreatedTime, CreatedBy, ChangedDate, ChangedTime, ChangedBy;
};
TRecordStamp DecodeRecordStamp(const std::string& Stamp);

// The help context of Form (nullptr: the main context CODMAIN) in
// TavGest.inc of Folder (the program's folder when empty, else the fixed
// help folder); HelpFile becomes TavGest.chm of that folder. 0 with
// HelpFile unchanged when either file is missing or no line matches.
int FindHelpContext(TForm* Form, std::string& HelpFile, const std::string& Folder = std::string());
// The print-dialog hook: the print menu without a form.
void OpenPrintMenuHook(TObject* Sender);
// The grid popup's commands (GridPopupCommandHook): 1 the export of the
// rows of the grid's table (a browse's own, else its window's main table),
// 20 column configuration, 21 the saved layout deleted and the grid's
// definition reloaded, both through the grid's column store.
void GridPopupCommand(TKwGrid* Grid, int Command);
