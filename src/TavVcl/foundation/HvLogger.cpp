#include "TavVcl/foundation/HvLogger.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <random>

#include "TavVcl/foundation/HvDirMonitor.h"
#include "TavVcl/foundation/KwSystem.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/DateUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

bool IsLibrary = false;

// ---- unit state ----------------------------------------------------------------

namespace {

struct TLoggerUnit {
  std::recursive_mutex Lock;  // LoggerLock
  ILoggerPtr Singleton;
  std::string LogConfigFile;
  bool ReinitRequested = false;
};

// Never destroyed, so neither is the singleton at the program's end:
// threads log until the process is gone, also while the program's static
// objects are destroyed.
TLoggerUnit& Unit() {
  static auto* unit = new TLoggerUnit;
  return *unit;
}

// LoggerLock.
class TLock {
public:
  TLock() : FGuard(Unit().Lock) {}

private:
  std::lock_guard<std::recursive_mutex> FGuard;
};

const char* const kLevelWords[] = {"ERR", "WAR", "INF", "VER"};
const char* const kLevelNames[] = {"Error", "Warning", "Information", "Verbose"};
const char* const kTypeNames[] = {"FileWriter", "OutputDebugWriter"};

// Index of Name in Names (case ignored), -1 when none matches.
int EnumIndex(std::string_view Name, const char* const* Names, int Count) {
  for (int i = 0; i < Count; ++i)
    if (SameText(Name, Names[i])) return i;
  return -1;
}

int64_t FileStamp(const std::string& Path) {
  struct stat st;
  if (Path.empty() || ::stat(Path.c_str(), &st) != 0) return 0;
  return static_cast<int64_t>(st.st_mtime);
}

std::string ExtractDir(const std::string& Path) {
  size_t p = Path.find_last_of('/');
  return p == std::string::npos ? std::string() : Path.substr(0, p == 0 ? 1 : p);
}

std::string ExtractName(const std::string& Path) {
  size_t p = Path.find_last_of('/');
  return p == std::string::npos ? Path : Path.substr(p + 1);
}

// The extension of a file name with its dot, empty when none.
std::string ExtractExt(const std::string& Name) {
  size_t p = Name.find_last_of('.');
  return p == std::string::npos || p == 0 ? std::string() : Name.substr(p);
}

std::string StripExt(const std::string& Name) { return Name.substr(0, Name.size() - ExtractExt(Name).size()); }

void ReadLoggerSection(const std::string& IniPath, TStrings& Values) {
  Values.Clear();
  try {
    TIniFile ini(IniPath);
    ini.ReadSectionValues("Logger", Values);
  } catch (const std::exception& e) {
    TBaseLogger::DebugOutput("TBaseLogger", "ReadConfig", e.what());
    Values.Clear();
  }
}

}  // namespace

// ---- TBaseLogger ----------------------------------------------------------------

TBaseLogger::TBaseLogger(std::string ConfigFile, TLoggerType Type)
    : FConfigFile(std::move(ConfigFile)), FLoggerType(Type) {}

TBaseLogger::~TBaseLogger() = default;

void TBaseLogger::Setup(const TStrings& Values) {
  {
    TLock g;
    LoadConfig(Values);
  }
  if (FVerboseEnabled) Log("System", Format("%0:s.Create(\"%1:s\")", {ClassName(), FConfigFile}), lvlVerbose);
  std::string folder = ExtractDir(FConfigFile);
  if (!folder.empty() && DirectoryExists(folder)) {
    FDirMonitor = std::make_unique<TDirMonitor>(folder);
    FDirMonitor->AddFileToWatch(FConfigFile);
    FDirMonitor->SetOnFileModified([this](const std::string& FileName, bool&) { OnConfigChanged(FileName); });
    // Editors and tools here often replace a file by renaming a new one
    // onto it: that is a change of the .ini too.
    FDirMonitor->SetFilterNotification((1u << dmfFileName) | (1u << dmfLastWrite));
    FDirMonitor->SetOnFileCreated([this](const std::string& FileName, bool&) { OnConfigChanged(FileName); });
    FDirMonitor->SetOnFileRenamed(
        [this](const std::string&, const std::string& NewName, bool&) { OnConfigChanged(NewName); });
    FDirMonitor->Start(false);
    if (FVerboseEnabled)
      Log("System", Format("%0:s.Create: Start watching directory \"%1:s\"", {ClassName(), folder}), lvlVerbose);
  }
}

