#include "TavVcl/foundation/HvDirMonitor.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "platform/os/DebugOutput.h"
#include "platform/os/DirWatch.h"
#include "platform/os/Files.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

// ---- state shared by the monitor and its threads ---------------------------

// The threads hold it too, so a notifier thread that outlives its monitor
// (the monitor freed from one of its handlers) touches nothing freed.
struct TDirMonitor::Shared {
  std::mutex M;
  std::condition_variable Cv;  // queue filled, stop, threads running
  std::deque<TNotifiedFile> Queue;
  bool Stopped = true;  // the stop event: set while the monitor is stopped
  bool WatcherRunning = false;
  bool NotifierRunning = false;
  TThreadID NotifierId = 0;
  std::vector<std::string> Files;  // files to watch, empty: all
  TDirWatch Watch;

  std::string Folder;
  bool SubTree = false;
  uint32_t OsFlags = 0;
  TDirMonActionFilterSet Actions = 0;
  TNotifyFileCreatedEvent OnCreated, OnDeleted, OnModified;
  TNotifyFileRenamedEvent OnRenamed;

  std::unique_ptr<TThread> Watcher, Notifier;

  void SignalStop() {
    {
      std::lock_guard<std::mutex> g(M);
      Stopped = true;
    }
    Cv.notify_all();
    Watch.Cancel();
  }
};

namespace {

using Shared = TDirMonitor::Shared;

void LogError(const std::string& Text) { OutputDebugString("TDirMonitorThread.LogError: " + Text); }

void TerminateOnFailure(Shared& S, const std::string& Text) {
  LogError(Text);
  LogError("Terminating monitor");
  S.SignalStop();
}

class TDirMonitorWatcherThread : public TThread {
public:
  explicit TDirMonitorWatcherThread(std::shared_ptr<Shared> S) : FS(std::move(S)) {}
  ~TDirMonitorWatcherThread() override {
    Terminate();
    WaitFor();
  }

protected:
  void TerminatedSet() override { FS->Watch.Cancel(); }

  void Execute() override {
    Shared& s = *FS;
    if (!s.Watch.Open(s.Folder, s.SubTree, s.OsFlags)) {
      TerminateOnFailure(s, Format("Impossible de créer un handle sur le répertoire \"%0:s\"", {s.Folder}));
      return;
    }
    {
      std::lock_guard<std::mutex> g(s.M);
      // Stop may have come before Open, which clears a cancel.
      if (s.Stopped) {
        s.Watch.Close();
        return;
      }
      s.WatcherRunning = true;
    }
    s.Cv.notify_all();
    int errors = 0;
    std::vector<TDirChange> changes;
    while (!Terminated()) {
      changes.clear();
      TDirWatchResult r = s.Watch.Read(changes, -1);
      bool error = false;
      switch (r) {
        case dwrChanges: HandleEvent(changes); break;
        case dwrTimeout: break;
        case dwrCancelled: break;
        case dwrFolderDeleted:
          TerminateOnFailure(s, "IO notification failed: the monitored directory has been deleted");
          break;
        case dwrOverflow:
          HandleEvent(changes);
          LogError("IO notification failed: no byte read into notification buffer");
          error = true;
          break;
        case dwrError:
          LogError("IO notification failed: error=$" + IntToHex(static_cast<uint32_t>(s.Watch.LastError()), 8));
          error = true;
          break;
      }
      if (r == dwrCancelled || r == dwrFolderDeleted) break;
      {
        std::lock_guard<std::mutex> g(s.M);
        if (s.Stopped) break;
      }
      if (error && ++errors > 32) {
        TerminateOnFailure(s, "Stopping monitor after IO notification error(s)");
        break;
      }
    }
    s.Watch.Close();
  }

private:
  bool Watched(const std::string& Path) const {
    if (FS->Files.empty()) return true;
    for (const std::string& f : FS->Files)
      if (SameText(f, Path)) return true;
    return false;
  }

  void Add(TDirMonAction Action, std::string Name, std::string NewName = {}) {
    if (FS->Actions & (1u << Action)) FS->Queue.push_back({std::move(Name), std::move(NewName), Action});
  }

