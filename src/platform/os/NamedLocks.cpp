#include "platform/os/NamedLocks.h"

#include <fcntl.h>
#include <semaphore.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/os/OsPrivate.h"
#include "platform/rtl/Exceptions.h"

namespace {

int OpenLockFile(const std::string& path, bool create) {
  int fd = open(path.c_str(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
  if (fd < 0 && create) RaiseLastOSError();
  return fd;
}

int Flock(int fd, int op) {
  int r;
  do r = flock(fd, op);
  while (r != 0 && errno == EINTR);
  return r;
}

// True when nobody else holds a lock on fd's file (tested by a short
// exclusive lock, given back at once unless keep).
bool TryExclusive(int fd, bool keep = false) {
  if (Flock(fd, LOCK_EX | LOCK_NB) != 0) return false;
  if (!keep) Flock(fd, LOCK_UN);
  return true;
}

// Held while a handle is created, closed or tested: the exclusive test and
// the shared lock that follows it then look atomic to the other processes.
class TGuard {
public:
  explicit TGuard(const std::string& path) : FFd(OpenLockFile(path, true)) { Flock(FFd, LOCK_EX); }
  ~TGuard() { close(FFd); }
  TGuard(const TGuard&) = delete;
  TGuard& operator=(const TGuard&) = delete;

private:
  int FFd;
};

std::string BasePath(const std::string& name) { return tavos::PrivateRuntimeDir() + "/" + tavos::SafeFileName(name); }

// Takes an exclusive lock on fd, waiting at most timeoutMs.
bool LockWithTimeout(int fd, uint32_t timeoutMs) {
  if (timeoutMs == INFINITE) return Flock(fd, LOCK_EX) == 0;
  uint64_t deadline = GetTickCount64() + timeoutMs;
  uint32_t pause = 1;
  for (;;) {
    if (Flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno != EWOULDBLOCK) return false;
    uint64_t now = GetTickCount64();
    if (now >= deadline) return false;
    Sleep(static_cast<uint32_t>(std::min<uint64_t>(pause, deadline - now)));
    if (pause < 20) pause *= 2;
  }
}

// Whether a handle to the object of the existence file is open anywhere.
bool ExistsByFile(const std::string& base, const char* existExt, const char* guardExt) {
  TGuard guard(base + guardExt);
  int fd = OpenLockFile(base + existExt, false);
  if (fd < 0) return false;
  bool exists = !TryExclusive(fd);
  close(fd);
  return exists;
}

}  // namespace

// ---- TNamedMutex ----------------------------------------------------------------------

struct TNamedMutex::Impl {
  std::string Name, Base;
  int ExistFd = -1;  // shared lock: this handle is open
  int OwnerFd = -1;  // exclusive lock: this handle owns the mutex
  bool Existed = false;
  bool Owned = false;
};

TNamedMutex::TNamedMutex(const std::string& name) : FImpl(std::make_unique<Impl>()) {
  Impl& m = *FImpl;
  m.Name = name;
  m.Base = BasePath(name);
  TGuard guard(m.Base + ".guard");
  m.ExistFd = OpenLockFile(m.Base + ".mutex", true);
  m.Existed = !TryExclusive(m.ExistFd);
  Flock(m.ExistFd, LOCK_SH);
  m.OwnerFd = open((m.Base + ".owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (m.OwnerFd < 0) {
    int e = errno;
    close(m.ExistFd);
    RaiseLastOSError(e);
  }
}

TNamedMutex::~TNamedMutex() {
  Impl& m = *FImpl;
  Release();
  close(m.OwnerFd);
  TGuard guard(m.Base + ".guard");
  close(m.ExistFd);
}

const std::string& TNamedMutex::Name() const { return FImpl->Name; }
bool TNamedMutex::AlreadyExisted() const { return FImpl->Existed; }
bool TNamedMutex::Owned() const { return FImpl->Owned; }

bool TNamedMutex::Acquire(uint32_t timeoutMs) {
  if (FImpl->Owned) return true;
  FImpl->Owned = LockWithTimeout(FImpl->OwnerFd, timeoutMs);
  return FImpl->Owned;
}

void TNamedMutex::Release() {
  if (!FImpl->Owned) return;
  Flock(FImpl->OwnerFd, LOCK_UN);
  FImpl->Owned = false;
}

bool TNamedMutex::Exists(const std::string& name) { return ExistsByFile(BasePath(name), ".mutex", ".guard"); }

bool TNamedMutex::IsOwned(const std::string& name) {
  int fd = OpenLockFile(BasePath(name) + ".owner", false);
  if (fd < 0) return false;
  bool owned = !TryExclusive(fd);
  close(fd);
  return owned;
}

// ---- TNamedSemaphore ------------------------------------------------------------------

struct TNamedSemaphore::Impl {
  std::string Name, Base, SemName;
  int ExistFd = -1;
  sem_t* Sem = SEM_FAILED;
  int Max = 1;
  bool Existed = false;
};

TNamedSemaphore::TNamedSemaphore(const std::string& name, int initialCount, int maximumCount)
    : FImpl(std::make_unique<Impl>()) {
  if (maximumCount < 1 || initialCount < 0 || initialCount > maximumCount)
    throw EArgumentException("Invalid semaphore counts");
  Impl& s = *FImpl;
  s.Name = name;
  s.Base = BasePath(name);
  // POSIX names are global: the folder's hash keeps users and runs apart.
  s.SemName = "/tav." + tavos::HashHex(tavos::PrivateRuntimeDir()).substr(0, 12) + "." + tavos::SafeFileName(name);
  TGuard guard(s.Base + ".semguard");
  s.ExistFd = OpenLockFile(s.Base + ".sem", true);
  s.Existed = !TryExclusive(s.ExistFd);
  if (!s.Existed) {
    // First handle: a semaphore left by processes that have all ended is stale.
    sem_unlink(s.SemName.c_str());
    s.Sem = sem_open(s.SemName.c_str(), O_CREAT | O_EXCL, 0600, static_cast<unsigned>(initialCount));
    s.Max = maximumCount;
    std::string text = std::to_string(maximumCount);
    if (ftruncate(s.ExistFd, 0) != 0 || pwrite(s.ExistFd, text.data(), text.size(), 0) < 0) {
      // The maximum is re-read by later handles; without it they use their own.
    }
  } else {
    char buf[32] = {0};
    ssize_t n = pread(s.ExistFd, buf, sizeof buf - 1, 0);
    s.Max = n > 0 ? std::max(1, std::atoi(buf)) : maximumCount;
    s.Sem = sem_open(s.SemName.c_str(), 0);
  }
  if (s.Sem == SEM_FAILED) {
    int e = errno;
    close(s.ExistFd);
    RaiseLastOSError(e);
  }
  Flock(s.ExistFd, LOCK_SH);
}

TNamedSemaphore::~TNamedSemaphore() {
  Impl& s = *FImpl;
  TGuard guard(s.Base + ".semguard");
  sem_close(s.Sem);
  Flock(s.ExistFd, LOCK_UN);
  if (TryExclusive(s.ExistFd)) sem_unlink(s.SemName.c_str());  // the last handle
  close(s.ExistFd);
}

const std::string& TNamedSemaphore::Name() const { return FImpl->Name; }
bool TNamedSemaphore::AlreadyExisted() const { return FImpl->Existed; }

TWaitResult TNamedSemaphore::WaitFor(uint32_t timeoutMs) {
  sem_t* sem = FImpl->Sem;
  int r;
  if (timeoutMs == INFINITE) {
    do r = sem_wait(sem);
    while (r != 0 && errno == EINTR);
  } else {
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += timeoutMs / 1000;
    until.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
      ++until.tv_sec;
      until.tv_nsec -= 1000000000L;
    }
    do r = sem_clockwait(sem, CLOCK_MONOTONIC, &until);
    while (r != 0 && errno == EINTR);
  }
  if (r == 0) return wrSignaled;
  return errno == ETIMEDOUT ? wrTimeout : wrError;
}

bool TNamedSemaphore::Release(int count) {
  Impl& s = *FImpl;
  if (count < 1) return false;
  // Releasers are serialised so that the maximum holds between processes.
  TGuard guard(s.Base + ".semguard");
  int value = 0;
  if (sem_getvalue(s.Sem, &value) != 0 || value > s.Max - count) return false;
  for (int i = 0; i < count; ++i) sem_post(s.Sem);
  return true;
}

bool TNamedSemaphore::Exists(const std::string& name) { return ExistsByFile(BasePath(name), ".sem", ".semguard"); }
