#include <gtest/gtest.h>

#include <sched.h>

#include <atomic>
#include <thread>
#include <vector>

#include "TestDb.h"
#include "platform/os/Process.h"
#include "platform/rtl/Threads.h"

namespace {

// A thread whose body is a lambda; stops itself in its destructor as
// derived classes must.
class TLambdaThread : public TThread {
public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> body) : FBody(std::move(body)) {}
  ~TLambdaThread() override {
    if (Started() && !FreeOnTerminate() && !Finished()) {
      Terminate();
      WaitFor();
    }
    if (OnDestroy) OnDestroy();
  }
  using TThread::Terminated;
  std::function<void()> OnDestroy;

protected:
  void Execute() override { FBody(*this); }

private:
  std::function<void(TLambdaThread&)> FBody;
};

TEST(Threads, SynchronizeFromEightThreadsRunsEveryCallOnMainThreadInOrder) {
  constexpr int kThreads = 8, kCalls = 300;
  std::vector<std::vector<int>> seen(kThreads);  // touched on the main thread only
  std::atomic<int> offMain{0};
  std::vector<std::unique_ptr<TLambdaThread>> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.push_back(std::make_unique<TLambdaThread>([&, t](TLambdaThread& self) {
      for (int i = 0; i < kCalls; ++i)
        self.Synchronize([&, t, i] {
          if (!IsMainThread()) ++offMain;
          seen[t].push_back(i);
        });
    }));
  }
  for (auto& th : threads) th->Start();
  // A console main loop: nothing but CheckSynchronize.
  auto allDone = [&] {
    for (auto& th : threads)
      if (!th->Finished()) return false;
    return true;
  };
  while (!allDone()) CheckSynchronize(20);
  EXPECT_EQ(offMain, 0);
  for (int t = 0; t < kThreads; ++t) {
    ASSERT_EQ(seen[t].size(), size_t(kCalls)) << "thread " << t;
    for (int i = 0; i < kCalls; ++i) ASSERT_EQ(seen[t][i], i) << "thread " << t;
  }
}

TEST(Threads, MainThreadWaitingForASynchronizingWorkerDoesNotDeadlock) {
  int calls = 0;
  TThreadID terminateRanOn = 0;
  TLambdaThread worker([&](TLambdaThread& self) {
    for (int i = 0; i < 50; ++i) self.Synchronize([&] { ++calls; });
    self.SetReturnValue(7);
  });
  worker.OnTerminate = [&](TThread*) { terminateRanOn = GetCurrentThreadId(); };
  worker.Start();
  EXPECT_NE(worker.ThreadID(), 0u);
  EXPECT_NE(worker.ThreadID(), MainThreadID());
  EXPECT_EQ(worker.WaitFor(), 7);  // no CheckSynchronize loop of our own
  EXPECT_EQ(calls, 50);
  EXPECT_EQ(terminateRanOn, MainThreadID());
}

TEST(Threads, ExceptionsReachTheRightPlace) {
  // Raised in a synchronised method: raised again in the worker.
  std::string caught;
  TLambdaThread worker([&](TLambdaThread& self) {
    try {
      self.Synchronize([] { throw EConvertError("bad value"); });
    } catch (const EConvertError& e) {
      caught = e.Message();
    }
    throw EAbort("worker ends");
  });
  worker.Start();
  worker.WaitFor();
  EXPECT_EQ(caught, "bad value");
  ASSERT_TRUE(worker.FatalException());
  EXPECT_THROW(std::rethrow_exception(worker.FatalException()), EAbort);

  // Raised in a queued method: raised from CheckSynchronize after the rest ran.
  std::vector<int> order;
  std::thread plain([&] {
    TThread::Queue(nullptr, [&] { order.push_back(1); });
    TThread::Queue(nullptr, [] { throw EAbort("queued"); });
    TThread::Queue(nullptr, [&] { order.push_back(3); });
  });
  plain.join();
  EXPECT_THROW(CheckSynchronize(), EAbort);
  EXPECT_EQ(order, (std::vector<int>{1, 3}));
}

