#include "TavVcl/session/KwRtReports.h"

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/server/KwClientDico.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwJobs.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwMainHook.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Files.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/SysUtils.h"

std::function<void(const std::string& ReportName, std::string& Params)> BeforePrintHook;
std::function<std::string(const std::string& Name)> FindFastReportProc;
std::function<void(const std::string&, const TStrings&, const TReportFieldRef*, std::string&)> ExtReportFuncHook;
std::function<void(TStrings&)> BeforePrintProc;
std::function<void(TStrings&)> AfterPrintProc;

#include <set>

namespace {
bool ReportRunning = false;
std::set<std::string> HeldVarLocks;  // the lock names this process holds

// Name without its extension (the part from the last "." of the file name).
std::string WithoutExt(const std::string& Name) {
  size_t dot = Name.find_last_of('.');
  size_t sep = Name.find_last_of("/\\");
  return dot == std::string::npos || (sep != std::string::npos && dot < sep) ? Name : Name.substr(0, dot);
}

bool Kind(const std::string& Name, const char* Prefix) { return SameText(Name.substr(0, 3), Prefix); }

// An unattended run (AutoPrint, AutoPdf, AutoMail or AutoFax "True") logs
// its failure without a box that nobody would close.
bool Unattended(const std::string& Params) {
  const std::string p = UpperCase(Params);
  for (const char* key : {"AUTOPRINT=TRUE", "AUTOPDF=TRUE", "AUTOMAIL=TRUE", "AUTOFAX=TRUE"})
    if (p.find(key) != std::string::npos) return true;
  return false;
}

void ReportFailure(const std::string& Text, bool Quiet) {
  Logger()->Error("Report", Text);
  if (!Quiet && !MsgUIDisabled()) MsgError(Text);
}
}  // namespace

std::string FindFastReport(TKwDictionary* Dico, const std::string& Name) {
  TKwDicoObject* o = Dico ? Dico->ItemByName(Name, dcFastReport) : nullptr;
  return o ? o->Name() : std::string();
}

std::string FindLauncherReport(const std::string& Name) {
  LaunchDico();
  return FindFastReport(FLauncherDico, Name);
}

// Like LogTxt, which writes it: the file name only, in the temporary folder.
std::string ReportVarFile(const std::string& ReportName) {
  std::string name = Trim(ReportName);
  size_t slash = name.find_last_of("/\\");
  if (slash != std::string::npos) name = Trim(name.substr(slash + 1));
  if (name.find('.') == std::string::npos) name += ".tmp";
  return GetWindowsTemp(true) + WithoutExt(name) + ".rpt";
}

std::string ReportVarLockName(const std::string& ReportName) {
  const std::string file = ReportVarFile(ReportName);
  return "TavReportVars-" + LowerCase(file.substr(file.find_last_of('/') + 1));
}

TReportVarLock::TReportVarLock(const std::string& ReportName)
    : FFile(ReportVarFile(ReportName)), FName(ReportVarLockName(ReportName)), FMutex(nullptr) {
  // Another handle in this process would wait for itself.
  if (!HeldVarLocks.insert(FName).second) throw Exception(Td("Une impression est déjà en cours."));
  try {
    auto mutex = std::make_unique<TNamedMutex>(FName);
    mutex->Acquire();
    FMutex = mutex.release();
  } catch (...) {
    HeldVarLocks.erase(FName);
    throw;
  }
}

TReportVarLock::~TReportVarLock() {
  FMutex->Release();
  delete FMutex;
  HeldVarLocks.erase(FName);
}

