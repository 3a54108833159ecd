#include "TavReport2/entry/KwFrDesigner.h"

#include <algorithm>

#include "TavReport2/entry/KwFrDataSet.h"
#include "TavReport2/entry/KwFrScript.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwError.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Printers.h"
#include "platform/gui/SynEdit.h"
#include "platform/report/ReportPrepared.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportReflection.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

// ---- the parameter text ---------------------------------------------------------------------

namespace {
bool IsBlank(char C) { return static_cast<unsigned char>(C) >= 9 && static_cast<unsigned char>(C) <= 32; }

std::string TrimBlanks(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && IsBlank(S[b])) ++b;
  while (e > b && IsBlank(S[e - 1])) --e;
  return std::string(S.substr(b, e - b));
}

int FindKey(const TStrings& Params, std::string_view Key) {
  for (int i = 0; i < Params.Count(); ++i) {
    const std::string& line = Params.Strings(i);
    const size_t eq = line.find('=');
    if (eq != std::string::npos && SameText(std::string_view(line).substr(0, eq), Key)) return i;
  }
  return -1;
}

const char* const kTildeKeys[] = {"MailSubject", "MailBody", "MailTo", "MailCc", "MailCci",
                                  "MailList",    "MailJoin", "FaxList"};
}  // namespace

std::unique_ptr<TStringList> FrParseParams(std::string_view Text) {
  auto list = std::make_unique<TStringList>();
  if (Text.empty()) return list;
  size_t from = 0;
  while (true) {
    const size_t semi = Text.find(';', from);
    list->Add(TrimBlanks(Text.substr(from, semi == std::string_view::npos ? std::string_view::npos : semi - from)));
    if (semi == std::string_view::npos) break;
    from = semi + 1;
  }
  return list;
}

std::string FrParam(const TStrings& Params, std::string_view Key) {
  const int i = FindKey(Params, Key);
  if (i < 0) return {};
  const std::string& line = Params.Strings(i);
  return line.substr(line.find('=') + 1);
}

void FrSetParam(TStrings& Params, std::string_view Key, const std::string& Value) {
  const int i = FindKey(Params, Key);
  if (Value.empty()) {
    if (i >= 0) Params.Delete(i);
    return;
  }
  const std::string line = std::string(Key) + "=" + Value;
  if (i >= 0)
    Params.Put(i, line);
  else
    Params.Add(line);
}

std::string FrMaskPasswords(const std::string& Text) {
  std::string r = Text;
  for (const char* key : {"MailLoginPassword", "PdfPassword"}) {
    const std::string k = std::string(key) + "=";
    size_t at = 0;
    while ((at = UpperCase(r).find(UpperCase(k), at)) != std::string::npos) {
      const size_t from = at + k.size();
      size_t end = r.find(';', from);
      if (end == std::string::npos) end = r.size();
      r.replace(from, end - from, end > from ? "****" : "");
      at = from;
    }
  }
  return r;
}

void FrNormaliseParams(TStrings& Params) {
  FrSetParam(Params, "PrintResult", "");
  if (FrParam(Params, "FilterClause").empty() && !FrParam(Params, "WhereClause").empty()) {
    FrSetParam(Params, "FilterClause", FrParam(Params, "WhereClause"));
    FrSetParam(Params, "WhereClause", "");
  }
  for (const char* key : kTildeKeys) {
    const std::string v = FrParam(Params, key);
    if (!v.empty()) FrSetParam(Params, key, StringReplace(v, "~", ";", {rfReplaceAll}));
  }
  const std::pair<const char*, const std::string*> defaults[] = {
      {"MailLoginDomain", &LOGIN_MAILLOGINDOMAIN}, {"MailLoginUserID", &LOGIN_MAILLOGINUSERID},
      {"MailLoginPassword", &LOGIN_MAILLOGINPASSWORD}, {"MailFrom", &LOGIN_MAILSENDERURL},
      {"MailSmtp", &LOGIN_MAILREMOTEURL}, {"MailPrinterOut", &LOGIN_MAILPRNOUT},
      {"MailUserName", &LOGIN_MAILFAXUSER}, {"FaxUserName", &LOGIN_MAILFAXUSER},
      {"FaxStationID", &LOGIN_FAXSTATIONID}};
  for (const auto& [key, value] : defaults)
    if (FrParam(Params, key).empty()) FrSetParam(Params, key, *value);
}

