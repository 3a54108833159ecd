// Files, folders and system services of the runtime: the suite's folders,
// paths, copying and clearing trees, file searches, named mutexes, the
// registry stand-in, start-up entries, opening and printing files, session
// and printer services, the machine and the clock, and the parameter
// hand-over of libraries.

// Linux stand-ins behind the routines' names: paths use "/" (a "\" in a
// given path counts as a separator too); the Windows, system and
// printer-driver folders are the user's and the system's configuration
// folders; the registry is the registry stand-in of the platform layer;
// named mutexes are the platform's named locks.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/DateUtils.h"

class TStrings;
class TStringList;

std::string GetApplicationDir(bool WithSlash);
// The user's configuration folder of the suite ($XDG_CONFIG_HOME/tavrix)
// and the system's (/etc/tavrix): where the Windows and system folders
// served.
std::string GetWindowsDir(bool WithSlash);
std::string GetSystemDir(bool WithSlash);
std::string GetPrinterDriverDir(bool WithSlash);  // /usr/share/ppd
std::string GetWindowsTemp(bool WithSlash);       // the temporary-files folder
// The XDG desktop and documents folders and the user's applications menu
// folder, created when missing.
std::string GetDesktopDir(bool WithSlash);
std::string GetMyDocumentsDir(bool WithSlash);
std::string GetStartMenuDir(bool WithSlash);
// The first of the program's folder, the Windows folder and the system
// folder (each with "/") that holds the file; the system folder when none.
std::string GetIniPath(std::string_view FileName);
std::string AddSlashDir(std::string_view Path);     // one trailing "/"; empty stays empty
std::string RemoveSlashDir(std::string_view Path);  // without trailing separators
std::string DoubleSlash(std::string_view S);        // every "\" doubled
// The non-empty parts joined with single "/": a leading separator of a
// part after the first and a trailing one before the next are dropped.
std::string PathCombine(std::initializer_list<std::string_view> Parts);
// The parts joined with "/", added only when the text so far does not end
// with one; an empty part still adds its separator.
std::string UrlCombine(std::initializer_list<std::string_view> Parts);
bool CreateDirectories(std::string_view Path);
// A new empty file Folder + Prefix + random hexadecimal part + Extension
// (".tmp" when empty or "."); an empty folder is the temporary folder. A
// taken name draws again, at most 100 times; then, or when the folder
// cannot hold the file, EFCreateError.
std::string TempFileName(std::string_view Folder, std::string_view Prefix, std::string_view Extension);

bool CopyFileTo(std::string_view Source, std::string_view Target, bool FailIfExists);
// Copies the tree (target created when missing, files overwritten); true
// only when every file and folder was copied.
bool CopieDossiers(std::string_view Source, std::string_view Target);
// The folder-clearing routines refuse (answer false, touch nothing) an
// empty, relative or root path.
// Deletes every file of the tree and its sub-folders; the folder stays.
// True when nothing remains below it.
bool DeleteDossiers(std::string_view Folder);
// Deletes the tree and the folder; names starting with "." stay (and so
// does their folder). True when the folder is gone.
bool KillDirectory(std::string_view Folder);
// Deletes the files of one folder matching the mask ("*.*" when none).
// True when every matching file was deleted.
bool DeleteFiles(std::string_view PathAndMask);
// Files found by a search specification: "+[=]mask" and "-[=]mask"
// (quoted or up to the next space), "/S" sub-folders, "/T" total size as
// first line, "/I" "|size|date" after each name, "/R[=]folder" root (the
// current folder by default), "/D1[=]date" and "/D2[=]date" range of
// modification days (dd/mm/yyyy; a bad date raises EConvertError).
std::unique_ptr<TStringList> SearchFiles(std::string_view Spec);
// Text file into / out of a list (CR LF after each line); false on any error.
bool LoadHvFile(std::string_view FileName, TStrings& List);
bool SaveHvFile(std::string_view FileName, const TStrings& List);
// Linux replaces a file in use at once (programs keep the old one open):
// Source is moved over Target now, or deleted when Target is empty.
bool BootReplaceFile(std::string_view Target, std::string_view Source);

// True when a named mutex of the comma-separated list exists.
bool CheckForMutexes(std::string_view Names);
// Creates the named mutex, held until the process ends; true only when it
// did not exist before.
bool CreateMutex(std::string_view Name);
// Single-instance guard: false, with the message "L'application %s est
// déjà en cours d'utilisation !" (unless Silent) and the application asked
// to terminate, when the mutex Name exists already.
bool MonoInstance(std::string_view Name, bool Silent);
// The text value at "ROOT\key path"; Default only when the key is missing.
std::string RegReadDef(std::string_view KeyPath, std::string_view ValueName, std::string_view Default);
// Short texts shared by the processes of the user.
void WriteMemFile(std::string_view Name, std::string_view Text);
std::string ReadMemFile(std::string_view Name);
void ReleaseMemFile();
// Start-up entries: an XDG autostart entry running Command through the
// shell at the next session starts (Once: at the next only).
bool RunOnStartup(std::string_view Name, std::string_view Command, bool Once);
bool AutoRun(std::string_view Name, std::string_view Command);
// Opens FileName with the desktop's handler (verb "open" or empty, no
// parameters), prints it (verb "print"), or runs it as a program with the
// "~"-separated parameters as its arguments. No shell; not waited for.
void Run(std::string_view FileName, std::string_view Parameters, std::string_view Verb, int ShowMode);
// Token privileges do not exist here: true, nothing done.
bool SetPrivilege(std::string_view Name, bool Enable);
// Through systemd's login manager; true when it accepted the request.
bool WinLogOff();
bool WinShutDown();
bool WinReboot();
// "name,driver,port" of the default printer ("cups", or "file" for a file
// printer of the platform); empty when none.
std::string GetDefaultPrinter();
bool SetDefaultPrinter(std::string_view Name, bool IsDeviceEntry);

enum TWindowOS {
  Windows_XX, Windows_95, Windows_95_OSR2, Windows_98, Windows_98_SE, Windows_ME,
  Windows_NT, Windows_2000, Windows_XP, Windows_Server_2003
};
TWindowOS WindowOS();  // Windows_XX here
bool IsWin95Family();
// True when a default route leaves the computer.
bool NetConnected();
std::string CreateGUID();  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
int GetCPUSpeed();         // MHz of the time-stamp counter, measured over 500 ms
uint64_t GetCpuClockCycleCount();
// Parameter hand-over of a library: saves PAR_GLOBAL, applies the
// ";"-separated Name=Value items, answers the handle (1, 2 ...);
// DLLfinalize restores that snapshot. A bad handle raises EArgumentException.
int DLLinitialize(std::string_view Parameters);
void DLLfinalize(int Handle);

TDateTime GetSystemTime();  // UTC
TDateTime GetLocalTime();
// Need the right to set the clock; false without it.
bool SetSystemTime(TDateTime Value);
bool SetLocalTime(TDateTime Value);
