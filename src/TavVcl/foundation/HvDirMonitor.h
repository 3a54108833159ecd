// Watches one folder and reports files created, deleted, modified or
// renamed, from a notifier thread of its own. A watcher thread reads the
// changes and queues them; the notifier takes each batch, drops repeated
// changes and calls the handlers, newest change first.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

enum TDirMonNotificationFilter {
  dmfFileName, dmfDirName, dmfAttribute, dmfSize, dmfLastWrite, dmfLastAccess, dmfCreation, dmfSecurity
};
// A set of filters: bit (1 << member).
using TDirMonNotificationFilterSet = uint32_t;

enum TDirMonAction { dmaNone, dmaAdded, dmaRemoved, dmaModified, dmaRenamed };
// A set of actions: bit (1 << member).
using TDirMonActionFilterSet = uint32_t;

// File names are full paths. A handler that sets CancelMonitor stops the
// monitor. Handlers run on the notifier thread.
using TNotifyFileCreatedEvent = std::function<void(const std::string& FileName, bool& CancelMonitor)>;
using TNotifyFileRemovedEvent = TNotifyFileCreatedEvent;
using TNotifyFileModifiedEvent = TNotifyFileCreatedEvent;
using TNotifyFileRenamedEvent =
    std::function<void(const std::string& OldFileName, const std::string& NewFileName, bool& CancelMonitor)>;

// One queued change.
struct TNotifiedFile {
  std::string FileName;
  std::string NewFileName;  // renames only
  TDirMonAction Action = dmaNone;
};

class TDirMonitor {
public:
  explicit TDirMonitor(std::string Folder);
  // Stops and waits for both threads.
  ~TDirMonitor();
  TDirMonitor(const TDirMonitor&) = delete;
  TDirMonitor& operator=(const TDirMonitor&) = delete;

  // Starts when stopped and the folder exists; answers whether the monitor
  // now runs (false too when the threads did not come up within 2000 ms).
  bool Start(bool WatchSubTree);
  // Ends both threads cooperatively and waits for them (from a handler it
  // only asks them to end).
  void Stop();
  bool GetStarted() const;
  // True when the monitor is stopped within the time.
  bool WaitForTermination(uint32_t TimeoutMs);

  const std::string& Folder() const { return FFolder; }

  // These take effect only while stopped; calls on a running monitor are
  // ignored.
  void SetFilterAction(TDirMonActionFilterSet Value);
  void SetFilterNotification(TDirMonNotificationFilterSet Value);
  void SetOnFileCreated(TNotifyFileCreatedEvent Value);
  void SetOnFileDeleted(TNotifyFileRemovedEvent Value);
  void SetOnFileModified(TNotifyFileModifiedEvent Value);
  void SetOnFileRenamed(TNotifyFileRenamedEvent Value);
  TDirMonActionFilterSet FilterAction() const { return FActionFilter; }
  TDirMonNotificationFilterSet FilterNotification() const { return FNotificationFilter; }

  // Restricts the reports to the listed files (full paths, case ignored);
  // WatchAllFiles clears the list.
  void AddFileToWatch(std::string_view FullPath);
  void WatchAllFiles();

  struct Shared;

private:
  std::string FFolder;
  TDirMonNotificationFilterSet FNotificationFilter;
  TDirMonActionFilterSet FActionFilter;
  std::shared_ptr<Shared> FShared;
};
