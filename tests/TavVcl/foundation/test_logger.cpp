#include <gtest/gtest.h>

#include <cstring>

#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TextShape.h"
#include "platform/os/DebugOutput.h"
#include "platform/os/Files.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/SysUtils.h"
#include "platform/rtl/Threads.h"

namespace {

using tavtest::ReadAll;
using tavtest::WriteAll;

std::vector<std::string> LogLines(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (size_t p; (p = text.find("\r\n", start)) != std::string::npos; start = p + 2)
    out.push_back(text.substr(start, p - start));
  if (start < text.size()) out.push_back(text.substr(start) + "<torn>");
  return out;
}

std::unique_ptr<TStringList> ValueList(std::initializer_list<const char*> lines) {
  auto l = std::make_unique<TStringList>();
  for (const char* s : lines) l->Add(s);
  return l;
}
#define Values(...) (*ValueList(__VA_ARGS__))

// Catches the debugger output for the life of the object.
class DebugCapture {
public:
  DebugCapture() {
    SetDebugOutputHandler([this](const std::string& s) {
      std::lock_guard<std::mutex> g(FM);
      FTexts.push_back(s);
    });
  }
  ~DebugCapture() { SetDebugOutputHandler({}); }
  bool Contains(const std::string& part) {
    std::lock_guard<std::mutex> g(FM);
    for (const std::string& s : FTexts)
      if (s.find(part) != std::string::npos) return true;
    return false;
  }

private:
  std::mutex FM;
  std::vector<std::string> FTexts;
};

// Date and time, level, source padded to 15, thread id in 9 hexadecimal digits, text.
bool IsLogLine(const std::string& line) {
  if (!tavtest::MatchesShape(line, "######## ##:##:##:### | ??? | ??????????????? | %%%%%%%%% | *")) return false;
  const std::string level = line.substr(24, 3);
  return level == "ERR" || level == "WAR" || level == "INF" || level == "VER";
}

TEST(LoggerConfig, LevelsAndFlags) {
  tavtest::TempDir dir;
  struct Case {
    const char* enabled;
    const char* level;
    bool e, w, i, v;
  } cases[] = {
      {"X", "Verbose", true, true, true, true},   {"x", "information", true, true, true, false},
      {"True", "", true, true, false, false},     {"1", "Error", true, false, false, false},
      {"", "Verbose", false, false, false, false}, {"0", "Verbose", false, false, false, false},
      {"Oui", "Verbose", false, false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.enabled) + "/" + c.level);
    auto log = TFileLogger::Create("", Values({(std::string("Enabled=") + c.enabled).c_str(),
                                               (std::string("Level=") + c.level).c_str(),
                                               ("FileName=" + dir.File("a.log")).c_str()}));
    EXPECT_EQ(log->ErrorEnabled(), c.e);
    EXPECT_EQ(log->WarningEnabled(), c.w);
    EXPECT_EQ(log->InformationEnabled(), c.i);
    EXPECT_EQ(log->VerboseEnabled(), c.v);
  }
}

TEST(LoggerConfig, BadSettingsGiveDefaultsAndDiagnostics) {
  tavtest::TempDir dir;
  DebugCapture dbg;
  auto log = TFileLogger::Create("", Values({"Enabled=Oui", "Level=Loud", "Type=Pigeon"}));
  EXPECT_EQ(log->Level(), lvlWarning);
  EXPECT_FALSE(log->Enabled());
  EXPECT_TRUE(dbg.Contains("TFileLogger.LoadConfig: \"Level\" param out of bounds"));
  EXPECT_TRUE(dbg.Contains("\"Enabled\" param: "));
  // No folder in the name: disabled, naming an empty folder.
  EXPECT_TRUE(dbg.Contains("log destination directory \"\" not found. Log disabled."));
  EXPECT_EQ(TBaseLogger::ConfigGetType(Values({"Type=Pigeon"})), ltFileWriter);
  EXPECT_TRUE(dbg.Contains("TBaseLogger.ConfigGetType: \"Type\" param out of bounds"));
  EXPECT_EQ(TBaseLogger::ConfigGetType(Values({"type= outputdebugwriter "})), ltOutputDebugWriter);
  EXPECT_EQ(TBaseLogger::ConfigGetType(Values({"Type="})), ltFileWriter);
}

