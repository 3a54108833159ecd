#include "TavVcl/session/KwRtProcs.h"

#include <dlfcn.h>

#include <filesystem>

#include "TavVcl/expression/KwXPress.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtRegistries.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TStringList* CommandLine = nullptr;
TForm* OpeningForm = nullptr;
TForm* F4Form = nullptr;
TKwTable* F4Table = nullptr;

namespace {

// Message of the companion library's functions in 240.
constexpr int kLibCallMessage = 1051;

TStringList& VarList() {
  static TStringList list;
  return list;
}

using TLibFunction = const char* (*)(const char*);
void* LibHandle = nullptr;

TStringList& CommandLineList() {
  if (!CommandLine) CommandLine = new TStringList();
  return *CommandLine;
}

}  // namespace

void ParseCommandLine(const std::vector<std::string>& Arguments) {
  TStringList& list = CommandLineList();
  list.Clear();
  for (const std::string& a : Arguments) {
    size_t p = a.find(':');
    // The colon from the third character on, after a leading "/".
    if (a.empty() || a[0] != '/' || p == std::string::npos || p < 2) continue;
    std::string name = a.substr(1, p - 1);
    std::string value = a.substr(p + 1);
    if (!value.empty() && (value[0] == '"' || value[0] == '\''))
      value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
    list.SetValue(name, value);
  }
}

int OpenSession(const std::string& Project, const std::string& User, const std::string& Password) {
  if (FDesignSession) return 0;
  auto* s = new TKwSession(nullptr);
  FDesignSession = s;
  s->SetName("TAV_SESSION");
  s->Project = Project;
  if (!User.empty() && !Password.empty()) return s->TransparentConnect(User, Password, "Project");
  return s->Connect();
}

void CloseSession() {
  TKwSession* s = FDesignSession;
  FDesignSession = nullptr;
  delete s;
}

bool ConnectedCompressMode() { return FDesignSession && FDesignSession->Client && FDesignSession->Client->Compressed(); }

std::string ConnectedHost() {
  return FDesignSession && FDesignSession->Client ? FDesignSession->Client->ConnectedHost() : std::string();
}

TComponent* FindTable(TComponent* Form, const std::string& Name) {
  if (!Form) return nullptr;
  if (!Name.empty()) return Form->FindComponent(Name);
  for (int i = Form->ComponentCount() - 1; i >= 0; --i) {
    auto* t = dynamic_cast<TKwTable*>(Form->Components(i));
    if (!t) continue;
    TKwCustomQuery* q = t;
    while (q->MasterSource) q = q->MasterSource;
    return q;
  }
  return nullptr;
}

TKwTable* FindEditTable(TComponent* Form) {
  if (!Form && Screen) Form = Screen->ActiveForm();
  if (!Form) return nullptr;
  for (int i = 0; i < Form->ComponentCount(); ++i) {
    auto* t = dynamic_cast<TKwTable*>(Form->Components(i));
    if (!t || !InEditModes(t->State)) continue;
    TKwCustomQuery* q = t;
    while (q->MasterSource && InEditModes(q->MasterSource->State)) q = q->MasterSource;
    return dynamic_cast<TKwTable*>(q);
  }
  return nullptr;
}

std::string MakeParam(const std::string& Name, const std::string& Value) { return Name + "=" + Value + ";"; }
std::string MakeParam(const std::string& Name, int64_t Value) { return MakeParam(Name, IntToStr(Value)); }
std::string MakeParam(const std::string& Name, int Value) { return MakeParam(Name, IntToStr(Value)); }
std::string MakeParam(const std::string& Name, double Value) { return MakeParam(Name, FloatToStrEx(Value)); }

void SetVar(const std::string& Name, const std::string& Value) { VarList().SetValue(Name, Value); }

std::string GetVarString(const std::string& Name) { return VarList().Values(Name); }

int32_t GetVarInteger(const std::string& Name) { return StrToIntDef(GetVarString(Name), 0); }

std::string GetProjectVar(const std::string& Name) {
  if (!APPINFO) return {};
  if (!Name.empty() && Name[0] == '$') return APPINFO->GetValue(Name.size() >= 2 ? Name.substr(1, Name.size() - 2) : "");
  return APPINFO->GetValue(Name);
}

bool Empty(const Variant& Value) { return IsEmpty(Value); }

std::string NotEmpty(const std::string& A, const std::string& B) { return A.empty() ? B : A; }

void StartChrono() { RtChrono = GetTickCount(); }

uint32_t ChronoElapsed() { return GetTickCount() - RtChrono; }

void ShowChrono() { MsgOk(IntToStr(ChronoElapsed()) + " ms"); }

TKwTable* Query(const std::string& SQL, bool ListMode) {
  auto* t = new TKwTable(nullptr);
  bool attached = true;
  if (FDesignSession && FDesignSession->QueryList)
    FDesignSession->QueryList->Add(t);
  else if (OpeningForm)
    TKwFormQueries::Attach(OpeningForm, t);
  else
    attached = false;
  t->ListMode = ListMode && !PAR_B["QUERY_FORCE_PAGINE"];
  try {
    t->QueryExec(SQL);
  } catch (...) {
    // Nobody else would ever free an unattached table.
    if (!attached) delete t;
    throw;
  }
  return t;
}

TKwTable* Query(std::string_view Fmt, std::initializer_list<TVarRec> Args) { return Query(Format(Fmt, Args), true); }

TKwTable* Query(std::string_view Fmt, std::initializer_list<TVarRec> Args, bool ListMode) {
  return Query(Format(Fmt, Args), ListMode);
}

TKwTable* QueryAll(std::string_view Fmt, std::initializer_list<TVarRec> Args) { return Query(Format(Fmt, Args), true); }

std::unique_ptr<TKwQuery> QueryExec(const std::string& SQL) {
  auto q = std::make_unique<TKwQuery>(nullptr);
  q->QueryExec(SQL);
  return q;
}

std::unique_ptr<TKwQuery> QueryExec(std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  return QueryExec(Format(Fmt, Args));
}

std::string CompanionLibraryPath() {
  std::filesystem::path exe(GetExecutablePath());
  return (exe.parent_path() / (exe.stem().string() + "_lib.so")).string();
}

std::string LibCall(const std::string& Func, const std::string& Params, bool Local) {
  if (!Local) {
    if (!FDesignSession || !FDesignSession->Client) return {};
    TKwClientSocket* c = FDesignSession->Client;
    c->PrepareMessage(CS_EXTEND);
    c->WriteString(Format("Msg=%d;Func=%s;Params=%s", {kLibCallMessage, Func, Params}));
    if (c->SendMessage() != 0) return {};
    return c->ReadString();
  }
  const std::string base = std::filesystem::path(GetExecutablePath()).stem().string();
  if (!LibHandle) {
    // By its full path only: no search of the system's library folders.
    LibHandle = dlopen(CompanionLibraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!LibHandle) throw Exception(Format("Librairie %s non trouvée", {base}));
  }
  auto proc = reinterpret_cast<TLibFunction>(dlsym(LibHandle, Func.c_str()));
  if (!proc) throw Exception(Format("Fonction %s de la librairie %s non trouvée", {Func, base}));
  const char* result = proc(Params.c_str());
  return result ? std::string(result) : std::string();
}
