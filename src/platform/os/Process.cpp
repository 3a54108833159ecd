#include "platform/os/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/os/SysInfo.h"
#include "platform/rtl/Exceptions.h"

namespace {

int PidfdOpen(pid_t pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Reads what is available on a non-blocking fd; closes it at end of file.
void DrainFd(int& fd, std::string& into) {
  char buf[65536];
  while (fd >= 0) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n > 0) {
      into.append(buf, static_cast<size_t>(n));
    } else if (n == 0) {
      CloseFd(fd);
    } else if (errno == EINTR) {
      continue;
    } else {
      if (errno != EAGAIN) CloseFd(fd);
      return;
    }
  }
}

// Entry "NAME=value" or "NAME" replaces / removes NAME in env.
void ApplyEnvEntry(std::vector<std::string>& env, const std::string& entry) {
  size_t eq = entry.find('=');
  std::string name = entry.substr(0, eq);
  for (auto it = env.begin(); it != env.end(); ++it) {
    if (it->compare(0, name.size(), name) == 0 && it->size() > name.size() && (*it)[name.size()] == '=') {
      env.erase(it);
      break;
    }
  }
  if (eq != std::string::npos) env.push_back(entry);
}

uint64_t NowMs() { return GetTickCount64(); }

}  // namespace

struct TProcess::Impl {
  std::mutex M;
  std::atomic<pid_t> Pid{0};
  int Pidfd = -1;
  int OutFd = -1, ErrFd = -1;
  std::atomic<bool> Reaped{false};
  int Status = 0;
  std::string Out, Err;
  size_t OutTaken = 0, ErrTaken = 0;

  // Records the end of the child and reads the rest of the pipes that is
  // already there (a grandchild holding a pipe open does not keep us).
  void Finish(int status) {
    Reaped = true;
    Status = status;
    DrainFd(OutFd, Out);
    DrainFd(ErrFd, Err);
    CloseFd(OutFd);
    CloseFd(ErrFd);
    CloseFd(Pidfd);
  }

  bool TryReap() {
    if (Reaped) return true;
    int status = 0;
    pid_t r = waitpid(Pid, &status, WNOHANG);
    if (r == Pid) {
      Finish(status);
      return true;
    }
    if (r < 0 && errno == ECHILD) {  // reaped by someone else
      Finish(0);
      Status = -1;
      return true;
    }
    return false;
  }
};

TProcess::TProcess() : FImpl(std::make_unique<Impl>()) {}

TProcess::~TProcess() {
  Impl& p = *FImpl;
  CloseFd(p.OutFd);
  CloseFd(p.ErrFd);
  CloseFd(p.Pidfd);
  if (p.Pid > 0 && !p.Reaped && !p.TryReap()) {
    pid_t pid = p.Pid;
    std::thread([pid] {
      int status;
      while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
    }).detach();
  }
}

