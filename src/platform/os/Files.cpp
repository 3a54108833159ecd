#include "platform/os/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "platform/os/OsPrivate.h"
#include "platform/rtl/Exceptions.h"
#include "platform/rtl/Text_p.h"

namespace {

bool StatOf(const std::string& path, struct stat& st) { return !path.empty() && stat(path.c_str(), &st) == 0; }

using tavrtl::AsciiLower;

bool MatchFrom(const char* n, const char* m) {
  // Iterative wildcard match with back-tracking to the last '*'.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*n) {
    if (*m == '*') {
      star = m++;
      resume = n;
    } else if (*m == '?' || (*m && AsciiLower(*m) == AsciiLower(*n))) {
      ++m;
      ++n;
    } else if (star) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (*m == '*') ++m;
  return *m == 0;
}

int CloseKeepErrno(int fd) {
  int e = errno;
  close(fd);
  errno = e;
  return -1;
}

std::string RandomSuffix() {
  static thread_local std::mt19937_64 gen{std::random_device{}()};
  return std::to_string(gen() % 1000000000ull);
}

// Copies source's data into a new file at tmp; mode and times from st.
bool CopyData(const std::string& source, const std::string& tmp, const struct stat& st) {
  int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  int out = open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) return CloseKeepErrno(in), false;
  char buf[65536];
  bool ok = true;
  for (;;) {
    ssize_t n = read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    for (ssize_t done = 0; done < n;) {
      ssize_t w = write(out, buf + done, static_cast<size_t>(n - done));
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) {
        ok = false;
        break;
      }
      done += w;
    }
    if (!ok) break;
  }
  close(in);
  if (ok) {
    fchmod(out, st.st_mode & 07777);
    timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  if (close(out) != 0) ok = false;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

// rename that fails when target exists (checked, then renamed, on file
// systems without the atomic form).
bool RenameNoReplace(const std::string& source, const std::string& target) {
  if (renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  struct stat st{};
  if (lstat(target.c_str(), &st) == 0) return errno = EEXIST, false;
  return rename(source.c_str(), target.c_str()) == 0;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st{};
  return StatOf(path, st) && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat st{};
  return StatOf(path, st) && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return tavos::MakeDirs(p, 0777);
}

bool ForcePrivateDirectories(const std::string& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty()) return false;
  struct stat st{};
  if (stat(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  const size_t slash = p.find_last_of('/');
  if (slash != std::string::npos && slash > 0 && !ForcePrivateDirectories(p.substr(0, slash))) return false;
  if (mkdir(p.c_str(), 0700) != 0) return errno == EEXIST && stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  return chmod(p.c_str(), 0700) == 0;
}

bool CreateDir(const std::string& path) { return !path.empty() && mkdir(path.c_str(), 0777) == 0; }
bool RemoveDir(const std::string& path) { return !path.empty() && rmdir(path.c_str()) == 0; }

bool DeleteFile(const std::string& path) {
  struct stat st{};
  if (path.empty() || lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  return unlink(path.c_str()) == 0;
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists) {
  struct stat st{};
  if (!StatOf(source, st) || S_ISDIR(st.st_mode) || target.empty()) return false;
  struct stat tst{};
  if (StatOf(target, tst)) {
    if (failIfExists || S_ISDIR(tst.st_mode)) return false;
    if (tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) return false;  // same file
  }
  std::string tmp = target + ".tmp~" + RandomSuffix();
  if (!CopyData(source, tmp, st)) return false;
  bool ok = failIfExists ? RenameNoReplace(tmp, target) : rename(tmp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(tmp.c_str());
  return ok;
}

bool MoveFile(const std::string& source, const std::string& target, bool replaceExisting) {
  struct stat st{};
  if (source.empty() || target.empty() || lstat(source.c_str(), &st) != 0) return false;
  struct stat tst{};
  if (lstat(target.c_str(), &tst) == 0) {
    if (!replaceExisting) return false;
    if (tst.st_dev == st.st_dev && tst.st_ino == st.st_ino) return false;
  }
  if (replaceExisting ? rename(source.c_str(), target.c_str()) == 0 : RenameNoReplace(source, target)) return true;
  if (errno != EXDEV || S_ISDIR(st.st_mode)) return false;
  return CopyFile(source, target, !replaceExisting) && unlink(source.c_str()) == 0;
}

bool MatchesMask(const std::string& name, const std::string& mask) {
  if (mask.empty() || mask == "*" || mask == "*.*") return true;
  if (MatchFrom(name.c_str(), mask.c_str())) return true;
  // "name.*" also matches "name" without extension.
  if (mask.size() >= 2 && mask.compare(mask.size() - 2, 2, ".*") == 0 && name.find('.') == std::string::npos)
    return MatchFrom(name.c_str(), mask.substr(0, mask.size() - 2).c_str());
  return false;
}

std::vector<TSearchRec> FindFiles(const std::string& folder, const std::string& mask, unsigned flags) {
  std::vector<TSearchRec> result;
  std::string base = folder.empty() ? std::string(".") : folder;
  DIR* dir = opendir(base.c_str());
  if (!dir) return result;
  if (base.back() != '/') base += '/';
  while (dirent* e = readdir(dir)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    if (name[0] == '.' && !(flags & ffHidden)) continue;
    if (!MatchesMask(name, mask)) continue;
    struct stat st{};
    if (stat((base + name).c_str(), &st) != 0) continue;  // dangling link, vanished entry
    bool isDir = S_ISDIR(st.st_mode);
    if (isDir ? !(flags & ffDirectories) : !(flags & ffFiles)) continue;
    TSearchRec rec;
    rec.Name = name;
    rec.Size = isDir ? 0 : static_cast<int64_t>(st.st_size);
    rec.Time = tavos::LocalTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
    rec.IsDirectory = isDir;
    result.push_back(std::move(rec));
  }
  closedir(dir);
  std::sort(result.begin(), result.end(), [](const TSearchRec& a, const TSearchRec& b) {
    return std::lexicographical_compare(a.Name.begin(), a.Name.end(), b.Name.begin(), b.Name.end(),
                                        [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
  });
  return result;
}

std::string GetTempDir() {
  const char* t = std::getenv("TMPDIR");
  std::string dir = (t && *t && DirectoryExists(t)) ? t : "/tmp";
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  return dir;
}

int FileCreateNew(const std::string& path) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  close(fd);
  return 0;
}

int WritePrivateFile(const std::string& path, const std::string& data) {
  int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return errno;
  int error = fchmod(fd, 0600) == 0 ? 0 : errno;
  for (size_t done = 0; !error && done < data.size();) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno != EINTR) error = errno;
    if (n > 0) done += static_cast<size_t>(n);
  }
  if (close(fd) != 0 && !error) error = errno;
  return error;
}

std::string CreateTempDirectory(const std::string& prefix, const std::string& folder) {
  std::string base = folder.empty() ? GetTempDir() : folder;
  if (base.back() != '/') base += '/';
  std::string tmpl = base + prefix + "XXXXXX";
  if (!mkdtemp(tmpl.data())) RaiseLastOSError();
  return tmpl;
}

bool FileAge(const std::string& path, TDateTime& value) {
  struct stat st{};
  if (!StatOf(path, st)) return false;
  value = tavos::LocalTimeToDateTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return true;
}

bool FileSetDate(const std::string& path, TDateTime value) {
  timespec times[2];
  times[0].tv_nsec = UTIME_OMIT;
  times[0].tv_sec = 0;
  times[1] = tavos::DateTimeToLocalTime(value);
  return !path.empty() && utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

int64_t FileSize(const std::string& path) {
  struct stat st{};
  if (!StatOf(path, st) || S_ISDIR(st.st_mode)) return -1;
  return static_cast<int64_t>(st.st_size);
}

int64_t DiskFree(const std::string& path) {
  struct statvfs sv{};
  if (path.empty() || statvfs(path.c_str(), &sv) != 0) return -1;
  return static_cast<int64_t>(sv.f_bavail) * static_cast<int64_t>(sv.f_frsize);
}

int64_t DiskSize(const std::string& path) {
  struct statvfs sv{};
  if (path.empty() || statvfs(path.c_str(), &sv) != 0) return -1;
  return static_cast<int64_t>(sv.f_blocks) * static_cast<int64_t>(sv.f_frsize);
}