void TBaseLogger::Shutdown() {
  if (FDirMonitor) {
    if (FVerboseEnabled)
      Log("System", Format("%0:s.Destroy: Stop watching directory \"%1:s\"", {ClassName(), FDirMonitor->Folder()}),
          lvlVerbose);
    FDirMonitor.reset();
  }
  if (FVerboseEnabled) Log("System", Format("%0:s.Destroy", {ClassName()}), lvlVerbose);
}

void TBaseLogger::DebugOutput(std::string_view Class, std::string_view Method, std::string_view Text) {
  OutputDebugString(Format("%0:s.%1:s: %2:s", {Class, Method, Text}));
}

bool TBaseLogger::ConfigReadBool(const TStrings& Values, std::string_view Name, bool Default) {
  std::string v = Trim(Values.Values(Name));
  if (v.empty()) return Default;
  if (SameText(v, "X")) return true;
  try {
    return StrToBool(v);
  } catch (const std::exception& e) {
    DebugOutput("TBaseLogger", "ConfigReadBool", "\"" + std::string(Name) + "\" param: " + e.what());
    return Default;
  }
}

TLoggerType TBaseLogger::ConfigGetType(const TStrings& Values) {
  std::string v = Trim(Values.Values("Type"));
  if (v.empty()) return ltFileWriter;
  int i = EnumIndex(v, kTypeNames, 2);
  if (i < 0) {
    DebugOutput("TBaseLogger", "ConfigGetType", "\"Type\" param out of bounds");
    return ltFileWriter;
  }
  return static_cast<TLoggerType>(i);
}

void TBaseLogger::LoadConfig(const TStrings& Values) {
  FConfigValues.Assign(Values);
  FConfigFileAge = FileStamp(FConfigFile);
  FEnabled = ConfigReadBool(Values, "Enabled", false);

  FCategories.Clear();
  FExcludeMode = false;
  std::string cats = Values.Values("Categories");
  size_t start = 0;
  for (;;) {
    size_t p = cats.find(';', start);
    FCategories.Add(Trim(std::string_view(cats).substr(start, p == std::string::npos ? p : p - start)));
    if (p == std::string::npos) break;
    start = p + 1;
  }
  for (int i = FCategories.Count() - 1; i >= 0; --i)
    if (FCategories[i].empty()) FCategories.Delete(i);
  for (int i = 0; i < FCategories.Count(); ++i)
    if (FCategories[i][0] == '!') FExcludeMode = true;

  std::string level = Trim(Values.Values("Level"));
  FLevel = lvlWarning;
  if (!level.empty()) {
    int i = EnumIndex(level, kLevelNames, 4);
    if (i < 0)
      DebugOutput(ClassName(), "LoadConfig", "\"Level\" param out of bounds");
    else
      FLevel = static_cast<TLogLevel>(i);
  }
  FErrorEnabled = FEnabled;
  FWarningEnabled = FEnabled && FLevel >= lvlWarning;
  FInformationEnabled = FEnabled && FLevel >= lvlInformation;
  FVerboseEnabled = FEnabled && FLevel >= lvlVerbose;
  FLoadTick = GetTickCount();
}

bool TBaseLogger::Passes(std::string_view Category, std::string_view Text, TLogLevel Level) const {
  if (!FEnabled || Level > FLevel || Text.empty()) return false;
  if (Level == lvlError) return true;
  if (FCategories.Count() == 0 || SameText(Category, "Exception")) return true;
  if (!FExcludeMode) return FCategories.IndexOf(Category) >= 0;
  return FCategories.IndexOf("!" + std::string(Category)) < 0;
}

bool TBaseLogger::Log(std::string_view Category, std::string_view Text, TLogLevel Level) {
  TLock g;
  return Passes(Category, Text, Level);
}

