#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

#include "LauncherFiles.h"
#include "TestDb.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;

namespace {
using launchertest::Manifest;
using launchertest::Read;
using launchertest::Write;

int RunLauncher(const std::vector<std::string>& Args, std::string* Err = nullptr) {
  TProcess P;
  P.Program = tavtest::TestBinDir() + "/TavLauncher";
  P.Arguments = Args;
  P.CaptureError = true;
  P.Start();
  P.WaitFor();
  if (Err) *Err = P.StdErr();
  return P.ExitCode();
}
// The stub writes its arguments, one a line, beside itself.
const char* Stub = "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/args.txt\"\n";
}  // namespace

TEST(Launcher, InstallsTheNumericallyNewestAndStartsIt) {
  tavtest::TempDir Tmp;
  fs::path Share = fs::path(Tmp.Path()) / "share", To = fs::path(Tmp.Path()) / "app", Ini = fs::path(Tmp.Path()) / "client.ini";
  Write(Share / "V9" / "MVProd", "#!/bin/sh\necho old > \"$(dirname \"$0\")/args.txt\"\n", true);
  Write(Share / "V10" / "MVProd", Stub, true);
  Write(Share / "V10" / "data.txt", "ten");
  Write(Share / "V10" / ".hidden", "no");
  Manifest(Share / "V9");
  Manifest(Share / "V10");
  std::vector<std::string> Args = {"DirFrom=" + Share.string(), "DirTo=" + To.string(), "ExeName=MVProd",
                                   "IniFile=" + Ini.string(), "Password=secret", "x\"y"};
  ASSERT_EQ(RunLauncher(Args), 0);
  EXPECT_EQ(Read(To / "data.txt"), "ten");
  EXPECT_FALSE(fs::exists(To / ".hidden"));
  EXPECT_NE(Read(Ini).find(To.string() + "/\\MVProd=10"), std::string::npos) << Read(Ini);
  // The program started writes its arguments: waited for, a minute at most.
  const std::string Expected = "/I:" + Ini.string() + "\nDirFrom=" + Share.string() + "\nDirTo=" + To.string() +
                               "\nExeName=MVProd\nIniFile=" + Ini.string() + "\nx\"y\n";
  for (int I = 0; I < 1200 && Read(To / "args.txt") != Expected; ++I)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(Read(To / "args.txt"), Expected);
}

TEST(Launcher, FailedCopyIsReportedAndNotRecorded) {
  tavtest::TempDir Tmp;
  fs::path Share = fs::path(Tmp.Path()) / "share", To = fs::path(Tmp.Path()) / "app", Ini = fs::path(Tmp.Path()) / "client.ini";
  Write(Share / "V010300" / "MVProd", Stub, true);
  Manifest(Share / "V010300");
  fs::create_symlink(Tmp.File("gone"), Share / "V010300" / "locked.txt");  // cannot be read, even by root
  std::string Err;
  EXPECT_NE(RunLauncher({"DirFrom=" + Share.string(), "DirTo=" + To.string(), "ExeName=MVProd", "IniFile=" + Ini.string()}, &Err), 0);
  EXPECT_NE(Err.find("locked.txt"), std::string::npos) << Err;
  EXPECT_EQ(Read(Ini).find("RunVersion"), std::string::npos);
  EXPECT_FALSE(fs::exists(To / "args.txt"));
}

TEST(Launcher, MissingParametersStartNothing) {
  tavtest::TempDir Tmp;
  EXPECT_NE(RunLauncher({"DirTo=" + Tmp.Path(), "ExeName=MVProd"}), 0);
  EXPECT_NE(RunLauncher({"DirFrom=" + Tmp.Path(), "DirTo=" + Tmp.Path() + "/app", "ExeName=MVProd"}), 0);  // no V folder
}

// A file that does not match the manifest is refused: nothing is installed,
// the version is not recorded and the program does not start.
TEST(Launcher, FilesNotMatchingTheManifestInstallNothing) {
  struct Case { const char* What; std::function<void(const fs::path&)> Spoil; const char* Want; };
  const Case Cases[] = {
      {"changed file", [](const fs::path& V) { Write(V / "data.txt", "tampered"); }, "data.txt : somme de contrôle différente"},
      {"changed setup", [](const fs::path& V) { Write(V / "#TAVPDF" / "TavPdfSetup.exe", "#!/bin/sh\ntouch /tmp/x\n", true); },
       "#TAVPDF/TavPdfSetup.exe : somme de contrôle différente"},
      {"unlisted file", [](const fs::path& V) { Write(V / "extra.so", "x"); }, "extra.so : absent du manifeste"},
      {"listed file gone", [](const fs::path& V) { fs::remove(V / "data.txt"); }, "data.txt : listé au manifeste mais absent"},
      {"no manifest", [](const fs::path& V) { fs::remove(V / "files.sha256"); }, "files.sha256 absent"},
      {"bad line", [](const fs::path& V) { std::ofstream(V / "files.sha256", std::ios::app) << "zz  ../../etc/passwd\n"; },
       "ligne 4 invalide"},
  };
  for (const auto& C : Cases) {
    tavtest::TempDir Tmp;
    fs::path Share = fs::path(Tmp.Path()) / "share", To = fs::path(Tmp.Path()) / "app", Ini = fs::path(Tmp.Path()) / "client.ini";
    fs::path V = Share / "V010300";
    Write(V / "MVProd", Stub, true);
    Write(V / "data.txt", "data");
    Write(V / "#TAVPDF" / "TavPdfSetup.exe", "#!/bin/sh\nexit 0\n", true);
    Manifest(V);
    C.Spoil(V);
    std::string Err;
    EXPECT_NE(RunLauncher({"DirFrom=" + Share.string(), "DirTo=" + To.string(), "ExeName=MVProd", "IniFile=" + Ini.string()}, &Err), 0)
        << C.What;
    EXPECT_NE(Err.find(C.Want), std::string::npos) << C.What << ": " << Err;
    EXPECT_TRUE(fs::is_empty(To)) << C.What;
    EXPECT_EQ(Read(Ini).find("RunVersion"), std::string::npos) << C.What;
  }
}
