// Idle work and child processes: TIdleThread, which runs idle work on the
// main thread while someone needs it, and starting and closing processes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/rtl/Threads.h"

class TObject;

// Runs IdleProc on the main thread, round after round, while at least one
// object holds a reference; sleeps while none does. Users add under
// Lock and then start the thread when it is still suspended:
//   Lock(); AddRef(this); if (Suspended()) Resume(); Unlock();
// and withdraw with Lock(); ReleaseRef(this); Unlock(). A reference added
// while the thread goes to sleep still wakes it (it sleeps on a condition
// under the same lock). A derived class stops the thread in its own
// destructor (Terminate(); WaitFor();) before its members go.
class TIdleThread : public TThread {
public:
  TIdleThread();
  ~TIdleThread() override;
  void Lock();
  void Unlock();
  void AddRef(TObject* Obj);
  // Removes the first occurrence of Obj; true when no reference is left.
  bool ReleaseRef(TObject* Obj);
  int RefCount();

protected:
  void Execute() override;
  void TerminatedSet() override;
  // The idle work; runs on the main thread.
  virtual void IdleProc() = 0;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

enum TWaitFlag { wfNone, wfIdle, wfTerminated };
// Process identifier of the last child StartProcess started.
extern int StartProcessID;

// Starts CommandLine (the program, then its arguments; no shell) in
// Directory (the caller's when empty). With OutputFile, the child's
// standard output goes to that file: created anew, or appended to when
// AppendToLogFile is set (which is then cleared). wfTerminated waits for
// the child's end; wfIdle and wfNone do not wait (a child has no
// input-idle state here). The child's process id, 0 when it could not be
// started. Hidden is kept for callers.
int StartProcess(const std::vector<std::string>& CommandLine, const std::string& Directory,
                 const std::string& OutputFile, bool Hidden, TWaitFlag Wait);
// Asks a process to end (SIGTERM) and waits for its end. False with errno
// ESRCH when the process has already ended. ExitCode and ThreadId are kept
// for callers: the process chooses its own exit code.
bool CloseProcess(int Process, int ExitCode, TThreadID ThreadId);
