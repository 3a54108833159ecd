#include "TavReport2/entry/KwFrScript.h"

#include <algorithm>
#include <cctype>

#include "TavReport2/entry/KwFrDataSet.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/Forms.h"
#include "platform/report/ReportModel.h"
#include "platform/report/ReportReflection.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/SysUtils.h"

// ---- the host ---------------------------------------------------------------------------------

TKwReportScript::TKwReportScript() {
  // A stopped prepare stops the script under way.
  FEngine.OnPoll = [this] {
    if (FReport && FReport->Terminated()) FEngine.Terminate();
  };
}
TKwReportScript::~TKwReportScript() = default;

void TKwReportScript::AddObject(const std::string& Name, TObject* Object) {
  FObjects[UpperCase(Name)] = Object;
  if (auto* report = dynamic_cast<TfrxReport*>(Object)) FReport = report;
}

int ReportScriptTimeLimitMs() {
  const int64_t seconds = PAR_I["ReportScriptTimeLimit"];
  if (seconds < 0) return 0;
  return seconds == 0 ? kReportScriptTimeLimitMs : static_cast<int>(std::min<int64_t>(seconds, 86400) * 1000);
}

void TKwReportScript::SetVariable(const std::string& Name, TfrxScriptVarType Type, const Variant& Value) {
  Variant v = Value;
  switch (Type) {
    case svInteger:
      v = Variant(Value.AsInteger());
      break;
    case svBoolean:
      v = Variant(SameText(Value.AsString(), "True") || (Value.VarType() == varBoolean && Value.AsBoolean()));
      break;
    case svString:
      v = Variant(Value.AsString());
      break;
    case svVariant:
      break;
  }
  FVariables[UpperCase(Name)] = std::move(v);
}

bool TKwReportScript::GetVariable(const std::string& Name, Variant& Value) {
  auto it = FVariables.find(UpperCase(Name));
  if (it != FVariables.end()) {
    Value = it->second;
    return true;
  }
  // The script's own globals.
  TKwScriptValue v;
  if (!FEngine.GetGlobal(Name, v) || v.IsObject()) return false;
  Value = v.Value;
  return true;
}

void TKwReportScript::RemoveVariable(const std::string& Name) { FVariables.erase(UpperCase(Name)); }

void TKwReportScript::AddClass(const TfrxScriptClass& Class) { FClasses.push_back(Class); }

namespace {
// The routine's name of a declaration "function Name(...": ...".
std::string DeclaredName(const std::string& Declaration) {
  std::string d = Trim(Declaration);
  const size_t blank = d.find(' ');
  d = blank == std::string::npos ? d : Trim(d.substr(blank + 1));
  size_t end = 0;
  while (end < d.size() && (std::isalnum(static_cast<unsigned char>(d[end])) || d[end] == '_')) ++end;
  return UpperCase(d.substr(0, end));
}
}  // namespace

void TKwReportScript::AddFunction(const TfrxScriptFunction& Function) {
  FFunctions[DeclaredName(Function.Declaration)] = Function;
}

void TKwReportScript::ClearReportItems() {
  FEngine.Clear();
  FReport = nullptr;
  FObjects.clear();
  FVariables.clear();
  FFields.clear();
}

