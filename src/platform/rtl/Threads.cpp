#include "platform/rtl/Threads.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

// ---- ids, sleep, ticks -------------------------------------------------------

TThreadID GetCurrentThreadId() {
  thread_local TThreadID id = static_cast<TThreadID>(::syscall(SYS_gettid));
  return id;
}

namespace {
const TThreadID gMainThreadID = GetCurrentThreadId();
}

TThreadID MainThreadID() { return gMainThreadID; }
bool IsMainThread() { return GetCurrentThreadId() == gMainThreadID; }

void Sleep(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

uint64_t GetTickCount64() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
}

uint32_t GetTickCount() { return static_cast<uint32_t>(GetTickCount64()); }

namespace {
// Waits on cv until pred holds or timeoutMs passed (INFINITE: no limit).
template <class Lock, class Pred>
bool WaitWithTimeout(std::condition_variable& cv, Lock& lock, uint32_t timeoutMs, Pred pred) {
  if (timeoutMs == INFINITE) {
    cv.wait(lock, pred);
    return true;
  }
  return cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), pred);
}
}  // namespace

// ---- TCriticalSection ------------------------------------------------------------

struct TCriticalSection::Impl {
  std::recursive_mutex M;
};

TCriticalSection::TCriticalSection() : FImpl(std::make_unique<Impl>()) {}
TCriticalSection::~TCriticalSection() = default;
void TCriticalSection::Enter() { FImpl->M.lock(); }
void TCriticalSection::Leave() { FImpl->M.unlock(); }
bool TCriticalSection::TryEnter() { return FImpl->M.try_lock(); }

// ---- TEvent ------------------------------------------------------------------------

struct TEvent::Impl {
  std::mutex M;
  std::condition_variable Cv;
  bool Manual;
  bool Signaled;
};

TEvent::TEvent(bool manualReset, bool initialState) : FImpl(std::make_unique<Impl>()) {
  FImpl->Manual = manualReset;
  FImpl->Signaled = initialState;
}
TEvent::~TEvent() = default;

void TEvent::SetEvent() {
  std::lock_guard<std::mutex> g(FImpl->M);
  FImpl->Signaled = true;
  if (FImpl->Manual)
    FImpl->Cv.notify_all();
  else
    FImpl->Cv.notify_one();
}

void TEvent::ResetEvent() {
  std::lock_guard<std::mutex> g(FImpl->M);
  FImpl->Signaled = false;
}

TWaitResult TEvent::WaitFor(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> l(FImpl->M);
  if (!WaitWithTimeout(FImpl->Cv, l, timeoutMs, [this] { return FImpl->Signaled; })) return wrTimeout;
  if (!FImpl->Manual) FImpl->Signaled = false;
  return wrSignaled;
}

// ---- TSemaphore ----------------------------------------------------------------------

struct TSemaphore::Impl {
  std::mutex M;
  std::condition_variable Cv;
  int Count;
  int Max;
};

TSemaphore::TSemaphore(int initialCount, int maximumCount) : FImpl(std::make_unique<Impl>()) {
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount)
    throw EArgumentException("Invalid semaphore counts");
  FImpl->Count = initialCount;
  FImpl->Max = maximumCount;
}
TSemaphore::~TSemaphore() = default;

TWaitResult TSemaphore::WaitFor(uint32_t timeoutMs) {
  std::unique_lock<std::mutex> l(FImpl->M);
  if (!WaitWithTimeout(FImpl->Cv, l, timeoutMs, [this] { return FImpl->Count > 0; })) return wrTimeout;
  --FImpl->Count;
  return wrSignaled;
}

bool TSemaphore::Release(int count) {
  std::lock_guard<std::mutex> g(FImpl->M);
  if (count < 1 || FImpl->Count > FImpl->Max - count) return false;
  FImpl->Count += count;
  if (count == 1)
    FImpl->Cv.notify_one();
  else
    FImpl->Cv.notify_all();
  return true;
}

// ---- calls handed to the main thread ---------------------------------------------------

std::function<void()> WakeMainThread;

namespace {

struct TSyncCall {
  TThread* Owner = nullptr;
  TThread::TThreadMethod Method;
  bool Waiting = false;  // Synchronize (the caller waits) rather than Queue
  bool Done = false;
  std::exception_ptr Error;
};

struct TSyncState {
  // One lock for the call queue and the finished state of every TThread, so
  // that the main thread can wait for "a call arrived or the thread ended".
  std::mutex Mutex;
  std::condition_variable MainWake;  // the main thread waits here
  std::condition_variable CallDone;  // threads in Synchronize wait here
  std::deque<std::shared_ptr<TSyncCall>> Queue;
};

// Never destroyed: threads that outlive main (a thread that frees itself, one
// waiting in Synchronize for a main thread that returned) use it while the
// program ends, and destroying a condition variable that a thread waits on
// would block the exit.
TSyncState& Sync() {
  static auto* state = new TSyncState;
  return *state;
}

void PostToMain(const std::shared_ptr<TSyncCall>& call) {
  TSyncState& sync = Sync();
  {
    std::lock_guard<std::mutex> g(sync.Mutex);
    sync.Queue.push_back(call);
  }
  sync.MainWake.notify_all();
  if (WakeMainThread) WakeMainThread();
}

}  // namespace

