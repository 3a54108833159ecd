#include "platform/os/DirWatch.h"

#include <dirent.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <map>

#include "platform/rtl/Threads.h"

namespace {
constexpr uint32_t kMask = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF |
                           IN_MODIFY | IN_ATTRIB | IN_EXCL_UNLINK | IN_ONLYDIR;
constexpr int kRenamePairWaitMs = 10;  // how long a lone "moved from" waits for its "moved to"

std::string Join(const std::string& dir, const std::string& name) { return dir.empty() ? name : dir + "/" + name; }
bool Under(const std::string& path, const std::string& dir) {
  return path == dir || (path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/');
}
}  // namespace

struct TDirWatch::Impl {
  int Fd = -1;
  int CancelFd = -1;
  std::atomic<bool> Cancelled{false};
  std::string Root;
  bool Subtree = false;
  uint32_t Filter = 0;
  uint32_t Mask = kMask;
  int RootWd = -1;
  std::map<int, std::string> Dirs;  // watch -> folder relative to Root
  int Error = 0;
  bool RootGone = false, Overflow = false;
  struct {
    bool Set = false;
    uint32_t Cookie = 0;
    std::string Name;
    bool IsDir = false;
  } MovedFrom;

  // Watches the folder rel (and, with Subtree, its sub-folders); answers
  // the folder's watch descriptor, -1 on failure.
  int AddWatch(const std::string& rel) {
    std::string path = rel.empty() ? Root : Root + "/" + rel;
    int wd = inotify_add_watch(Fd, path.c_str(), Mask);
    if (wd < 0) return -1;
    Dirs[wd] = rel;
    if (!Subtree) return wd;
    if (DIR* d = opendir(path.c_str())) {
      while (dirent* e = readdir(d)) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        struct stat st{};
        if (lstat((path + "/" + name).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) AddWatch(Join(rel, name));
      }
      closedir(d);
    }
    return wd;
  }

  void DropWatchesUnder(const std::string& rel) {
    for (auto it = Dirs.begin(); it != Dirs.end();) {
      if (it->first != RootWd && Under(it->second, rel)) {
        inotify_rm_watch(Fd, it->first);
        it = Dirs.erase(it);
      } else {
        ++it;
      }
    }
  }

  void RenameWatches(const std::string& from, const std::string& to) {
    for (auto& [wd, rel] : Dirs)
      if (wd != RootWd && Under(rel, from)) rel = to + rel.substr(from.size());
  }

  bool WantsName(bool isDir) const { return (Filter & (isDir ? dwfDirName : dwfFileName)) != 0; }

  void FlushMovedFrom(std::vector<TDirChange>& out) {
    if (!MovedFrom.Set) return;
    MovedFrom.Set = false;
    if (MovedFrom.IsDir && Subtree) DropWatchesUnder(MovedFrom.Name);
    if (WantsName(MovedFrom.IsDir)) out.push_back({dcaRemoved, MovedFrom.Name});
  }

  void Handle(const inotify_event& e, std::vector<TDirChange>& out) {
    if (e.mask & IN_Q_OVERFLOW) {
      Overflow = true;
      return;
    }
    auto dir = Dirs.find(e.wd);
    if (dir == Dirs.end()) return;
    if (e.mask & IN_IGNORED) {
      if (e.wd == RootWd) RootGone = true;
      Dirs.erase(dir);
      return;
    }
    if (e.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
      if (e.wd == RootWd) RootGone = true;
      return;
    }
    const bool isDir = (e.mask & IN_ISDIR) != 0;
    const std::string name = Join(dir->second, e.len ? std::string(e.name) : std::string());
    if (!(e.mask & IN_MOVED_TO)) FlushMovedFrom(out);
    if (e.mask & IN_CREATE) {
      if (isDir && Subtree) AddWatch(name);
      if (WantsName(isDir)) out.push_back({dcaAdded, name});
    } else if (e.mask & IN_DELETE) {
      if (WantsName(isDir)) out.push_back({dcaRemoved, name});
    } else if (e.mask & IN_MOVED_FROM) {
      MovedFrom.Set = true;
      MovedFrom.Cookie = e.cookie;
      MovedFrom.Name = name;
      MovedFrom.IsDir = isDir;
    } else if (e.mask & IN_MOVED_TO) {
      if (MovedFrom.Set && MovedFrom.Cookie == e.cookie) {
        MovedFrom.Set = false;
        if (isDir && Subtree) RenameWatches(MovedFrom.Name, name);
        if (WantsName(isDir)) {
          out.push_back({dcaRenamedOld, MovedFrom.Name});
          out.push_back({dcaRenamedNew, name});
        }
      } else {
        FlushMovedFrom(out);
        if (isDir && Subtree) AddWatch(name);
        if (WantsName(isDir)) out.push_back({dcaAdded, name});
      }
    } else if (e.mask & IN_MODIFY) {
      if (!isDir && (Filter & (dwfSize | dwfLastWrite))) out.push_back({dcaModified, name});
    } else if (e.mask & IN_ATTRIB) {
      if (Filter & (dwfAttributes | dwfCreation | dwfSecurity)) out.push_back({dcaModified, name});
    } else if (e.mask & IN_ACCESS) {
      if (!isDir && (Filter & dwfLastAccess)) out.push_back({dcaModified, name});
    }
  }

