#include <gtest/gtest.h>

#include <atomic>

#include "TavVcl/foundation/KwProcesses.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/Threads.h"

namespace {

class CountingIdle : public TIdleThread {
public:
  ~CountingIdle() override {
    Terminate();
    if (Started()) WaitFor();
  }
  std::atomic<int> Runs{0};
  std::atomic<bool> OffMain{false};

protected:
  void IdleProc() override {
    if (!IsMainThread()) OffMain = true;
    ++Runs;
  }
};

// Runs the main loop until pred holds or 5 s pass.
template <class Pred>
bool PumpUntil(Pred pred) {
  uint64_t start = GetTickCount64();
  while (!pred()) {
    if (GetTickCount64() - start > 5000) return false;
    CheckSynchronize(5);
  }
  return true;
}

void Add(TIdleThread& t, TObject* o) {
  t.Lock();
  t.AddRef(o);
  if (t.Suspended()) t.Resume();
  t.Unlock();
}

bool Release(TIdleThread& t, TObject* o) {
  t.Lock();
  bool none = t.ReleaseRef(o);
  t.Unlock();
  return none;
}

TEST(IdleThread, RunsOnTheMainLoopWhileReferenced) {
  CountingIdle t;
  TObject a;
  for (int i = 0; i < 10; ++i) CheckSynchronize(2);
  EXPECT_TRUE(t.Suspended());
  EXPECT_EQ(t.Runs, 0);

  Add(t, &a);
  EXPECT_TRUE(PumpUntil([&] { return t.Runs >= 20; }));
  EXPECT_FALSE(t.OffMain);
  EXPECT_TRUE(Release(t, &a));
  // At most the round already handed over runs after the release.
  for (int i = 0; i < 5; ++i) CheckSynchronize(2);
  const int runs = t.Runs;
  for (int i = 0; i < 10; ++i) CheckSynchronize(2);
  EXPECT_EQ(t.Runs, runs);
}

TEST(IdleThread, ReferenceCounting) {
  CountingIdle t;
  TObject a, b;
  EXPECT_TRUE(t.ReleaseRef(&a));  // never added: count stays 0
  t.AddRef(&a);
  t.AddRef(&a);
  t.AddRef(&b);
  EXPECT_FALSE(t.ReleaseRef(&b));
  EXPECT_FALSE(t.ReleaseRef(&b));  // gone already: count unchanged
  EXPECT_EQ(t.RefCount(), 2);
  EXPECT_FALSE(t.ReleaseRef(&a));
  EXPECT_TRUE(t.ReleaseRef(&a));
}

TEST(IdleThread, NoWakeUpIsLost) {
  CountingIdle t;
  TObject a;
  for (int i = 0; i < 2000; ++i) {
    const int before = t.Runs;
    Add(t, &a);
    ASSERT_TRUE(PumpUntil([&] { return t.Runs > before; })) << "round " << i;
    Release(t, &a);
    // Add again after a varying pause, so that the add meets the thread
    // at every point of its way to sleep.
    const uint64_t spin = static_cast<uint64_t>(i % 64) * 500;
    for (volatile uint64_t k = 0; k < spin; k = k + 1) {
    }
  }
}

}  // namespace
