#include "platform/os/OsPrivate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/rtl/DateUtils.h"
#include "platform/rtl/Exceptions.h"

namespace tavos {

namespace {

double FromFields(const tm& t, long nanoseconds) {
  double secs = t.tm_hour * 3600.0 + t.tm_min * 60.0 + (t.tm_sec > 59 ? 59 : t.tm_sec) + nanoseconds / 1e9;
  return EncodeDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday) + secs / 86400.0;
}

// Splits value into broken-down fields and nanoseconds (to the millisecond).
void ToFields(double value, tm& t, long& nanoseconds) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  t = tm{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  t.tm_hour = h;
  t.tm_min = n;
  t.tm_sec = s;
  t.tm_isdst = -1;
  nanoseconds = ms * 1000000L;
}

}  // namespace

namespace {
double EpochToDateTime(time_t seconds, long nanoseconds, bool local) {
  tm t{};
  if (local)
    localtime_r(&seconds, &t);
  else
    gmtime_r(&seconds, &t);
  return FromFields(t, nanoseconds);
}

timespec DateTimeToEpoch(double value, bool local) {
  tm t{};
  long ns = 0;
  ToFields(value, t, ns);
  timespec ts{};
  ts.tv_sec = local ? mktime(&t) : timegm(&t);
  ts.tv_nsec = ns;
  return ts;
}
}  // namespace

double LocalTimeToDateTime(time_t seconds, long nanoseconds) { return EpochToDateTime(seconds, nanoseconds, true); }
timespec DateTimeToLocalTime(double value) { return DateTimeToEpoch(value, true); }
double UtcToDateTime(time_t seconds, long nanoseconds) { return EpochToDateTime(seconds, nanoseconds, false); }
timespec DateTimeToUtc(double value) { return DateTimeToEpoch(value, false); }

bool MakeDirs(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  struct stat st{};
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  size_t slash = path.find_last_of('/');
  if (slash != std::string::npos && slash > 0) {
    if (!MakeDirs(path.substr(0, slash), mode)) return false;
  }
  if (mkdir(path.c_str(), mode) == 0) return true;
  return errno == EEXIST && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string PrivateRuntimeDir() {
  const char* xdg = std::getenv("XDG_RUNTIME_DIR");
  std::string dir = (xdg && *xdg) ? std::string(xdg) + "/tavrix" : "/tmp/tavrix-" + std::to_string(geteuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    if (!(xdg && *xdg && MakeDirs(dir, 0700))) RaiseLastOSError();
  }
  struct stat st{};
  if (lstat(dir.c_str(), &st) != 0) RaiseLastOSError();
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
    throw EOSError("Unsafe folder for named objects: " + dir, EPERM);
  return dir;
}

std::string SafeFileName(const std::string& name) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : name) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        (c == '.' && !out.empty())) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  // Keep well within NAME_MAX; the hash keeps long names apart.
  if (out.size() > 180) out = out.substr(0, 160) + "~" + HashHex(name);
  return out.empty() ? std::string("%") : out;
}

std::string HashHex(const std::string& text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  static const char* hex = "0123456789abcdef";
  std::string out(16, '0');
  for (int i = 15; i >= 0; --i, h >>= 4) out[static_cast<size_t>(i)] = hex[h & 15];
  return out;
}

}  // namespace tavos
