// The README's main command as CI runs it: scripts/run.sh in a fresh demo
// folder, with no display, on the current build (told it is built). A
// client logs in with the user it printed, reads the demo rows of the
// embedded database, and Ctrl+C (SIGINT) stops the host. The desktop client
// logs in to it and ends. The demo serves a copy of the client's project
// folder, its tables made from the dictionary with a few rows.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/stat.h>

#include "FreePort.h"
#include "RereviruAdmin.h"
#include "TestDb.h"
#include "TextShape.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/session/KwResultSet.h"
#include "TavVcl/session/KwRtProcs.h"
#include "TavVcl/session/KwSession.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;

namespace {

// Waits (draining the output) until Text shows in standard output or the
// process ends; false after Seconds.
bool WaitOutput(TProcess& P, const std::string& Text, int Seconds) {
  auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < End) {
    P.WaitFor(100);
    if (P.StdOut().find(Text) != std::string::npos) return true;
    if (!P.Running()) return false;
  }
  return false;
}

// scripts/run.sh on the demo folder with the port, no display, on the
// tree the tests were built in: no set-up, no build.
std::unique_ptr<TProcess> StartRun(const std::string& Demo, int Port) {
  auto Run = std::make_unique<TProcess>();
  Run->Program = "/bin/bash";
  Run->Arguments = {std::string(TAV_SOURCE_DIR) + "/scripts/run.sh"};
  Run->Environment = {"TAV_DEMO_DIR=" + Demo, "TAV_BUILD_DIR=" + fs::path(tavtest::TestBinDir()).parent_path().string(),
                      "TAV_PORT=" + std::to_string(Port), "TAV_PREBUILT=1", "DISPLAY", "WAYLAND_DISPLAY"};
  Run->CaptureOutput = Run->CaptureError = true;
  Run->NullInput = true;
  Run->Start();
  return Run;
}

// Kills the script when a test leaves early.
struct Stop {
  TProcess& P;
  ~Stop() {
    if (P.Running()) P.Kill();
  }
};

// Ctrl+C: the host ends cleanly.
void Interrupt(TProcess& Run) {
  ASSERT_EQ(kill(Run.ProcessId(), SIGINT), 0);
  ASSERT_TRUE(Run.WaitFor(30000)) << Run.StdOut();
  EXPECT_EQ(Run.ExitCode(), 0) << Run.StdErr();
}

