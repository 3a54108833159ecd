// What the user sees of an installation: the steps the window is told, the
// Ctrl+Shift reinstall, the read-me and the trace file opened at the end,
// the setups run once each; and the window's own labels.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "LauncherUpdate.h"
#include "LauncherFiles.h"
#include "LauncherWindow.h"
#include "TestDb.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;

namespace {
struct TRecordingUi : TLauncherUi {
  bool CtrlShift = false;
  std::vector<std::string> Seen;
  bool CtrlShiftHeld() override { return CtrlShift; }
  void SetTitle(const std::string& T) override { Seen.push_back("title " + T); }
  void Installing(const std::string& V) override { Seen.push_back("installing " + V); }
  void SetupsStarting() override { Seen.push_back("setups"); }
  void Installed() override { Seen.push_back("installed"); }
  void Open(const std::string& F, const std::string&) override { Seen.push_back("open " + fs::path(F).filename().string()); }
};

using launchertest::Read;
using launchertest::Write;

// A version folder with a program, a read-me and both setups (each appends
// its name to setups.txt in the share), with its manifest.
struct TShare {
  tavtest::TempDir Tmp;
  fs::path Share = fs::path(Tmp.Path()) / "share", To = fs::path(Tmp.Path()) / "app", Ini = fs::path(Tmp.Path()) / "c.ini";
  TShare() {
    fs::path V = Share / "V010300";
    Write(V / "MVProd", "#!/bin/sh\ntouch \"$(dirname \"$0\")/started\"\n", true);
    Write(V / "Lisezmoi.txt", "nouveautés");
    std::string Log = (Share / "setups.txt").string();
    Write(V / "#TAVPDF" / "TavPdfSetup.exe", "#!/bin/sh\necho pdf >> " + Log + "\n", true);
    Write(V / "#TAVFAX" / "TavFaxSetup", "#!/bin/sh\necho fax >> " + Log + "\n", true);
    launchertest::Manifest(V);
  }
  std::vector<std::string> Args(bool Trace = false) const {
    std::vector<std::string> A = {"DirFrom=" + Share.string(), "DirTo=" + To.string(), "ExeName=MVProd",
                                  "IniFile=" + Ini.string(), "AppTitle=Production"};
    if (Trace) A.push_back("DEBUG=O");
    return A;
  }
};
}  // namespace

TEST(LauncherUi, CtrlShiftReinstallsAndTheReadMeIsOpened) {
  TShare S;
  {
    TRecordingUi First;
    ASSERT_EQ(RunLauncher(S.Args(), First), 0);
  }
  std::string Setups = Read(S.Share / "setups.txt");  // each setup once, in folder order
  EXPECT_TRUE(Setups == "fax\npdf\n" || Setups == "pdf\nfax\n") << Setups;
  // Recorded: without Ctrl+Shift nothing is installed again.
  TRecordingUi Again;
  ASSERT_EQ(RunLauncher(S.Args(), Again), 0);
  EXPECT_EQ(Again.Seen, (std::vector<std::string>{"title Production"}));

  TRecordingUi Forced;
  Forced.CtrlShift = true;
  ASSERT_EQ(RunLauncher(S.Args(), Forced), 0);
  EXPECT_EQ(Forced.Seen, (std::vector<std::string>{"title Production", "installing V 01.03.00", "setups", "installed",
                                                   "open Lisezmoi.txt"}));
  EXPECT_EQ(Read(S.To / "Lisezmoi.txt"), "nouveautés");
}

TEST(LauncherUi, TraceModeStartsNothingAndOpensTheTrace) {
  TShare S;
  fs::path Before = fs::current_path();
  fs::current_path(S.Tmp.Path());
  TRecordingUi Ui;
  int Code = RunLauncher(S.Args(true), Ui);
  fs::current_path(Before);
  ASSERT_EQ(Code, 0);
  EXPECT_EQ(Ui.Seen.back(), "open Trace.txt");
  std::string Trace = Read(fs::path(S.Tmp.Path()) / "Trace.txt");
  EXPECT_EQ(Trace.rfind("Trace TavLauncher\n", 0), 0u) << Trace;
  EXPECT_NE(Trace.find(" Nouvelle version (10300)"), std::string::npos) << Trace;
  EXPECT_NE(Read(S.Ini).find("=10300"), std::string::npos);  // installed and recorded all the same
  usleep(200 * 1000);
  EXPECT_FALSE(fs::exists(S.To / "started"));
}

TEST(LauncherUi, WindowShowsTheVersionThenTheEnd) {
  TLauncherWindow W;
  auto Label = [&](const char* Name) { return dynamic_cast<TLabel*>(W.Form()->FindComponent(Name)); };
  ASSERT_TRUE(Label("LABvernum") && Label("LAB1") && Label("LAB2") && Label("LAB3"));
  EXPECT_FALSE(W.Form()->Visible());
  EXPECT_FALSE(Label("LAB3")->Visible());
  W.Installing("V 01.03.00");
  EXPECT_TRUE(W.Form()->Visible());
  EXPECT_EQ(Label("LABvernum")->Caption(), "V 01.03.00");
  EXPECT_EQ(Label("LAB1")->Caption(), "Installation en mode local,");
  EXPECT_EQ(Label("LAB2")->Caption(), "veuillez patienter ...");
  W.SetupsStarting();
  W.Installed();
  EXPECT_FALSE(Label("LAB1")->Visible());
  EXPECT_TRUE(Label("LAB3")->Visible());
  EXPECT_EQ(Label("LAB3")->Caption(), "Installation terminée.");
}
