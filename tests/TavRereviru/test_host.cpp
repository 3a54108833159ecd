#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "SmtpSink.h"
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
// Below the kernel's ephemeral range (32768 and up), which the loopback
// connections of other processes take from.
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
      {"[TavRereviru]\nProjectPath=/tmp\nListenAddress=localhost\n", "ListenAddress"},
      {"[TavRereviru]\nProjectPath=/tmp\nMaxConnections=-1\n", "MaxConnections"},
      {"[TavRereviru]\nProjectPath=/tmp\nPasswordChecks=-2\n", "PasswordChecks"},
      {"[TavRereviru]\nProjectPath=/tmp\nIdleTimeout=1h\n", "IdleTimeout"},
      {"[TavRereviru]\nProjectPath=/tmp\nMySqlDataDir=/proc/nodata\n", "Base de données indisponible"},
      {"[TavRereviru]\nProjectPath=/tmp\nMySqlPort=70000\n", "MySqlPort"},
      {"[TavRereviru]\nProjectPath=/tmp\nClientSqlCheck=oui\n", "ClientSqlCheck"},
      // Without the check only accounts' rights would stop a user: none on
      // the embedded server, none read on SQL Server, and on another server
      // a session may change its account's password.
      {"[TavRereviru]\nProjectPath=/tmp\nClientSqlCheck=0\nLibMySql=libmariadbd.so.19\n", "ClientSqlCheck=0 refusée"},
      {"[TavRereviru]\nProjectPath=/tmp\nClientSqlCheck=0\nDataEngine=SQLSERVER\n", "ClientSqlCheck=0 refusée"},
      {"[TavRereviru]\nProjectPath=/tmp\nClientSqlCheck=0\nLibMySql=libmariadb.so.3\n", "ClientSqlCheck=0 refusée"},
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

namespace {
std::string ReadAll(const std::string& File) {
  std::ifstream F(File);
  return std::string(std::istreambuf_iterator<char>(F), {});
}
}  // namespace

// A pending fax found at start-up goes to the sender command of the .ini;
// the first attempt fails and is tried again TryDelay seconds later.
TEST(Host, SendsPendingFaxThroughTheSenderCommandWithRetry) {
  tavtest::TempDir Tmp;
  std::string Sender = Tmp.File("sender.sh"), Calls = Tmp.File("calls.txt");
  std::ofstream(Sender) << "#!/bin/sh\necho \"$1 $2\" >> " << Calls << "\n"
                        << "[ -f " << Tmp.File("failed") << " ] && exit 0\ntouch " << Tmp.File("failed")
                        << "\necho 'ligne occupée'\nexit 2\n";
  fs::permissions(Sender, fs::perms::owner_all);
  fs::create_directories(Tmp.File("sched/alice"));
  std::string Job = Tmp.File("sched/alice/F_01-06-2026-100000-001.txt");
  std::ofstream(Job) << "TransmitID=01-06-2026-100000-001\nTransmitType=FAX\nTriggerDate=01/06/2026 10:00:00\n"
                        "Info6=\nTransmitTry=0\nReceiverName=Dupont\nReceiverTel=+33123456789\n";
  int Port = BasePort() + 2;
  auto Host = StartHost(WriteIni(Tmp, "fax.ini",
                                 "[TavRereviru]\nPort=" + std::to_string(Port) + "\nProjectPath=" + Tmp.File("projects") +
                                     "\nSchedulerPath=" + Tmp.File("sched") + "\n[TavFaxServer]\nTryCount=3\nTryDelay=1\n" +
                                     "SenderCommand=" + Sender + "\n[Logger]\nFileName=" + Tmp.File("$.log") + "\n"));
  ASSERT_TRUE(WaitListening(*Host)) << Host->StdErr();
  for (int I = 0; I < 200 && ReadAll(Job).find("Info6=Envoy") == std::string::npos; ++I) usleep(50 * 1000);
  Host->Terminate();
  EXPECT_TRUE(Host->WaitFor(10000));

  std::string Line = "0033123456789 " + Job + "\n";
  EXPECT_EQ(ReadAll(Calls), Line + Line);
  std::string D = ReadAll(Job);
  EXPECT_NE(D.find("Info6=Envoyé le "), std::string::npos) << D;
  EXPECT_NE(D.find("TransmitTry=2"), std::string::npos) << D;
}

// A pending mail job found at start-up leaves through the mail server of
// the host's .ini, and its descriptor records that it was sent.
TEST(Host, SendsPendingMailThroughItsMailServer) {
  tavtest::TempDir Tmp;
  tavtest::SmtpSink Sink;
  fs::create_directories(Tmp.File("sched/alice"));
  std::string Job = Tmp.File("sched/alice/M_01-06-2026-100000-001.txt");
  std::ofstream(Job) << "TransmitID=01-06-2026-100000-001\nTransmitType=MAIL\nTriggerDate=01/06/2026 10:00:00\n"
                        "Info6=\nTransmitTry=0\nReceiverName=Dupont\nReceiverUrl=chef@example.org\n"
                        "Subject=Journal de la nuit\nBody=Traitement terminé\n";
  int Port = BasePort() + 3;
  auto Host = StartHost(WriteIni(Tmp, "mail.ini",
                                 "[TavRereviru]\nPort=" + std::to_string(Port) + "\nProjectPath=" + Tmp.File("projects") +
                                     "\nSchedulerPath=" + Tmp.File("sched") + "\n[TavMailServer]\nRemoteURL=127.0.0.1:" +
                                     std::to_string(Sink.Port()) + "\nSenderURL=serveur@example.org\n[Logger]\nFileName=" +
                                     Tmp.File("$.log") + "\n"));
  ASSERT_TRUE(WaitListening(*Host)) << Host->StdErr();
  for (int I = 0; I < 200 && ReadAll(Job).find("Info6=Envoy") == std::string::npos; ++I) usleep(50 * 1000);
  Host->Terminate();
  EXPECT_TRUE(Host->WaitFor(10000));
  const std::string D = Sink.Dialogue();
  EXPECT_NE(D.find("MAIL FROM:<serveur@example.org>"), std::string::npos) << D;
  EXPECT_NE(D.find("RCPT TO:<chef@example.org>"), std::string::npos) << D;
  EXPECT_NE(D.find("Traitement terminé"), std::string::npos) << D;
  EXPECT_NE(ReadAll(Job).find("Info6=Envoyé le "), std::string::npos) << ReadAll(Job);
}
