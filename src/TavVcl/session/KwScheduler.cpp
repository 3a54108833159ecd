#include "TavVcl/session/KwScheduler.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwDates.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/foundation/KwSqlDialect.h"
#include "TavVcl/foundation/KwSqlText.h"
#include "TavVcl/foundation/KwSqlTools.h"
#include "TavVcl/foundation/KwTranslate.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/os/NamedLocks.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

TScheduler* Scheduler = nullptr;
TScheduleTimerProc ScheduleTimerProc;
TKwTaskStore* SchedulerStore = nullptr;
std::function<TDateTime()> SchedulerClock;
std::function<bool(const std::string& Name, std::string& Holder)> SchedulerLockString;
std::function<bool(const std::string& Name, std::string& Holder)> SchedulerUnlockString;

namespace {

constexpr const char* kStamp = "YYYYMMDDHHNNSS";
constexpr const char* kDefaultMask = "LMMJV--";
constexpr int kMaxSteps = 1000000;  // far more than any reachable occurrence needs

TDateTime ClockNow() { return SchedulerClock ? SchedulerClock() : Now(); }
int64_t Seconds(TDateTime D) { return std::llround(D * 86400.0); }
TDateTime FromSeconds(int64_t S) { return static_cast<double>(S) / 86400.0; }
std::string Stamp(TDateTime D) { return DateTimeToText(kStamp, D); }
TDateTime FromStamp(const std::string& S) { return S.empty() ? 0 : TextToDateTime(kStamp, S); }
TSqlText Lit(const std::string& Text) { return SqlLiteral(Text, SessionEngine); }
TSqlText Bool(bool B) { return Lit(B ? "X" : ""); }
TSqlText ById(int64_t ID) { return " WHERE TSK_ID=" + SqlNumber(ID); }

bool DayAllowed(const std::string& Mask, TDateTime D) {
  char c = Mask[DayOfTheWeek(D) - 1];
  return c >= 'A' && c <= 'Z';
}

// Columns that a copy of a row does not take: the identifier and the
// system columns, which the new row gets for itself.
bool CopiedColumn(const std::string& Name) {
  std::string bare = UpperCase(Name);
  if (bare.rfind("TSK_", 0) == 0) bare.erase(0, 4);
  static const char* const skipped[] = {"ID", "USERSTAMP", "SYSDC", "SYSDM", "SYSUC",
                                        "SYSUM", "SOC_ID", "SIT_ID", "SITMS", "DELETED"};
  return std::none_of(std::begin(skipped), std::end(skipped), [&](const char* s) { return bare == s; });
}

}  // namespace

// ---- rows and periods -----------------------------------------------------------

std::string TKwTaskRow::Get(std::string_view Name) const {
  for (const auto& [name, value] : Columns)
    if (SameText(name, Name)) return value.value_or(std::string());
  return {};
}

int64_t TKwTaskRow::GetInt(std::string_view Name) const {
  int64_t v = 0;
  return TryStrToInt64(Trim(Get(Name)), v) ? v : 0;
}

TKwTaskPeriod TKwTaskPeriod::Parse(const std::string& Period) {
  TKwTaskPeriod p;
  std::vector<std::string> fields;
  std::string text = UpperCase(Period);
  size_t pos = 0;
  for (;;) {
    size_t semi = text.find(';', pos);
    fields.push_back(text.substr(pos, semi == std::string::npos ? std::string::npos : semi - pos));
    if (semi == std::string::npos) break;
    pos = semi + 1;
  }
  if (fields[0].size() == 1 && std::string_view("MWDHN").find(fields[0][0]) != std::string_view::npos)
    p.Unit = fields[0][0];
  int count = 0;
  p.Count = fields.size() > 1 && TryStrToInt(Trim(fields[1]), count) ? count : 1;
  p.Mask = fields.size() > 2 ? fields[2] : std::string();
  if (p.Mask.size() != 7 || p.Unit == 'M' || p.Unit == 'W') p.Mask = kDefaultMask;
  return p;
}