namespace {
TKwScriptValue ToScript(const TfrxScriptValue& V) {
  return V.Object ? TKwScriptValue(V.Object) : TKwScriptValue(V.Value);
}
TfrxScriptValue ToReport(const TKwScriptValue& V) {
  return V.Object ? TfrxScriptValue(V.Object) : TfrxScriptValue(V.Value);
}
TfrxScriptValues ToReport(const TKwScriptValues& Args) {
  TfrxScriptValues r;
  for (const TKwScriptValue& a : Args) r.push_back(ToReport(a));
  return r;
}
TKwScriptValues ToScript(const TfrxScriptValues& Args) {
  TKwScriptValues r;
  for (const TfrxScriptValue& a : Args) r.push_back(ToScript(a));
  return r;
}
// An error of the script with its place (and the routine called by the
// run, when given), for the report's error text.
[[noreturn]] void RaiseScriptError(const EKwXPressError& E, const std::string& Routine = "") {
  const std::string head = Routine.empty() ? "" : Routine + ", ";
  if (E.Line > 0)
    throw Exception(Format("%sligne %d colonne %d : %s", {head, E.Line, E.Column, std::string(E.what())}));
  throw Exception(head + E.what());
}
bool IsUnknownProperty(const EPropertyError& E) { return std::string(E.what()).rfind("Unknown property", 0) == 0; }
}  // namespace

bool TKwReportScript::Compile(const std::string& Text, TfrxScriptError& Error) {
  FEngine.Host = this;
  FEngine.TimeLimitMs = ReportScriptTimeLimitMs();
  try {
    FEngine.Compile(Text);
    FEngine.RunMain();
    return true;
  } catch (const EKwXPressError& e) {
    Error.Message = e.what();
    Error.Line = e.Line;
    Error.Column = e.Column;
  } catch (const std::exception& e) {
    Error.Message = e.what();
    Error.Line = Error.Column = 0;
  }
  FEngine.Clear();
  return false;
}

bool TKwReportScript::HasRoutine(const std::string& Name) { return FEngine.HasRoutine(Name); }

TfrxScriptValue TKwReportScript::CallRoutine(const std::string& Name, TfrxScriptValues& Args) {
  if (!FEngine.HasRoutine(Name)) throw Exception("Routine inconnue du script : " + Name);
  TKwScriptValues args = ToScript(Args);
  try {
    return ToReport(FEngine.Call(Name, args));
  } catch (const EKwXPressError& e) {
    RaiseScriptError(e, Name);
  }
}

void TKwReportScript::RunEvent(const std::string& Routine, TfrxComponent* Sender) {
  const int count = FEngine.ParamCount(Routine);
  if (count < 0) throw Exception("Routine inconnue du script : " + Routine);
  TKwScriptValues args;
  if (count > 0) args.emplace_back(static_cast<TObject*>(Sender));
  try {
    FEngine.Call(Routine, args);
  } catch (const EKwXPressError& e) {
    RaiseScriptError(e);
  }
}

bool TKwReportScript::CallFunction(const std::string& UpperName, TfrxScriptValues& Args, TfrxScriptValue& Result) {
  auto it = FFunctions.find(UpperName);
  if (it != FFunctions.end() && it->second.OnCall) {
    Result = it->second.OnCall(nullptr, "", UpperName, Args);
    return true;
  }
  if (!FEngine.HasRoutine(UpperName)) return false;
  TKwScriptValues args = ToScript(Args);
  try {
    Result = ToReport(FEngine.Call(UpperName, args));
  } catch (const EKwXPressError& e) {
    RaiseScriptError(e);
  }
  return true;
}

// ---- what the script asks of the host -------------------------------------------------------------

bool TKwReportScript::GetName(const std::string& Upper, TKwScriptValue& Value) {
  if (auto it = FVariables.find(Upper); it != FVariables.end()) {
    Value = it->second;
    return true;
  }
  if (TObject* o = FindObject(Upper)) {
    Value = o;
    return true;
  }
  // The report's components by name.
  for (const auto& [name, object] : FObjects)
    if (auto* c = dynamic_cast<TfrxComponent*>(object))
      if (TfrxComponent* found = c->FindObject(Upper)) {
        Value = static_cast<TObject*>(found);
        return true;
      }
  return false;
}

bool TKwReportScript::SetName(const std::string& Upper, const TKwScriptValue& Value) {
  auto it = FVariables.find(Upper);
  if (it == FVariables.end() || Value.IsObject()) return false;
  it->second = Value.Value;
  return true;
}