bool FrSetModeAuto(TStrings& Params, bool DesignMode) {
  bool automatic = false;
  if (!DesignMode)
    for (const char* key : {"AutoPrint", "AutoPdf", "AutoMail", "AutoFax"})
      if (SameText(FrParam(Params, key), "True")) {
        automatic = true;
        break;
      }
  FrSetParam(Params, "ModeAuto", automatic ? "X" : "");
  return automatic;
}

std::vector<std::pair<std::string, std::string>> FrParamVariables(const TStrings& Params) {
  std::vector<std::pair<std::string, std::string>> vars;
  for (int i = 0; i < Params.Count(); ++i) {
    const std::string& line = Params.Strings(i);
    if (line.empty()) continue;
    size_t p = std::string::npos;
    if (line[0] == '[')
      p = line.find("]=");
    else if (line[0] == '<')
      p = line.find(">=");
    if (p == std::string::npos || p <= 1) continue;  // no name, no variable
    vars.emplace_back(line.substr(1, p - 1), line.substr(p + 2));
  }
  return vars;
}

std::string FrCurrentPrinterName() {
  TPrinter* p = Printer();
  const int index = p ? p->PrinterIndex() : -1;
  if (p && index >= 0) {
    const std::vector<std::string> names = p->Printers();
    if (index < static_cast<int>(names.size())) return names[static_cast<size_t>(index)];
  }
  return DefaultPrinterName();
}

// ---- one call ----------------------------------------------------------------------------------

TfrxTavDataSet* TFastReportDsgn::MainDataSet() const {
  for (int i = 0; i < FReport->DataSets()->Count(); ++i)
    if (auto* d = dynamic_cast<TfrxTavDataSet*>(FReport->DataSets()->Items(i)->DataSet()))
      if (!d->ManualTable && d->MasterFields == "~") return d;
  return nullptr;
}

// ---- letterhead ---------------------------------------------------------------------------------

namespace {
template <class T>
T* FirstOf(const TfrxComponent& Root) {
  for (TfrxComponent* c : Root.AllObjects())
    if (auto* t = dynamic_cast<T*>(c)) return t;
  return nullptr;
}
}  // namespace

void TFastReportDsgn::MergePaperHeader(TfrxReport& Letterhead) {
  std::vector<TfrxReportPage*> pages;
  for (int i = 0; i < FReport->PagesCount(); ++i)
    if (auto* p = dynamic_cast<TfrxReportPage*>(FReport->Pages(i))) pages.push_back(p);
  const std::string text = Letterhead.SaveToString();
  for (size_t index = 0; index < pages.size(); ++index) {
    // A copy of the letterhead for each page: its objects move into it.
    TfrxReport copy(nullptr);
    copy.LoadFromString(text);
    TfrxReportPage* page = pages[index];
    TfrxBand* bands[] = {FirstOf<TfrxOverlay>(copy), FirstOf<TfrxPageFooter>(copy), FirstOf<TfrxPageHeader>(copy)};
    for (int k = 0; k < 3; ++k) {
      TfrxBand* b = bands[k];
      if (!b) continue;
      TfrxBand* target = nullptr;
      for (TfrxComponent* c : page->Objects()) {
        if ((k == 0 && dynamic_cast<TfrxOverlay*>(c)) || (k == 1 && dynamic_cast<TfrxPageFooter*>(c)) ||
            (k == 2 && dynamic_cast<TfrxPageHeader*>(c))) {
          target = static_cast<TfrxBand*>(c);
          break;
        }
      }
      if (!target && k == 0) {
        target = new TfrxOverlay(FReport);
        target->SetParent(page);
        target->CreateUniqueName();
        target->SetBounds(0, 0, page->Width(), b->Height());
        FTempObjects.push_back(target);
      }
      if (!target) continue;
      if (target->Height() < b->Height()) target->SetHeight(b->Height());
      for (TfrxComponent* o : b->AllObjects()) {
        const double left = o->AbsLeft() - b->AbsLeft(), top = o->AbsTop() - b->AbsTop();
        const std::string name = o->Name() + "_pg" + std::to_string(index);
        if (o->Owner()) o->Owner()->RemoveComponent(o);
        FReport->InsertComponent(o);
        o->SetParent(target);
        o->SetLeft(left);
        o->SetTop(top);
        o->SetName(name);
        FTempObjects.push_back(o);
      }
    }
  }
  for (TfrxComponent* o : FTempObjects) {
    if (dynamic_cast<TfrxBand*>(o)) continue;
    o->SetName("ph99_" + o->Name());
    if (o->Parent()) o->Parent()->SetChildIndex(o, 0);
  }
}