std::string TBaseLogger::BuildLogText(TLogLevel Level, std::string_view Category, std::string_view Text) {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  int ms = static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm;
  localtime_r(&t, &tm);
  char stamp[64];
  std::snprintf(stamp, sizeof stamp, "%04d%02d%02d %02d:%02d:%02d:%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
  std::string prefix = Format("%0:s | %1:s | %2:s | %3:9.9s | ",
                              {stamp, kLevelWords[Level], PadRight(Category, 15),
                               IntToHex(static_cast<uint64_t>(GetCurrentThreadId()), 9)});
  std::string block;
  // Only a text holding CR LF is split (then at CR, LF or CR LF); a lone LF
  // or CR stays inside its one line.
  const bool split = Text.find("\r\n") != std::string_view::npos;
  size_t start = 0;
  while (start < Text.size() || start == 0) {
    size_t p = split ? Text.find_first_of("\r\n", start) : std::string_view::npos;
    std::string_view line = Text.substr(start, p == std::string_view::npos ? p : p - start);
    block += prefix;
    block += line;
    block += "\r\n";
    if (p == std::string_view::npos) break;
    start = p + 1;
    if (Text[p] == '\r' && start < Text.size() && Text[start] == '\n') ++start;
    if (start >= Text.size()) break;
  }
  for (char& c : block)
    if (c == '\0') c = ' ';
  return block;
}

void TBaseLogger::LogFmt(std::string_view Category, std::string_view Fmt, TLogLevel Level,
                         std::initializer_list<TVarRec> Args) {
  std::string text;
  try {
    text = Format(Fmt, Args);
  } catch (const std::exception& e) {
    DebugOutput(ClassName(), "Log(\"" + std::string(Category) + "\", \"" + std::string(Fmt) + "\")", e.what());
    return;
  }
  Log(Category, text, Level);
}

void TBaseLogger::LogException(std::string_view Where, const std::exception& E) {
  if (FErrorEnabled) Log("Exception", Format("%0:s: %1:s", {Where, E.what()}), lvlError);
}
void TBaseLogger::Error(std::string_view Category, std::string_view Text) {
  if (FErrorEnabled) Log(Category, Text, lvlError);
}
void TBaseLogger::ErrorFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  if (FErrorEnabled) LogFmt(Category, Fmt, lvlError, Args);
}
void TBaseLogger::Warning(std::string_view Category, std::string_view Text) {
  if (FWarningEnabled) Log(Category, Text, lvlWarning);
}
void TBaseLogger::WarningFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  if (FWarningEnabled) LogFmt(Category, Fmt, lvlWarning, Args);
}
void TBaseLogger::Information(std::string_view Category, std::string_view Text) {
  if (FInformationEnabled) Log(Category, Text, lvlInformation);
}
void TBaseLogger::InformationFmt(std::string_view Category, std::string_view Fmt,
                                 std::initializer_list<TVarRec> Args) {
  if (FInformationEnabled) LogFmt(Category, Fmt, lvlInformation, Args);
}
void TBaseLogger::Verbose(std::string_view Category, std::string_view Text) {
  if (FVerboseEnabled) Log(Category, Text, lvlVerbose);
}
void TBaseLogger::VerboseFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) {
  if (FVerboseEnabled) LogFmt(Category, Fmt, lvlVerbose, Args);
}

void TBaseLogger::OnConfigChanged(const std::string& FileName) {
  TLock g;
  TLoggerUnit& unit = Unit();
  // A logger already replaced keeps its settings.
  if (unit.Singleton.get() != static_cast<ILogger*>(this)) return;
  uint32_t elapsed = GetTickCount() - FLoadTick;
  if (FLoadTick != 0 && elapsed < 1000)
    OutputDebugString(Format("TBaseLogger.OnConfigChanged(\"%0:s\"): Last changes to recent: %1:d ms (1000 ms mini.)",
                             {FileName, static_cast<int64_t>(elapsed)}));
  TStringList values;
  ReadLoggerSection(FConfigFile, values);
  OutputDebugString(Format("TBaseLogger.OnConfigChanged(\"%0:s\"): %1:s", {FileName, "\r\n" + values.Text()}));
  if (ConfigGetType(values) == FLoggerType)
    LoadConfig(values);
  else
    unit.ReinitRequested = true;
}

// ---- TFileLogger ------------------------------------------------------------------

std::shared_ptr<TFileLogger> TFileLogger::Create(const std::string& ConfigFile, const TStrings& Values) {
  std::shared_ptr<TFileLogger> logger(new TFileLogger(ConfigFile));
  logger->Setup(Values);
  return logger;
}

TFileLogger::~TFileLogger() {
  Shutdown();
  TLock g;
  CloseLogFile();
}