TEST(LoggerConfig, SizesAndCountsAreClamped) {
  tavtest::TempDir dir;
  std::string name = "FileName=" + dir.File("a.log");
  struct Case {
    const char* size;
    const char* count;
    int64_t maxSize;
    int maxCount;
  } cases[] = {{"", "", 20, 5}, {"0", "0", 1, 1}, {"99", "99", 50, 20}, {"abc", "-3", 20, 1}, {"7", "3", 7, 3}};
  for (const Case& c : cases) {
    auto log = TFileLogger::Create("", Values({name.c_str(), (std::string("MaxFileSize=") + c.size).c_str(),
                                               (std::string("MaxFileCount=") + c.count).c_str()}));
    EXPECT_EQ(log->MaxFileSize(), c.maxSize * 1048576) << c.size;
    EXPECT_EQ(log->MaxFileCount(), c.maxCount) << c.count;
    EXPECT_TRUE(log->KeepFileOpen());
  }
}

TEST(LoggerConfig, FileNames) {
  tavtest::TempDir dir;
  SetEnvironmentVariable("TAV_LOG_TEST_DIR", dir.Path());
  std::string program = GetExecutablePath();
  program = program.substr(program.rfind('/') + 1);
  struct Case {
    std::string value, expected;
    bool library;
  } cases[] = {
      {"%TAV_LOG_TEST_DIR%/app.log", dir.File("app.log"), false},
      {dir.File("$.txt"), dir.File(program + ".txt"), false},
      {dir.File("trace.log"), dir.File("trace_lib.log"), true},
      {dir.File("plain.log"), dir.File("plain.log"), false},
  };
  for (const Case& c : cases) {
    IsLibrary = c.library;
    auto log = TFileLogger::Create("", Values({("FileName=" + c.value).c_str(), "Enabled=X"}));
    EXPECT_EQ(log->LogFileName(), c.expected);
    EXPECT_TRUE(log->Enabled());
  }
  IsLibrary = false;
}

TEST(LoggerFilter, LevelsAndCategories) {
  tavtest::TempDir dir;
  std::string name = "FileName=" + dir.File("a.log");
  struct Case {
    const char* categories;
    const char* category;
    TLogLevel level;
    bool passes;
  } cases[] = {
      {"DB;Net", "db", lvlWarning, true},       {"DB;Net", "NET", lvlWarning, true},
      {"DB;Net", "UI", lvlWarning, false},      {"DB;Net", "UI", lvlError, true},
      {"DB;Net", "exception", lvlWarning, true}, {" ; DB ;", "db", lvlWarning, true},
      {"!Net", "Net", lvlWarning, false},       {"!Net", "UI", lvlWarning, true},
      {"!Net;DB", "Other", lvlWarning, true},   {"!Net", "Net", lvlError, true},
      {"", "Any", lvlWarning, true},            {"", "Any", lvlInformation, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.categories) + " " + c.category);
    auto log = TFileLogger::Create(
        "", Values({name.c_str(), "Enabled=X", (std::string("Categories=") + c.categories).c_str()}));
    EXPECT_EQ(log->Log(c.category, "text", c.level), c.passes);
    EXPECT_FALSE(log->Log(c.category, "", lvlError));
  }
}

TEST(LoggerFormat, LinePrefixAndBlocks) {
  std::string block = TBaseLogger::BuildLogText(lvlInformation, "TwentyCharacters1234", "one");
  ASSERT_TRUE(IsLogLine(block.substr(0, block.size() - 2))) << block;
  EXPECT_NE(block.find(" | INF | TwentyCharacter | "), std::string::npos);
  EXPECT_NE(block.find(IntToHex(GetCurrentThreadId(), 9)), std::string::npos);
  EXPECT_EQ(block.substr(block.size() - 5), "one\r\n");

  block = TBaseLogger::BuildLogText(lvlVerbose, "DB", "first\r\nsecond\nthird");
  auto lines = LogLines(block);
  ASSERT_EQ(lines.size(), 3u) << block;
  for (const std::string& l : lines) EXPECT_TRUE(IsLogLine(l)) << l;
  EXPECT_NE(lines[0].find(" | VER | DB              | "), std::string::npos);
  // One time for the whole block.
  EXPECT_EQ(lines[0].substr(0, 21), lines[2].substr(0, 21));
  EXPECT_EQ(lines[1].substr(lines[1].size() - 6), "second");

  block = TBaseLogger::BuildLogText(lvlError, "X", std::string("a\0b", 3));
  EXPECT_EQ(block.substr(block.size() - 5), "a b\r\n");
}

