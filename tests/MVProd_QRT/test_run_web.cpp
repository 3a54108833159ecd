// "scripts/run.sh web" as a user runs it, on the tree the tests were built
// in (no set-up, no build): the host and the web application start on a
// fresh demo folder with a MariaDB server on loopback; the terminals'
// password it prints once logs a terminal in; Ctrl+C stops everything.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "TestDb.h"
#include "TextShape.h"
#include "WebDriver.h"
#include "WebTest.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;

namespace {

bool WaitFor(TProcess& P, const std::string& Text, int Seconds) {
  auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
  while (std::chrono::steady_clock::now() < End) {
    P.WaitFor(100);
    if (P.StdOut().find(Text) != std::string::npos || P.StdErr().find(Text) != std::string::npos) return true;
    if (!P.Running()) return false;
  }
  return false;
}

}  // namespace

TEST(WebRunScript, RunWebStartsTheWebApplicationBesideTheHost) {
  tavtest::TempDir Tmp;
  std::string Demo = Tmp.File("demo");
  int WebPort = webtest::FreeLoopbackPort(), HostPort = webtest::FreeLoopbackPort();
  TProcess Run;
  Run.Program = "/bin/bash";
  Run.Arguments = {std::string(TAV_SOURCE_DIR) + "/scripts/run.sh", "web"};
  Run.Environment = {"TAV_DEMO_DIR=" + Demo,
                     "TAV_BUILD_DIR=" + fs::path(tavtest::TestBinDir()).parent_path().string(),
                     "TAV_PORT=" + std::to_string(HostPort),
                     "TAV_WEB_PORT=" + std::to_string(WebPort),
                     "TAV_PREBUILT=1",
                     "DISPLAY",
                     "WAYLAND_DISPLAY"};
  Run.CaptureOutput = Run.CaptureError = true;
  Run.NullInput = true;
  Run.Start();
  struct Stop {
    TProcess& P;
    ~Stop() {
      if (P.Running()) P.Kill();
    }
  } Guard{Run};
  ASSERT_TRUE(WaitFor(Run, "à l'écoute sur le port " + std::to_string(WebPort), 600)) << Run.StdOut() << Run.StdErr();
  ASSERT_TRUE(WaitFor(Run, "TavRereviru à l'écoute", 120)) << Run.StdOut() << Run.StdErr();
  std::string Out = Run.StdOut();
  std::string Password = tavtest::WordAfter(Out, "mot de passe des postes : ");
  ASSERT_EQ(Password.size(), 12u) << Out;
  EXPECT_NE(Run.StdErr().find("Base de données : connexion établie"), std::string::npos) << Run.StdErr();

  // The settings keep the hash only, for their owner only.
  std::string Ini = Demo + "/web/MVProd_QRT.INI";
  std::ifstream F(Ini);
  std::string Body((std::istreambuf_iterator<char>(F)), {});
  EXPECT_EQ(Body.find(Password), std::string::npos);
  EXPECT_NE(Body.find("MOT DE PASSE=$argon2id$"), std::string::npos) << Body;
  struct stat St {};
  ASSERT_EQ(stat(Ini.c_str(), &St), 0);
  EXPECT_EQ(St.st_mode & 0777, 0600u);

  webtest::TBrowser B(WebPort);
  ASSERT_EQ(B.Open(), 200);
  ASSERT_EQ(B.Post("BtnConnexion.click", {{"IWCbLogin", "0"}, {"IWpwd", Password}}), 200);
  EXPECT_NE(B.Html().find("id=\"BtnSuivProd\""), std::string::npos) << B.Html();
  EXPECT_EQ(Run.StdErr().find(Password), std::string::npos);

  ASSERT_EQ(kill(Run.ProcessId(), SIGINT), 0);
  ASSERT_TRUE(Run.WaitFor(60000)) << Run.StdOut() << Run.StdErr();
  EXPECT_EQ(Run.ExitCode(), 0) << Run.StdErr();
  EXPECT_NE(Run.StdErr().find("Arrêt du serveur"), std::string::npos);
  webtest::TBrowser After(WebPort);
  EXPECT_LT(After.Open(), 0);
}
