// The report package's entry and run: the plug-in class that the run time
// finds for the report interface and the parameter text of a call (its
// normalisation, the keys read and written). A call creates the designer
// window TFastReportDsgn (designer/KwFrDesigner.h), which owns the call's
// report, information, parameters and run state, and either runs the
// report (script variables, data sets opened, the letterhead merged, the
// preview shown or the automatic outputs made, the report restored) or,
// with Design=X for an administrator, shows the window modally to design
// it. The run's members of the window are defined here.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TavReport2/designer/KwFrDesigner.h"
#include "TavVcl/session/KwPlugins.h"
#include "platform/rtl/Exceptions.h"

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