void TFastReportDsgn::LoadPaperHeader(const std::string& Name) {
  if (Name.empty() || !Dico) return;
  TKwDicoObject* o = Dico->ItemByName(Name, dcFastReport);
  if (!o) return;
  CheckError(o->Read());
  TfrxReport letterhead(nullptr);
  letterhead.LoadFromString(o->GetString(1));
  MergePaperHeader(letterhead);
}

// ---- the run ------------------------------------------------------------------------------------

namespace {
int NumberOr(const std::string& Text, int Default) {
  int v = 0;
  return TryStrToInt(Trim(Text), v) ? v : Default;
}
std::string Choose(const std::string& Text, std::initializer_list<const char*> Words) {
  for (const char* w : Words)
    if (SameText(Trim(Text), w)) return w;
  return *Words.begin();
}
}  // namespace

void TFastReportDsgn::SetScriptVariables() {
  TStrings& p = *FParams;
  auto str = [this, &p](const char* Key) { FScript->SetVariable(Key, svString, Variant(FrParam(p, Key))); };
  for (int i = 0; i < FInfo->VariableList()->Count(); ++i) {
    const std::string& line = FInfo->VariableList()->Strings(i);
    const size_t eq = line.find('=');
    if (eq != std::string::npos) FScript->SetVariable(Trim(line.substr(0, eq)), svString, Variant(line.substr(eq + 1)));
  }
  FScript->SetVariable("ReportEmpty", svBoolean, Variant(false));
  str("PrintPrinter");
  FScript->SetVariable("PrintCopies", svInteger, Variant(NumberOr(FrParam(p, "PrintCopies"), 1)));
  FScript->SetVariable("PrintCollate", svBoolean, Variant(Choose(FrParam(p, "PrintCollate"), {"True", "False"})));
  str("PageNumbers");
  FScript->SetVariable("PrintPages", svString, Variant(Choose(FrParam(p, "PrintPages"), {"All", "Odd", "Even"})));
  FScript->SetVariable("PrintShowDlg", svBoolean, Variant(Choose(FrParam(p, "PrintShowDlg"), {"True", "False"})));
  FScript->SetVariable("PrintBacFirst", svInteger, Variant(NumberOr(FrParam(p, "PrintBacFirst"), 0)));
  FScript->SetVariable("PrintBacNext", svInteger, Variant(NumberOr(FrParam(p, "PrintBacNext"), 0)));
  str("PdfFileName");
  str("PdfPassword");
  FScript->SetVariable("PdfFirstPage", svInteger, Variant(NumberOr(FrParam(p, "PdfFirstPage"), 0)));
  FScript->SetVariable("PdfLastPage", svInteger, Variant(NumberOr(FrParam(p, "PdfLastPage"), 0)));
  for (const char* key : {"MailUserName", "MailFrom", "MailSubject", "MailBody", "MailTo", "MailCc", "MailCci",
                          "MailReceiverName", "MailList", "MailJoin", "MailSendDate", "MailPrinterOut", "FaxUserName",
                          "FaxNumber", "FaxReceiverName", "FaxComment", "FaxList", "FaxSendDate", "FaxPrinterOut",
                          "FaxStationID"})
    str(key);
}

void TFastReportDsgn::RunAutomatic() {
  if (Logger()->VerboseEnabled()) Logger()->Verbose("Report", ">>> TFastReportDsgn.PreviewCmdExecute.AutoExecute");
  FReport->PreparedPages()->Clear();
  FReport->PrepareReport(false);
  {
    TfrxPreviewForm form(nullptr);
    form.SetReport(FReport);
    form.Init();
  }
  if (Logger()->VerboseEnabled()) Logger()->Verbose("Report", "<<< TFastReportDsgn.PreviewCmdExecute.AutoExecute");
}

