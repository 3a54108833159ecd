#include "platform/os/OsPrivate.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/rtl/Exceptions.h"

namespace tavos {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

constexpr int64_t kEpochDays = 25569;  // 1970-01-01 as a day number from 1899-12-30

double FromFields(const tm& t, long nanoseconds) {
  int64_t days = DaysFromCivil(t.tm_year + 1900, static_cast<unsigned>(t.tm_mon + 1),
                               static_cast<unsigned>(t.tm_mday)) + kEpochDays;
  double secs = t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec + nanoseconds / 1e9;
  return static_cast<double>(days) + secs / 86400.0;
}

// Splits value into broken-down fields and nanoseconds (rounded to ms).
void ToFields(double value, tm& t, long& nanoseconds) {
  int64_t totalMs = static_cast<int64_t>(std::llround(value * 86400000.0));
  int64_t days = totalMs >= 0 ? totalMs / 86400000 : -((-totalMs + 86399999) / 86400000);
  int64_t msOfDay = totalMs - days * 86400000;
  int y, m, d;
  CivilFromDays(days - kEpochDays, y, m, d);
  t = tm{};
  t.tm_year = y - 1900;
  t.tm_mon = m - 1;
  t.tm_mday = d;
  t.tm_hour = static_cast<int>(msOfDay / 3600000);
  t.tm_min = static_cast<int>(msOfDay / 60000 % 60);
  t.tm_sec = static_cast<int>(msOfDay / 1000 % 60);
  t.tm_isdst = -1;
  nanoseconds = static_cast<long>(msOfDay % 1000) * 1000000L;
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