  void HandleEvent(const std::vector<TDirChange>& Changes) {
    Shared& s = *FS;
    bool queued;
    {
      std::lock_guard<std::mutex> g(s.M);
      for (const TDirChange& c : Changes) {
        if (Terminated() || s.Stopped) break;
        std::string path = s.Folder;
        if (path.empty() || path.back() != '/') path += '/';
        path += c.Name;
        if (!Watched(path)) continue;
        switch (c.Action) {
          case dcaAdded: Add(dmaAdded, path); break;
          case dcaRemoved: Add(dmaRemoved, path); break;
          case dcaModified: Add(dmaModified, path); break;
          case dcaRenamedOld: FOldName = path; break;
          case dcaRenamedNew:
            Add(dmaRenamed, FOldName, path);
            FOldName.clear();
            break;
        }
      }
      queued = !s.Queue.empty();
    }
    if (queued) s.Cv.notify_all();
  }

  std::shared_ptr<Shared> FS;
  std::string FOldName;  // old name of a rename in progress
};

class TDirMonitorNotifierThread : public TThread {
public:
  explicit TDirMonitorNotifierThread(std::shared_ptr<Shared> S)
      : FS(std::move(S)),
        FOnCreated(FS->OnCreated),
        FOnDeleted(FS->OnDeleted),
        FOnModified(FS->OnModified),
        FOnRenamed(FS->OnRenamed) {}
  ~TDirMonitorNotifierThread() override {
    if (FreeOnTerminate()) return;
    Terminate();
    WaitFor();
  }

protected:
  void TerminatedSet() override { FS->Cv.notify_all(); }

  void Execute() override {
    Shared& s = *FS;
    {
      std::lock_guard<std::mutex> g(s.M);
      s.NotifierId = GetCurrentThreadId();
      s.NotifierRunning = true;
    }
    s.Cv.notify_all();
    std::vector<TNotifiedFile> stack;
    for (;;) {
      {
        std::unique_lock<std::mutex> l(s.M);
        s.Cv.wait(l, [&] { return s.Stopped || Terminated() || !s.Queue.empty(); });
        if (s.Stopped || Terminated()) break;
        // Of identical changes only the last is kept.
        std::deque<TNotifiedFile>& q = s.Queue;
        for (size_t i = 0; i < q.size();) {
          bool later = false;
          for (size_t j = i + 1; j < q.size() && !later; ++j)
            later = q[j].Action == q[i].Action && SameText(q[j].FileName, q[i].FileName) &&
                    SameText(q[j].NewFileName, q[i].NewFileName);
          if (later)
            q.erase(q.begin() + static_cast<std::ptrdiff_t>(i));
          else
            ++i;
        }
        for (TNotifiedFile& f : q) stack.push_back(std::move(f));
        q.clear();
      }
      // Newest first.
      while (!stack.empty()) {
        TNotifiedFile f = std::move(stack.back());
        stack.pop_back();
        if (Ending()) continue;
        bool cancel = false;
        switch (f.Action) {
          case dmaAdded: if (FOnCreated) FOnCreated(f.FileName, cancel); break;
          case dmaRemoved: if (FOnDeleted) FOnDeleted(f.FileName, cancel); break;
          case dmaModified: if (FOnModified) FOnModified(f.FileName, cancel); break;
          case dmaRenamed: if (FOnRenamed) FOnRenamed(f.FileName, f.NewFileName, cancel); break;
          case dmaNone: break;
        }
        if (cancel) s.SignalStop();
      }
    }
  }

private:
  bool Ending() {
    std::lock_guard<std::mutex> g(FS->M);
    return FS->Stopped || Terminated();
  }

  std::shared_ptr<Shared> FS;
  TNotifyFileCreatedEvent FOnCreated, FOnDeleted, FOnModified;
  TNotifyFileRenamedEvent FOnRenamed;
};

// Resumes a thread and waits up to 2000 ms for it to run or for the stop.
bool StartThread(Shared& S, TThread& Thread, bool Shared::*Running) {
  Thread.Start();
  std::unique_lock<std::mutex> l(S.M);
  bool ok = S.Cv.wait_for(l, std::chrono::milliseconds(2000), [&] { return S.Stopped || S.*Running; });
  if (!ok) S.Stopped = true;
  return !S.Stopped;
}

}  // namespace

// ---- TDirMonitor ---------------------------------------------------------------