void TFileLogger::LoadConfig(const TStrings& Values) {
  TBaseLogger::LoadConfig(Values);
  std::string name = Values.Values("FileName");
  size_t p = name.find('%');
  if (p != std::string::npos) {
    name.erase(0, p + 1);
    size_t q = name.find('%');
    std::string var = q == std::string::npos ? std::string() : name.substr(0, q);
    if (!var.empty()) name = GetEnvironmentVariable(var) + name.substr(q + 1);
  }
  if (StripExt(ExtractName(name)) == "$") {
    std::string folder = ExtractDir(name);
    std::string program = StripExt(ExtractName(GetExecutablePath()));
    name = (folder.empty() ? std::string() : (folder == "/" ? folder : folder + "/")) + program +
           ExtractExt(ExtractName(name));
  } else if (IsLibrary && !name.empty()) {
    std::string ext = ExtractExt(ExtractName(name));
    name = name.substr(0, name.size() - ext.size()) + "_lib" + ext;
  }
  if (FHandle >= 0 && !SameText(name, FLogFileName)) CloseLogFile();
  FLogFileName = name;
  FLogBaseName = StripExt(ExtractName(name));
  FLogExtension = ExtractExt(ExtractName(name));
  FLogFolder = ExtractDir(name);
  if (!DirectoryExists(FLogFolder)) {
    DebugOutput(ClassName(), "LoadConfig", "log destination directory \"" + FLogFolder + "\" not found. Log disabled.");
    FEnabled = false;
    FErrorEnabled = FWarningEnabled = FInformationEnabled = FVerboseEnabled = false;
  }
  FMaxFileSize = static_cast<int64_t>(std::clamp(StrToIntDef(Trim(Values.Values("MaxFileSize")), 20), 1, 50)) *
                 1048576;
  FMaxFileCount = std::clamp(StrToIntDef(Trim(Values.Values("MaxFileCount")), 5), 1, 20);
  FKeepFileOpen = ConfigReadBool(Values, "KeepFileOpen", true);
  if (ConfigReadBool(Values, "DeleteFileOnStart", false)) DeleteLogFileLocked();
}

void TFileLogger::CloseLogFile() {
  if (FHandle >= 0) ::close(FHandle);
  FHandle = -1;
}

bool TFileLogger::OpenLogFile(int64_t& Size) {
  Size = 0;
  if (!FKeepFileOpen) CloseLogFile();
  struct stat st;
  if (FHandle >= 0) {
    if (::fstat(FHandle, &st) == 0) Size = st.st_size;
    return true;
  }
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (attempt > 0) Sleep(20);
    int fd = ::open(FLogFileName.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) continue;
    // Other writers are kept out; readers are not.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    FHandle = fd;
    if (::fstat(FHandle, &st) == 0) Size = st.st_size;
    return true;
  }
  return false;
}

std::string TFileLogger::BackupName(int N) const { return N == 0 ? FLogFileName : FLogFileName + IntToStr(N); }

void TFileLogger::Roll() {
  TLock g;
  int64_t size;
  if (!OpenLogFile(size) || size <= FMaxFileSize) return;
  const int last = FMaxFileCount - 1;
  int n = 1;
  while (n <= last && FileExists(BackupName(n))) ++n;
  CloseLogFile();
  try {
    if (n == last + 1) {
      if (::unlink(BackupName(last).c_str()) != 0 && errno != ENOENT) RaiseLastOSError();
      n = last;
    }
    for (int k = n - 1; k >= 0; --k)
      if (::rename(BackupName(k).c_str(), BackupName(k + 1).c_str()) != 0) RaiseLastOSError();
    if (!OpenLogFile(size)) throw EInOutError("failed to open \"" + FLogFileName + "\"");
  } catch (const std::exception& e) {
    DebugOutput(ClassName(), "Roll", e.what());
  }
}

bool TFileLogger::Log(std::string_view Category, std::string_view Text, TLogLevel Level) {
  TLock g;
  if (!Passes(Category, Text, Level)) return false;
  auto method = [&] { return "Log(\"" + std::string(Category) + "\", \"" + std::string(Text) + "\")"; };
  int64_t size;
  if (!OpenLogFile(size)) {
    DebugOutput(ClassName(), method(), "failed to open \"" + FLogFileName + "\"");
    return true;
  }
  try {
    if (size > FMaxFileSize) Roll();
    if (FHandle < 0) throw EInOutError("file not open");
    std::string block = BuildLogText(Level, Category, Text);
    size_t done = 0;
    while (done < block.size()) {
      ssize_t n = ::write(FHandle, block.data() + done, block.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) RaiseLastOSError();
      done += static_cast<size_t>(n);
    }
    if (!FKeepFileOpen) CloseLogFile();
  } catch (const std::exception& e) {
    if (!FKeepFileOpen) CloseLogFile();
    DebugOutput(ClassName(), method(), "failed to write in \"" + FLogFileName + "\": " + e.what());
    if (FKeepFileOpen) {
      FKeepFileOpen = false;
      CloseLogFile();
    } else {
      FEnabled = false;
      FErrorEnabled = FWarningEnabled = FInformationEnabled = FVerboseEnabled = false;
    }
  }
  return true;
}