// Logs in through a session's client socket and reads the demo articles.
void LoginAndQuery(int Port, const std::string& User, const std::string& Password) {
  TKwClientSocket Client;
  Client.Host = "127.0.0.1";
  Client.Port = Port;
  TKwSession Session(nullptr, &Client);
  Session.Project = "MVProd";
  FDesignSession = &Session;
  TAVCLIENT_INI.clear();
  EXPECT_NE(TransparentLoginProject(&Client, User, Password + "x", "Project", "MVProd"), 0);
  ASSERT_EQ(TransparentLoginProject(&Client, User, Password, "Project", "MVProd"), 0);
  // The client's article table, its units and site through their links.
  std::unique_ptr<TKwQuery> Q = QueryExec(
      "SELECT ART_CODE, ART_QTSTOCK, UNI_CODE, SIT_CODE, SOC_CODE FROM TBLarticle "
      "LEFT JOIN TBLunite ON UNI_ID = ART_UNI_IDM LEFT JOIN TBLsite ON SIT_ID = ART_SIT_ID "
      "LEFT JOIN TBLsociete ON SOC_ID = SIT_SOC_ID ORDER BY ART_ID");
  // The system movement codes that the business rules name.
  std::unique_ptr<TKwQuery> Codes = QueryExec("SELECT SCM_CODE FROM TBLsyscodmov");
  // Every demo row is on the demo's site, and every article has its kind:
  // a row of site mask 0 is seen by no user.
  std::unique_ptr<TKwQuery> Unseen = QueryExec(
      "SELECT (SELECT COUNT(*) FROM TBLarticle WHERE ART_SITMS = 0 OR ART_TYPE = 0) + "
      "(SELECT COUNT(*) FROM TBLlocalisat WHERE LOC_SITMS = 0)");
  FDesignSession = nullptr;
  ASSERT_TRUE(Unseen);
  EXPECT_EQ(Unseen->GetValues(0, 0), "0");
  ASSERT_TRUE(Codes);
  std::set<std::string> Present;
  for (int R = 0; R < Codes->RowCount; ++R) Present.insert(Codes->GetValues(0, R));
  for (const char* Code :
       {"VTE_CDE", "VTE_ODP", "VTE_OF",   "VTE_RET",  "VTE_EXP",  "VTE_BES",  "CHF_RES",  "STE_CDE",  "STE_REC",
        "STE_RET", "STA_TSTK", "STA_TTIE", "STA_RTIE", "STA_TEXT", "STA_REC",  "STA_RET",  "SOF_TET",  "SOF_RES",
        "SOF_CSTK", "SOF_LCT", "SOF_REC",  "SOF_ACS",  "SOF_ACE",  "SOF_OUT",  "SOF_RET",  "ATE_FAB",  "ATE_TRI",
        "ATE_RGM", "ATE_PRE",  "ACH_CDE",  "ACH_REC",  "ACH_RET",  "ACS_RES",  "ACS_CDE",  "CBN_STK",  "CBN_BES",
        "CBN_OF",  "CBN_ACH",  "STK_PER",  "COL_PAL",  "COL_SOR",  "ATE_REG",  "ATE_CAF"})
    EXPECT_TRUE(Present.count(Code)) << Code;
  ASSERT_TRUE(Q);
  // The demo's articles, the machined plate of the demo plant and its
  // sub-contracted zinc plating, a nitriding, a tube controlled at receipt.
  ASSERT_EQ(Q->RowCount, 8);
  EXPECT_EQ(Q->GetValues(0, 0), "VIS-M6");
  EXPECT_EQ(Q->GetValues(0, 4), "PLQ-USI");
  EXPECT_EQ(Q->GetValues(0, 5), "ZINGAGE");
  EXPECT_EQ(Q->GetValues(0, 6), "TRT-NITRU");
  EXPECT_EQ(Q->GetValues(0, 7), "TUB-INOX");
  EXPECT_EQ(Q->GetValues(1, 0), "2500");
  EXPECT_EQ(Q->GetValues(2, 0), "U");
  EXPECT_EQ(Q->GetValues(2, 2), "KG");
  EXPECT_EQ(Q->GetValues(3, 3), "LYON");
  EXPECT_EQ(Q->GetValues(4, 3), "DEMO");
}

// MVProd on the host of Ini, logged in as User with the password of File,
// as an automatic run with the options Extra; on a display of Xvfb when
// asked and xvfb-run is there, else offscreen.
int RunClient(const std::string& Ini, const std::string& User, const std::string& File, std::string& Err,
              const std::vector<std::string>& Extra = {}, bool Xvfb = false) {
  TProcess Client;
  Client.Program = tavtest::TestBinDir() + "/MVProd";
  Client.Arguments = {"/I:" + Ini, "/User:" + User, "/PasswordFile:" + File, "/LctAuto:TEST"};
  Client.Arguments.insert(Client.Arguments.end(), Extra.begin(), Extra.end());
  Client.Environment = {"QT_QPA_PLATFORM=offscreen"};
  if (Xvfb && fs::exists("/usr/bin/xvfb-run")) {
    Client.Arguments.insert(Client.Arguments.begin(),
                            {"-a", "-s", "-screen 0 1024x768x24", "env", "QT_QPA_PLATFORM=xcb", Client.Program});
    Client.Program = "/usr/bin/xvfb-run";
    Client.Environment = {};
  }
  Client.CaptureOutput = Client.CaptureError = true;
  Client.NullInput = true;
  Client.Start();
  if (!Client.WaitFor(60000)) {
    Client.Kill();
    return -99;
  }
  Err = Client.StdErr();
  return Client.ExitCode();
}

// The table objects of the client's project folder.
int ProjectTables() {
  int N = 0;
  for (const auto& E : fs::directory_iterator(std::string(TAV_SOURCE_DIR) + "/projects/MVProd/Dico/TBL"))
    N += E.path().extension() == ".hv";
  return N;
}
}  // namespace

