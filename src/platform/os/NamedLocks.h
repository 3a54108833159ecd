// Named mutexes and semaphores shared by the processes of one user.
//
// A named object exists while at least one handle to it is open in some
// process; a process that dies closes its handles, so a killed process
// never leaves a mutex behind. Mutexes rest on flock'ed lock files in the
// user's runtime folder; semaphores on POSIX semaphores whose life is tied
// to such a lock file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/rtl/Threads.h"

class TNamedMutex {
public:
  // Creates the mutex or opens the existing one. Raises EOSError when the
  // lock folder cannot be used.
  explicit TNamedMutex(const std::string& name);
  // Releases ownership and closes the handle.
  ~TNamedMutex();
  TNamedMutex(const TNamedMutex&) = delete;
  TNamedMutex& operator=(const TNamedMutex&) = delete;

  const std::string& Name() const;
  // True when a handle to the mutex was already open (in this or another
  // process) when this one was created.
  bool AlreadyExisted() const;
  // Takes ownership; a dead owner's ownership passes on. Not recursive: a
  // second Acquire on the same handle answers true without waiting.
  bool Acquire(uint32_t timeoutMs = INFINITE);
  void Release();
  bool Owned() const;

  // True when a handle to the mutex is open somewhere.
  static bool Exists(const std::string& name);
  // True when some handle (in any process) owns the mutex.
  static bool IsOwned(const std::string& name);

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};

class TNamedSemaphore {
public:
  // Creates the semaphore with the counts, or opens the existing one (whose
  // counts stay). Raises EOSError on failure, EArgumentException for bad counts.
  TNamedSemaphore(const std::string& name, int initialCount, int maximumCount);
  ~TNamedSemaphore();
  TNamedSemaphore(const TNamedSemaphore&) = delete;
  TNamedSemaphore& operator=(const TNamedSemaphore&) = delete;

  const std::string& Name() const;
  bool AlreadyExisted() const;
  TWaitResult WaitFor(uint32_t timeoutMs = INFINITE);
  // False (and no change) when the count would exceed the maximum.
  bool Release(int count = 1);

  static bool Exists(const std::string& name);

private:
  struct Impl;
  std::unique_ptr<Impl> FImpl;
};