std::optional<TDateTime> TKwTaskPeriod::NextOccurrence(TDateTime Start, TDateTime Now) const {
  if (!Unit || Count < 1) return std::nullopt;
  if (std::none_of(Mask.begin(), Mask.end(), [](char c) { return c >= 'A' && c <= 'Z'; })) return std::nullopt;
  const int64_t now = Seconds(Now);
  if (Unit == 'M') {
    TDateTime d = Start;
    for (int i = 0; i < kMaxSteps; ++i) {
      if (d + 31.0 * Count > MaxDateTimeDays) break;  // the calendar ends in 9999
      d = IncMonth(d, Count);
      if (Seconds(d) > now && DayAllowed(Mask, d)) return FromSeconds(Seconds(d));
    }
    return std::nullopt;
  }
  int64_t minutes = Unit == 'W' ? 7 * 1440 : Unit == 'D' ? 1440 : Unit == 'H' ? 60 : 1;
  const int64_t step = minutes * Count * 60;
  int64_t d = Seconds(Start) + step;
  if (d <= now) d += (now - d) / step * step;  // the missed occurrences, skipped at once
  for (int i = 0; i < kMaxSteps && FromSeconds(d) < MaxDateTimeDays + 1.0; ++i, d += step)
    if (d > now && DayAllowed(Mask, FromSeconds(d))) return FromSeconds(d);
  return std::nullopt;  // every occurrence falls on a day the mask refuses
}

// ---- the session's store ---------------------------------------------------------

namespace {
std::unique_ptr<TKwQuery> SessionExec(const TSqlText& Sql) {
  if (!FDesignSession || !FDesignSession->Client) throw EDatabaseError("Planificateur : pas de session");
  return QueryExec(Sql);
}
}  // namespace

std::vector<TKwTaskRow> TKwSessionTaskStore::Select(const TSqlText& Sql) {
  std::unique_ptr<TKwQuery> q = SessionExec(Sql);
  std::vector<TKwTaskRow> rows(q->RowCount);
  for (int r = 0; r < q->RowCount; ++r)
    for (int c = 0; c < q->ColCount; ++c) rows[r].Columns.emplace_back(q->GetColumn(c), q->GetValues(c, r));
  return rows;
}

void TKwSessionTaskStore::Exec(const TSqlText& Sql) { SessionExec(Sql); }

int64_t TKwSessionTaskStore::Insert(const TSqlText& Sql) {
  SessionExec(Sql);
  return LastInsertID;
}

std::vector<std::string> TKwSessionTaskStore::Columns(const TSqlText& Sql) {
  std::unique_ptr<TKwQuery> q = SessionExec(Sql);
  std::vector<std::string> names;
  for (int c = 0; c < q->ColCount; ++c) names.push_back(q->GetColumn(c));
  return names;
}

// ---- the semaphore thread -------------------------------------------------------

class TSchedulerThread : public TThread {
public:
  explicit TSchedulerThread(TScheduler* Owner)
      : FOwner(Owner),
        FSemaphore(std::make_unique<TNamedSemaphore>(SCHEDULER_SEMAPHORE, 0, 1)),
        FDone(std::make_unique<TNamedSemaphore>(SCHEDULER_DONE_SEMAPHORE, 0, 1)) {}

protected:
  void Execute() override {
    while (!Terminated()) {
      if (FSemaphore->WaitFor(250) != wrSignaled) continue;
      if (Terminated()) break;
      Synchronize([this] { FOwner->RunSignalledTask(); });
      FDone->Release();
    }
  }

private:
  TScheduler* FOwner;
  std::unique_ptr<TNamedSemaphore> FSemaphore;
  std::unique_ptr<TNamedSemaphore> FDone;
};

// ---- TScheduler -----------------------------------------------------------------

TScheduler::TScheduler(TKwTaskStore& Store, std::set<std::string> AllowedActions)
    : TComponent(nullptr), FStore(Store) {
  for (const std::string& a : AllowedActions) FAllowed.insert(UpperCase(a));
  int64_t seconds = PAR_I["SchedulerInterval"];
  FInterval = seconds > 0 ? static_cast<int32_t>(std::min<int64_t>(seconds * 1000, INT32_MAX)) : 60000;
  FTimer = new TTimer(this);
  FTimer->OnTimer = [this](TObject* Sender) { DoOnTimer(Sender); };
  FTimer->SetInterval(FInterval);
  FTimer->SetEnabled(true);
}