bool TKwReportScript::CallGlobal(const std::string& Upper, TKwScriptValues& Args, TKwScriptValue& Result) {
  auto it = FFunctions.find(Upper);
  if (it == FFunctions.end() || !it->second.OnCall) return false;
  TfrxScriptValues args = ToReport(Args);
  Result = ToScript(it->second.OnCall(nullptr, "", Upper, args));
  return true;
}

const TfrxScriptClass* TKwReportScript::ClassOf(TObject* Instance) const {
  if (dynamic_cast<TKwScriptField*>(Instance)) return FindClass("TKwField");
  if (dynamic_cast<TfrxTavDataSet*>(Instance)) return FindClass("TfrxTavDataSet");
  if (dynamic_cast<TKwTable*>(Instance)) return FindClass("TKwTable");
  return nullptr;
}

const std::string* TKwReportScript::Member(const TfrxScriptClass* Class, const std::string& Upper,
                                           const TfrxScriptClass** Declaring) const {
  for (int depth = 0; Class && depth < 16; ++depth, Class = FindClass(Class->Parent))
    for (const std::string& d : Class->Members)
      if (DeclaredName(d) == Upper) {
        *Declaring = Class;
        return &d;
      }
  return nullptr;
}

namespace {
bool IsProperty(const std::string& Declaration) { return UpperCase(Declaration).rfind("PROPERTY ", 0) == 0; }
}  // namespace

bool TKwReportScript::GetMember(TObject* Instance, const std::string& Upper, TKwScriptValue& Value) {
  const TfrxScriptClass* declaring = nullptr;
  if (const std::string* d = Member(ClassOf(Instance), Upper, &declaring)) {
    if (IsProperty(*d)) {
      if (!declaring->OnGet) return false;
      Value = ToScript(declaring->OnGet(Instance, declaring->Name, Upper));
    } else {
      if (!declaring->OnCall) return false;
      TfrxScriptValues none;
      Value = ToScript(declaring->OnCall(Instance, declaring->Name, Upper, none));
    }
    return true;
  }
  if (!dynamic_cast<TPersistent*>(Instance)) return false;
  try {
    Value = ToScript(DefaultGetProc(Instance, Upper));
    return true;
  } catch (const EPropertyError& e) {
    if (IsUnknownProperty(e)) return false;
    throw;
  }
}

bool TKwReportScript::SetMember(TObject* Instance, const std::string& Upper, const TKwScriptValue& Value) {
  const TfrxScriptClass* declaring = nullptr;
  if (const std::string* d = Member(ClassOf(Instance), Upper, &declaring)) {
    if (!IsProperty(*d) || !declaring->OnSet) return false;
    declaring->OnSet(Instance, declaring->Name, Upper, ToReport(Value));
    return true;
  }
  if (!dynamic_cast<TPersistent*>(Instance)) return false;
  try {
    DefaultSetProc(Instance, Upper, ToReport(Value));
    return true;
  } catch (const EPropertyError& e) {
    if (IsUnknownProperty(e)) return false;
    throw;
  }
}

bool TKwReportScript::CallMember(TObject* Instance, const std::string& Upper, TKwScriptValues& Args,
                                 TKwScriptValue& Result) {
  const TfrxScriptClass* declaring = nullptr;
  const std::string* d = Member(ClassOf(Instance), Upper, &declaring);
  if (!d || IsProperty(*d) || !declaring->OnCall) return false;
  TfrxScriptValues args = ToReport(Args);
  Result = ToScript(declaring->OnCall(Instance, declaring->Name, Upper, args));
  return true;
}

TObject* TKwReportScript::FindObject(const std::string& Name) const {
  auto it = FObjects.find(UpperCase(Name));
  return it == FObjects.end() ? nullptr : it->second;
}

const TfrxScriptClass* TKwReportScript::FindClass(const std::string& Name) const {
  for (const TfrxScriptClass& c : FClasses)
    if (c.Name == Name) return &c;
  return nullptr;
}

