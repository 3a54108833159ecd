// The report package's entry and run: the plug-in class that the run time
// finds for the report interface, the parameter text of a call (its
// normalisation, the keys read and written), and TFastReportDsgn, which
// owns one call's report, information, parameters and run state. A call
// either runs the report (script variables, data sets opened, the
// letterhead merged, the preview shown or the automatic outputs made, the
// report restored) or, with Design=X for an administrator, designs it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavVcl/session/KwPlugins.h"
#include "platform/rtl/Exceptions.h"

class TfrxComponent;
class TfrxReport;
class TfrxTavDataSet;
class TfrxTavInfo;
class TKwDicoObject;
class TKwReportScript;
class TStringList;
class TStrings;

TAV_DECLARE_EXCEPTION(EReportRunError, Exception)

// ---- the parameter text ---------------------------------------------------------------------

// Items of Text split at ";", each trimmed of codes 9 to 32 (an empty item
// stays an empty line; an empty text gives no line).
std::unique_ptr<TStringList> FrParseParams(std::string_view Text);
// The value of the first item whose key is Key (letter case ignored);
// empty when none.
std::string FrParam(const TStrings& Params, std::string_view Key);
// Sets the first item of Key (appended when none); an empty value removes it.
void FrSetParam(TStrings& Params, std::string_view Key, const std::string& Value);
// Text with the values of MailLoginPassword and PdfPassword replaced by
// asterisks (for log lines and messages).
std::string FrMaskPasswords(const std::string& Text);
// The entry's preparation of a call's parameters: PrintResult removed,
// WhereClause moved to an empty FilterClause, "~" read as ";" in the mail
// and fax lists, the login defaults of the mail and fax keys.
void FrNormaliseParams(TStrings& Params);
// True when the call runs without a window: not in design mode and one of
// AutoPrint, AutoPdf, AutoMail, AutoFax "True" (any case). ModeAuto set
// to "X" then, removed otherwise.
bool FrSetModeAuto(TStrings& Params, bool DesignMode);
// The report variables of the items "[name]=value" and "<name>=value", in
// order (a later item for a name wins when they are applied in order).
std::vector<std::pair<std::string, std::string>> FrParamVariables(const TStrings& Params);
// The platform's current printer: the chosen one, else the default.
std::string FrCurrentPrinterName();

// ---- one call ----------------------------------------------------------------------------------

// The owner of one call's report: the report and its information, the
// parameter list, the report's dictionary object and the run's state.
// "Report designer I" gives it its window.
class TFastReportDsgn {
public:
  TFastReportDsgn();
  ~TFastReportDsgn();
  TFastReportDsgn(const TFastReportDsgn&) = delete;
  TFastReportDsgn& operator=(const TFastReportDsgn&) = delete;

  TfrxReport* Report() const { return FReport.get(); }
  TfrxTavInfo* Info() const { return FInfo; }
  TStrings& Params() const;
  bool DesignMode() const { return FDesignMode; }
  void SetDesignMode(bool Value) { FDesignMode = Value; }
  TKwReportScript* Script() const { return FScript.get(); }
  // The objects the letterhead merge added to the report (during a run).
  const std::vector<TfrxComponent*>& TempObjects() const { return FTempObjects; }

  // A new report "RPFnouveau": data page "Data" 1000 × 1000, "Page1" with
  // a page header and a master data band.
  void NewReport();
  // Loads the stored report text (the report stream) with its description.
  void LoadReport(const std::string& Text, const std::string& Description);
  // After a load: the information component found (or added on the data
  // page), the report's name and description taken from it, an old-kind
  // name "RPT..." read as "RPF..."; the data sets opened with OpenPipes.
  void AfterLoading(bool OpenPipes);
  // Opens every data set of the report, details' keys ("A.B": the name and
  // its masters' up the chain) sorted without case first. The first data
  // set without master whose table has a prefix names the main table,
  // written into info 2 of the report's dictionary object.
  void OpenPipes();
  // Closes the data sets (each owns its table) and frees the tables the
  // script's Query opened.
  void FreePipes();
  // Merges the letterhead report Name (a dictionary report object) into
  // every report page: its overlay, page footer and page header bands'
  // objects go into the page's bands of those kinds, named
  // "ph99_<name>_pg<i>" and laid under the page's own objects; a page
  // header lower than the letterhead's grows to its height.
  void LoadPaperHeader(const std::string& Name);
  // Merges a letterhead that is already loaded (what LoadPaperHeader does
  // for each page once it has read the object).
  void MergePaperHeader(TfrxReport& Letterhead);
  // Runs the report: script variables, script compiled, ARCHIVE_*
  // emptied, DataInit, data sets, letterhead, preview or automatic
  // outputs, report restored. A failure is logged and raised as
  // EReportRunError after the report is restored.
  void PreviewCmdExecute();
  // The script variables of a run (the table of the run's keys and the
  // report's variables).
  void SetScriptVariables();
  // The main data set: the first data set that is not placed by hand and
  // whose MasterFields is "~".
  TfrxTavDataSet* MainDataSet() const;

  // The report's dictionary object (nullptr for a new report).
  TKwDicoObject* RpfObject = nullptr;

private:
  void RunAutomatic();

  std::unique_ptr<TStringList> FParams;
  std::unique_ptr<TfrxReport> FReport;
  std::unique_ptr<TKwReportScript> FScript;
  TfrxTavInfo* FInfo = nullptr;
  bool FDesignMode = false;
  std::vector<TfrxComponent*> FTempObjects;
};

// The entry: opens the report ReportName (or the parameters' ReportName)
// with the parameter text and runs it; the run's PrintResult followed by
// ";" (";IMP;" after printing), empty when the run left none. A failure
// raises (the run time's opener logs and shows it); FastReportParamsOut
// then holds "Error=<message>".
std::string OpenFastReport(const std::string& ReportName, const std::string& Params);

// The plug-in class of the report interface.
class TTavReport2 : public ITavReport2 {
public:
  std::string __OpenReport(const std::string& ReportName, const std::string& Params) override;
};