TScheduler::~TScheduler() { StopThread(); }

void TScheduler::StartThread() {
  if (FThread) return;
  FThread = std::make_unique<TSchedulerThread>(this);
  FThread->Start();
}

void TScheduler::StopThread() {
  if (!FThread) return;
  FThread->Terminate();
  FThread->WaitFor();  // runs a pending queued call on this thread meanwhile
  FThread.reset();
}

bool TScheduler::Allowed(const std::string& Action) const { return FAllowed.count(UpperCase(Action)) > 0; }

std::string TScheduler::TaskUser() const {
  std::string user = PAR_S["USER_TASK"];
  if (user.empty()) user = PAR_S["USER_ID"];
  return user.empty() ? std::string("SERVER") : user;
}

void TScheduler::DeleteRow(int64_t ID) { FStore.Exec("DELETE FROM TBLtask" + ById(ID)); }

// Task rows are posted as the session posts a table's rows: user stamp,
// creation and change dates and users, company and site.
namespace {

// The system columns Store's TBLtask has.
std::unique_ptr<TKwSystemColumns> TaskSystemColumns(TKwTaskStore& Store) {
  auto c = std::make_unique<TKwSystemColumns>();
  c->Prefix = "TSK_";
  std::pair<const char*, std::string*> wanted[] = {
      {"USERSTAMP", &c->UserStamp}, {"SYSDC", &c->SysDc}, {"SYSDM", &c->SysDm}, {"SYSUC", &c->SysUc},
      {"SYSUM", &c->SysUm},         {"SOC_ID", &c->SocId}, {"SIT_ID", &c->SitId}, {"SITMS", &c->SitMs}};
  for (const std::string& column : Store.Columns("SELECT * FROM TBLtask WHERE TSK_ID=0"))
    for (auto& [suffix, name] : wanted)
      if (SameText(column, std::string("TSK_") + suffix)) *name = column;
  if (!SocSitRulesActive) c->SocId.clear(), c->SitId.clear(), c->SitMs.clear();
  return c;
}

// The user a task is queued for: the session's for an empty or "Local"
// name, "SERVER" for "Server", else the name given.
std::string QueuedTaskUser(const std::string& User) {
  if (User.empty() || SameText(User, "Local")) return PAR_S["USER_ID"];
  if (SameText(User, "Server")) return "SERVER";
  return User;
}

// The columns that a new or rewritten task row is given.
const char* const kTaskColumns[] = {"TSK_ACTION", "TSK_PARAM",  "TSK_DATDEB", "TSK_SUSPENDED",
                                    "TSK_AUTODELETE", "TSK_USERID", "TSK_PERIOD", "TSK_VALIDITY"};
// Their values, in that order.
std::vector<TSqlText> TaskValues(const std::string& Action, const std::string& Param, TDateTime Start,
                                 const std::string& Period, int Validity, const std::string& User, bool Suspended) {
  return {Lit(UpperCase(Action)), Lit(Param), Lit(Stamp(Start)), Bool(Suspended), Bool(true), Lit(User),
          Lit(Period), SqlNumber(std::max(0, Validity))};
}

// Inserts the row; its identifier.
int32_t InsertTaskRow(TKwTaskStore& Store, const TKwSystemColumns& System, std::vector<TSqlText> Values) {
  std::vector<TSqlText> names;
  for (const char* n : kTaskColumns) names.push_back(SqlIdent(n));
  AddSystemColumnValues(System, true, SessionEngine, names, Values);
  return static_cast<int32_t>(
      Store.Insert("INSERT INTO TBLtask (" + SqlJoin(names, ", ") + ") VALUES (" + SqlJoin(Values, ", ") + ")"));
}

}  // namespace

const TKwSystemColumns& TScheduler::SystemColumns() {
  if (!FSystemColumns) FSystemColumns = TaskSystemColumns(FStore);
  return *FSystemColumns;
}

