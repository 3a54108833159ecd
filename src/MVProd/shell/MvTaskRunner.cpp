// The dispatcher: the items of a parameter text, the registry of the
// handlers by code, RunTask with the codes the shell runs itself
// ("MESSAGE", "OPENREPORT", "SORTIE"), the task-row protocol, the OF
// identification and the argument lists of the codes without a task
// number.
#include "MVProd/shell/MvTaskRunner.h"

#include <map>

#include "MVProd/shell/MvSqlTools.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwException.h"
#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwNumbers.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwText.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwRtReports.h"
#include "TavVcl/session/KwSession.h"
#include "TavVcl/session/KwTable.h"
#include "platform/gui/DialogHooks.h"
#include "platform/gui/Forms.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"

std::function<void(const std::string&, const std::string&)> TaskOpenReportHook;

void OpenTaskReport(const std::string& ReportName, const std::string& Params) {
  if (TaskOpenReportHook) TaskOpenReportHook(ReportName, Params);
  else OpenReport(ReportName, Params);
}

TMvTaskItems::TMvTaskItems(std::string_view Text, std::string_view Separator) {
  std::unique_ptr<TLoadLig> items = LoadLig(Text, Separator);
  for (int i = 0; i < items->Count(); ++i) FItems.push_back((*items)[i]);
}

std::string TMvTaskItems::Get(std::string_view Name) const {
  for (const std::string& item : FItems) {
    const size_t eq = item.find('=');
    if (eq != std::string::npos && SameText(item.substr(0, eq), Name)) return item.substr(eq + 1);
  }
  return {};
}

int32_t TMvTaskItems::Int(std::string_view Name) const { return static_cast<int32_t>(Int64(Name)); }

int64_t TMvTaskItems::Int64(std::string_view Name) const { return StrToInt64Def(Trim(Get(Name)), 0); }

double TMvTaskItems::Float(std::string_view Name) const { return StrToFloatEx(Get(Name)); }

TDateTime TMvTaskItems::DateTime(std::string_view Name) const {
  const std::string text = Trim(Get(Name));
  return text.empty() ? 0 : StrToDateTime(text);
}

namespace {

std::map<std::string, TMvTaskHandler>& Handlers() {
  static std::map<std::string, TMvTaskHandler> handlers;
  return handlers;
}

bool IsTaskCode(const std::string& Code) {
  for (const std::string& c : TaskCodes())
    if (c == Code) return true;
  return false;
}

void TerminateProgram() {
  if (DialogHooks().TerminateApplication) DialogHooks().TerminateApplication();
  else if (Application) Application->Terminate();
}

// The handlers of the codes that the dispatcher runs itself.
void RunMessage(const TMvTaskCall& Call) {
  const std::string message = Call.Items.Get("Message");
  if (SameText(message, "HALT")) TerminateProgram();
  else MsgOk("MESSAGE :\r\r" + message);
}

// Every table of the open task list goes back to its record.
void RefreshTaskList() {
  if (!Screen) return;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TForm* form = Screen->Forms(i);
    if (!SameText(form->Name(), "FRMtask")) continue;
    for (int c = 0; c < form->ComponentCount(); ++c)
      if (auto* table = dynamic_cast<TKwTable*>(form->Components(c))) table->Refresh();
  }
}

// The creator of a row, logged with its code: the runner runs every row
// with its own rights.
void LogRow(const TMvTaskCall& Call) {
  const std::string creator =
      Call.TaskId ? QueryValue("SELECT TSK_SYSUC FROM TBLtask WHERE TSK_ID=%d", {Call.TaskId}) : std::string();
  Logger()->InformationFmt("RunTask", "Tâche %s n° %d créée par \"%s\"", {Call.Action, Call.TaskId, creator});
}

int32_t StrictId(const std::string& Text) {
  const std::string t = Trim(Text);
  int64_t value = 0;
  if (!TryStrToInt64(t, value) || value < INT32_MIN || value > INT32_MAX)
    throw EConvertError(Format("'%s' is not a valid integer value", {t}));
  return static_cast<int32_t>(value);
}

struct TShellTasksRegistrar {
  TShellTasksRegistrar() {
    RegisterTaskHandler("MESSAGE", RunMessage);
    RegisterTaskHandler("OPENREPORT",
                        [](const TMvTaskCall& Call) { OpenTaskReport(Call.Items.Get("ReportName"), Call.Params); });
    RegisterTaskHandler("SORTIE", [](const TMvTaskCall&) { TerminateProgram(); });
  }
} ShellTasksRegistrar;

}  // namespace

const std::vector<std::string>& TaskCodes() {
  static const std::vector<std::string> codes{
      "MESSAGE", "OPENREPORT", "DECOMP OF", "CONSO STA", "NQ CHANGE", "CALCUL PIED", "QRT OFS", "OFC",     "OFM",
      "OFA",     "OPOFC",      "TPSOFC",    "TEST_TSK",  "IMPRIM",    "CBN",         "VERIFSTOCK", "PRXREV", "OFIB",
      "OFSB",    "OFR",        "IMPDOC",    "OFMVL",     "IMPOCAD",   "OFLANCE",     "SORTIE"};
  return codes;
}

TMvTaskHandler RegisterTaskHandler(const std::string& Code, TMvTaskHandler Handler) {
  if (!IsTaskCode(Code)) throw EConvertError(Format("Code de tâche inconnu : %s", {Code}));
  TMvTaskHandler& slot = Handlers()[Code];
  return std::exchange(slot, std::move(Handler));
}

