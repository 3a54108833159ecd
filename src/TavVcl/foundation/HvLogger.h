// The process-wide logger. Callers never keep a logger: they call Logger()
// each time and use the interface it returns. The [Logger] section of an
// .ini file configures it (Type, Enabled, Level, Categories, FileName,
// MaxFileSize, MaxFileCount, KeepFileOpen, DeleteFileOnStart); it reloads
// by itself when that file is modified on disk.
//
// A line is "yyyymmdd hh:nn:ss:zzz | LVL | category(15) | thread(9 hex) | "
// followed by the text and CR LF. Each call writes its whole block with one
// write under the logger's lock, so lines of different threads never mix.
#pragma once

#include <atomic>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "platform/rtl/Classes.h"
#include "platform/rtl/Format.h"

enum TLogLevel { lvlError, lvlWarning, lvlInformation, lvlVerbose };
enum TLoggerType { ltFileWriter, ltOutputDebugWriter };

class ILogger {
public:
  virtual ~ILogger() = default;
  virtual bool ErrorEnabled() = 0;
  virtual bool WarningEnabled() = 0;
  virtual bool InformationEnabled() = 0;
  virtual bool VerboseEnabled() = 0;
  // Category "Exception", level error, "Where: message".
  virtual void LogException(std::string_view Where, const std::exception& E) = 0;
  virtual void Error(std::string_view Category, std::string_view Text) = 0;
  virtual void ErrorFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) = 0;
  virtual void Warning(std::string_view Category, std::string_view Text) = 0;
  virtual void WarningFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) = 0;
  virtual void Information(std::string_view Category, std::string_view Text) = 0;
  virtual void InformationFmt(std::string_view Category, std::string_view Fmt,
                              std::initializer_list<TVarRec> Args) = 0;
  virtual void Verbose(std::string_view Category, std::string_view Text) = 0;
  virtual void VerboseFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) = 0;
  // True when no log file of that name remains.
  virtual bool DeleteLogFile() = 0;
};
using ILoggerPtr = std::shared_ptr<ILogger>;

// The singleton, built on first use from the .ini set by SetLogConfigFile
// (or, when that path does not exist, the file of that name where GetIniPath
// finds it: the program's folder, then the configuration folders). Never
// empty. The program's end does not destroy it (nor the state behind
// Logger()): a thread that logs while the program ends, as a server
// stopped from a static object's destructor does, still writes to its
// file, and there is nothing to flush (each block is written at once).
ILoggerPtr Logger();
// Sets the .ini; the next Logger() call builds a new logger from it.
void SetLogConfigFile(const std::string& Path);
// Load test: Count verbose lines of random text between "Start" and "Stop" lines.
void StressLogger(int Count);
// Set by the start code of a companion library: its log file names gain
// "_lib" before their extension.
extern bool IsLibrary;

class TDirMonitor;

// Reads the [Logger] values and filters lines; the two loggers below write
// them. Objects are made by Create and shared through ILoggerPtr.
class TBaseLogger : public ILogger {
public:
  ~TBaseLogger() override;

  bool ErrorEnabled() override { return FErrorEnabled; }
  bool WarningEnabled() override { return FWarningEnabled; }
  bool InformationEnabled() override { return FInformationEnabled; }
  bool VerboseEnabled() override { return FVerboseEnabled; }
  void LogException(std::string_view Where, const std::exception& E) override;
  void Error(std::string_view Category, std::string_view Text) override;
  void ErrorFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) override;
  void Warning(std::string_view Category, std::string_view Text) override;
  void WarningFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) override;
  void Information(std::string_view Category, std::string_view Text) override;
  void InformationFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) override;
  void Verbose(std::string_view Category, std::string_view Text) override;
  void VerboseFmt(std::string_view Category, std::string_view Fmt, std::initializer_list<TVarRec> Args) override;

  TLoggerType LoggerType() const { return FLoggerType; }
  TLogLevel Level() const { return FLevel; }
  bool Enabled() const { return FEnabled; }

  // A Boolean value: "X" (either case), else the platform's text-to-Boolean
  // rule; a missing or empty value gives Default, unreadable text Default
  // and a diagnostic.
  static bool ConfigReadBool(const TStrings& Values, std::string_view Name, bool Default);
  static TLoggerType ConfigGetType(const TStrings& Values);
  // "Class.Method: Text" to the debugger output.
  static void DebugOutput(std::string_view Class, std::string_view Method, std::string_view Text);
  // The block of one call: a prefixed line per line of Text (CR, LF or
  // CR LF), one time for all, NUL characters turned into spaces.
  static std::string BuildLogText(TLogLevel Level, std::string_view Category, std::string_view Text);

  // Called by the directory monitor when the .ini was modified.
  void OnConfigChanged(const std::string& FileName);

  // Writes one block when the filter lets it pass; true when it passed.
  virtual bool Log(std::string_view Category, std::string_view Text, TLogLevel Level);