TEST(Threads, QueueRunsLaterInOrderAndRemoveQueuedEventsDropsThem) {
  std::vector<int> order;
  TEvent queued;
  TLambdaThread worker([&](TLambdaThread& self) {
    for (int i = 0; i < 5; ++i) self.Queue([&, i] { order.push_back(i); });
    queued.SetEvent();
  });
  worker.Start();
  ASSERT_EQ(queued.WaitFor(5000), wrSignaled);
  while (!worker.Finished()) Sleep(1);
  EXPECT_TRUE(order.empty());  // nothing runs before the main thread asks
  EXPECT_TRUE(CheckSynchronize());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));

  TLambdaThread dropped([&](TLambdaThread& self) { self.Queue([&] { order.push_back(99); }); });
  dropped.Start();
  while (!dropped.Finished()) Sleep(1);
  TThread::RemoveQueuedEvents(&dropped);
  EXPECT_FALSE(CheckSynchronize());
  EXPECT_EQ(order.size(), 5u);
  // On the main thread Queue and Synchronize run at once.
  TThread::Queue(nullptr, [&] { order.push_back(5); });
  TThread::Synchronize(nullptr, [&] { order.push_back(6); });
  EXPECT_EQ(order.back(), 6);
}

TEST(Threads, WakeMainThreadHookDrivesAnEventLoop) {
  // Stand-in for the GUI loop: the hook posts a wake-up, the loop then runs
  // CheckSynchronize.
  TEvent wake(false, false);
  std::atomic<int> wakes{0};
  WakeMainThread = [&] {
    ++wakes;
    wake.SetEvent();
  };
  int ran = 0;
  TLambdaThread worker([&](TLambdaThread& self) {
    for (int i = 0; i < 20; ++i) self.Synchronize([&] { ++ran; });
  });
  worker.Start();
  while (ran < 20)
    if (wake.WaitFor(5000) == wrSignaled) CheckSynchronize();
  WakeMainThread = nullptr;
  worker.WaitFor();
  EXPECT_EQ(ran, 20);
  EXPECT_GE(wakes, 20);
}

TEST(Threads, FreeOnTerminateSuspendResumeAndTerminate) {
  // Frees itself after Execute.
  TEvent destroyed;
  auto* selfFreeing = new TLambdaThread([](TLambdaThread&) {});
  selfFreeing->OnDestroy = [&] { destroyed.SetEvent(); };
  selfFreeing->SetFreeOnTerminate(true);
  selfFreeing->Start();
  EXPECT_EQ(destroyed.WaitFor(5000), wrSignaled);

  // Suspends itself until resumed.
  std::atomic<int> step{0};
  TLambdaThread sleeper([&](TLambdaThread& self) {
    step = 1;
    self.Suspend();
    step = 2;
  });
  EXPECT_TRUE(sleeper.Suspended());  // not started yet
  sleeper.Start();
  while (!(step == 1 && sleeper.Suspended())) Sleep(1);
  EXPECT_THROW(sleeper.Suspend(), EThread);  // not from another thread
  sleeper.Resume();
  sleeper.WaitFor();
  EXPECT_EQ(step, 2);
  EXPECT_THROW(sleeper.Start(), EThread);

  // Terminate ends a polling loop; TerminatedSet can wake a blocking wait.
  struct TWaiter : TThread {
    TEvent Stop;
    ~TWaiter() override { Terminate(), WaitFor(); }
    void Execute() override {
      while (!Terminated()) Stop.WaitFor();
    }
    void TerminatedSet() override { Stop.SetEvent(); }
  } waiter;
  waiter.Start();
  waiter.Terminate();
  waiter.WaitFor();
  EXPECT_TRUE(waiter.Finished());

  // Idle priority (the idle-work thread's) is the idle scheduling class.
  int policy = -1;
  TLambdaThread idle([&](TLambdaThread&) { policy = sched_getscheduler(0); });
  idle.SetPriority(tpIdle);
  idle.Start();
  idle.WaitFor();
  EXPECT_EQ(policy, SCHED_IDLE);

  // A thread that was never started is destroyed without running.
  bool ran = false;
  { TLambdaThread never([&](TLambdaThread&) { ran = true; }); }
  EXPECT_FALSE(ran);
}

