#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "TestDb.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/os/Process.h"

namespace fs = std::filesystem;

namespace {
std::string WriteIni(const tavtest::TempDir& Tmp, const std::string& Name, const std::string& Body) {
  fs::create_directories(Tmp.File("projects"));
  std::ofstream(Tmp.File(Name)) << Body;
  return Tmp.File(Name);
}
std::string HostIni(const tavtest::TempDir& Tmp, const std::string& Name, int Port) {
  return WriteIni(Tmp, Name,
                  "[TavRereviru]\nPort=" + std::to_string(Port) + "\nProjectPath=" + Tmp.File("projects") +
                      "\nSchedulerPath=" + Tmp.File("sched") + "\n[Logger]\nFileName=" + Tmp.File("$.log") + "\n");
}
std::unique_ptr<TProcess> StartHost(const std::string& Ini) {
  auto P = std::make_unique<TProcess>();
  P->Program = tavtest::TestBinDir() + "/TavRereviru";
  P->Arguments = {"/I:" + Ini};
  P->CaptureOutput = P->CaptureError = true;
  P->Start();
  return P;
}
// Waits until the host prints its listening line (or ends).
bool WaitListening(TProcess& P) {
  for (int I = 0; I < 200; ++I) {
    P.WaitFor(50);
    if (P.StdOut().find("à l'écoute") != std::string::npos) return true;
    if (!P.Running()) return false;
  }
  return false;
}
int RunHost(const std::string& Ini, std::string& Err) {
  auto P = StartHost(Ini);
  P->WaitFor(20000);
  Err = P->StdErr();
  return P->ExitCode();
}
int BasePort() { return 20000 + getpid() % 10000; }
}  // namespace

TEST(Host, OneInstancePerPortServesClients) {
  tavtest::TempDir Tmp;
  int Port = BasePort();
  auto First = StartHost(HostIni(Tmp, "a.ini", Port));
  ASSERT_TRUE(WaitListening(*First)) << First->StdErr();

  std::string Err;
  EXPECT_NE(RunHost(HostIni(Tmp, "b.ini", Port), Err), 0);
  EXPECT_NE(Err.find("Autre instance"), std::string::npos) << Err;

  auto Third = StartHost(HostIni(Tmp, "c.ini", Port + 1));
  EXPECT_TRUE(WaitListening(*Third)) << Third->StdErr();

  {
    TKwClientSocket Client;
    Client.Port = Port;
    Client.Open();
    for (int I = 0; I < 100 && First->StdOut().find("Cnx: 1") == std::string::npos; ++I) First->WaitFor(50);
    EXPECT_NE(First->StdOut().find(" - Cnx: 1"), std::string::npos) << First->StdOut();
  }
  First->Terminate();
  Third->Terminate();
  EXPECT_TRUE(First->WaitFor(10000));
  EXPECT_EQ(First->ExitCode(), 0);
  EXPECT_TRUE(Third->WaitFor(10000));
}

TEST(Host, UnusableSettingsExitWithTheReason) {
  tavtest::TempDir Tmp;
  struct Case { const char* Body; const char* Want; };
  const Case Cases[] = {
      {"[TavRereviru]\nPort=abc\nProjectPath=/tmp\n", "Port"},
      {"[TavRereviru]\nPort=70000\nProjectPath=/tmp\n", "Port"},
      {"[TavRereviru]\nPort=3132\n", "ProjectPath"},
      {"[TavRereviru]\nPort=3132\nProjectPath=/nonexistent/projects\n", "introuvable"},
      {"[TavRereviru]\nProjectPath=/tmp\n[TavFaxServer]\nTryDelay=1m\n", "TryDelay"},
  };
  for (const auto& C : Cases) {
    std::string Err;
    EXPECT_NE(RunHost(WriteIni(Tmp, "bad.ini", C.Body), Err), 0) << C.Body;
    EXPECT_NE(Err.find(C.Want), std::string::npos) << Err;
  }
  std::string Err;
  EXPECT_NE(RunHost(Tmp.File("missing.ini"), Err), 0);
  EXPECT_NE(Err.find("non trouvé"), std::string::npos) << Err;
}
