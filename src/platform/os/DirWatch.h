// Change notification for one folder (and optionally its sub-folders),
// over inotify. A reader thread calls Read in a loop; Cancel, from any
// thread, ends a waiting Read at once.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Which changes are of interest (the bits of the platform's change filter).
enum TDirWatchFilter : uint32_t {
  dwfFileName = 0x1,     // files created, deleted, renamed
  dwfDirName = 0x2,      // folders created, deleted, renamed
  dwfAttributes = 0x4,   // attribute change: modified
  dwfSize = 0x8,         // content written: modified
  dwfLastWrite = 0x10,   // content written: modified
  dwfLastAccess = 0x20,  // read: modified
  dwfCreation = 0x40,    // creation date changed (attribute change): modified
  dwfSecurity = 0x100,   // permissions changed: modified
};

enum TDirChangeAction { dcaAdded, dcaRemoved, dcaModified, dcaRenamedOld, dcaRenamedNew };

struct TDirChange {
  TDirChangeAction Action;
  std::string Name;  // relative to the watched folder, '/' between levels
};

enum TDirWatchResult {
  dwrChanges,        // changes holds one or more records
  dwrTimeout,        // nothing within the time
  dwrCancelled,      // Cancel was called
  dwrFolderDeleted,  // the watched folder itself was deleted or moved away
  dwrOverflow,       // the kernel dropped events; changes holds those read before
  dwrError,          // see LastError (errno)
};

class TDirWatch {
public:
  TDirWatch();
  ~TDirWatch();
  TDirWatch(const TDirWatch&) = delete;
  TDirWatch& operator=(const TDirWatch&) = delete;

  // Starts watching folder; false (LastError set) when it cannot be watched.
  bool Open(const std::string& folder, bool watchSubtree, uint32_t filter);
  void Close();
  bool IsOpen() const;
  // Waits up to timeoutMs (negative: no limit) for changes and answers them
  // in the order they happened. A rename inside the watched tree gives a
  // dcaRenamedOld record followed by its dcaRenamedNew; a move into or out
  // of the tree reads as added or removed.
  TDirWatchResult Read(std::vector<TDirChange>& changes, int timeoutMs = -1);
  // Thread-safe; makes the current and every later Read answer dwrCancelled
  // until the next Open.
  void Cancel();
  int LastError() const;

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};
