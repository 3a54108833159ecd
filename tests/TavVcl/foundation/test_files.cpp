#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "TavVcl/foundation/KwMsg.h"
#include "TavVcl/foundation/KwSystem.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TextShape.h"
#include "platform/gui/DialogHooks.h"
#include "platform/os/Files.h"
#include "platform/os/Process.h"
#include "platform/os/Registry.h"
#include "platform/os/SysInfo.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/DateUtils.h"

namespace {

void Write(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
}

using tavtest::ReadAll;

std::vector<std::string> Lines(const TStrings& l) {
  std::vector<std::string> r;
  for (int i = 0; i < l.Count(); ++i) r.push_back(l[i]);
  return r;
}

TEST(Paths, SlashesAndCombination) {
  struct Case {
    std::string got, expected;
  } cases[] = {
      {AddSlashDir("/data"), "/data/"},
      {AddSlashDir("/data/"), "/data/"},
      {AddSlashDir(""), ""},
      {RemoveSlashDir("/data//"), "/data"},
      {RemoveSlashDir("/"), "/"},
      {RemoveSlashDir("C:\\x\\"), "C:\\x"},
      {DoubleSlash("a\\b\\\\c"), "a\\\\b\\\\\\\\c"},
      {PathCombine({"/data", "/sub", "", "file.txt"}), "/data/sub/file.txt"},
      {PathCombine({"/data/", "sub\\", "file.txt"}), "/data/sub/file.txt"},
      {PathCombine({"", "a"}), "a"},
      {UrlCombine({"a/", "b"}), "a/b"},
      {UrlCombine({"a", ""}), "a/"},
      {UrlCombine({"http://h", "x", "y/"}), "http://h/x/y/"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Paths, IniFileSearch) {
  const std::string name = "tavtest_" + std::to_string(GetCurrentProcessId()) + ".ini";
  EXPECT_EQ(GetIniPath(name), GetSystemDir(true));
  ASSERT_TRUE(ForceDirectories(GetWindowsDir(false)));
  Write(GetWindowsDir(true) + name, "[x]\n");
  EXPECT_EQ(GetIniPath(name), GetWindowsDir(true));
  Write(GetApplicationDir(true) + name, "[x]\n");
  EXPECT_EQ(GetIniPath(name), GetApplicationDir(true));
  DeleteFile(GetApplicationDir(true) + name);
  DeleteFile(GetWindowsDir(true) + name);
  EXPECT_EQ(GetApplicationDir(false) + "/", GetApplicationDir(true));
}

TEST(Paths, TempFileNameMakesANewEmptyFile) {
  struct Case {
    std::string prefix, extension, pattern;
  } cases[] = {
      {"ab", "txt", "ab%%%%%%.txt"},
      {"abcdefgh", "", "abcdefgh%%%%.tmp"},
      {"", ".", "%%%%%%%%.tmp"},
  };
  for (const Case& c : cases) {
    const std::string name = TempFileName("", c.prefix, c.extension);
    EXPECT_EQ(name.rfind(GetWindowsTemp(true), 0), 0u) << name;
    EXPECT_TRUE(tavtest::MatchesShape(name.substr(GetWindowsTemp(true).size()), c.pattern)) << name;
    EXPECT_TRUE(FileExists(name));
    EXPECT_EQ(FileSize(name), 0);
    DeleteFile(name);
  }
  tavtest::TempDir dir;
  const std::string inDir = TempFileName(dir.Path(), "x", "dat");
  EXPECT_EQ(inDir.rfind(dir.Path() + "/x", 0), 0u);
  EXPECT_THROW(TempFileName(dir.File("missing"), "x", "dat"), EFCreateError);
}

class SearchTree : public ::testing::Test {
protected:
  void SetUp() override {
    Root = Dir.File("root dir");
    ForceDirectories(Root + "/sub");
    ForceDirectories(Root + "/zed");
    ForceDirectories(Root + "/.hidden");
    Write(Root + "/a.txt", "aaa");
    Write(Root + "/old1.txt", "o");
    Write(Root + "/b.log", "b");
    Write(Root + "/sub/c.txt", "ccccc");
    Write(Root + "/sub/oldx.txt", "o");
    Write(Root + "/zed/E.TXT", "ee");
    Write(Root + "/.hidden/d.txt", "d");
    FileSetDate(Root + "/a.txt", EncodeDate(2026, 3, 15) + 0.5);
    FileSetDate(Root + "/sub/c.txt", EncodeDate(2026, 3, 16) + 0.1);
    FileSetDate(Root + "/zed/E.TXT", EncodeDate(2026, 3, 14) + 0.9);
  }
  std::vector<std::string> Search(const std::string& spec) { return Lines(*SearchFiles(spec)); }
  tavtest::TempDir Dir;
  std::string Root;
};

TEST_F(SearchTree, IncludeExcludeSubFoldersTotalsAndDates) {
  const std::string r = "/R=\"" + Root + "\"";
  using V = std::vector<std::string>;
  EXPECT_EQ(Search("+*.txt -old*.txt /S " + r), (V{Root + "/a.txt", Root + "/sub/c.txt", Root + "/zed/E.TXT"}));
  EXPECT_EQ(Search("+*.txt -old*.txt /s /t " + r),
            (V{"10", Root + "/a.txt", Root + "/sub/c.txt", Root + "/zed/E.TXT"}));
  EXPECT_EQ(Search("+*.txt " + r), (V{Root + "/a.txt", Root + "/old1.txt"}));
  EXPECT_EQ(Search("/S /D2=15/03/2026 " + r), V{Root + "/a.txt"});
  EXPECT_EQ(Search("/S /D1=16/03/2026 /D2=14/03/2026 -old* " + r),
            (V{Root + "/a.txt", Root + "/sub/c.txt", Root + "/zed/E.TXT"}));
  EXPECT_EQ(Search("+=a.txt /I " + r), V{Root + "/a.txt|3|15/03/2026"});
  EXPECT_TRUE(Search("").empty());
  EXPECT_THROW(SearchFiles("/D1=31/02/2026 " + r), EConvertError);
}

TEST_F(SearchTree, CopyAndClearTrees) {
  const std::string copy = Dir.File("copy");
  EXPECT_TRUE(CopieDossiers(Root, copy));
  EXPECT_EQ(ReadAll(copy + "/sub/c.txt"), "ccccc");
  EXPECT_TRUE(FileExists(copy + "/.hidden/d.txt"));
  EXPECT_FALSE(CopieDossiers(Dir.File("missing"), Dir.File("copy2")));

  for (const char* refused : {"", "relative/dir", "/", "//", "/tmp/.."}) {
    EXPECT_FALSE(DeleteDossiers(refused)) << refused;
    EXPECT_FALSE(KillDirectory(refused)) << refused;
  }
  EXPECT_FALSE(DeleteFiles("*.txt"));  // no folder: refused, not the current one
  EXPECT_TRUE(DeleteFiles(copy + "/*.txt"));
  EXPECT_FALSE(FileExists(copy + "/a.txt"));
  EXPECT_TRUE(FileExists(copy + "/b.log"));

  EXPECT_FALSE(KillDirectory(copy));  // .hidden stays, and so does the folder
  EXPECT_TRUE(FileExists(copy + "/.hidden/d.txt"));
  EXPECT_FALSE(FileExists(copy + "/sub/c.txt"));

  EXPECT_TRUE(DeleteDossiers(copy));
  EXPECT_TRUE(DirectoryExists(copy));
  EXPECT_TRUE(FindFiles(copy, "*", ffFiles | ffDirectories | ffHidden).empty());
  EXPECT_TRUE(KillDirectory(copy));
  EXPECT_FALSE(DirectoryExists(copy));
}

TEST(Files, HvFilesAndReplacement) {
  tavtest::TempDir dir;
  TStringList list;
  list.Add("ligne 1");
  list.Add("été");
  EXPECT_TRUE(SaveHvFile(dir.File("f.txt"), list));
  EXPECT_EQ(ReadAll(dir.File("f.txt")), "ligne 1\r\nété\r\n");
  TStringList back;
  EXPECT_TRUE(LoadHvFile(dir.File("f.txt"), back));
  EXPECT_EQ(Lines(back), Lines(list));
  EXPECT_FALSE(LoadHvFile(dir.File("missing.txt"), back));
  EXPECT_FALSE(SaveHvFile(dir.File("no/such/f.txt"), list));

  Write(dir.File("new"), "new");
  EXPECT_TRUE(BootReplaceFile(dir.File("f.txt"), dir.File("new")));
  EXPECT_EQ(ReadAll(dir.File("f.txt")), "new");
  EXPECT_TRUE(BootReplaceFile("", dir.File("f.txt")));
  EXPECT_FALSE(FileExists(dir.File("f.txt")));
}

TEST(SystemServices, MutexesRegistryAndMemFiles) {
  const std::string a = "tavtest_mx_a_" + std::to_string(GetCurrentProcessId());
  const std::string b = "tavtest_mx_b_" + std::to_string(GetCurrentProcessId());
  EXPECT_FALSE(CheckForMutexes(" , " + a + " ,, "));
  EXPECT_TRUE(CreateMutex(a));
  EXPECT_FALSE(CreateMutex(a));
  EXPECT_TRUE(CheckForMutexes(" " + b + " ,, " + a + " "));
  EXPECT_FALSE(CheckForMutexes(b));
  EXPECT_FALSE(CheckForMutexes(""));
  EXPECT_FALSE(CheckForMutexes(" , "));

  {
    TRegistry reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.OpenKey("\\Software\\TavTest", true));
    reg.WriteString("Present", "valeur");
  }
  EXPECT_EQ(RegReadDef("HKEY_CURRENT_USER\\Software\\TavTest", "Present", "def"), "valeur");
  EXPECT_EQ(RegReadDef("hkey_current_user\\Software\\TavTest", "Missing", "def"), "");
  EXPECT_EQ(RegReadDef("HKEY_CURRENT_USER\\Software\\NoSuchKey", "Present", "def"), "def");

  WriteMemFile("Etat", "ligne=1");
  EXPECT_EQ(ReadMemFile("Etat"), "ligne=1");
  ReleaseMemFile();
  EXPECT_EQ(ReadMemFile("Etat"), "");

  EXPECT_TRUE(tavtest::MatchesShape(CreateGUID(), "{%%%%%%%%-%%%%-%%%%-%%%%-%%%%%%%%%%%%}"));
  EXPECT_NE(CreateGUID(), CreateGUID());
  EXPECT_EQ(WindowOS(), Windows_XX);
  EXPECT_TRUE(SetPrivilege("SeShutdownPrivilege", true));
  EXPECT_NEAR(GetLocalTime(), Now(), 1.0 / 86400 * 5);
}

TEST(SystemServices, StartupEntriesQuoteTheCommand) {
  const std::string dir = GetConfigHome() + "/autostart";
  ASSERT_TRUE(RunOnStartup("Tav/Sync\nExec=x", "echo \"a\" $HOME\\x 100%", false));
  const std::string every = ReadAll(dir + "/Tav_Sync_Exec=x.desktop");
  EXPECT_NE(every.find("\nName=Tav/Sync\\nExec=x\n"), std::string::npos) << every;
  EXPECT_NE(every.find("\nExec=/bin/sh -c \"echo \\\\\"a\\\\\" \\\\$HOME\\\\\\\\x 100%%\"\n"), std::string::npos)
      << every;
  ASSERT_TRUE(RunOnStartup("once", "true", true));
  const std::string once = ReadAll(dir + "/once.desktop");
  EXPECT_NE(once.find("rm -f -- '" + dir + "/once.desktop'"), std::string::npos) << once;
  ASSERT_TRUE(AutoRun("..hidden", "true"));
  EXPECT_TRUE(FileExists(dir + "/hidden.desktop"));
}

TEST(SystemServices, MonoInstanceInOneProcess) {
  std::vector<std::string> shown;
  int terminations = 0;
  TDialogHooks hooks;
  hooks.MessageBox = [&](const TMessageBoxRequest& r) {
    shown.push_back(r.Text);
    return 0;
  };
  hooks.TerminateApplication = [&] { ++terminations; };
  TDialogHooks previous = SetDialogHooks(std::move(hooks));
  const std::string name = "tavtest_mono_" + std::to_string(GetCurrentProcessId());
  EXPECT_TRUE(MonoInstance(name, false));
  EXPECT_FALSE(MonoInstance(name, true));
  EXPECT_TRUE(shown.empty());
  EXPECT_FALSE(MonoInstance(name, false));
  EXPECT_EQ(shown, std::vector<std::string>{"L'application " + name + " est déjà en cours d'utilisation !"});
  EXPECT_EQ(terminations, 2);
  SetDialogHooks(std::move(previous));
}

TEST(SystemServices, MonoInstanceAcrossProcesses) {
  const std::string name = "tavtest_mono2_" + std::to_string(GetCurrentProcessId());
  TProcess first;
  first.Program = tavtest::TestBinDir() + "/kwtools_child";
  first.Arguments = {"mono-hold", name};
  first.CaptureOutput = true;
  first.Start();
  for (int i = 0; i < 100 && first.StdOut().find("true") == std::string::npos; ++i) first.WaitFor(50);
  ASSERT_EQ(first.StdOut(), "true\n");

  TProcess second;
  second.Program = first.Program;
  second.Arguments = {"mono", name};
  second.CaptureOutput = true;
  second.Start();
  ASSERT_TRUE(second.WaitFor(10000));
  EXPECT_EQ(second.StdOut(), "box: L'application " + name + " est déjà en cours d'utilisation !\nterminate\nfalse\n");
  EXPECT_TRUE(first.Running());
  first.Kill();
  first.WaitFor(5000);
}

TEST(SystemServices, RunPassesParametersAsArgumentsWithoutShell) {
  tavtest::TempDir dir;
  const std::string out = dir.File("args.txt");
  ::Run(tavtest::TestBinDir() + "/kwtools_child", "write-args~" + out + "~a \"b\"; $(echo x)~ c d ", "", 1);
  for (int i = 0; i < 200 && ReadAll(out).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
  EXPECT_EQ(ReadAll(out), "[a \"b\"; $(echo x)][c d]");
}

}  // namespace