void TScheduler::UpdateRow(int64_t ID, const TSqlText& Assignments) {
  std::vector<TSqlText> names, values;
  AddSystemColumnValues(SystemColumns(), false, SessionEngine, names, values);
  TSqlText set = Assignments;
  for (size_t i = 0; i < names.size(); ++i) set += ", " + names[i] + "=" + values[i];
  FStore.Exec("UPDATE TBLtask SET " + set + ById(ID));
}

void TScheduler::ExecuteTask(const std::string& Action, const std::string& Params) {
  try {
    if (ScheduleTimerProc) ScheduleTimerProc(Action, Params);
  } catch (const std::exception& E) {
    Logger()->LogException(Format("TScheduler.ExecuteTask(Action: \"%0:s\", Params: \"%1:s\")", {Action, Params}), E);
  }
}

// Runs the row's action unless it is not among the allowed ones; such a row
// is suspended so that it stays for an administrator and is not picked again.
bool TScheduler::RunRow(const TKwTaskRow& Row, const std::string& Params) {
  std::string action = Row.Get("TSK_ACTION");
  if (!Allowed(action)) {
    Logger()->ErrorFmt("System", "Tâche %0:d refusée : action \"%1:s\" non autorisée",
                       {Row.GetInt("TSK_ID"), action});
    UpdateRow(Row.GetInt("TSK_ID"), "TSK_SUSPENDED=" + Bool(true));
    return false;
  }
  ExecuteTask(action, Params);
  return true;
}

void TScheduler::FindNextTask() {
  bool wasEnabled = FTimer->Enabled();
  if (wasEnabled) FTimer->SetEnabled(false);
  try {
    TSqlText where = " FROM TBLtask WHERE TSK_DATDEB<>'' AND TSK_DATDEB<" + Lit(Stamp(ClockNow())) +
                     " AND COALESCE(TSK_SUSPENDED,'')='' AND TSK_USERID=" + Lit(TaskUser()) +
                     " ORDER BY TSK_DATDEB";
    TSqlText sql = SqlDialect(SessionEngine).SelectFirst(SqlNumber(1), TSqlText("TSK_ID, TSK_DATDEB, TSK_VALIDITY"), where);
    for (;;) {
      std::vector<TKwTaskRow> rows = FStore.Select(sql);
      if (rows.empty()) {
        FTimer->SetInterval(FInterval);
        FNextID = 0;
        FNextDate = 0;
        break;
      }
      FNextID = static_cast<int32_t>(rows[0].GetInt("TSK_ID"));
      FNextDate = FromStamp(rows[0].Get("TSK_DATDEB"));
      int64_t validity = rows[0].GetInt("TSK_VALIDITY");
      int64_t now = Seconds(ClockNow()), next = Seconds(FNextDate);
      if (validity > 0 && now > next + validity) {
        DeleteRow(FNextID);
        continue;
      }
      if (now >= next)
        FTimer->SetInterval(100);
      else
        FTimer->SetInterval(static_cast<int>(std::max<int64_t>(100, std::min<int64_t>((next - now) * 1000, FInterval))));
      break;
    }
  } catch (...) {
    if (wasEnabled) FTimer->SetEnabled(true);
    throw;
  }
  if (wasEnabled) FTimer->SetEnabled(true);
}

// The copy is made on the server from the stored row, so that its NULLs and
// numbers stay as they are whatever the store's reading of them.
void TScheduler::WriteNextOccurrence(const TKwTaskRow& Row, TDateTime Next) {
  std::vector<TSqlText> names, values;
  for (const auto& [name, value] : Row.Columns) {
    if (!CopiedColumn(name)) continue;
    names.push_back(SqlIdent(name));
    values.push_back(SameText(name, "TSK_DATDEB") ? Lit(Stamp(Next)) : SqlIdent(name));
  }
  AddSystemColumnValues(SystemColumns(), true, SessionEngine, names, values);
  FStore.Insert("INSERT INTO TBLtask (" + SqlJoin(names, ", ") + ") SELECT " + SqlJoin(values, ", ") +
                " FROM TBLtask" + ById(Row.GetInt("TSK_ID")));
}

