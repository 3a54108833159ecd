// The administration command that adds a user to a project: the user logs
// in to a host, bad requests are refused with the reason, and nothing is
// changed under a running host.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "FreePort.h"
#include "TestDb.h"
#include "TextShape.h"
#include "TavVcl/server/KwDicoFile.h"
#include "TavVcl/server/KwDicoObjects.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Process.h"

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

// The host of the settings file Ini, once it listens.
void StartHost(TProcess& Host, const std::string& Ini) {
  Host.Program = tavtest::TestBinDir() + "/TavRereviru";
  Host.Arguments = {"/I:" + Ini};
  Host.CaptureOutput = Host.CaptureError = true;
  Host.Start();
  for (int N = 0; N < 200 && Host.StdOut().find("à l'écoute") == std::string::npos && Host.Running(); ++N) Host.WaitFor(50);
  ASSERT_NE(Host.StdOut().find("à l'écoute"), std::string::npos) << Host.StdErr();
}

// A settings file for a host on a free port over Tmp/projects, with the
// project folder Project; its port.
int WriteHostIni(const tavtest::TempDir& Tmp, const std::string& Project) {
  fs::create_directories(Tmp.File("projects/" + Project));
  const int Port = tavtest::FreeLoopbackPort();
  std::ofstream(Tmp.File("host.ini")) << "[TavRereviru]\nPort=" << Port << "\nListenAddress=127.0.0.1\nProjectPath="
                                      << Tmp.File("projects") << "\n";
  return Port;
}

int Login(int Port, const std::string& Project, const std::string& User, const std::string& Password) {
  TKwClientSocket Client;
  Client.Host = "127.0.0.1";
  Client.Port = Port;
  return TransparentLoginProject(&Client, User, Password, "Project", Project);
}
}  // namespace

TEST(AdminAddUser, TheNewUserLogsInAndBadRequestsAreRefused) {
  tavtest::TempDir Tmp;
  const int Port = WriteHostIni(Tmp, "Demo");
  std::string Ini = Tmp.File("host.ini");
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
  StartHost(Host, Ini);
  TResult Busy = Admin({"adduser", I, "Demo", "paul"});
  EXPECT_NE(Busy.Code, 0);
  EXPECT_NE(Busy.Err.find("tourne sur le port"), std::string::npos) << Busy.Err;

  TAVCLIENT_INI.clear();
  for (auto [User, Password] : {std::pair{"jdupont", Generated}, std::pair{"chef", std::string("Chef-2026")}})
    EXPECT_EQ(Login(Port, "Demo", User, Password), 0) << User;
  EXPECT_TRUE(LOGIN_ADMIN);
  Host.Terminate();
  EXPECT_TRUE(Host.WaitFor(10000));
}

TEST(AdminSealUsers, TheUsersAnOlderHostWroteLogInOnceSealed) {
  tavtest::TempDir Tmp;
  const int Port = WriteHostIni(Tmp, "Demo");
  const std::string I = "/I:" + Tmp.File("host.ini");
  ASSERT_EQ(Admin({"adduser", I, "Demo", "chef", "--admin", "--password-stdin"}, "Chef-2026").Code, 0);
  ASSERT_EQ(Admin({"adduser", I, "Demo", "paul", "--password-stdin"}, "Paul-2026").Code, 0);
  // As an older host wrote them: without their seal.
  for (const auto& E : fs::directory_iterator(Tmp.File("projects/Demo/Dico/USR"))) {
    TKwDicoHeader H;
    std::vector<std::string> Infos;
    DicoTextToObject(ReadFileText(E.path().string()), H, Infos);
    ASSERT_GT(Infos.size(), 8u);
    Infos.resize(8);
    WriteFileAtomic(E.path().string(), DicoObjectToText(H, Infos));
  }
  TAVCLIENT_INI.clear();
  {
    TProcess Host;
    StartHost(Host, Tmp.File("host.ini"));
    EXPECT_NE(Login(Port, "Demo", "chef", "Chef-2026"), 0);
    TResult Busy = Admin({"sealusers", I, "Demo"});
    EXPECT_NE(Busy.Code, 0);
    EXPECT_NE(Busy.Err.find("tourne sur le port"), std::string::npos) << Busy.Err;
    Host.Terminate();
    ASSERT_TRUE(Host.WaitFor(10000));
  }
  TResult Sealed = Admin({"sealusers", I, "Demo"});
  ASSERT_EQ(Sealed.Code, 0) << Sealed.Err;
  EXPECT_NE(Sealed.Out.find("USRCHEF (chef, administrateur)"), std::string::npos) << Sealed.Out;
  EXPECT_NE(Sealed.Out.find("USRPAUL (paul)"), std::string::npos) << Sealed.Out;
  EXPECT_NE(Admin({"sealusers", I, "Autre"}).Err.find("Projet introuvable"), std::string::npos);

  TProcess Host;
  StartHost(Host, Tmp.File("host.ini"));
  EXPECT_EQ(Login(Port, "Demo", "chef", "Chef-2026"), 0);
  EXPECT_TRUE(LOGIN_ADMIN);
  EXPECT_EQ(Login(Port, "Demo", "paul", "Paul-2026"), 0);
  EXPECT_FALSE(LOGIN_ADMIN);
  Host.Terminate();
  EXPECT_TRUE(Host.WaitFor(10000));
}