void TFastReportDsgn::CallBeforeRpfPrintProc() {
  if (BeforePrintProc) BeforePrintProc(*FParams);
}

void TFastReportDsgn::PreviewCmdExecute() {
  CallBeforeRpfPrintProc();
  const bool automatic = FrParam(*FParams, "ModeAuto") == "X";
  // A report being designed runs the script as its Code page holds it,
  // typed changes included.
  if (DesignMode() && FCodeWindow) FReport->ScriptText()->SetText(FCodeWindow->GetText());
  FReport->SetScript(FScript.get());
  FScript->AddObject(FReport->Name(), FReport);
  SetScriptVariables();
  TfrxScriptError error;
  if (!FScript->Compile(FReport->ScriptText()->Text(), error)) {
    FScript->ClearReportItems();
    throw EReportRunError(Format("Erreur du script du rapport %s, ligne %d colonne %d : %s",
                                 {FReport->Name(), error.Line, error.Column, error.Message}));
  }
  for (const char* key : {"ARCHIVE_RPTNAME", "ARCHIVE_RPTHINT", "ARCHIVE_MODE", "ARCHIVE_PDFFILE", "ARCHIVE_INFO"})
    PAR_S.PutItem(key, "");
  if (FScript->HasRoutine("DataInit")) {
    TfrxScriptValues args;
    FScript->CallRoutine("DataInit", args);
  }

  // What the run changes goes with the report's restore.
  const int pageIndex = FTabs ? GetPageIndex() : -1;
  const std::string snapshot = FReport->SaveToString();
  const TfrxPreviewOptions options = FReport->PreviewOptions();
  const std::string title = FReport->Title, outputName = FReport->OutputName;
  std::string failure;
  bool printed = false;
  try {
    OpenPipes();
    FTempObjects.clear();
    const std::string header = FrParam(*FParams, "PaperHeader");
    if (!header.empty()) FReport->PaperHeader = header;
    if (!FReport->PaperHeader.empty()) LoadPaperHeader(FReport->PaperHeader);
    TfrxPreviewOptions& o = FReport->PreviewOptions();
    o.Maximized = true;
    o.MDIChild = false;
    o.Modal = true;
    o.OutlineExpand = true;
    o.OutlineVisible = false;
    o.ThumbnailVisible = true;
    o.Buttons = 0x0DB9;
    FReport->Title = "TavFastReport - V1.52 - " + FReport->Name();
    // Its files are named after the report, not the window's caption.
    FReport->OutputName = FReport->Name();
    frxPreview::Params = FParams.get();
    if (automatic)
      RunAutomatic();
    else
      FReport->ShowReport();
    printed = FrParam(*FParams, "PrintResult") == frxResultPrinted;
  } catch (const std::exception& E) {
    failure = E.what();
  }
  frxPreview::Params = nullptr;
  FreePipes();
  FTempObjects.clear();
  for (int i = 0; i < FInfo->VariableList()->Count(); ++i)
    FScript->RemoveVariable(Trim(FInfo->VariableList()->Names(i)));
  // The report as it was: the letterhead's objects and the script's
  // changes go; the designer's unsaved changes, its undo steps and its
  // modified flag stay as they were.
  FScript->ClearReportItems();
  RestoreAfterRun(snapshot, pageIndex);
  FReport->PreviewOptions() = options;
  FReport->Title = title;
  FReport->OutputName = outputName;
  if (!failure.empty()) throw EReportRunError(Format("Rapport %s : %s", {FReport->Name(), FrMaskPasswords(failure)}));
  if (printed && AfterPrintProc) {
    std::string printer = FrParam(*FParams, "PrintPrinter");
    if (printer.empty()) printer = FrCurrentPrinterName();
    if (FastReportParamsOut) FastReportParamsOut->SetValue("PrintPrinter", printer);
    AfterPrintProc(*FParams);
  }
}

// ---- the entry ---------------------------------------------------------------------------------

