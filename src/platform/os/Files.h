// Files and folders: existence, copy, move, delete, search with masks,
// temporary folder and unique names, file dates, free space.
// Paths use '/'. Dates are TDateTime values in local time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

bool FileExists(const std::string& path);       // an existing non-folder entry
bool DirectoryExists(const std::string& path);  // an existing folder (links followed)
// Creates the folder and every missing parent; true when it exists at the end.
bool ForceDirectories(const std::string& path);
// The same, each folder it creates for its owner alone (0700, whatever the
// process's umask); folders that exist are left as they are.
bool ForcePrivateDirectories(const std::string& path);
bool CreateDir(const std::string& path);
bool RemoveDir(const std::string& path);  // an empty folder only
bool DeleteFile(const std::string& path);  // not a folder
// Copies the content, the permission bits and the modification date. With
// failIfExists an existing target is left alone and false is answered. The
// target is written under a temporary name and renamed, so a failed copy
// never leaves a half-written target.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);
// Renames (across file systems: copies, then deletes the source). An
// existing target is replaced only with replaceExisting.
bool MoveFile(const std::string& source, const std::string& target, bool replaceExisting = false);

// Mask matching as the platform's file search does it: '*' any run, '?' one
// character, case ignored (ASCII); "*.*" and "*" match every name, a mask
// ending in ".*" also matches a name without extension.
bool MatchesMask(const std::string& name, const std::string& mask);

struct TSearchRec {
  std::string Name;       // without folder
  int64_t Size = 0;
  TDateTime Time = 0;     // modification date
  bool IsDirectory = false;
};
enum TFindFlag : unsigned { ffFiles = 1, ffDirectories = 2, ffHidden = 4 };
// The entries of one folder whose names match mask, sorted by name (case
// ignored); "." and ".." never; names starting with "." only with ffHidden.
std::vector<TSearchRec> FindFiles(const std::string& folder, const std::string& mask,
                                  unsigned flags = ffFiles | ffHidden);

// The temporary-files folder ($TMPDIR, else /tmp), without trailing '/'.
std::string GetTempDir();
// Creates path as a new empty file (mode 0600); 0 on success, else the
// errno value (EEXIST when the name is taken).
int FileCreateNew(const std::string& path);
// A new private folder (mode 0700) prefix + random part in folder (the
// temporary folder when empty); raises EOSError on failure.
std::string CreateTempDirectory(const std::string& prefix, const std::string& folder = std::string());
// Writes data to path, replacing its content, readable by the user alone
// (mode 0600); a symbolic link at path is refused. 0 on success, else the
// errno value.
int WritePrivateFile(const std::string& path, const std::string& data);

// Modification date; false when the file does not exist.
bool FileAge(const std::string& path, TDateTime& value);
bool FileSetDate(const std::string& path, TDateTime value);
int64_t FileSize(const std::string& path);  // -1 when missing

// Bytes available to the user / total size of the file system holding path;
// -1 when it cannot be read.
int64_t DiskFree(const std::string& path);
int64_t DiskSize(const std::string& path);
