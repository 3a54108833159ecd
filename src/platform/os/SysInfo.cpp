#include "platform/os/SysInfo.h"

#include <malloc.h>
#include <pwd.h>
#include <sched.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

#include "platform/os/OsPrivate.h"

#ifndef TAV_VERSION_TEXT
#define TAV_VERSION_TEXT "0.0.0"
#endif

extern char** environ;

namespace {
// setenv/getenv are not safe against each other; every access of this unit
// goes through this lock.
std::mutex gEnvMutex;
std::mutex gVersionMutex;

TFileVersion ParseVersion(const char* text) {
  uint16_t parts[4] = {0, 0, 0, 0};
  int i = 0;
  for (const char* p = text; *p && i < 4; ++p) {
    if (*p == '.')
      ++i;
    else if (*p >= '0' && *p <= '9')
      parts[i] = static_cast<uint16_t>(parts[i] * 10 + (*p - '0'));
  }
  return TFileVersion{parts[0], parts[1], parts[2], parts[3]};
}

TFileVersion gVersion = ParseVersion(TAV_VERSION_TEXT);

bool SetClock(const timespec& ts, std::string& error) {
  if (clock_settime(CLOCK_REALTIME, &ts) == 0) {
    error.clear();
    return true;
  }
  int e = errno;
  if (e == EPERM)
    error = "Setting the system clock is not permitted: the program needs the right to set the time (CAP_SYS_TIME)";
  else
    error = std::string("Setting the system clock failed: ") + std::strerror(e);
  return false;
}
}  // namespace

std::string GetEnvironmentVariable(const std::string& name) {
  std::lock_guard<std::mutex> g(gEnvMutex);
  const char* v = std::getenv(name.c_str());
  return v ? std::string(v) : std::string();
}

bool EnvironmentVariableExists(const std::string& name) {
  std::lock_guard<std::mutex> g(gEnvMutex);
  return std::getenv(name.c_str()) != nullptr;
}

bool SetEnvironmentVariable(const std::string& name, const std::string& value) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  std::lock_guard<std::mutex> g(gEnvMutex);
  return setenv(name.c_str(), value.c_str(), 1) == 0;
}

bool UnsetEnvironmentVariable(const std::string& name) {
  if (name.empty() || name.find('=') != std::string::npos) return false;
  std::lock_guard<std::mutex> g(gEnvMutex);
  return unsetenv(name.c_str()) == 0;
}

std::vector<std::string> GetEnvironmentStrings() {
  std::lock_guard<std::mutex> g(gEnvMutex);
  std::vector<std::string> out;
  for (char** e = environ; e && *e; ++e) out.emplace_back(*e);
  return out;
}

std::string GetComputerName() {
  char buf[256] = {0};
  if (gethostname(buf, sizeof buf - 1) != 0) return std::string();
  return buf;
}

std::string GetUserName() {
  passwd pw{};
  passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name) return found->pw_name;
  std::string v = GetEnvironmentVariable("USER");
  return v.empty() ? GetEnvironmentVariable("LOGNAME") : v;
}

std::string GetHomeDir() {
  std::string home = GetEnvironmentVariable("HOME");
  if (!home.empty()) return home;
  passwd pw{};
  passwd* found = nullptr;
  char buf[4096];
  if (getpwuid_r(geteuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir) return found->pw_dir;
  return "/";
}

std::string GetConfigHome() {
  std::string dir = GetEnvironmentVariable("XDG_CONFIG_HOME");
  if (dir.empty() || dir[0] != '/') dir = GetHomeDir() + "/.config";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

int GetCurrentProcessId() { return static_cast<int>(getpid()); }

int GetProcessorCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

namespace {
// The value of key in user-dirs.dirs (lines KEY="$HOME/Folder" or an
// absolute path), empty when missing.
std::string XdgUserDir(const std::string& key) {
  std::ifstream in(GetConfigHome() + "/user-dirs.dirs");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size() + 1, key + "=") != 0) continue;
    std::string v = line.substr(key.size() + 1);
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
    if (v.compare(0, 5, "$HOME") == 0) v = GetHomeDir() + v.substr(5);
    if (v.empty() || v[0] != '/') return std::string();
    while (v.size() > 1 && v.back() == '/') v.pop_back();
    return v;
  }
  return std::string();
}
}  // namespace

std::string GetUserFolder(TUserFolder folder) {
  switch (folder) {
    case ufDesktop: {
      std::string d = XdgUserDir("XDG_DESKTOP_DIR");
      return d.empty() ? GetHomeDir() + "/Desktop" : d;
    }
    case ufDocuments: {
      std::string d = XdgUserDir("XDG_DOCUMENTS_DIR");
      return d.empty() ? GetHomeDir() + "/Documents" : d;
    }
    case ufStartMenu: {
      std::string data = GetEnvironmentVariable("XDG_DATA_HOME");
      if (data.empty() || data[0] != '/') data = GetHomeDir() + "/.local/share";
      return data + "/applications";
    }
  }
  return std::string();
}

std::string GetExecutablePath() {
  std::string buf(4096, '\0');
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size());
  if (n <= 0) return std::string();
  buf.resize(static_cast<size_t>(n));
  return buf;
}

TFileVersion GetApplicationVersion() {
  std::lock_guard<std::mutex> g(gVersionMutex);
  return gVersion;
}

void SetApplicationVersion(const TFileVersion& version) {
  std::lock_guard<std::mutex> g(gVersionMutex);
  gVersion = version;
}

std::string FileVersionToStr(const TFileVersion& v) {
  return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Release) + "." +
         std::to_string(v.Build);
}

TDateTime ReadSystemClockUtc() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return tavos::UtcToDateTime(ts.tv_sec, ts.tv_nsec);
}

TDateTime ReadSystemClockLocal() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return tavos::LocalTimeToDateTime(ts.tv_sec, ts.tv_nsec);
}

bool SetSystemClockUtc(TDateTime value, std::string& error) { return SetClock(tavos::DateTimeToUtc(value), error); }

bool SetSystemClockLocal(TDateTime value, std::string& error) {
  return SetClock(tavos::DateTimeToLocalTime(value), error);
}

void ReleaseFreeMemory() { malloc_trim(0); }

void BoundAllocatorArenas() { mallopt(M_ARENA_MAX, 2); }