protected:
  TBaseLogger(std::string ConfigFile, TLoggerType Type);
  virtual const char* ClassName() const = 0;
  virtual void LoadConfig(const TStrings& Values);
  // Second half of construction: loads and starts watching the .ini.
  void Setup(const TStrings& Values);
  // First half of destruction, run by the most derived destructor.
  void Shutdown();
  // The base filter.
  bool Passes(std::string_view Category, std::string_view Text, TLogLevel Level) const;
  void LogFmt(std::string_view Category, std::string_view Fmt, TLogLevel Level, std::initializer_list<TVarRec> Args);

  std::string FConfigFile;
  TStringList FConfigValues;
  int64_t FConfigFileAge = 0;
  TLoggerType FLoggerType;
  bool FEnabled = false;
  TStringList FCategories;
  TLogLevel FLevel = lvlWarning;
  std::atomic<bool> FErrorEnabled{false}, FWarningEnabled{false}, FInformationEnabled{false},
      FVerboseEnabled{false};
  std::unique_ptr<TDirMonitor> FDirMonitor;
  bool FExcludeMode = false;
  uint32_t FLoadTick = 0;
};

class TFileLogger : public TBaseLogger {
public:
  static std::shared_ptr<TFileLogger> Create(const std::string& ConfigFile, const TStrings& Values);
  ~TFileLogger() override;
  bool Log(std::string_view Category, std::string_view Text, TLogLevel Level) override;
  bool DeleteLogFile() override;

  const std::string& LogFileName() const { return FLogFileName; }
  int64_t MaxFileSize() const { return FMaxFileSize; }
  int MaxFileCount() const { return FMaxFileCount; }
  bool KeepFileOpen() const { return FKeepFileOpen; }
  // Closes the file and opens it per line from now on (a replaced logger
  // that callers still hold).
  void Retire();

protected:
  explicit TFileLogger(std::string ConfigFile) : TBaseLogger(std::move(ConfigFile), ltFileWriter) {}
  const char* ClassName() const override { return "TFileLogger"; }
  void LoadConfig(const TStrings& Values) override;

private:
  bool OpenLogFile(int64_t& Size);
  void CloseLogFile();
  void Roll();
  bool DeleteLogFileLocked();
  std::string BackupName(int N) const;

  std::string FLogFolder, FLogBaseName, FLogFileName, FLogExtension;
  int64_t FMaxFileSize = 0;
  int FMaxFileCount = 0;
  int FHandle = -1;
  bool FKeepFileOpen = true;
};

class TOutputDebugLogger : public TBaseLogger {
public:
  static std::shared_ptr<TOutputDebugLogger> Create(const std::string& ConfigFile, const TStrings& Values);
  ~TOutputDebugLogger() override;
  bool Log(std::string_view Category, std::string_view Text, TLogLevel Level) override;
  bool DeleteLogFile() override { return true; }

protected:
  explicit TOutputDebugLogger(std::string ConfigFile) : TBaseLogger(std::move(ConfigFile), ltOutputDebugWriter) {}
  const char* ClassName() const override { return "TOutputDebugLogger"; }
};
