// The host watches its private MariaDB server: killed while ten clients
// insert rows through the protocol, the server is started again, every
// row whose insert was answered is there, the clients' requests get a
// clear refusal meanwhile and succeed again within seconds, and a
// transaction held across the kill is rolled back and said so. A server
// that cannot be started again stops the host with the reason.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "FreePort.h"
#include "HostProgram.h"
#include "RereviruAdmin.h"
#include "TestDb.h"
#include "TestFiles.h"
#include "TavVcl/server/KwDbaSecret.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwPrivateServer.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSrvDatabase.h"
#include "platform/os/Process.h"
#include "platform/rtl/SysUtils.h"

namespace {
namespace database_watch_test {

namespace fs = std::filesystem;
using TClock = std::chrono::steady_clock;
using TRows = std::vector<std::vector<std::string>>;

const char* const kPassword = "Watch-pw-1";

class DatabaseWatchTest : public ::testing::Test {
protected:
  void SetUp() override {
    ServerKeyFolder = Tmp.File("config/tavrix");
    fs::create_directories(Tmp.File("projects/PROBE"));
    AddProjectUser(Tmp.File("projects"), "PROBE", "chef", kPassword, true, "Chef");
    AddProjectUser(Tmp.File("projects"), "PROBE", "opera", kPassword, false, "Opérateur");
    ServerKeyFolder.clear();
    Port = tavtest::FreeLoopbackPort();
    const std::string ini = Tmp.File("TavRereviru.ini");
    tavtest::WriteAll(ini, tavtest::HostSettings(Port, Tmp.File("projects"), "MySqlDataDir=" + Tmp.File("data") + "\n",
                                                 Tmp.File("host.log")));
    Host = tavtest::StartHostProgram(ini, Tmp.File("config"));
    ASSERT_NE(Host->StdOut().find("à l'écoute"), std::string::npos) << Host->StdOut() << Host->StdErr();
  }
  void TearDown() override {
    if (Host && Host->Running()) {
      Host->Terminate();
      Host->WaitFor(60000);
    }
  }
  std::unique_ptr<TKwClientSocket> LoggedIn(const std::string& Login) {
    auto c = std::make_unique<TKwClientSocket>();
    c->Host = "127.0.0.1";
    c->Port = Port;
    EXPECT_EQ(TransparentLoginProject(c.get(), Login, kPassword, "Project", "PROBE"), 0) << Login;
    return c;
  }
  static int Exec(TKwClientSocket& C, const std::string& Sql, TRows* Rows = nullptr) {
    C.PrepareMessage(CS_QUERYEXEC);
    C.WriteString(Sql);
    const int r = C.SendMessage();
    if (r == 0 && Rows) *Rows = ReadQueryExecAnswer(C.Answer()).Rows;
    return r;
  }
  static int Send(TKwClientSocket& C, int32_t Code) {
    C.PrepareMessage(Code);
    return C.SendMessage();
  }
  // The process id of the host's server now.
  int ServerPid() const {
    return std::atoi(Trim(tavtest::ReadAll(PrivateServerRunDir(Tmp.File("data")) + "/mysqld.pid")).c_str());
  }
  std::string HostLog() const { return tavtest::ReadAll(Tmp.File("host.log")); }