void TProcess::Start() {
  Impl& p = *FImpl;
  std::lock_guard<std::mutex> g(p.M);
  if (p.Pid > 0) throw EInvalidOperation("The process has already been started");
  if (Program.empty()) throw EArgumentException("No program to start");

  std::vector<std::string> env;
  if (InheritEnvironment) env = GetEnvironmentStrings();
  for (const auto& e : Environment) ApplyEnvEntry(env, e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> args;
  args.push_back(Program);
  args.insert(args.end(), Arguments.begin(), Arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  int outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
  auto closeAll = [&] {
    for (int* fd : {&outPipe[0], &outPipe[1], &errPipe[0], &errPipe[1]}) CloseFd(*fd);
  };
  for (int stream : {1, 2}) {
    int* fds = stream == 1 ? outPipe : errPipe;
    if (!(stream == 1 ? CaptureOutput : CaptureError) || pipe2(fds, O_CLOEXEC) == 0) continue;
    int e = errno;
    closeAll();
    throw EProcessPipeError(std::string("Cannot create the pipe of the standard ") +
                                (stream == 1 ? "output" : "error output") + ": " + std::strerror(e),
                            e, stream);
  }

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (NullInput) posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  if (CaptureOutput)
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
  else if (!OutputFile.empty())
    posix_spawn_file_actions_addopen(&fa, 1, OutputFile.c_str(),
                                     O_WRONLY | O_CREAT | (AppendOutput ? O_APPEND : O_TRUNC), 0644);
  if (CaptureError) posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
  if (!Directory.empty()) posix_spawn_file_actions_addchdir_np(&fa, Directory.c_str());

  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = 0;
  int rc = Program.find('/') == std::string::npos
               ? posix_spawnp(&pid, Program.c_str(), &fa, &attr, argv.data(), envp.data())
               : posix_spawn(&pid, Program.c_str(), &fa, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  CloseFd(outPipe[1]);
  CloseFd(errPipe[1]);
  if (rc != 0) {
    closeAll();
    std::string where = Directory.empty() ? std::string() : " in \"" + Directory + "\"";
    throw EOSError("Cannot start \"" + Program + "\"" + where + ": " + std::strerror(rc), rc);
  }
  p.Pid = pid;
  p.OutFd = outPipe[0];
  p.ErrFd = errPipe[0];
  for (int fd : {p.OutFd, p.ErrFd})
    if (fd >= 0) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  p.Pidfd = PidfdOpen(pid);
}

bool TProcess::WaitFor(uint32_t timeoutMs) {
  Impl& p = *FImpl;
  std::lock_guard<std::mutex> g(p.M);
  if (p.Pid <= 0) throw EInvalidOperation("The process has not been started");
  const uint64_t deadline = timeoutMs == INFINITE ? 0 : NowMs() + timeoutMs;
  for (;;) {
    if (p.TryReap()) return true;
    int slice = -1;
    if (timeoutMs != INFINITE) {
      uint64_t now = NowMs();
      if (now >= deadline) {
        DrainFd(p.OutFd, p.Out);  // a zero time-out drains too
        DrainFd(p.ErrFd, p.Err);
        return false;
      }
      slice = static_cast<int>(deadline - now);
    }
    if (p.Pidfd < 0 && (slice < 0 || slice > 20)) slice = 20;  // no pidfd: poll the exit
    pollfd fds[3];
    nfds_t n = 0;
    if (p.Pidfd >= 0) fds[n++] = {p.Pidfd, POLLIN, 0};
    if (p.OutFd >= 0) fds[n++] = {p.OutFd, POLLIN, 0};
    if (p.ErrFd >= 0) fds[n++] = {p.ErrFd, POLLIN, 0};
    int r = poll(fds, n, slice);
    if (r < 0 && errno != EINTR) RaiseLastOSError();
    DrainFd(p.OutFd, p.Out);
    DrainFd(p.ErrFd, p.Err);
  }
}

bool TProcess::Running() {
  std::lock_guard<std::mutex> g(FImpl->M);
  if (FImpl->Pid <= 0) return false;
  return !FImpl->TryReap();
}

int TProcess::ProcessId() const { return FImpl->Pid; }

int TProcess::ExitCode() const {
  if (!FImpl->Reaped || FImpl->Status < 0) return -1;
  int s = FImpl->Status;
  if (WIFEXITED(s)) return WEXITSTATUS(s);
  if (WIFSIGNALED(s)) return 128 + WTERMSIG(s);
  return -1;
}

int TProcess::TermSignal() const {
  return FImpl->Reaped && FImpl->Status >= 0 && WIFSIGNALED(FImpl->Status) ? WTERMSIG(FImpl->Status) : 0;
}

const std::string& TProcess::StdOut() const { return FImpl->Out; }
const std::string& TProcess::StdErr() const { return FImpl->Err; }

void TProcess::TakeNewOutput(std::string& output, std::string& error) {
  Impl& p = *FImpl;
  std::lock_guard<std::mutex> g(p.M);
  output = p.Out.substr(p.OutTaken);
  error = p.Err.substr(p.ErrTaken);
  p.OutTaken = p.Out.size();
  p.ErrTaken = p.Err.size();
}

// The signal calls take no lock, so that another thread can end a child
// that WaitFor is waiting for. The group lives until the child is reaped.
bool TProcess::Terminate() { return FImpl->Pid > 0 && !FImpl->Reaped && kill(-FImpl->Pid, SIGTERM) == 0; }
bool TProcess::Kill() { return FImpl->Pid > 0 && !FImpl->Reaped && kill(-FImpl->Pid, SIGKILL) == 0; }
bool TProcess::Suspend() { return FImpl->Pid > 0 && !FImpl->Reaped && kill(-FImpl->Pid, SIGSTOP) == 0; }
bool TProcess::Resume() { return FImpl->Pid > 0 && !FImpl->Reaped && kill(-FImpl->Pid, SIGCONT) == 0; }

// ---- by process id ------------------------------------------------------------------

bool ProcessExists(int pid) {
  if (pid <= 0) return false;
  bool permitted = kill(pid, 0) == 0;
  if (!permitted && errno != EPERM) return false;
  // A zombie (Z) or a process being reaped (X) has ended already.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // A process of ours without a stat is being reaped: its entry goes before
  // its id does. Another user's may just be hidden from us.
  if (!std::getline(stat, line)) return !permitted;
  size_t close = line.rfind(')');
  if (close == std::string::npos || close + 2 >= line.size()) return true;
  char state = line[close + 2];
  return state != 'Z' && state != 'X' && state != 'x';
}

bool TerminateProcessById(int pid, bool force) { return pid > 0 && kill(pid, force ? SIGKILL : SIGTERM) == 0; }

bool WaitForProcessExit(int pid, uint32_t timeoutMs) {
  if (pid <= 0) return true;
  int fd = PidfdOpen(pid);
  if (fd >= 0) {
    pollfd pfd{fd, POLLIN, 0};
    int r;
    do r = poll(&pfd, 1, timeoutMs == INFINITE ? -1 : static_cast<int>(timeoutMs));
    while (r < 0 && errno == EINTR);
    close(fd);
    if (r <= 0) return false;
    // The descriptor is signalled just before the process is marked ended:
    // wait for that too, so ProcessExists agrees once this returns.
    for (int i = 0; i < 1000 && ProcessExists(pid); ++i) Sleep(1);
    return true;
  }
  if (errno == ESRCH) return true;
  const uint64_t deadline = NowMs() + timeoutMs;
  while (ProcessExists(pid)) {
    if (timeoutMs != INFINITE && NowMs() >= deadline) return false;
    Sleep(10);
  }
  return true;
}