// The main thread will never run the call of a thread that frees itself,
// so the thread is still waiting in Synchronize when the program ends.
TEST(Threads, ProgramEndsWhileAThreadWaitsInSynchronize) {
  TProcess child;
  child.Program = tavtest::TestBinDir() + "/exit_child";
  child.Arguments = {"synchronize"};
  child.Start();
  const bool ended = child.WaitFor(30000);
  if (!ended) child.Kill();
  ASSERT_TRUE(ended) << "the program hangs at its end";
  EXPECT_EQ(child.ExitCode(), 0);
}

TEST(Threads, EventsSemaphoresAndCriticalSections) {
  TEvent manual(true, false);
  EXPECT_EQ(manual.WaitFor(10), wrTimeout);
  manual.SetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);  // stays signalled
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);

  TEvent automatic(false, true);
  EXPECT_EQ(automatic.WaitFor(0), wrSignaled);
  EXPECT_EQ(automatic.WaitFor(0), wrTimeout);  // one waiter passed, reset

  // One SetEvent of an auto-reset event wakes exactly one of two waiters.
  // The waits are long: however late the waiters come, each set lets one
  // of them through.
  std::atomic<int> woken{0};
  std::thread a([&] { woken += automatic.WaitFor(30000) == wrSignaled; });
  std::thread b([&] { woken += automatic.WaitFor(30000) == wrSignaled; });
  automatic.SetEvent();
  for (int i = 0; i < 3000 && woken < 1; ++i) Sleep(10);
  Sleep(50);
  EXPECT_EQ(woken, 1);
  automatic.SetEvent();
  a.join();
  b.join();
  EXPECT_EQ(woken, 2);

  TSemaphore sem(0, 2);
  EXPECT_EQ(sem.WaitFor(10), wrTimeout);
  EXPECT_TRUE(sem.Release(2));
  EXPECT_FALSE(sem.Release());  // above the maximum
  EXPECT_EQ(sem.WaitFor(0), wrSignaled);
  EXPECT_EQ(sem.WaitFor(0), wrSignaled);
  EXPECT_EQ(sem.WaitFor(0), wrTimeout);
  EXPECT_THROW(TSemaphore(3, 2), EArgumentException);

  TCriticalSection cs;
  cs.Enter();
  EXPECT_TRUE(cs.TryEnter());  // recursive
  bool otherGot = true;
  std::thread other([&] { otherGot = cs.TryEnter(); });
  other.join();
  EXPECT_FALSE(otherGot);
  cs.Leave();
  cs.Leave();
  int64_t counter = 0;
  std::vector<std::thread> adders;
  for (int t = 0; t < 4; ++t)
    adders.emplace_back([&] {
      for (int i = 0; i < 20000; ++i) {
        cs.Enter();
        ++counter;
        cs.Leave();
      }
    });
  for (auto& t : adders) t.join();
  EXPECT_EQ(counter, 80000);
}

TEST(Threads, IdsAndTicks) {
  EXPECT_TRUE(IsMainThread());
  EXPECT_EQ(GetCurrentThreadId(), MainThreadID());
  TThreadID other = 0;
  std::thread t([&] { other = GetCurrentThreadId(); });
  t.join();
  EXPECT_NE(other, 0u);
  EXPECT_NE(other, MainThreadID());
  uint64_t t0 = GetTickCount64();
  Sleep(30);
  uint64_t dt = GetTickCount64() - t0;
  EXPECT_GE(dt, 30u);
  EXPECT_EQ(static_cast<uint32_t>(GetTickCount() - static_cast<uint32_t>(t0)) >= 30u, true);
}

}  // namespace