std::string OpenFastReport(const std::string& ReportName, const std::string& Params) {
  const bool verbose = Logger()->VerboseEnabled();
  if (verbose) Logger()->VerboseFmt("Report", ">>> OpenFastReport(%0:s, %1:s)", {ReportName, FrMaskPasswords(Params)});
  LaunchDico();
  std::string result;
  TFastReportDsgn dsgn;
  TStrings& p = dsgn.Params();
  p.Assign(*FrParseParams(Params));
  std::string name = ReportName;
  if (name.empty())
    name = FrParam(p, "ReportName");
  else
    FrSetParam(p, "ReportName", name);
  FrNormaliseParams(p);
  dsgn.SetDesignMode(FrParam(p, "Design") == "X");
  if (FastReportParamsOut) FastReportParamsOut->Clear();
  auto fail = [&](const std::string& Message) {
    if (FastReportParamsOut) FastReportParamsOut->SetValue("Error", Message);
    Logger()->Error("Report", Message);
    throw EReportRunError(Message);
  };
  if (dsgn.DesignMode()) {
    // Designing writes the dictionary: administrators only (the server
    // checks the writes again).
    if (!FLauncherDico || !FLauncherDico->Admin)
      fail("La conception des rapports est réservée au profil administrateur");
    dsgn.FDesignAllowed = true;
  }
  TKwDicoObject* object = !name.empty() && Dico ? Dico->ItemByName(name, dcFastReport) : nullptr;
  if (!object) fail(name.empty() ? std::string("Aucun rapport n'est nommé") : "Rapport inconnu : " + name);
  CheckError(object->Read());
  dsgn.FRpfObject = object;
  dsgn.LoadReport(object->GetString(1), object->Hint());
  dsgn.AfterLoading(dsgn.DesignMode());
  if (dsgn.DesignMode()) {
    const TRect area = Screen->WorkAreaRect();
    dsgn.SetBounds(area.Left, area.Top, area.Right - area.Left, area.Bottom - area.Top);
    dsgn.ShowModal();
    if (verbose) Logger()->Verbose("Report", "<<< OpenFastReport()");
    return result;
  }
  FrSetModeAuto(p, false);
  for (const auto& [var, value] : FrParamVariables(p)) dsgn.Info()->PutVariable(var, value);
  if (TfrxTavDataSet* main = dsgn.MainDataSet()) {
    const std::string filter = FrParam(p, "FilterClause"), order = FrParam(p, "OrderClause");
    if (!filter.empty()) main->Filter = filter;
    if (!order.empty()) main->Order = order;
  }
  try {
    dsgn.PreviewCmdExecute();
  } catch (const std::exception& E) {
    fail(E.what());
  }
  const std::string printResult = FrParam(p, "PrintResult");
  if (FastReportParamsOut) FastReportParamsOut->SetValue("PrintResult", printResult);
  if (!printResult.empty()) result = printResult + ";";
  if (verbose) Logger()->Verbose("Report", "<<< OpenFastReport()");
  return result;
}

std::string TTavReport2::__OpenReport(const std::string& ReportName, const std::string& Params) {
  const bool verbose = Logger()->VerboseEnabled();
  if (verbose)
    Logger()->VerboseFmt("Report", ">>> TTavReport2.__OpenReport(%0:s, %1:s)", {ReportName, FrMaskPasswords(Params)});
  std::string result = OpenFastReport(ReportName, Params);
  if (verbose)
    Logger()->VerboseFmt("Report", "<<< TTavReport2.__OpenReport(%0:s, %1:s)", {ReportName, FrMaskPasswords(Params)});
  return result;
}

namespace {
struct TRegistrar {
  TRegistrar() {
    RegisterClass(TfrxTavDataSet::StaticClass());
    RegisterClass(TfrxTavInfo::StaticClass());
  }
  // The package may be unloaded: its classes leave the registry with it.
  ~TRegistrar() {
    for (const TMetaClass* c : {&TfrxTavDataSet::StaticClass(), &TfrxTavInfo::StaticClass()}) {
      UnRegisterClass(*c);
      frxForgetClassProps(*c);
    }
  }
} Registrar;
}  // namespace

// The package's factory: one report interface per process (the run time
// keeps the one it asked for).
extern "C" __attribute__((visibility("default"))) void* TavCreatePlugin(const char* Guid) {
  if (!Guid || std::string(Guid) != GUID_TavReport2) return nullptr;
  return static_cast<ITavReport2*>(new TTavReport2());
}
