// Threads and synchronisation: TThread with Synchronize/Queue onto the main
// thread, critical sections, events, semaphores, thread ids, Sleep and the
// tick count.
//
// Calls handed to the main thread by Synchronize and Queue run when the main
// thread calls CheckSynchronize. A console program calls it from its own
// loop; the GUI layer sets WakeMainThread so that its event loop calls it
// whenever a call is waiting. TThread::WaitFor on the main thread runs the
// waiting calls itself, so waiting for a worker that synchronises does not
// deadlock.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

#include "platform/rtl/Exceptions.h"

// Kernel thread identifier of a thread (gettid).
using TThreadID = uint64_t;

// "Wait for ever" for every time-out of this unit.
inline constexpr uint32_t INFINITE = 0xFFFFFFFFu;

TThreadID GetCurrentThreadId();
// The thread that started the program (the one that loaded this library).
TThreadID MainThreadID();
bool IsMainThread();

void Sleep(uint32_t milliseconds);
// Milliseconds since an arbitrary start (boot), wrapping at 2^32.
uint32_t GetTickCount();
uint64_t GetTickCount64();

// A recursive lock (the same thread may enter it again).
class TCriticalSection {
public:
  TCriticalSection();
  ~TCriticalSection();
  TCriticalSection(const TCriticalSection&) = delete;
  TCriticalSection& operator=(const TCriticalSection&) = delete;
  void Enter();
  void Leave();
  bool TryEnter();
  void Acquire() { Enter(); }
  void Release() { Leave(); }

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// Manual-reset (stays signalled until ResetEvent) or auto-reset (one waiter
// passes, then it is reset) event.
class TEvent {
public:
  explicit TEvent(bool manualReset = true, bool initialState = false);
  ~TEvent();
  TEvent(const TEvent&) = delete;
  TEvent& operator=(const TEvent&) = delete;
  void SetEvent();
  void ResetEvent();
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

// Counting semaphore of one process.
class TSemaphore {
public:
  TSemaphore(int initialCount, int maximumCount);
  ~TSemaphore();
  TSemaphore(const TSemaphore&) = delete;
  TSemaphore& operator=(const TSemaphore&) = delete;
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);
  void Acquire() { WaitFor(INFINITE); }
  // False (and no change) when the count would exceed the maximum.
  bool Release(int count = 1);

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

class TThread {
public:
  using TThreadMethod = std::function<void()>;

  // Created suspended: Execute runs once Start (or Resume) is called, so
  // that the derived object is complete first.
  TThread();
  // Terminates and waits for a running thread. A derived class whose
  // Execute uses the derived object's members must stop the thread in its
  // own destructor (Terminate(); WaitFor();), before those members go.
  virtual ~TThread();
  TThread(const TThread&) = delete;
  TThread& operator=(const TThread&) = delete;

  // Starts a thread created suspended; raises EThread when already started.
  void Start();
  // Starts a thread created suspended, or wakes a thread that suspended
  // itself (one Resume per Suspend).
  void Resume();
  // Suspends the calling thread until Resume. Only a thread may suspend
  // itself; calling it for another thread raises EThread.
  void Suspend();
  // Asks Execute to end: Terminated() becomes true and TerminatedSet runs.
  void Terminate();
  // Waits until Execute has ended and returns ReturnValue. On the main thread
  // the waiting Synchronize and Queue calls run meanwhile.
  int WaitFor();

  bool Terminated() const;
  bool Started() const;
  bool Finished() const;
  bool Suspended() const;
  TThreadID ThreadID() const;
  int ReturnValue() const;
  void SetReturnValue(int value);
  bool FreeOnTerminate() const;
  // The object deletes itself once Execute and OnTerminate are done; it may
  // then not be waited for.
  void SetFreeOnTerminate(bool value);
  TThreadPriority Priority() const;
  // Best effort: tpIdle uses the idle scheduling class, the others a nice
  // value (raising above normal needs privileges and is skipped without).
  void SetPriority(TThreadPriority value);
  // The exception that ended Execute, if any.
  std::exception_ptr FatalException() const;

  // Runs on the main thread after Execute has ended.
  std::function<void(TThread*)> OnTerminate;

  // Runs method on the main thread and waits for it; an exception it raises
  // is raised again in the caller. On the main thread it runs at once.
  void Synchronize(const TThreadMethod& method);
  // Hands method to the main thread without waiting (at once on the main thread).
  void Queue(const TThreadMethod& method);
  static void Synchronize(TThread* thread, const TThreadMethod& method);
  static void Queue(TThread* thread, const TThreadMethod& method);
  // Drops the queued, not yet run calls handed over by thread.
  static void RemoveQueuedEvents(TThread* thread);
  // The TThread object running the calling thread, nullptr for others.
  static TThread* CurrentThread();

protected:
  virtual void Execute() = 0;
  // Called by Terminate; lets Execute be woken from a blocking wait.
  virtual void TerminatedSet() {}
  // Runs OnTerminate on the main thread.
  virtual void DoTerminate();

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
  void Run();
};

// Runs the calls waiting for the main thread; waits up to timeoutMs for one
// to arrive when none is waiting. Must be called on the main thread (returns
// false elsewhere). True when at least one call ran. A Queue call that
// raised is raised again here after the other waiting calls have run.
bool CheckSynchronize(uint32_t timeoutMs = 0);

// Called (from any thread) each time a call starts waiting for the main
// thread. The GUI layer sets it once at start, before threads run, to wake
// its event loop, which then calls CheckSynchronize.
extern std::function<void()> WakeMainThread;