bool TFileLogger::DeleteLogFileLocked() {
  CloseLogFile();
  if (FLogFileName.empty()) return true;
  ::unlink(FLogFileName.c_str());
  return !FileExists(FLogFileName);
}

bool TFileLogger::DeleteLogFile() {
  TLock g;
  return DeleteLogFileLocked();
}

void TFileLogger::Retire() {
  TLock g;
  CloseLogFile();
  FKeepFileOpen = false;
}

// ---- TOutputDebugLogger ------------------------------------------------------------

std::shared_ptr<TOutputDebugLogger> TOutputDebugLogger::Create(const std::string& ConfigFile,
                                                               const TStrings& Values) {
  std::shared_ptr<TOutputDebugLogger> logger(new TOutputDebugLogger(ConfigFile));
  logger->Setup(Values);
  return logger;
}

TOutputDebugLogger::~TOutputDebugLogger() { Shutdown(); }

bool TOutputDebugLogger::Log(std::string_view Category, std::string_view Text, TLogLevel Level) {
  {
    TLock g;
    if (!Passes(Category, Text, Level)) return false;
  }
  OutputDebugString(Trim(BuildLogText(Level, Category, Text)));
  return true;
}

// ---- the singleton -----------------------------------------------------------------

ILoggerPtr Logger() {
  TLoggerUnit& unit = Unit();
  std::unique_lock<std::recursive_mutex> l(unit.Lock);
  while (!unit.Singleton || unit.ReinitRequested) {
    if (unit.ReinitRequested && unit.Singleton) {
      if (unit.Singleton->VerboseEnabled())
        unit.Singleton->Verbose("System", "Logger singleton reinitialization requested");
      ILoggerPtr old = std::move(unit.Singleton);
      unit.ReinitRequested = false;
      if (auto* file = dynamic_cast<TFileLogger*>(old.get())) file->Retire();
      // The old logger stops its directory monitor, whose thread may be
      // waiting for this lock: let it go while the old logger is freed.
      l.unlock();
      old.reset();
      l.lock();
      continue;
    }
    unit.ReinitRequested = false;
    std::string path = unit.LogConfigFile;
    if (!FileExists(path) && !unit.LogConfigFile.empty()) {
      // The name alone, where the program's .ini files are searched: its
      // own folder, then the system configuration folders.
      const std::string name = ExtractName(unit.LogConfigFile);
      path = GetIniPath(name) + name;
    }
    TStringList values;
    if (!path.empty() && FileExists(path))
      ReadLoggerSection(path, values);
    else
      OutputDebugString("Logger(): config file \"" + unit.LogConfigFile + "\" not found");
    std::shared_ptr<TBaseLogger> logger;
    if (TBaseLogger::ConfigGetType(values) == ltOutputDebugWriter)
      logger = TOutputDebugLogger::Create(path, values);
    else
      logger = TFileLogger::Create(path, values);
    unit.Singleton = logger;
    if (logger->VerboseEnabled())
      logger->Log("System",
                  Format("\"%0:s\" logger singleton initialized", {kTypeNames[logger->LoggerType()]}),
                  lvlVerbose);
  }
  return unit.Singleton;
}

void SetLogConfigFile(const std::string& Path) {
  TLock g;
  TLoggerUnit& unit = Unit();
  unit.LogConfigFile = Path;
  if (unit.Singleton) unit.ReinitRequested = true;
}

void StressLogger(int Count) {
  Logger()->Verbose("Stopwatch", "Start" + IntToStr(Count));
  uint64_t start = GetTickCount64();
  std::mt19937 rnd(std::random_device{}());
  for (int i = 1; i <= Count; ++i) {
    char c = static_cast<char>(std::uniform_int_distribution<int>(33, 125)(rnd));
    int n = std::uniform_int_distribution<int>(15, 69)(rnd);
    Logger()->VerboseFmt("Stress", "%0:d: %1:s", {i, std::string(static_cast<size_t>(n), c)});
  }
  double elapsed = static_cast<double>(GetTickCount64() - start) / 86400000.0;
  Logger()->Verbose("Stopwatch", "Stop: " + FormatDateTime("hh:nn:ss.zzz", elapsed));
}