TMvTaskHandler TaskHandler(const std::string& Code) {
  auto it = Handlers().find(Code);
  return it == Handlers().end() ? TMvTaskHandler() : it->second;
}

void RunTask(const std::string& Action, const std::string& Params) {
  TMvTaskCall call{Action, Params, TMvTaskItems(Params, ";")};
  const std::string id = call.Items.Get("TSK_ID");
  if (!id.empty()) call.TaskId = StrictId(id);
  LogRow(call);
  // A row runs once: it is suspended before its handler, also for the
  // handlers that never open it (a row without auto-delete, typed into the
  // task list, would otherwise be picked again on every tick while valid).
  if (call.TaskId && IsTaskCode(Action))
    QueryExec(SqlFormat("UPDATE TBLtask SET TSK_SUSPENDED=%s WHERE TSK_ID=%d", {"X", call.TaskId}, SessionEngine));
  if (!IsTaskCode(Action)) {
    QueryExec(SqlFormat("UPDATE TBLtask SET TSK_SUSPENDED=%s, TSK_MESSERR=%s WHERE TSK_ID=%d",
                        {"X", "Tache inconnue", call.TaskId}, SessionEngine));
  } else if (TMvTaskHandler handler = TaskHandler(Action)) {
    handler(call);
  } else {
    const std::string message = Format("Traitement non installé : %s", {Action});
    if (!call.TaskId) throw ETavrixException(message);
    TMvTaskRow row(call.TaskId);
    row.Refuse(message);
  }
  RefreshTaskList();
}

void SetTaskError(TKwCustomQuery& Task, const std::string& Message) {
  Task.Edit();
  Task.Field("TSK_RESULT1")->SetAsString("ERREUR");
  Task.Field("TSK_MESSERR")->SetAsString(Message);
  Task.Field("TSK_SUSPENDED")->SetAsBoolean(true);
  Task.Post();
}

void AppendMessage(std::string& Text, const std::string& Message) { Text += Message + "|"; }

void AddRefusal(std::string& Errors, const std::string& Message) { Errors += "|" + Message; }

TMvTaskRow::TMvTaskRow(int32_t TaskId, std::optional<std::string> Result)
    : FTable(std::make_unique<TKwCustomQuery>(nullptr)) {
  FTable->OpenQuery(SqlFormat("SELECT * FROM TBLtask WHERE TSK_ID=%d", {TaskId}, SessionEngine));
  if (FTable->GetReccount() == 0) throw ETavrixException(Format("Tâche %d non trouvée", {TaskId}));
  FTable->Edit();
  FTable->Field("TSK_SUSPENDED")->SetAsBoolean(true);
  if (Result) FTable->Field("TSK_RESULT1")->SetAsString(*Result);
  FTable->Post();
}

TMvTaskRow::~TMvTaskRow() = default;

TMvTaskItems TMvTaskRow::Items() const {
  return TMvTaskItems(FTable->Field("TSK_PARAM")->GetAsString(), "|");
}

void TMvTaskRow::Refuse(const std::string& Errors) { SetTaskError(*FTable, Errors); }

void TMvTaskRow::SetResult(const std::string& Result) {
  FTable->Edit();
  FTable->Field("TSK_RESULT1")->SetAsString(Result);
  FTable->Post();
}

void TMvTaskRow::Close() { FTable->Close(); }

int32_t TaskOFId(const TMvTaskItems& Items) {
  if (!Items.Get("CDL_ID").empty()) return Items.Int("CDL_ID");
  const int32_t header = PAR_I["SOF_TET"];
  const std::string code = Items.Get("CDL_CODE");
  if (!code.empty()) return QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_CODE=%s AND CDL_SCM_ID=%d",
                                     {code, header});
  const std::string line = Trim(Items.Get("PLVID"));
  int64_t lineId = 0;
  if (!line.empty() && TryStrToInt64(line, lineId))
    return QueryInt("SELECT CDL_ID FROM TBLligcomde WHERE CDL_MIDORI=%d AND CDL_SCM_ID=%d", {lineId, header});
  return 0;
}

TMvDecomposeOFArgs DecomposeOFArgs(const TMvTaskItems& Items) {
  TMvDecomposeOFArgs a;
  a.Mode = Items.Get("Mode");
  a.CdlID = Items.Int("CdlID");
  a.DoSelf = Items.Flag("DoSelf");
  a.NomencAuto = Items.Flag("NomencAuto");
  a.QtOld = Items.Float("QtOld");
  a.QtNew = Items.Float("QtNew");
  a.DtOld = Items.Float("DtOld");
  a.DtNew = Items.Float("DtNew");
  return a;
}

TMvOrderFooterArgs OrderFooterArgs(const TMvTaskItems& Items) {
  return {Items.Int64("CdtID"), Items.Int64("SitID"), Items.Int64("TypeCde")};
}

TMvShopFloorEntryArgs ShopFloorEntryArgs(const TMvTaskItems& Items) {
  TMvShopFloorEntryArgs a;
  a.ScmID = Items.Int("ScmID");
  a.ColID = Items.Int("ColID");
  a.OflID = Items.Int("OflID");
  a.CdlIDLct = Items.Int("CdlIDLct");
  a.PstID = Items.Int("PstID");
  a.DtDeb = Items.DateTime("DtDeb");
  a.DtFin = Items.DateTime("DtFin");
  a.QPro = Items.Float("QPro");
  a.QReb = Items.Float("QReb");
  a.Regl = Items.Flag("Regl");
  a.Notes = Items.Get("Notes");
  a.PdsUni = Items.Float("PdsUni");
  a.PdsTot = Items.Float("PdsTot");
  return a;
}
