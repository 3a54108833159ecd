// The administration command that adds a user to a project: the user logs
// in to a host, bad requests are refused with the reason, and nothing is
// changed under a running host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "TestDb.h"
#include "TextShape.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Process.h"
#include "platform/os/Sockets.h"

namespace fs = std::filesystem;

namespace {
struct TResult {
  int Code;
  std::string Out, Err;
};

TResult Admin(const std::vector<std::string>& Args, const std::string& Stdin = std::string()) {
  TProcess P;
  if (Stdin.empty()) {
    P.Program = tavtest::TestBinDir() + "/TavRereviruAdmin";
    P.Arguments = Args;
    P.NullInput = true;
  } else {
    // The password goes through a pipe, as a script would give it.
    P.Program = "/bin/sh";
    P.Arguments = {"-c", "printf '%s\\n' \"$0\" | \"$@\"", Stdin, tavtest::TestBinDir() + "/TavRereviruAdmin"};
    P.Arguments.insert(P.Arguments.end(), Args.begin(), Args.end());
  }
  P.CaptureOutput = P.CaptureError = true;
  P.Start();
  P.WaitFor(30000);
  return {P.ExitCode(), P.StdOut(), P.StdErr()};
}
}  // namespace

TEST(AdminAddUser, TheNewUserLogsInAndBadRequestsAreRefused) {
  tavtest::TempDir Tmp;
  fs::create_directories(Tmp.File("projects/Demo"));
  int Listen = Sockets::Listen(0, 1, "127.0.0.1"), Port = Sockets::LocalPort(Listen);
  Sockets::Close(Listen);
  std::string Ini = Tmp.File("host.ini");
  std::ofstream(Ini) << "[TavRereviru]\nPort=" << Port << "\nListenAddress=127.0.0.1\nProjectPath=" << Tmp.File("projects")
                     << "\n";
  std::string I = "/I:" + Ini;

  TResult Made = Admin({"adduser", I, "Demo", "jdupont", "--nom", "Jean Dupont"});
  ASSERT_EQ(Made.Code, 0) << Made.Err;
  std::string Generated = tavtest::WordAfter(Made.Out, "mot de passe : ");
  ASSERT_FALSE(Generated.empty()) << Made.Out;
  ASSERT_EQ(Admin({"adduser", I, "Demo", "chef", "--admin", "--password-stdin"}, "Chef-2026").Code, 0);

  struct Case {
    std::vector<std::string> Args;
    const char* Want;
  };
  const Case Refused[] = {
      {{"adduser", I, "Demo", "jdupont"}, "existe déjà"},
      {{"adduser", I, "Demo", "j dupont"}, "refusé"},
      {{"adduser", I, "Demo", "j.dupont"}, "refusé"},  // no parameter file could bear its name
      {{"adduser", I, "Autre", "paul"}, "Projet introuvable"},
      {{"adduser", "Demo", "paul"}, "Usage"},
  };
  for (const Case& C : Refused) {
    TResult R = Admin(C.Args);
    EXPECT_NE(R.Code, 0) << C.Want;
    EXPECT_NE(R.Err.find(C.Want), std::string::npos) << R.Err;
  }

  TProcess Host;
  Host.Program = tavtest::TestBinDir() + "/TavRereviru";
  Host.Arguments = {I};
  Host.CaptureOutput = Host.CaptureError = true;
  Host.Start();
  for (int N = 0; N < 200 && Host.StdOut().find("à l'écoute") == std::string::npos && Host.Running(); ++N) Host.WaitFor(50);
  ASSERT_NE(Host.StdOut().find("à l'écoute"), std::string::npos) << Host.StdErr();
  TResult Busy = Admin({"adduser", I, "Demo", "paul"});
  EXPECT_NE(Busy.Code, 0);
  EXPECT_NE(Busy.Err.find("tourne sur le port"), std::string::npos) << Busy.Err;

  TAVCLIENT_INI.clear();
  for (auto [Login, Password] : {std::pair{"jdupont", Generated}, std::pair{"chef", std::string("Chef-2026")}}) {
    TKwClientSocket Client;
    Client.Host = "127.0.0.1";
    Client.Port = Port;
    EXPECT_EQ(TransparentLoginProject(&Client, Login, Password, "Project", "Demo"), 0) << Login;
  }
  EXPECT_TRUE(LOGIN_ADMIN);
  Host.Terminate();
  EXPECT_TRUE(Host.WaitFor(10000));
}
