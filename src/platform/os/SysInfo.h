// System services: environment, host and user names, the executable's path
// and version, per-user folders, process ids, processors, the allocator's
// free memory and the system clock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtl/DateUtils.h"

// Environment of the process. Get answers empty text for a missing name.
std::string GetEnvironmentVariable(const std::string& name);
bool EnvironmentVariableExists(const std::string& name);
// False for an empty name or one containing '='.
bool SetEnvironmentVariable(const std::string& name, const std::string& value);
bool UnsetEnvironmentVariable(const std::string& name);
// Every "NAME=value" line of the environment.
std::vector<std::string> GetEnvironmentStrings();

std::string GetComputerName();  // host name
std::string GetUserName();      // login name of the effective user
std::string GetHomeDir();
// $XDG_CONFIG_HOME, else ~/.config (no trailing '/').
std::string GetConfigHome();
int GetCurrentProcessId();
// Gives the memory the allocator holds free back to the system (after a
// large piece of work whose memory is gone); the resident size shrinks.
void ReleaseFreeMemory();
// Bounds the allocator to two arenas for all the threads, called first in
// main: with one a thread, each keeps the memory its thread once freed,
// and the resident size climbs with every large piece of work done on
// another thread.
void BoundAllocatorArenas();

// The processors this process may run on (its affinity mask), at least 1.
int GetProcessorCount();

// The user's well-known folders: the XDG user folders (user-dirs.dirs in
// the configuration folder) for the desktop and the documents, with
// ~/Desktop and ~/Documents when not configured; the start menu is the
// folder of application entries ($XDG_DATA_HOME/applications, else
// ~/.local/share/applications). Not created; no trailing '/'.
enum TUserFolder { ufDesktop, ufDocuments, ufStartMenu };
std::string GetUserFolder(TUserFolder folder);

// Full path of the running program (/proc/self/exe).
std::string GetExecutablePath();

// Version of the running program: the suite's version unless the program
// set its own at start.
struct TFileVersion {
  uint16_t Major = 0, Minor = 0, Release = 0, Build = 0;
};
TFileVersion GetApplicationVersion();
void SetApplicationVersion(const TFileVersion& version);
// "Major.Minor.Release.Build".
std::string FileVersionToStr(const TFileVersion& version);

// The system clock.
TDateTime ReadSystemClockUtc();
TDateTime ReadSystemClockLocal();
// Sets the clock (UTC / local time). Needs the right to set the time
// (CAP_SYS_TIME); without it nothing changes, false is answered and error
// receives a clear message.
bool SetSystemClockUtc(TDateTime value, std::string& error);
bool SetSystemClockLocal(TDateTime value, std::string& error);