TEST(MainCommand, FirstRunPrintsAUserThatLogsInAndQueriesTheDemoData) {
  tavtest::TempDir Tmp;
  std::string Demo = Tmp.File("demo");
  int Port = tavtest::FreeLoopbackPort();
  auto Run = StartRun(Demo, Port);
  Stop Guard{*Run};
  // The first run makes the embedded database.
  ASSERT_TRUE(WaitOutput(*Run, "à l'écoute", 600)) << Run->StdOut() << Run->StdErr();
  std::string Out = Run->StdOut();
  std::string User = tavtest::WordAfter(Out, "utilisateur : "), Password = tavtest::WordAfter(Out, "mot de passe : ");
  ASSERT_EQ(User, "admin") << Out;
  ASSERT_EQ(Password.size(), 16u) << Out;
  EXPECT_NE(Out.find("sur 127.0.0.1, port " + std::to_string(Port)), std::string::npos) << Out;
  // The client's project, every table of its dictionary made.
  EXPECT_NE(Out.find("MVProd créé (" + std::to_string(ProjectTables()) + " tables"), std::string::npos) << Out;
  EXPECT_TRUE(fs::exists(Demo + "/projects/MVProd/Dico/TBL/Tbl17C0F.hv"));
  // Stored hashed only.
  for (const auto& E : fs::recursive_directory_iterator(Demo + "/projects")) {
    if (!E.is_regular_file()) continue;
    std::ifstream F(E.path());
    std::string Body((std::istreambuf_iterator<char>(F)), {});
    EXPECT_EQ(Body.find(Password), std::string::npos) << E.path();
  }
  LoginAndQuery(Port, User, Password);
  Interrupt(*Run);
  // The status line, one per change and on one line.
  Out = Run->StdOut();
  EXPECT_NE(Out.find("Cnx: 1"), std::string::npos) << Out;
  EXPECT_EQ(Out.find('\r'), std::string::npos);
  std::ifstream Log(Demo + "/logs/TavRereviru.log");
  std::string LogText((std::istreambuf_iterator<char>(Log)), {});
  EXPECT_NE(LogText.find("Login de admin sur MVProd"), std::string::npos) << LogText;
  EXPECT_NE(LogText.find("refusé : utilisateur ou mot de passe incorrect"), std::string::npos);
  EXPECT_EQ(LogText.find(Password), std::string::npos);

  // The next run takes the new port, prints no password and finds the
  // database as the first one left it.
  int Next = tavtest::FreeLoopbackPort();
  auto Again = StartRun(Demo, Next);
  Stop GuardAgain{*Again};
  ASSERT_TRUE(WaitOutput(*Again, "à l'écoute", 600)) << Again->StdOut() << Again->StdErr();
  EXPECT_NE(Again->StdOut().find("port " + std::to_string(Next)), std::string::npos) << Again->StdOut();
  EXPECT_EQ(Again->StdOut().find("mot de passe :"), std::string::npos) << Again->StdOut();
  LoginAndQuery(Next, User, Password);
  Interrupt(*Again);
}