bool CheckSynchronize(uint32_t timeoutMs) {
  if (!IsMainThread()) return false;
  std::deque<std::shared_ptr<TSyncCall>> calls;
  {
    TSyncState& sync = Sync();
    std::unique_lock<std::mutex> l(sync.Mutex);
    if (sync.Queue.empty() && timeoutMs > 0)
      WaitWithTimeout(sync.MainWake, l, timeoutMs, [&sync] { return !sync.Queue.empty(); });
    calls.swap(sync.Queue);
  }
  if (calls.empty()) return false;
  std::exception_ptr queuedError;
  for (auto& call : calls) {
    try {
      call->Method();
    } catch (...) {
      if (call->Waiting)
        call->Error = std::current_exception();
      else if (!queuedError)
        queuedError = std::current_exception();
    }
    if (call->Waiting) {
      std::lock_guard<std::mutex> g(Sync().Mutex);
      call->Done = true;
    }
  }
  Sync().CallDone.notify_all();
  if (queuedError) std::rethrow_exception(queuedError);
  return true;
}

// ---- TThread --------------------------------------------------------------------------------

namespace {
thread_local TThread* tCurrentThread = nullptr;
}

struct TThread::Impl {
  std::thread Thread;
  std::mutex M;                // guards Started, SuspendCount
  std::condition_variable Cv;  // id known, resume, finished (for other threads)
  bool Started = false;
  bool StartDone = false;
  int SuspendCount = 0;        // self-suspensions waiting for Resume
  bool Finished = false;       // guarded by Sync().Mutex
  std::atomic<bool> Terminated{false};
  std::atomic<TThreadID> Id{0};
  std::atomic<int> ReturnValue{0};
  std::atomic<bool> FreeOnTerminate{false};
  std::atomic<TThreadPriority> Priority{tpNormal};
  std::exception_ptr Fatal;
};

TThread::TThread() : FImpl(std::make_unique<Impl>()) {}

TThread::~TThread() {
  if (tCurrentThread == this) {
    // FreeOnTerminate: the thread deletes its own object on its way out.
    if (FImpl->Thread.joinable()) FImpl->Thread.detach();
  } else if (Started()) {
    if (!Finished()) {
      Terminate();
      {
        std::lock_guard<std::mutex> g(FImpl->M);
        FImpl->SuspendCount = 0;
        FImpl->Cv.notify_all();
      }
      if (!FImpl->FreeOnTerminate) WaitFor();
    }
    if (FImpl->Thread.joinable()) FImpl->Thread.join();
  }
  RemoveQueuedEvents(this);
}

void TThread::Run() {
  tCurrentThread = this;
  {
    std::unique_lock<std::mutex> l(FImpl->M);
    FImpl->Id = GetCurrentThreadId();
    FImpl->Cv.notify_all();
    FImpl->Cv.wait(l, [this] { return FImpl->StartDone; });
  }
  if (FImpl->Priority != tpNormal) SetPriority(FImpl->Priority);  // a normal thread keeps the process's
  try {
    Execute();
  } catch (...) {
    FImpl->Fatal = std::current_exception();
  }
  try {
    DoTerminate();
  } catch (...) {
    if (!FImpl->Fatal) FImpl->Fatal = std::current_exception();
  }
  bool freeSelf = FImpl->FreeOnTerminate;
  {
    std::lock_guard<std::mutex> g(Sync().Mutex);
    FImpl->Finished = true;
  }
  Sync().MainWake.notify_all();
  {
    std::lock_guard<std::mutex> g(FImpl->M);
    FImpl->Cv.notify_all();
  }
  if (freeSelf) delete this;
}

void TThread::Start() {
  std::unique_lock<std::mutex> l(FImpl->M);
  if (FImpl->Started) throw EThread("Cannot call Start on a running or terminated thread");
  FImpl->Started = true;
  FImpl->Thread = std::thread([this] { Run(); });
  // ThreadID() is valid once Start returns. The new thread waits for
  // StartDone, so a thread that frees itself is still there meanwhile.
  FImpl->Cv.wait(l, [this] { return FImpl->Id != 0; });
  FImpl->StartDone = true;
  FImpl->Cv.notify_all();
}