std::string OpenReport(const std::string& ReportName, const std::string& Params) {
  std::string result;
  if (ReportRunning) {
    MsgOk(Td("Une impression est déjà en cours."));
    return result;
  }
  ReportRunning = true;
  struct TClear {
    ~TClear() { ReportRunning = false; }
  } clear;

  std::string name = WithoutExt(ReportName);
  std::string params = Params;
  if (PAR_B["OpenRpfInsteadOfRpt"] && Kind(name, "RPT")) {
    std::string rpf = FindFastReportProc ? FindFastReportProc("RPF" + name.substr(3)) : FindLauncherReport("RPF" + name.substr(3));
    if (!rpf.empty()) {
      std::string varFile = ReportVarFile(ReportName);
      name = rpf;
      RpfParams->Clear();
      if (FileExists(varFile)) {
        TStringList lines;
        lines.LoadFromFile(varFile);
        for (int i = 0; i < lines.Count(); ++i) {
          std::string line = lines[i];
          if (SameText(line.substr(0, 4), "var=")) {
            std::string rest = line.substr(4);
            size_t comma = rest.find(',');
            line = "<" + rest.substr(0, comma) + ">=" + (comma == std::string::npos ? "" : rest.substr(comma + 1));
          }
          RpfParams->Add(line);
        }
      }
    }
  }
  if (RpfParams->Count() > 0) {
    auto lines = LoadLig(params, "~");
    for (int i = 0; i < lines->Count(); ++i) RpfParams->Add((*lines)[i]);
    params.clear();
    for (int i = 0; i < RpfParams->Count(); ++i) params += (i ? ";" : "") + (*RpfParams)[i];
    RpfParams->Clear();
  }
  if (BeforePrintHook) BeforePrintHook(name, params);

  try {
    if (Kind(name, "RPF")) {
      LoadTavReport2();
      if (TavReport2) result = TavReport2->__OpenReport(name, params);
    } else {
      // The older package shares this process's session: the password is
      // not handed over.
      params += "~Project=" + USERINFO->GetValue("PROJECT") + "~User=" + USERINFO->GetValue("USER");
      LoadTavReport1();
      if (TavReport1) result = TavReport1->__OpenReport(name, params);
    }
  } catch (const std::exception& E) {
    result.clear();
    ReportFailure(Format("Rapport %s : %s", {name, E.what()}), Unattended(params));
  }
  return result;
}

std::string OpenReport(const std::string& ReportName, std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  return OpenReport(ReportName, Format(Fmt, Args));
}

bool ReportPrintDialog(const std::string& ReportName) {
  LoadTavReport1();
  return TavReport1 ? TavReport1->__ReportPrintDialog(ReportName) : false;
}

std::string ReportGetPrinter(const std::string& ReportName) {
  LoadTavReport1();
  return TavReport1 ? TavReport1->__ReportGetPrinter(ReportName) : std::string();
}

std::string ReplaceInSqlText(const std::string& Text,
                             const std::function<bool(const std::string& Text, size_t At, size_t& Length)>& Find,
                             const std::function<std::string(const std::string& Name, char Quote)>& Value) {
  std::string r;
  char quote = 0;
  const bool backslash = SqlDialect(SessionEngine).Lexis().BackslashEscapes;
  for (size_t i = 0; i < Text.size();) {
    const char c = Text[i];
    if (quote) {
      if (c == '\\' && backslash && i + 1 < Text.size()) {
        r.append(Text, i, 2);
        i += 2;
        continue;
      }
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    }
    size_t length = 0;
    if (Find(Text, i, length)) {
      r += Value(Text.substr(i, length), quote);
      i += length;
      continue;
    }
    r += c;
    ++i;
  }
  return r;
}

std::string ReportValueLiteral(const std::string& Value, char Quote) {
  if (Quote) {
    const TKwSqlDialect& dialect = SqlDialect(SessionEngine);
    return Quote == '\'' ? dialect.EscapeText(Value) : dialect.EscapeDoubleQuoted(Value);
  }
  // A value the caller wrote as a quoted text ("jdupont") is that text.
  const std::string v = Trim(Value);
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return SqlLiteral(v.substr(1, v.size() - 2), SessionEngine).Str();
  return IsNumeric(v) ? SqlNumberText(Value).Str() : SqlLiteral(Value, SessionEngine).Str();
}

std::string QueueFaxJob(const TFaxJobRequest& Request) {
  if (!FDesignSession || !FDesignSession->Client)
    throw EKwSocketError("Télécopie : aucune session ouverte", KW_ERR_NOTCONNECTED);
  TKwClientSocket* c = FDesignSession->Client;
  c->PrepareMessage(CS_FAXJOB);
  WriteFaxJobRequest(c->Request(), Request);
  const int r = c->SendMessage();
  if (r != 0) {
    const std::string why = RefusalText(c);
    throw EKwSocketError(why.empty() ? Format("erreur %d du serveur", {r}) : why, r);
  }
  return c->ReadString();
}
