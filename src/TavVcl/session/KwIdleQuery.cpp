#include "TavVcl/session/KwIdleQuery.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <vector>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/session/KwQuery.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr uint32_t kIdlePauseMs = 200;  // between two rounds

class TIdleQuery : public TThread {
public:
  ~TIdleQuery() override {
    Terminate();
    FWake.SetEvent();
    WaitFor();
  }
  std::recursive_mutex Lock;
  std::vector<TKwCustomQuery*> Items;
  void Wake() { FWake.SetEvent(); }
  void IdleProc();

protected:
  void Execute() override {
    while (!Terminated()) {
      bool empty;
      {
        std::lock_guard<std::recursive_mutex> g(Lock);
        empty = Items.empty();
      }
      // An empty list waits to be woken; otherwise one round per pause.
      FWake.WaitFor(empty ? 0xFFFFFFFFu : kIdlePauseMs);
      FWake.ResetEvent();
      if (Terminated()) break;
      {
        std::lock_guard<std::recursive_mutex> g(Lock);
        if (Items.empty()) continue;
      }
      Synchronize([this] { IdleProc(); });
    }
  }
  void TerminatedSet() override { FWake.SetEvent(); }

private:
  TEvent FWake{true, false};
};

std::mutex ThreadLock;
std::unique_ptr<TIdleQuery> Thread;

TIdleQuery* Current() {
  std::lock_guard<std::mutex> g(ThreadLock);
  return Thread.get();
}

}  // namespace

void TIdleQuery::IdleProc() {
  Logger()->Verbose("System", ">>> TIdleQuery.IdleProc");
  std::lock_guard<std::recursive_mutex> g(Lock);
  for (int i = static_cast<int>(Items.size()) - 1; i >= 0 && !Terminated(); --i) {
    if (i >= static_cast<int>(Items.size())) continue;
    TKwCustomQuery* q = Items[i];
    bool release = q->Handle == 0 || q->AllReceived;
    if (!release) {
      int count = std::max(10 * q->Capacity, 30000);
      release = q->QueryNextID(count) != 0 || q->AllReceived;
      if (!release) Sleep(1);
    }
    if (release) Items.erase(std::remove(Items.begin(), Items.end(), q), Items.end());
  }
  Logger()->VerboseFmt("System", "<<< TIdleQuery.IdleProc(items.Count: %0:d, terminated: %1:s)",
                       {static_cast<int>(Items.size()), Terminated() ? "True" : "False"});
}

void QueryAddRef(TKwCustomQuery* Query) {
  TIdleQuery* t;
  {
    std::lock_guard<std::mutex> g(ThreadLock);
    if (!Thread) {
      Thread = std::make_unique<TIdleQuery>();
      Thread->Start();
    }
    t = Thread.get();
  }
  {
    std::lock_guard<std::recursive_mutex> g(t->Lock);
    if (std::find(t->Items.begin(), t->Items.end(), Query) == t->Items.end()) t->Items.push_back(Query);
  }
  Logger()->VerboseFmt("System", "QueryAddRef(query: %0:s)", {Query->SqlText});
  t->Wake();
}

void QueryReleaseRef(TKwCustomQuery* Query) {
  TIdleQuery* t = Current();
  if (!t) return;
  bool shorter;
  {
    std::lock_guard<std::recursive_mutex> g(t->Lock);
    auto n = t->Items.size();
    t->Items.erase(std::remove(t->Items.begin(), t->Items.end(), Query), t->Items.end());
    shorter = t->Items.size() < n;
  }
  if (shorter) Logger()->VerboseFmt("System", "QueryReleaseRef(query: %0:s)", {Query->SqlText});
}

void IdleQueryProc() {
  if (TIdleQuery* t = Current()) t->IdleProc();
}

int IdleQueryCount() {
  TIdleQuery* t = Current();
  if (!t) return 0;
  std::lock_guard<std::recursive_mutex> g(t->Lock);
  return static_cast<int>(t->Items.size());
}

void StopIdleQuery() {
  std::unique_ptr<TIdleQuery> t;
  {
    std::lock_guard<std::mutex> g(ThreadLock);
    t = std::move(Thread);
  }
  // The destructor waits; the main thread runs the waiting Synchronize meanwhile.
}