TEST(LoggerFile, WritesLinesAndDeletes) {
  tavtest::TempDir dir;
  for (const char* keepOpen : {"X", "False"}) {
    const std::string file = dir.File(std::string("w") + keepOpen + ".log");
    auto log = TFileLogger::Create(
        "", Values({("FileName=" + file).c_str(), "Enabled=X", "Level=Verbose",
                    (std::string("KeepFileOpen=") + keepOpen).c_str()}));
    log->Error("Net", "broken");
    log->VerboseFmt("Net", "%0:d items", {3});
    log->VerboseFmt("Net", "%0:d items", {"bad"});  // logs nothing
    log->LogException("Load", EConvertError("no number"));
    auto lines = LogLines(ReadAll(file));
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& l : lines) EXPECT_TRUE(IsLogLine(l)) << l;
    EXPECT_NE(lines[0].find(" | VER | System          | "), std::string::npos);
    EXPECT_NE(lines[0].find("| TFileLogger.Create(\"\")"), std::string::npos);
    EXPECT_NE(lines[1].find(" | ERR | Net             | "), std::string::npos);
    EXPECT_NE(lines[2].find("| 3 items"), std::string::npos);
    EXPECT_NE(lines[3].find(" | ERR | Exception       | "), std::string::npos);
    EXPECT_NE(lines[3].find("Load: no number"), std::string::npos);
    EXPECT_TRUE(log->DeleteLogFile());
    EXPECT_FALSE(FileExists(file));
  }
}

TEST(LoggerFile, DeleteOnStart) {
  tavtest::TempDir dir;
  WriteAll(dir.File("d.log"), "old\r\n");
  auto log = TFileLogger::Create("", Values({("FileName=" + dir.File("d.log")).c_str(), "Enabled=X",
                                             "DeleteFileOnStart=X"}));
  EXPECT_FALSE(FileExists(dir.File("d.log")));
  log->Error("A", "new");
  EXPECT_EQ(LogLines(ReadAll(dir.File("d.log"))).size(), 1u);
}

TEST(LoggerFile, RollKeepsTheStatedNumberOfFiles) {
  tavtest::TempDir dir;
  const std::string big(1048577, 'x');
  std::string cur = dir.File("app.log");
  WriteAll(cur, big);
  WriteAll(cur + "1", "backup one");
  WriteAll(cur + "2", "backup two");
  auto log = TFileLogger::Create(
      "", Values({("FileName=" + cur).c_str(), "Enabled=X", "MaxFileSize=1", "MaxFileCount=3"}));
  log->Error("Roll", "fresh");
  EXPECT_EQ(ReadAll(cur + "1"), big);
  EXPECT_EQ(ReadAll(cur + "2"), "backup one");
  EXPECT_FALSE(FileExists(cur + "3"));
  auto lines = LogLines(ReadAll(cur));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("fresh"), std::string::npos);

  // With gaps, only the files before the first gap move.
  std::string gap = dir.File("gap.log");
  WriteAll(gap, big);
  WriteAll(gap + "2", "kept");
  auto log2 = TFileLogger::Create(
      "", Values({("FileName=" + gap).c_str(), "Enabled=X", "MaxFileSize=1", "MaxFileCount=3"}));
  log2->Error("Roll", "fresh");
  EXPECT_EQ(ReadAll(gap + "1"), big);
  EXPECT_EQ(ReadAll(gap + "2"), "kept");

  // One file: a roll empties the log.
  std::string one = dir.File("one.log");
  WriteAll(one, big);
  auto log3 = TFileLogger::Create(
      "", Values({("FileName=" + one).c_str(), "Enabled=X", "MaxFileSize=1", "MaxFileCount=1"}));
  log3->Error("Roll", "fresh");
  EXPECT_FALSE(FileExists(one + "1"));
  EXPECT_EQ(LogLines(ReadAll(one)).size(), 1u);
}

