// Idle work on the main thread (TIdleThread) and starting and closing
// child processes.
#include "TavVcl/foundation/KwProcesses.h"

#include <sched.h>

#include <cerrno>
#include <condition_variable>
#include <mutex>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwParams.h"
#include "platform/os/Process.h"

namespace {
void IdleVerbose(const char* Text) {
  ILoggerPtr log = Logger();
  if (log->VerboseEnabled()) log->Verbose("System", Text);
}
}  // namespace

struct TIdleThread::Impl {
  std::vector<TObject*> Refs;
  std::recursive_mutex Lock;  // the users' lock
  std::condition_variable_any Wake;
  int RefCount = 0;
};

TIdleThread::TIdleThread() : FImpl(std::make_unique<Impl>()) {
  IdleVerbose("TIdleThread.CreateIdle()");
  SetPriority(tpIdle);
}

TIdleThread::~TIdleThread() {
  Terminate();
  if (Started()) WaitFor();
  IdleVerbose("TIdleThread.Destroy()");
}

void TIdleThread::Lock() { FImpl->Lock.lock(); }
void TIdleThread::Unlock() { FImpl->Lock.unlock(); }

void TIdleThread::AddRef(TObject* Obj) {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  FImpl->Refs.push_back(Obj);
  ++FImpl->RefCount;
  FImpl->Wake.notify_all();
}

bool TIdleThread::ReleaseRef(TObject* Obj) {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  auto& refs = FImpl->Refs;
  auto it = std::find(refs.begin(), refs.end(), Obj);
  if (it != refs.end()) {
    refs.erase(it);
    --FImpl->RefCount;
  }
  return FImpl->RefCount == 0;
}

int TIdleThread::RefCount() {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  return FImpl->RefCount;
}

void TIdleThread::TerminatedSet() {
  std::lock_guard<std::recursive_mutex> g(FImpl->Lock);
  FImpl->Wake.notify_all();
}

void TIdleThread::Execute() {
  IdleVerbose(">>> TIdleThread.Execute()");
  while (!Terminated()) {
    {
      std::unique_lock<std::recursive_mutex> l(FImpl->Lock);
      if (FImpl->Refs.empty()) {
        IdleVerbose("=== TIdleThread.Execute(): Suspend");
        FImpl->Wake.wait(l, [this] { return !FImpl->Refs.empty() || Terminated(); });
        continue;
      }
    }
    IdleVerbose("=== TIdleThread.Execute(): Synchronize(IdleProc)");
    Synchronize([this] { IdleProc(); });
  }
  IdleVerbose("<<< TIdleThread.Execute()");
}

int StartProcessID = 0;

int StartProcess(const std::vector<std::string>& CommandLine, const std::string& Directory,
                 const std::string& OutputFile, bool Hidden, TWaitFlag Wait) {
  (void)Hidden;
  if (CommandLine.empty() || CommandLine[0].empty()) return 0;
  TProcess p;
  p.Program = CommandLine[0];
  p.Arguments.assign(CommandLine.begin() + 1, CommandLine.end());
  p.Directory = Directory;
  if (!OutputFile.empty()) {
    p.OutputFile = OutputFile;
    p.AppendOutput = AppendToLogFile;
    AppendToLogFile = false;
  }
  try {
    p.Start();
  } catch (const std::exception&) {
    return 0;
  }
  StartProcessID = p.ProcessId();
  if (Wait == wfTerminated) p.WaitFor(INFINITE);
  return StartProcessID;
}

bool CloseProcess(int Process, int ExitCode, TThreadID ThreadId) {
  (void)ExitCode;
  (void)ThreadId;
  if (!ProcessExists(Process) || !TerminateProcessById(Process, false)) {
    errno = ESRCH;
    return false;
  }
  WaitForProcessExit(Process, INFINITE);
  sched_yield();
  return true;
}
