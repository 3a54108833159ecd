// Helpers shared by the os units (not part of the public interface).
#pragma once

#include <cstdint>
#include <string>
#include <time.h>

namespace tavos {

// Local-time TDateTime <-> seconds (and nanoseconds) since the epoch.
double LocalTimeToDateTime(time_t seconds, long nanoseconds);
timespec DateTimeToLocalTime(double value);
// UTC TDateTime <-> epoch time.
double UtcToDateTime(time_t seconds, long nanoseconds);
timespec DateTimeToUtc(double value);

// A folder private to the user for lock files and named objects:
// $XDG_RUNTIME_DIR/tavrix, else /tmp/tavrix-<uid>; created with mode 0700,
// refused (EOSError) when it exists but is not ours or is reachable by others.
std::string PrivateRuntimeDir();
// name turned into a safe file name: letters, digits, '.', '-' and '_' kept,
// every other byte as %XX, so distinct names give distinct files.
std::string SafeFileName(const std::string& name);
// 64-bit FNV-1a hash as 16 hexadecimal digits.
std::string HashHex(const std::string& text);

// Creates every missing folder of path with the given mode.
bool MakeDirs(const std::string& path, unsigned mode);

}  // namespace tavos