void TScheduler::DoOnTimer(TObject*) {
  FTimer->SetEnabled(false);
  auto finish = [this] {
    FindNextTask();
    FTimer->SetEnabled(true);
  };
  try {
    if (FNextID != 0) {
      std::vector<TKwTaskRow> rows = FStore.Select("SELECT * FROM TBLtask" + ById(FNextID));
      if (rows.size() == 1) {
        const TKwTaskRow& row = rows[0];
        int64_t id = row.GetInt("TSK_ID");
        std::string action = row.Get("TSK_ACTION");
        std::string period = UpperCase(row.Get("TSK_PERIOD"));
        int64_t validity = row.GetInt("TSK_VALIDITY");
        TDateTime start = FromStamp(row.Get("TSK_DATDEB"));
        TDateTime now = ClockNow();
        bool refused = !action.empty() && !Allowed(action);
        if (refused) {
          RunRow(row, {});  // suspends it
        } else {
          if (!period.empty())
            if (auto next = TKwTaskPeriod::Parse(period).NextOccurrence(start, now)) WriteNextOccurrence(row, *next);
          if (validity > 0 && Seconds(now) >= Seconds(start) + validity) action.clear();
          if (!action.empty()) RunRow(row, Format("TSK_ID=%d;%s", {id, row.Get("TSK_PARAM")}));
          if (row.GetBool("TSK_AUTODELETE")) DeleteRow(id);
        }
      }
      FNextID = 0;
      FNextDate = 0;
    }
  } catch (...) {
    FNextID = 0;
    FNextDate = 0;
    finish();
    throw;
  }
  finish();
}

int32_t TScheduler::AddTask(const std::string& Action, const std::string& Param, TDateTime Start,
                            const std::string& Period, int Validity, const std::string& User, bool Suspended,
                            int32_t ID) {
  const std::string user = QueuedTaskUser(User);
  std::vector<TSqlText> values = TaskValues(Action, Param, Start, Period, Validity, user, Suspended);
  int32_t id = ID;
  if (ID == 0) {
    id = InsertTaskRow(FStore, SystemColumns(), std::move(values));
  } else {
    if (FStore.Select("SELECT TSK_ID FROM TBLtask" + ById(ID)).empty())
      throw EDatabaseError(Format("La tâche %d n'existe pas", {ID}));
    std::vector<TSqlText> set;
    for (size_t i = 0; i < values.size(); ++i) set.push_back(SqlIdent(kTaskColumns[i]) + "=" + values[i]);
    UpdateRow(ID, SqlJoin(set, ", "));
  }
  if (!Suspended && SameText(user, PAR_S["USER_ID"]) && !(FNextDate != 0 && Start >= FNextDate)) FindNextTask();
  return id;
}

void TScheduler::BeginTask(const std::string& Name) {
  PushCursor(crHourGlass);
  if (Name.empty()) return;
  auto lock = SchedulerLockString ? SchedulerLockString
                                  : [](const std::string& N, std::string& H) { return LockString(N, H); };
  auto started = std::chrono::steady_clock::now();
  std::chrono::milliseconds pause(50);
  for (;;) {
    std::string holder;
    if (lock(Name, holder)) return;
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
    if (waited.count() >= static_cast<int64_t>(LockTimeoutMs)) {
      PopCursor();
      throw EKwTaskLockTimeout(Format("Verrou \"%s\" non obtenu (%s)", {Name, holder}));
    }
    std::this_thread::sleep_for(std::min(pause, std::chrono::milliseconds(LockTimeoutMs) - waited));
    pause = std::min(pause * 2, std::chrono::milliseconds(2000));
  }
}

void TScheduler::EndTask(const std::string& Name) {
  PopCursor();
  if (Name.empty()) return;
  std::string holder;
  if (SchedulerUnlockString)
    SchedulerUnlockString(Name, holder);
  else
    UnlockString(Name, holder);
}