void TThread::Resume() {
  {
    std::lock_guard<std::mutex> g(FImpl->M);
    if (FImpl->Started) {
      if (FImpl->SuspendCount > 0) --FImpl->SuspendCount;
      FImpl->Cv.notify_all();
      return;
    }
  }
  Start();
}

void TThread::Suspend() {
  if (tCurrentThread != this) throw EThread("A thread can only suspend itself");
  std::unique_lock<std::mutex> l(FImpl->M);
  ++FImpl->SuspendCount;
  FImpl->Cv.wait(l, [this] { return FImpl->SuspendCount == 0; });
}

void TThread::Terminate() {
  FImpl->Terminated = true;
  TerminatedSet();
}

int TThread::WaitFor() {
  if (tCurrentThread == this) throw EThread("A thread cannot wait for itself");
  if (FImpl->FreeOnTerminate) throw EThread("Cannot wait for a thread that frees itself");
  if (IsMainThread()) {
    for (;;) {
      {
        std::unique_lock<std::mutex> l(Sync().Mutex);
        Sync().MainWake.wait(l, [this] { return FImpl->Finished || !Sync().Queue.empty(); });
        if (FImpl->Finished) break;
      }
      CheckSynchronize(0);
    }
  } else {
    std::unique_lock<std::mutex> l(FImpl->M);
    FImpl->Cv.wait(l, [this] { return Finished(); });
  }
  return FImpl->ReturnValue;
}

bool TThread::Terminated() const { return FImpl->Terminated; }

bool TThread::Started() const {
  std::lock_guard<std::mutex> g(FImpl->M);
  return FImpl->Started;
}

bool TThread::Finished() const {
  std::lock_guard<std::mutex> g(Sync().Mutex);
  return FImpl->Finished;
}

bool TThread::Suspended() const {
  std::lock_guard<std::mutex> g(FImpl->M);
  return !FImpl->Started || FImpl->SuspendCount > 0;
}

TThreadID TThread::ThreadID() const { return FImpl->Id; }
int TThread::ReturnValue() const { return FImpl->ReturnValue; }
void TThread::SetReturnValue(int value) { FImpl->ReturnValue = value; }
bool TThread::FreeOnTerminate() const { return FImpl->FreeOnTerminate; }
void TThread::SetFreeOnTerminate(bool value) { FImpl->FreeOnTerminate = value; }
TThreadPriority TThread::Priority() const { return FImpl->Priority; }
std::exception_ptr TThread::FatalException() const { return FImpl->Fatal; }

void TThread::SetPriority(TThreadPriority value) {
  FImpl->Priority = value;
  pid_t tid = static_cast<pid_t>(FImpl->Id.load());
  if (!tid) return;  // applied when the thread starts
  pthread_t handle = FImpl->Thread.native_handle();
  sched_param sp{};
  if (value == tpIdle) {
    pthread_setschedparam(handle, SCHED_IDLE, &sp);
    return;
  }
  pthread_setschedparam(handle, SCHED_OTHER, &sp);
  static const int niceOf[] = {19, 10, 5, 0, -5, -10, -15};
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), niceOf[value]);
}

void TThread::DoTerminate() {
  if (OnTerminate) Synchronize([this] { OnTerminate(this); });
}

void TThread::Synchronize(const TThreadMethod& method) { Synchronize(this, method); }
void TThread::Queue(const TThreadMethod& method) { Queue(this, method); }

void TThread::Synchronize(TThread* thread, const TThreadMethod& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  auto call = std::make_shared<TSyncCall>();
  call->Owner = thread;
  call->Method = method;
  call->Waiting = true;
  PostToMain(call);
  std::exception_ptr error;
  {
    std::unique_lock<std::mutex> l(Sync().Mutex);
    Sync().CallDone.wait(l, [&] { return call->Done; });
    error = std::move(call->Error);  // the exception lives and dies on this thread
  }
  if (error) std::rethrow_exception(error);
}

void TThread::Queue(TThread* thread, const TThreadMethod& method) {
  if (IsMainThread()) {
    method();
    return;
  }
  auto call = std::make_shared<TSyncCall>();
  call->Owner = thread;
  call->Method = method;
  PostToMain(call);
}

void TThread::RemoveQueuedEvents(TThread* thread) {
  TSyncState& sync = Sync();
  std::lock_guard<std::mutex> g(sync.Mutex);
  for (auto it = sync.Queue.begin(); it != sync.Queue.end();) {
    if ((*it)->Owner == thread && !(*it)->Waiting)
      it = sync.Queue.erase(it);
    else
      ++it;
  }
}

TThread* TThread::CurrentThread() { return tCurrentThread; }