TKwScriptField* TKwReportScript::FieldObject(TKwField* Field) {
  auto& slot = FFields[Field];
  if (!slot) slot = std::make_unique<TKwScriptField>(Field);
  return slot.get();
}

// ---- registration -------------------------------------------------------------------------------

namespace {
const std::vector<std::string> kFieldMembers = {
    "function AsBoolean: Boolean", "function AsDate: TDateTime", "function AsDouble: Double",
    "function AsID: Integer",      "function AsInteger: Integer", "function AsInt64: Integer",
    "function AsString: String",   "function AsEnumStr: String",  "function Translate: String",
    "function TranslateIn(Language: String): String"};
const std::vector<std::string> kTableMembers = {
    "property Active: Boolean", "property IsList: Boolean", "property SqlText: String",
    "function Field(const FieldName: String): TKwField", "procedure GoTop;", "procedure GoBottom",
    "procedure Skip(N: Integer)", "function Eof: Boolean", "function Bof: Boolean"};
const std::vector<std::string> kDataSetMembers = {"property Active: Boolean", "property Table: TKwTable",
                                                  "property Sql: TStrings",
                                                  "function Field(const FieldName: String): TKwField"};
const char* const kGlobals[] = {
    "function DateTimeToText(const Fmt: String; Value: TDateTime): String",
    "function TextToDateTime(const Fmt, Value: String): TDateTime",
    "function Iif(Cond: Boolean; Value1, Value2: Variant): Variant",
    "function SubStr(const Value: String; From: Integer; Count: Integer = MAXINT): String",
    "function StrTran(Value: String; const StrFrom, StrTo: String): String",
    "function StrLeft(const Value: String; Count: Integer): String",
    "function StrRight(const Value: String; Count: Integer): String",
    "function StrRepl(const Value: String; Count: Integer): String",
    "function Pad(const Value: String; Count: Integer): String",
    "function PadL(const Value: String; Count: Integer): String",
    "function PadC(const Value: String; Count: Integer): String",
    "function RTrunc(const Value: String; Count: Integer): String",
    "function LTrunc(const Value: String; Count: Integer): String",
    "function Query(const SqlText: String): TKwTable",
    "function MDim(Table: TfrxTavDataSet; VarName: String): String",
    "procedure Beep",
    "procedure SetPar_I(const ParName: String; Value: Integer)",
    "function GetPar_I(const ParName: String): Integer"};

const Variant& Arg(const TfrxScriptValues& P, size_t I) {
  static const Variant empty;
  return I < P.size() ? P[I].Value : empty;
}
std::string Text(const TfrxScriptValues& P, size_t I) { return Arg(P, I).AsString(); }
int Int(const TfrxScriptValues& P, size_t I) { return Arg(P, I).IsEmpty() ? 0 : Arg(P, I).AsInteger(); }

// The runtime's hook: its answer, or Default without a hook.
std::string Hook(const std::string& Name, TStringList& Params, const TReportFieldRef* Field,
                 const std::string& Default) {
  if (!ExtReportFuncHook) return Default;
  std::string result;
  ExtReportFuncHook(Name, Params, Field, result);
  return result;
}

TfrxScriptValue FieldMethod(TKwField* F, const std::string& M, TfrxScriptValues& P) {
  if (M == "ASBOOLEAN") return Variant(F->GetAsBoolean());
  if (M == "ASDATE") return Variant::FromDate(F->GetAsDate());
  if (M == "ASDOUBLE") return Variant(F->GetAsDouble());
  if (M == "ASINTEGER") return Variant(F->GetAsInteger());
  if (M == "ASINT64") return Variant(static_cast<long long>(F->GetAsInt64()));
  if (M == "ASSTRING") return Variant(F->GetAsString());
  if (M == "ASID") return Variant(static_cast<unsigned long long>(static_cast<uint32_t>(F->GetAsID())));
  if (M == "ASENUMSTR") return Variant(F->Enum(1));
  if (M == "TRANSLATE" || M == "TRANSLATEIN") {
    TStringList params;
    TKwCustomQuery* q = F->OwnerQuery;
    TKwField* id = q ? q->FieldByName(q->Prefix + "ID") : nullptr;
    params.Add("RecordID=" + (id ? std::to_string(id->GetAsID()) : std::string("0")));
    params.Add("FieldName=" + F->FieldName);
    if (M == "TRANSLATEIN") params.Add("Language=" + Text(P, 0));
    const TReportFieldRef ref{F->GetAsString(), F->FieldType == ftBlob};
    return Variant(Hook(M, params, &ref, ""));
  }
  return Variant(0);
}
}  // namespace