// The desktop client against the demo host, both started as run.sh starts
// them: it logs in with the administrator the demo printed (the password
// from a file of its owner only), runs its post-login steps as an automatic
// run, which ends the program, and exits with 0; a wrong password ends it
// with 1 before any main window. Started with an action, it opens that
// action's screen during the run.
TEST(MainCommand, TheDesktopClientLogsInAndEndsItsAutomaticRun) {
  tavtest::TempDir Tmp;
  const std::string Demo = Tmp.File("demo"), Bin = tavtest::TestBinDir();
  const int Port = tavtest::FreeLoopbackPort();
  TProcess Admin;
  Admin.Program = Bin + "/TavRereviruAdmin";
  Admin.Arguments = {"demo", Demo, "--project", std::string(TAV_SOURCE_DIR) + "/projects/MVProd", "--port",
                     std::to_string(Port), "--address", "127.0.0.1"};
  Admin.CaptureOutput = Admin.CaptureError = true;
  Admin.NullInput = true;
  Admin.Start();
  ASSERT_TRUE(Admin.WaitFor(300000));
  ASSERT_EQ(Admin.ExitCode(), 0) << Admin.StdErr();
  const std::string Password = tavtest::WordAfter(Admin.StdOut(), "mot de passe : ");
  ASSERT_EQ(Password.size(), 16u) << Admin.StdOut();
  // A plain user of the project (run.sh client makes its demo user an
  // administrator of the project; here the plain user's start counts).
  const std::string DemoPassword = GeneratePassword();
  AddProjectUser(Demo + "/projects", "MVProd", "demo", DemoPassword, false, "Utilisateur de démonstration");
  auto Run = std::make_unique<TProcess>();
  Run->Program = Bin + "/TavRereviru";
  Run->Arguments = {"/I:" + Demo + "/TavRereviru.ini"};
  Run->Environment = {"DISPLAY", "WAYLAND_DISPLAY"};
  Run->CaptureOutput = Run->CaptureError = true;
  Run->NullInput = true;
  Run->Start();
  Stop Guard{*Run};
  ASSERT_TRUE(WaitOutput(*Run, "à l'écoute", 120)) << Run->StdOut() << Run->StdErr();
  const std::string Ini = Tmp.File("TavClient.ini"), Good = Tmp.File("pw"), Bad = Tmp.File("bad");
  std::ofstream(Ini) << "[TavClient]\nHost=127.0.0.1\nPort=" << Port << "\n";
  std::ofstream(Good) << Password << "\n";
  std::ofstream(Bad) << Password << "x\n";
  chmod(Good.c_str(), 0600);
  chmod(Bad.c_str(), 0600);
  std::string Err;
  EXPECT_EQ(RunClient(Ini, "admin", Bad, Err), 1) << Err;
  EXPECT_EQ(RunClient(Ini, "admin", Good, Err), 0) << Err;
  // The companies screen opened through its action of the main menu, on
  // Xvfb; the end of the run closes it with the main window. The client's log
  // follows the steps and the form opener.
  const std::string ClientLog = Tmp.File("MVProd.log");
  std::ofstream(Ini, std::ios::app) << "[Logger]\nEnabled=1\nLevel=Verbose\nFileName=" << ClientLog << "\n";
  EXPECT_EQ(RunClient(Ini, "admin", Good, Err, {"/ActionExecute:ACTsociete"}, true), 0) << Err;
  std::ifstream ClientIn(ClientLog);
  const std::string ClientText((std::istreambuf_iterator<char>(ClientIn)), {});
  size_t At = 0;
  // The demo database is at the program's version: the structure check and
  // the migration find nothing to do (no box stops the run).
  for (const char* Step : {"StructureCheck", "SessionContext", "Migration", "ActionExecute",
                           "OpenForm(name: \"FRMsociete\"", "Terminate", "SessionContext3"}) {
    At = ClientText.find(Step, At);
    ASSERT_NE(At, std::string::npos) << Step << "\n" << ClientText;
  }
  EXPECT_EQ(ClientText.find("Action ACTsociete"), std::string::npos) << ClientText;
  EXPECT_EQ(ClientText.find(Password), std::string::npos);
  // The plain user's start sends only what the host lets a plain user run.
  const std::string DemoFile = Tmp.File("demo-pw");
  std::ofstream(DemoFile) << DemoPassword << "\n";
  chmod(DemoFile.c_str(), 0600);
  EXPECT_EQ(RunClient(Ini, "demo", DemoFile, Err, {"/ActionExecute:ACTsociete"}, true), 0) << Err;
  Interrupt(*Run);
  std::ifstream Log(Demo + "/logs/TavRereviru.log");
  const std::string LogText((std::istreambuf_iterator<char>(Log)), {});
  EXPECT_NE(LogText.find("Login de admin sur MVProd"), std::string::npos) << LogText;
  EXPECT_NE(LogText.find("Login de demo sur MVProd"), std::string::npos) << LogText;
  EXPECT_EQ(LogText.find("Instruction refusée"), std::string::npos) << LogText;
  EXPECT_EQ(LogText.find(Password), std::string::npos);
}