  // Reads and handles every event available now; false on a read error.
  bool ReadAvailable(std::vector<TDirChange>& out) {
    alignas(inotify_event) char buf[65536];
    for (;;) {
      ssize_t n = read(Fd, buf, sizeof buf);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        if (errno == EAGAIN) return true;
        Error = errno;
        return false;
      }
      for (ssize_t off = 0; off < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buf + off);
        Handle(*e, out);
        off += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
  }
};

TDirWatch::TDirWatch() : FImpl(std::make_unique<Impl>()) {
  FImpl->CancelFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

TDirWatch::~TDirWatch() {
  Close();
  if (FImpl->CancelFd >= 0) close(FImpl->CancelFd);
}

bool TDirWatch::Open(const std::string& folder, bool watchSubtree, uint32_t filter) {
  Close();
  Impl& w = *FImpl;
  uint64_t drained;
  while (read(w.CancelFd, &drained, sizeof drained) > 0) {
  }
  w.Cancelled = false;
  w.Root = folder;
  while (w.Root.size() > 1 && w.Root.back() == '/') w.Root.pop_back();
  w.Subtree = watchSubtree;
  w.Filter = filter;
  w.Mask = kMask | ((filter & dwfLastAccess) ? IN_ACCESS : 0);
  w.RootGone = w.Overflow = false;
  w.MovedFrom.Set = false;
  w.Error = 0;
  w.Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (w.Fd < 0) {
    w.Error = errno;
    return false;
  }
  w.RootWd = w.AddWatch(std::string());  // with the sub-folders when asked
  if (w.RootWd < 0) {
    w.Error = errno;
    Close();
    return false;
  }
  return true;
}

void TDirWatch::Close() {
  Impl& w = *FImpl;
  if (w.Fd >= 0) close(w.Fd);
  w.Fd = -1;
  w.RootWd = -1;
  w.Dirs.clear();
}

bool TDirWatch::IsOpen() const { return FImpl->Fd >= 0; }
int TDirWatch::LastError() const { return FImpl->Error; }

void TDirWatch::Cancel() {
  FImpl->Cancelled = true;
  uint64_t one = 1;
  if (write(FImpl->CancelFd, &one, sizeof one) < 0) {
    // The counter is already set; a waiting Read wakes all the same.
  }
}

TDirWatchResult TDirWatch::Read(std::vector<TDirChange>& changes, int timeoutMs) {
  Impl& w = *FImpl;
  changes.clear();
  if (w.Cancelled) return dwrCancelled;
  if (w.Fd < 0) {
    w.Error = EBADF;
    return dwrError;
  }
  const uint64_t deadline = timeoutMs < 0 ? 0 : GetTickCount64() + static_cast<uint64_t>(timeoutMs);
  for (;;) {
    int wait = -1;
    if (timeoutMs >= 0) {
      uint64_t now = GetTickCount64();
      wait = now >= deadline ? 0 : static_cast<int>(deadline - now);
    }
    if (w.MovedFrom.Set && (wait < 0 || wait > kRenamePairWaitMs)) wait = kRenamePairWaitMs;
    pollfd fds[2] = {{w.Fd, POLLIN, 0}, {w.CancelFd, POLLIN, 0}};
    int r = poll(fds, 2, wait);
    if (r < 0) {
      if (errno == EINTR) continue;
      w.Error = errno;
      return dwrError;
    }
    if (w.Cancelled) return dwrCancelled;
    if (r > 0 && (fds[0].revents & POLLIN)) {
      if (!w.ReadAvailable(changes)) return dwrError;
    } else if (w.MovedFrom.Set) {
      w.FlushMovedFrom(changes);  // its pair did not come: moved out of the tree
    }
    if (w.RootGone) {
      w.FlushMovedFrom(changes);
      return dwrFolderDeleted;
    }
    if (w.Overflow) {
      w.Overflow = false;
      return dwrOverflow;
    }
    // A lone "moved from" at the end waits a moment for its pair.
    if (!changes.empty() && !w.MovedFrom.Set) return dwrChanges;
    if (timeoutMs >= 0 && GetTickCount64() >= deadline && !w.MovedFrom.Set) {
      return changes.empty() ? dwrTimeout : dwrChanges;
    }
  }
}