void RegisterScriptFunc(TKwReportScript& Script) {
  auto call = [&Script](TObject* Instance, const std::string& ClassName, const std::string& Name,
                        TfrxScriptValues& Params) { return CallMethod(Script, Instance, ClassName, Name, Params); };
  auto get = [](TObject* Instance, const std::string&, const std::string& Name) {
    return DefaultGetProc(Instance, Name);
  };
  auto set = [](TObject* Instance, const std::string&, const std::string& Name, const TfrxScriptValue& Value) {
    DefaultSetProc(Instance, Name, Value);
  };
  Script.AddClass({"TKwField", "TObject", kFieldMembers, call, get, set});
  Script.AddClass({"TKwTable", "TComponent", kTableMembers, call, get, set});
  Script.AddClass({"TfrxTavDataSet", "TfrxUserDataSet", kDataSetMembers, call, get, set});
  for (const char* d : kGlobals) Script.AddFunction({d, call, "", ""});
}

TfrxScriptValue CallMethod(TKwReportScript& Script, TObject* Instance, const std::string& ClassName,
                           const std::string& M, TfrxScriptValues& P) {
  if (ClassName == "TKwField") {
    auto* f = dynamic_cast<TKwScriptField*>(Instance);
    return f ? FieldMethod(f->Field, M, P) : TfrxScriptValue(Variant(0));
  }
  if (ClassName == "TKwTable") {
    auto* t = dynamic_cast<TKwTable*>(Instance);
    if (!t) return Variant(0);
    if (M == "FIELD") return TfrxScriptValue(static_cast<TObject*>(Script.FieldObject(t->Field(Text(P, 0)))));
    if (M == "GOTOP") t->GoTop();
    else if (M == "GOBOTTOM") t->GoBottom();
    else if (M == "SKIP") t->Skip(Int(P, 0));
    else if (M == "EOF") return Variant(t->Eof);
    else if (M == "BOF") return Variant(t->Bof);
    return Variant(0);
  }
  if (ClassName == "TfrxTavDataSet") {
    auto* d = dynamic_cast<TfrxTavDataSet*>(Instance);
    if (d && M == "FIELD")
      return TfrxScriptValue(static_cast<TObject*>(Script.FieldObject(d->Table()->Field(Text(P, 0)))));
    return Variant(0);
  }
  if (M == "SETPAR_I") {
    PAR_I.PutItem(Text(P, 0), Arg(P, 1).AsInt64());
    return Variant(0);
  }
  if (M == "GETPAR_I") return Variant(static_cast<long long>(PAR_I[Text(P, 0)]));
  if (M == "DATETIMETOTEXT") return Variant(DateTimeToText(Text(P, 0), Arg(P, 1).AsDateTime()));
  if (M == "TEXTTODATETIME") return Variant::FromDate(TextToDateTime(Text(P, 0), Text(P, 1)));
  if (M == "IIF") return Arg(P, 0).AsBoolean() ? P.at(1) : P.at(2);
  if (M == "SUBSTR") return Variant(SubStr(Text(P, 0), Int(P, 1), P.size() > 2 ? Int(P, 2) : INT32_MAX));
  if (M == "STRTRAN") return Variant(StrTran(Text(P, 0), Text(P, 1), Text(P, 2)));
  if (M == "STRLEFT") return Variant(StrLeft(Text(P, 0), Int(P, 1)));
  if (M == "STRRIGHT") return Variant(StrRight(Text(P, 0), Int(P, 1)));
  if (M == "STRREPL") return Variant(StrRepl(Text(P, 0), Int(P, 1)));
  if (M == "PAD") return Variant(Pad(Text(P, 0), Int(P, 1)));
  if (M == "PADL") return Variant(PadL(Text(P, 0), Int(P, 1)));
  if (M == "PADC") return Variant(PadC(Text(P, 0), Int(P, 1)));
  if (M == "RTRUNC") return Variant(RTrunc(Text(P, 0), Int(P, 1)));
  if (M == "LTRUNC") return Variant(LTrunc(Text(P, 0), Int(P, 1)));
  if (M == "QUERY") return TfrxScriptValue(static_cast<TObject*>(Query(TSqlText::Received(Text(P, 0)), false)));
  if (M == "BEEP") {
    Beep();
    return Variant(0);
  }
  if (M == "MDIM") {
    auto* d = P.empty() ? nullptr : dynamic_cast<TfrxTavDataSet*>(P[0].Object);
    if (!ExtReportFuncHook) return Variant(Text(P, 1));
    TStringList params;
    // The table travels as its current record's identifier, never as an
    // address.
    TKwField* id = d && d->Table()->Active ? d->Table()->FieldByName(d->Table()->Prefix + "ID") : nullptr;
    params.Add("TT=" + (id ? std::to_string(id->GetAsID()) : std::string("0")));
    params.Add("VarName=" + Text(P, 1));
    return Variant(Hook("MDIM", params, nullptr, Text(P, 1)));
  }
  return Variant(0);
}