  tavtest::TempDir Tmp;
  int Port = 0;
  std::unique_ptr<TProcess> Host;
};

TEST_F(DatabaseWatchTest, KilledUnderLoadTheServerIsStartedAgainWithEveryCommittedRowAndTheClientsGoOn) {
  auto chef = LoggedIn("chef");
  ASSERT_EQ(Exec(*chef, "CREATE TABLE TBLload (LOA_ID INT AUTO_INCREMENT PRIMARY KEY, LOA_CLIENT INT, LOA_N INT)"), 0)
      << chef->ReadString();
  // A transaction held across the kill.
  auto held = LoggedIn("opera");
  ASSERT_EQ(Send(*held, CS_STARTTRANSACTION), 0);
  ASSERT_EQ(Exec(*held, "INSERT INTO TBLload (LOA_CLIENT, LOA_N) VALUES (99, 1)"), 0) << held->ReadString();

  constexpr int kClients = 10;
  std::atomic<bool> stop{false}, killed{false};
  std::mutex lock;
  std::map<int, std::set<int>> answered;  // the inserts answered 0, by client
  std::map<int, std::string> refusals;     // a refusal of each kind seen after the kill
  std::vector<double> back(kClients, -1);  // s from the kill to the client's first success after it
  TClock::time_point killedAt;  // under lock
  std::vector<std::thread> clients;
  for (int c = 0; c < kClients; ++c)
    clients.emplace_back([&, c] {
      auto client = LoggedIn("opera");
      for (int n = 0; !stop; ++n) {
        const int r = Exec(*client, "INSERT INTO TBLload (LOA_CLIENT, LOA_N) VALUES (" + std::to_string(c) + ", " +
                                        std::to_string(n) + ")");
        std::lock_guard<std::mutex> g(lock);
        if (r == 0) {
          answered[c].insert(n);
          if (killed && back[c] < 0) back[c] = std::chrono::duration<double>(TClock::now() - killedAt).count();
        } else if (killed) {
          refusals.emplace(r, client->ReadString());
        } else {
          ADD_FAILURE() << "before the kill: " << r << " " << client->ReadString();
        }
        if (r != 0) Sleep(50);
      }
    });
  while ([&] {
    std::lock_guard<std::mutex> g(lock);
    return answered.size() < kClients || answered[kClients - 1].size() < 20;
  }())
    Sleep(10);
  const int before = ServerPid();
  ASSERT_GT(before, 0);
  {
    std::lock_guard<std::mutex> g(lock);
    killedAt = TClock::now();
    killed = true;
  }
  ASSERT_EQ(kill(before, SIGKILL), 0);
  const auto end = TClock::now() + std::chrono::seconds(120);
  while (TClock::now() < end && [&] {
    std::lock_guard<std::mutex> g(lock);
    return std::count(back.begin(), back.end(), -1.0) > 0;
  }())
    Sleep(50);
  Sleep(500);
  stop = true;
  for (auto& t : clients) t.join();

  // Each client worked again within seconds of the kill.
  for (int c = 0; c < kClients; ++c) {
    EXPECT_GE(back[c], 0) << c;
    EXPECT_LT(back[c], 30) << c;
  }
  // Meanwhile each request was refused by the host, which stayed up, with
  // a text that says what happened.
  for (const auto& [result, text] : refusals) {
    EXPECT_TRUE(result == KW_DB_ERROR || result == KW_DB_NOCONNECTION) << result << " " << text;
    EXPECT_NE(LowerCase(text).find("base de données"), std::string::npos) << text;
  }
  EXPECT_FALSE(refusals.empty());
  EXPECT_NE(ServerPid(), before);
  // The held transaction is gone with its row, and the client is told.
  EXPECT_EQ(Send(*held, CS_COMMITTRANSACTION), KW_TXN_ABORTED);
  EXPECT_NE(held->ReadString().find("rien n'en a été enregistré"), std::string::npos);
  // Every insert that was answered is in the table.
  TRows rows;
  ASSERT_EQ(Exec(*held, "SELECT LOA_CLIENT, LOA_N FROM TBLload", &rows), 0) << held->ReadString();
  std::map<int, std::set<int>> stored;
  for (const auto& r : rows) stored[std::stoi(r[0])].insert(std::stoi(r[1]));
  EXPECT_EQ(stored.count(99), 0u);
  for (const auto& [c, ns] : answered)
    for (int n : ns) EXPECT_TRUE(stored[c].count(n)) << "client " << c << ", row " << n << " lost";

  const std::string log = HostLog();
  EXPECT_NE(log.find("Serveur MariaDB privé arrêté de lui-même (signal 9"), std::string::npos) << log;
  EXPECT_NE(log.find("Serveur MariaDB privé redémarré"), std::string::npos) << log;
  // The status line said so while it lasted.
  EXPECT_NE(log.find("Etat : TavRereviru - version"), std::string::npos);
  EXPECT_NE(log.find("- base de données arrêtée, redémarrage en cours"), std::string::npos) << log;
  EXPECT_FALSE(Host->WaitFor(100));
}

TEST_F(DatabaseWatchTest, AServerThatCannotBeStartedAgainStopsTheHostWithTheReason) {
  // Its socket's place taken by a folder that holds a file: a server of
  // the folder cannot listen there.
  const std::string socket = PrivateServerSocket(Tmp.File("data"));
  ASSERT_TRUE(fs::remove(socket));
  fs::create_directories(socket);
  tavtest::WriteAll(socket + "/taken", "x");
  ASSERT_EQ(kill(ServerPid(), SIGKILL), 0);
  EXPECT_TRUE(Host->WaitFor(180000));
  EXPECT_EQ(Host->ExitCode(), 1);
  EXPECT_NE(Host->StdErr().find("ne redémarre pas"), std::string::npos) << Host->StdErr();
  EXPECT_NE(HostLog().find("Redémarrage 3 du serveur MariaDB privé impossible"), std::string::npos) << HostLog();
}

}  // namespace database_watch_test
}  // namespace
