// The user-task scheduler: due rows of TBLtask run one at a time from a
// timer on the user-interface thread, repeating rows are rescheduled and
// finished ones deleted. An outside process of the same user asks for the
// newest "WEBSVCE" row to run at once through the named semaphore
// "TavWebServer_Task"; the end of that run is signalled on
// "TavWebServer_Task_Done". Rows are written with the system columns the
// session's posts give them (user stamp, dates and users, company and site).
//
// Only the actions of the installed list run: a row naming another action
// is suspended and logged. The semaphore thread only waits: the row runs on
// the user-interface thread, the one thread that uses the session.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "TavVcl/foundation/KwSqlText.h"
#include "platform/gui/Components.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/DateUtils.h"

class TTimer;
class TSchedulerThread;
struct TKwSystemColumns;

inline constexpr const char* SCHEDULER_SEMAPHORE = "TavWebServer_Task";
inline constexpr const char* SCHEDULER_DONE_SEMAPHORE = "TavWebServer_Task_Done";

// One row read from TBLtask: column names as the server gives them.
struct TKwTaskRow {
  std::vector<std::pair<std::string, std::optional<std::string>>> Columns;
  // The column's text (case ignored in the name); empty for NULL or none.
  std::string Get(std::string_view Name) const;
  int64_t GetInt(std::string_view Name) const;
  bool GetBool(std::string_view Name) const { return Get(Name) == "X"; }
};

// Where the scheduler's statements run.
class TKwTaskStore {
public:
  virtual ~TKwTaskStore() = default;
  virtual std::vector<TKwTaskRow> Select(const TSqlText& Sql) = 0;
  virtual void Exec(const TSqlText& Sql) = 0;
  // Runs an INSERT; the new row's identifier.
  virtual int64_t Insert(const TSqlText& Sql) = 0;
  // The column names of a SELECT's result, also when it has no row.
  virtual std::vector<std::string> Columns(const TSqlText& Sql) = 0;
};

// The statements on the session's connection (message 215); NULL cells read
// as empty texts. Without a session every call raises EDatabaseError; a
// statement the server refuses is shown and aborts (EAbort).
class TKwSessionTaskStore : public TKwTaskStore {
public:
  std::vector<TKwTaskRow> Select(const TSqlText& Sql) override;
  void Exec(const TSqlText& Sql) override;
  int64_t Insert(const TSqlText& Sql) override;
  std::vector<std::string> Columns(const TSqlText& Sql) override;
};

// A repetition text "unit;count;mask" read upper-cased.
struct TKwTaskPeriod {
  char Unit = 0;           // 'M', 'W', 'D', 'H', 'N'; 0 when it does not repeat
  int Count = 1;
  std::string Mask;        // seven characters, Monday first; a letter allows the day
  static TKwTaskPeriod Parse(const std::string& Period);
  // The first occurrence after Start, later than Now and on an allowed day;
  // nothing when the period does not repeat or can never reach one (a count
  // below 1, a mask without a day).
  std::optional<TDateTime> NextOccurrence(TDateTime Start, TDateTime Now) const;
};

using TScheduleTimerProc = std::function<void(const std::string& Action, const std::string& Params)>;

class TScheduler : public TComponent {
public:
  TScheduler(TKwTaskStore& Store, std::set<std::string> AllowedActions);
  ~TScheduler() override;

  int32_t FInterval = 60000;
  TDateTime FNextDate = 0;
  int32_t FNextID = 0;
  TTimer* FTimer = nullptr;
  // Longest wait for a lock in BeginTask before it gives up.
  uint32_t LockTimeoutMs = 10 * 60 * 1000;

  int32_t AddTask(const std::string& Action, const std::string& Param, TDateTime Start, const std::string& Period,
                  int Validity, const std::string& User, bool Suspended, int32_t ID = 0);
  // Pushes the hourglass and, for a name, waits for the string lock with a
  // growing pause; raises EKwTaskLockTimeout (hourglass popped) after
  // LockTimeoutMs.
  void BeginTask(const std::string& Name);
  void EndTask(const std::string& Name);
  void ExecuteTask(const std::string& Action, const std::string& Params);
  void FindNextTask();
  void DoOnTimer(TObject* Sender);
  void ForceTask(const std::string& Action, const std::string& Param);
  void ResumeTask(int32_t ID);
  bool TaskTerminated(int32_t ID);
  // The semaphore road: runs the newest "WEBSVCE" row (user-interface thread).
  void RunSignalledTask();
  bool Allowed(const std::string& Action) const;

  void StartThread();
  void StopThread();

private:
  std::string TaskUser() const;
  bool RunRow(const TKwTaskRow& Row, const std::string& Params);
  void WriteNextOccurrence(const TKwTaskRow& Row, TDateTime Next);
  void DeleteRow(int64_t ID);
  // The system columns TBLtask has, read once.
  const TKwSystemColumns& SystemColumns();
  // "UPDATE TBLtask SET " + Assignments, the change's system columns added.
  void UpdateRow(int64_t ID, const TSqlText& Assignments);

  TKwTaskStore& FStore;
  std::set<std::string> FAllowed;  // upper case
  std::unique_ptr<TSchedulerThread> FThread;
  std::unique_ptr<TKwSystemColumns> FSystemColumns;
};

TAV_DECLARE_EXCEPTION(EKwTaskLockTimeout, Exception)

// The scheduler of the process; nullptr while no task procedure is installed.
extern TScheduler* Scheduler;
extern TScheduleTimerProc ScheduleTimerProc;
// Where the scheduler created by SetSchedulerProc reads and writes its rows;
// the session's connection when nullptr.
extern TKwTaskStore* SchedulerStore;
// The scheduler's clock; Now() when empty.
extern std::function<TDateTime()> SchedulerClock;
// Asks the server for a string lock (LockString of the session when empty).
extern std::function<bool(const std::string& Name, std::string& Holder)> SchedulerLockString;
extern std::function<bool(const std::string& Name, std::string& Holder)> SchedulerUnlockString;

// Queues a task as TScheduler::AddTask does: through the process's
// scheduler when there is one, otherwise as a new row of TBLtask on
// SchedulerStore (the session's connection when not set), where the task
// runner of that user finds it. The new row's identifier.
int32_t QueueTask(const std::string& Action, const std::string& Param, TDateTime Start, const std::string& Period,
                  int Validity, const std::string& User, bool Suspended);

// Installs the task procedure with the actions it may run and (re)creates
// the scheduler over SchedulerStore (the session when not set); nullptr
// removes it.
void SetSchedulerProc(TScheduleTimerProc Proc, const std::vector<std::string>& AllowedActions = {});