TfrxScriptValue DefaultGetProc(TObject* Instance, const std::string& PropName) {
  const std::string n = UpperCase(PropName);
  if (auto* t = dynamic_cast<TKwTable*>(Instance)) {
    if (n == "ACTIVE") return Variant(t->Active);
    if (n == "ISLIST") return Variant(t->ListMode);
    if (n == "SQLTEXT") return Variant(t->SqlText);
  } else if (auto* d = dynamic_cast<TfrxTavDataSet*>(Instance)) {
    if (n == "ACTIVE") return Variant(d->GetActive());
    if (n == "TABLE") return TfrxScriptValue(static_cast<TObject*>(d->Table()));
  }
  auto* p = dynamic_cast<TPersistent*>(Instance);
  if (!p) throw EPropertyError("Unknown property: '" + PropName + "'");
  return Variant(frxGetPropText(p, PropName));
}

void DefaultSetProc(TObject* Instance, const std::string& PropName, const TfrxScriptValue& Value) {
  const std::string n = UpperCase(PropName);
  if (auto* t = dynamic_cast<TKwTable*>(Instance); t && n == "ISLIST") {
    t->ListMode = Value.Value.AsBoolean();
    return;
  }
  if (auto* d = dynamic_cast<TfrxTavDataSet*>(Instance); d && n == "ACTIVE") {
    d->SetActive(Value.Value.AsBoolean());
    return;
  }
  if (auto* t = dynamic_cast<TKwTable*>(Instance)) {
    if (n == "ACTIVE") return t->SetActive(Value.Value.AsBoolean());
    if (n == "SQLTEXT") {
      t->SqlText = Value.Value.AsString();
      return;
    }
  }
  auto* p = dynamic_cast<TPersistent*>(Instance);
  if (!p) throw EPropertyError("Unknown property: '" + PropName + "'");
  frxSetPropText(p, PropName, Value.Value.AsString());
}
