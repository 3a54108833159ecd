#include <gtest/gtest.h>

#include <thread>

#include "PlatformFiles.h"
#include "TestDb.h"
#include "platform/os/NamedLocks.h"
#include "platform/os/Process.h"

namespace {

using platformtest::Child;

// Starts the helper owning the mutex and waits until it says so.
void StartHolder(TProcess& p, const std::string& name) {
  p.Program = Child();
  p.Arguments = {"hold-mutex", name};
  p.CaptureOutput = true;
  p.Start();
  uint64_t deadline = GetTickCount64() + 10000;
  while (p.StdOut().find("ready") == std::string::npos) {
    ASSERT_LT(GetTickCount64(), deadline) << "the holder did not start";
    ASSERT_FALSE(p.WaitFor(10)) << "the holder ended";
  }
}

TEST(OsNamedMutex, HeldByAnotherProcessUntilThatProcessIsKilled) {
  const std::string name = "Global\\TavTest Mutex/1";  // characters that are not file-name safe
  TProcess holder;
  StartHolder(holder, name);
  EXPECT_TRUE(TNamedMutex::Exists(name));
  EXPECT_TRUE(TNamedMutex::IsOwned(name));
  {
    TNamedMutex second(name);
    EXPECT_TRUE(second.AlreadyExisted());
    EXPECT_FALSE(second.Acquire(50));
    holder.Kill();
    holder.WaitFor();
    // The dead owner's ownership passes on.
    EXPECT_TRUE(second.Acquire(2000));
    EXPECT_TRUE(TNamedMutex::IsOwned(name));
  }
  EXPECT_FALSE(TNamedMutex::Exists(name));
  EXPECT_FALSE(TNamedMutex::IsOwned(name));
}

TEST(OsNamedMutex, ExistenceWithinOneProcessAndAcrossThreads) {
  const std::string name = "TavTestSingle";
  EXPECT_FALSE(TNamedMutex::Exists(name));
  auto first = std::make_unique<TNamedMutex>(name);
  EXPECT_FALSE(first->AlreadyExisted());
  {
    TNamedMutex again(name);  // a second handle in the same process
    EXPECT_TRUE(again.AlreadyExisted());
  }
  EXPECT_TRUE(TNamedMutex::Exists(name));
  EXPECT_FALSE(TNamedMutex::Exists("TavTestOther"));

  // Ownership excludes another handle, also in this process, and Release
  // hands it over to a waiter.
  ASSERT_TRUE(first->Acquire(0));
  std::atomic<bool> got{false};
  std::thread waiter([&] {
    TNamedMutex other(name);
    got = other.Acquire(5000);
  });
  Sleep(50);
  EXPECT_FALSE(got);
  first->Release();
  waiter.join();
  EXPECT_TRUE(got);
  first.reset();
  EXPECT_FALSE(TNamedMutex::Exists(name));
}

TEST(OsNamedSemaphore, CountsAndWakeUpFromAnotherProcess) {
  const std::string name = "TavTest_Task";
  TNamedSemaphore sem(name, 0, 1);
  EXPECT_FALSE(sem.AlreadyExisted());
  EXPECT_TRUE(TNamedSemaphore::Exists(name));
  EXPECT_EQ(sem.WaitFor(20), wrTimeout);

  // Another process releases it once; a second release would exceed the maximum.
  TProcess releaser;
  releaser.Program = Child();
  releaser.Arguments = {"sem-release", name};
  releaser.Start();
  EXPECT_EQ(sem.WaitFor(10000), wrSignaled);
  releaser.WaitFor();
  EXPECT_EQ(releaser.ExitCode(), 0);
  EXPECT_TRUE(sem.Release());
  EXPECT_FALSE(sem.Release());
  {
    TNamedSemaphore opened(name, 1, 5);  // opens: the existing counts stay
    EXPECT_TRUE(opened.AlreadyExisted());
    EXPECT_FALSE(opened.Release());
    EXPECT_EQ(opened.WaitFor(0), wrSignaled);
  }
  EXPECT_EQ(sem.WaitFor(0), wrTimeout);
  EXPECT_THROW(TNamedSemaphore(name, 2, 1), EArgumentException);
}

TEST(OsNamedSemaphore, LastHandleClosedStartsAfresh) {
  const std::string name = "TavTestFresh";
  {
    TNamedSemaphore sem(name, 2, 2);
    EXPECT_EQ(sem.WaitFor(0), wrSignaled);
  }
  EXPECT_FALSE(TNamedSemaphore::Exists(name));
  TNamedSemaphore again(name, 0, 3);
  EXPECT_FALSE(again.AlreadyExisted());
  EXPECT_EQ(again.WaitFor(0), wrTimeout);  // not the old count
  EXPECT_TRUE(again.Release(3));
}

}  // namespace
