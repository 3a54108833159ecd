#include "platform/os/SysInfo.h"

#include <pwd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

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