void TScheduler::ForceTask(const std::string& Action, const std::string& Param) {
  FNextID = 0;
  FNextDate = 0;
  std::string action = UpperCase(Action);
  if (!Allowed(action)) {
    Logger()->ErrorFmt("System", "Action \"%0:s\" non autorisée", {action});
  } else {
    std::vector<TKwTaskRow> rows = FStore.Select("SELECT * FROM TBLtask WHERE TSK_ACTION=" + Lit(action));
    TSqlText ids;
    for (const TKwTaskRow& row : rows) {
      std::string param = row.Get("TSK_PARAM");
      if (!Param.empty() && !SameText(param, Param)) continue;
      if (!ids.Empty()) ids += ",";
      ids += SqlNumber(row.GetInt("TSK_ID"));
      ExecuteTask(action, param);
    }
    if (!ids.Empty()) FStore.Exec("DELETE FROM TBLtask WHERE TSK_ID IN (" + ids + ")");
  }
  FindNextTask();
}

void TScheduler::ResumeTask(int32_t ID) {
  std::vector<TKwTaskRow> rows = FStore.Select("SELECT * FROM TBLtask" + ById(ID));
  if (rows.size() == 1 && rows[0].GetBool("TSK_SUSPENDED"))
    UpdateRow(ID, "TSK_SUSPENDED=" + Bool(false));
  FindNextTask();
}

bool TScheduler::TaskTerminated(int32_t ID) { return FStore.Select("SELECT TSK_ID FROM TBLtask" + ById(ID)).empty(); }

void TScheduler::RunSignalledTask() {
  FTimer->SetEnabled(false);
  try {
    std::vector<TKwTaskRow> rows =
        FStore.Select("SELECT * FROM TBLtask WHERE TSK_USERID=" + Lit("WEBSVCE") + " ORDER BY TSK_DATDEB DESC");
    if (!rows.empty()) {
      const TKwTaskRow& row = rows[0];
      int64_t id = row.GetInt("TSK_ID");
      bool ran = row.Get("TSK_ACTION").empty() || RunRow(row, Format("TSK_ID=%d;%s", {id, row.Get("TSK_PARAM")}));
      std::vector<TKwTaskRow> again = FStore.Select("SELECT * FROM TBLtask" + ById(id));
      if (!again.empty()) {
        if (ran && again[0].GetBool("TSK_AUTODELETE"))
          DeleteRow(id);
        else if (again[0].Get("TSK_RESULT1").empty())
          UpdateRow(id, "TSK_RESULT1=" + Lit("ERREUR EXECUTION"));
      }
    }
  } catch (const std::exception& E) {
    Logger()->LogException("TScheduler.RunSignalledTask", E);
  }
  FTimer->SetEnabled(true);
}

// ---- installation ----------------------------------------------------------------

namespace {
TKwSessionTaskStore& SessionTaskStore() {
  static TKwSessionTaskStore store;
  return store;
}
}  // namespace

int32_t QueueTask(const std::string& Action, const std::string& Param, TDateTime Start, const std::string& Period,
                  int Validity, const std::string& User, bool Suspended) {
  if (Scheduler) return Scheduler->AddTask(Action, Param, Start, Period, Validity, User, Suspended);
  TKwTaskStore& store = SchedulerStore ? *SchedulerStore : SessionTaskStore();
  return InsertTaskRow(store, *TaskSystemColumns(store),
                       TaskValues(Action, Param, Start, Period, Validity, QueuedTaskUser(User), Suspended));
}

void SetSchedulerProc(TScheduleTimerProc Proc, const std::vector<std::string>& AllowedActions) {
  if (Scheduler) {
    TScheduler* old = Scheduler;
    Scheduler = nullptr;
    delete old;
  }
  ScheduleTimerProc = nullptr;
  if (!Proc) return;
  auto scheduler = std::make_unique<TScheduler>(SchedulerStore ? *SchedulerStore : SessionTaskStore(),
                                                std::set<std::string>(AllowedActions.begin(), AllowedActions.end()));
  ScheduleTimerProc = std::move(Proc);
  scheduler->FindNextTask();
  scheduler->StartThread();
  Scheduler = scheduler.release();
}