TDirMonitor::TDirMonitor(std::string Folder)
    : FFolder(std::move(Folder)),
      FNotificationFilter(1u << dmfLastWrite),
      FActionFilter((1u << dmaAdded) | (1u << dmaRemoved) | (1u << dmaModified) | (1u << dmaRenamed)),
      FShared(std::make_shared<Shared>()) {}

TDirMonitor::~TDirMonitor() {
  Stop();
  // Freed from its own handler: the notifier ends by itself once the
  // handler returns and then frees its object.
  if (FShared->Notifier) {
    FShared->Notifier->SetFreeOnTerminate(true);
    (void)FShared->Notifier.release();
  }
}

bool TDirMonitor::Start(bool WatchSubTree) {
  Shared& s = *FShared;
  if (GetStarted()) return true;
  Stop();  // collects threads of an earlier run that stopped by itself
  if (s.Notifier || !DirectoryExists(FFolder)) return false;
  static const uint32_t osFlags[] = {dwfFileName, dwfDirName,      dwfAttributes, dwfSize,
                                     dwfLastWrite, dwfLastAccess, dwfCreation,   dwfSecurity};
  uint32_t flags = 0;
  for (int i = 0; i < 8; ++i)
    if (FNotificationFilter & (1u << i)) flags |= osFlags[i];
  {
    std::lock_guard<std::mutex> g(s.M);
    s.Stopped = false;
    s.WatcherRunning = s.NotifierRunning = false;
    s.Queue.clear();
    s.Folder = FFolder;
    s.SubTree = WatchSubTree;
    s.OsFlags = flags;
    s.Actions = FActionFilter;
  }
  s.Notifier = std::make_unique<TDirMonitorNotifierThread>(FShared);
  if (StartThread(s, *s.Notifier, &Shared::NotifierRunning)) {
    s.Watcher = std::make_unique<TDirMonitorWatcherThread>(FShared);
    StartThread(s, *s.Watcher, &Shared::WatcherRunning);
  }
  if (!GetStarted()) {
    Stop();
    return false;
  }
  return true;
}

void TDirMonitor::Stop() {
  Shared& s = *FShared;
  s.SignalStop();
  s.Watcher.reset();
  bool onNotifier;
  {
    std::lock_guard<std::mutex> g(s.M);
    onNotifier = s.Notifier && s.NotifierId == GetCurrentThreadId();
  }
  if (!onNotifier) s.Notifier.reset();
}

bool TDirMonitor::GetStarted() const {
  std::lock_guard<std::mutex> g(FShared->M);
  return !FShared->Stopped;
}

bool TDirMonitor::WaitForTermination(uint32_t TimeoutMs) {
  Shared& s = *FShared;
  std::unique_lock<std::mutex> l(s.M);
  return s.Cv.wait_for(l, std::chrono::milliseconds(TimeoutMs), [&] { return s.Stopped; });
}

void TDirMonitor::SetFilterAction(TDirMonActionFilterSet Value) {
  if (!GetStarted()) FActionFilter = Value;
}
void TDirMonitor::SetFilterNotification(TDirMonNotificationFilterSet Value) {
  if (!GetStarted()) FNotificationFilter = Value;
}
void TDirMonitor::SetOnFileCreated(TNotifyFileCreatedEvent Value) {
  if (!GetStarted()) FShared->OnCreated = std::move(Value);
}
void TDirMonitor::SetOnFileDeleted(TNotifyFileRemovedEvent Value) {
  if (!GetStarted()) FShared->OnDeleted = std::move(Value);
}
void TDirMonitor::SetOnFileModified(TNotifyFileModifiedEvent Value) {
  if (!GetStarted()) FShared->OnModified = std::move(Value);
}
void TDirMonitor::SetOnFileRenamed(TNotifyFileRenamedEvent Value) {
  if (!GetStarted()) FShared->OnRenamed = std::move(Value);
}

void TDirMonitor::AddFileToWatch(std::string_view FullPath) {
  std::lock_guard<std::mutex> g(FShared->M);
  FShared->Files.emplace_back(FullPath);
}

void TDirMonitor::WatchAllFiles() {
  std::lock_guard<std::mutex> g(FShared->M);
  FShared->Files.clear();
}