TEST(LoggerFile, WriteAndOpenFailuresOnlyReachTheDebuggerOutput) {
  // A device that refuses every write: the kept-open file falls back to a
  // file per line, and the second failure disables the logger.
  DebugCapture dbg;
  auto full = TFileLogger::Create("", Values({"FileName=/dev/full", "Enabled=X"}));
  full->Error("Disk", "first");
  EXPECT_TRUE(dbg.Contains("TFileLogger.Log(\"Disk\", \"first\"): failed to write in \"/dev/full\": "));
  EXPECT_FALSE(full->KeepFileOpen());
  EXPECT_TRUE(full->ErrorEnabled());
  full->Error("Disk", "second");
  EXPECT_FALSE(full->ErrorEnabled());

  // A name that cannot be opened for writing (a folder).
  tavtest::TempDir dir;
  ASSERT_TRUE(CreateDir(dir.File("sub")));
  auto folder = TFileLogger::Create("", Values({("FileName=" + dir.File("sub")).c_str(), "Enabled=X"}));
  EXPECT_TRUE(folder->Log("Disk", "lost", lvlError));
  EXPECT_TRUE(dbg.Contains("TFileLogger.Log(\"Disk\", \"lost\"): failed to open \"" + dir.File("sub") + "\""));
  EXPECT_TRUE(folder->ErrorEnabled());
}

// The singleton, made from an .ini in a private folder.
class LoggerSingleton : public ::testing::Test {
protected:
  void WriteIni(const std::string& section) { WriteAll(Ini(), "[Other]\r\nLevel=Error\r\n[Logger]\r\n" + section); }
  std::string Ini() const { return FDir.File("app.ini"); }
  std::string Log() const { return FDir.File("app.log"); }
  void TearDown() override {
    SetLogConfigFile("");
    Logger();
  }
  tavtest::TempDir FDir;
};

TEST_F(LoggerSingleton, NoIniGivesADisabledFileLogger) {
  SetLogConfigFile(FDir.File("missing.ini"));
  DebugCapture dbg;
  ILoggerPtr log = Logger();
  EXPECT_NE(dynamic_cast<TFileLogger*>(log.get()), nullptr);
  EXPECT_FALSE(log->ErrorEnabled() || log->WarningEnabled() || log->InformationEnabled() || log->VerboseEnabled());
  EXPECT_TRUE(dbg.Contains("not found"));
  EXPECT_EQ(Logger(), log);
}

TEST_F(LoggerSingleton, EightThreadsWriteWholeLines) {
  WriteIni("Enabled=X\r\nLevel=Verbose\r\nCategories=Stress\r\nFileName=" + Log() + "\r\n");
  SetLogConfigFile(Ini());
  constexpr int kThreads = 8, kLines = 10000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) Logger()->VerboseFmt("Stress", "%0:d-%1:d %2:s", {t, i, std::string(40, 'z')});
    });
  for (auto& th : threads) th.join();
  auto lines = LogLines(ReadAll(Log()));
  ASSERT_EQ(lines.size(), static_cast<size_t>(kThreads * kLines));
  std::vector<int> next(kThreads, 0);
  for (const std::string& l : lines) {
    ASSERT_TRUE(IsLogLine(l)) << l;
    int t, i;
    ASSERT_EQ(std::sscanf(l.c_str() + l.rfind("| ") + 2, "%d-%d", &t, &i), 2) << l;
    ASSERT_EQ(i, next[t]++);  // each thread's lines in its own order, none lost
  }
}

TEST_F(LoggerSingleton, EditingTheIniReloadsTheRunningLogger) {
  WriteIni("Enabled=X\r\nLevel=Warning\r\nFileName=" + Log() + "\r\n");
  SetLogConfigFile(Ini());
  ILoggerPtr log = Logger();
  ASSERT_TRUE(log->WarningEnabled());
  ASSERT_FALSE(log->VerboseEnabled());
  Sleep(50);
  WriteIni("Enabled=X\r\nLevel=Verbose\r\nFileName=" + Log() + "\r\n");
  uint64_t start = GetTickCount64();
  while (!log->VerboseEnabled() && GetTickCount64() - start < 5000) Sleep(10);
  EXPECT_TRUE(log->VerboseEnabled());
  EXPECT_EQ(Logger(), log);  // same logger, reloaded in place

  // Replaced by renaming a new file onto it, as editors do.
  WriteAll(FDir.File("app.ini.new"), "[Logger]\r\nEnabled=X\r\nLevel=Error\r\nFileName=" + Log() + "\r\n");
  ASSERT_EQ(std::rename(FDir.File("app.ini.new").c_str(), Ini().c_str()), 0);
  start = GetTickCount64();
  while (log->WarningEnabled() && GetTickCount64() - start < 5000) Sleep(10);
  EXPECT_FALSE(log->WarningEnabled());
  EXPECT_TRUE(log->ErrorEnabled());

  // A new Type gives a new logger at the next call.
  WriteIni("Type=OutputDebugWriter\r\nEnabled=X\r\nLevel=Error\r\n");
  start = GetTickCount64();
  DebugCapture dbg;
  while (dynamic_cast<TOutputDebugLogger*>(Logger().get()) == nullptr && GetTickCount64() - start < 5000) Sleep(10);
  ILoggerPtr debugLog = Logger();
  ASSERT_NE(dynamic_cast<TOutputDebugLogger*>(debugLog.get()), nullptr);
  debugLog->Error("Net", "to the debugger\r\n");
  EXPECT_TRUE(dbg.Contains(" | ERR | Net             | "));
  EXPECT_TRUE(dbg.Contains("| to the debugger"));
}

TEST_F(LoggerSingleton, StressLoggerWritesItsLines) {
  WriteIni("Enabled=X\r\nLevel=Verbose\r\nFileName=" + Log() + "\r\n");
  SetLogConfigFile(Ini());
  StressLogger(20);
  auto lines = LogLines(ReadAll(Log()));
  // The singleton's own lines come first.
  ASSERT_GE(lines.size(), 22u);
  EXPECT_NE(lines[lines.size() - 22].find("| Start20"), std::string::npos);
  // The first stress line: "1: " and one character written 15 to 69 times.
  const std::string& first = lines[lines.size() - 21];
  ASSERT_TRUE(IsLogLine(first)) << first;
  EXPECT_EQ(first.substr(30, 15), "Stress         ") << first;
  const std::string text = first.substr(60);
  EXPECT_EQ(text.substr(0, 3), "1: ") << first;
  const std::string run = text.size() > 3 ? text.substr(3) : std::string();
  EXPECT_TRUE(run.size() >= 15 && run.size() <= 69 && run.find_first_not_of(run[0]) == std::string::npos) << first;
  const std::string& last = lines.back();
  EXPECT_TRUE(last.size() >= 20 && tavtest::MatchesShape(last.substr(last.size() - 20), "| Stop: ##:##:##.###")) << last;
}

}  // namespace

// Only a text holding CR LF is split into lines; a lone LF or CR stays in
// its one line.
TEST(LoggerFormat, SplitsOnlyTextsHoldingCrLf) {
  struct Case {
    const char* Text;
    size_t Lines;
    const char* LastLineEnd;
  } cases[] = {
      {"a\nb", 1, "a\nb\r\n"},
      {"a\rb", 1, "a\rb\r\n"},
      {"a\r\nb\nc\rd", 4, "d\r\n"},
      {"a\r\n", 1, "a\r\n"},
  };
  for (const Case& c : cases) {
    const std::string block = TBaseLogger::BuildLogText(lvlInformation, "X", c.Text);
    size_t prefixes = 0;
    for (size_t p = block.find(" | INF | "); p != std::string::npos; p = block.find(" | INF | ", p + 1)) ++prefixes;
    EXPECT_EQ(prefixes, c.Lines) << c.Text;
    EXPECT_EQ(block.substr(block.size() - std::strlen(c.LastLineEnd)), c.LastLineEnd) << c.Text;
  }
}

// An .ini path that does not exist is looked for by its name where the
// program's .ini files are searched: here the user's configuration folder.
TEST_F(LoggerSingleton, AMissingIniIsSearchedByNameInTheConfigurationFolders) {
  const std::string dir = GetWindowsDir(true);
  ForceDirectories(dir);
  const std::string found = dir + "tav-logger-search.ini";
  WriteAll(found, "[Logger]\r\nEnabled=X\r\nLevel=Information\r\nFileName=" + Log() + "\r\n");
  SetLogConfigFile(FDir.File("elsewhere/tav-logger-search.ini"));
  Logger()->Information("Test", "trouvé");
  SetLogConfigFile("");
  Logger();
  DeleteFile(found);
  ASSERT_TRUE(FileExists(Log()));
  EXPECT_NE(ReadAll(Log()).find("trouvé"), std::string::npos);
}

#undef Values
