// Child process of the tests of a program's end: main returns while
// threads still run, and the process must end cleanly all the same.
//   exit_child server <projects folder> <project> <logger .ini> [<database>]
//     A static object, made before the server uses anything, owns an
//     application server and the clients logged in to <project> (user
//     "exit", password "exit"); its destructor stops the server with the
//     clients still connected, then prints "stopped". Each client holds a
//     string lock and query state. The project's database: none by default
//     (the embedded server's library without a data folder); "embedded
//     <data folder>" the embedded server, left running at the end;
//     "loopback" the MariaDB server named by TAV_TEST_MYSQL_HOST, _PORT,
//     _USER and _PASSWORD, where the project's database holds a table
//     TBLexit (EXI_ID, EXI_CODE) and each client also holds an open query
//     and a record lock. One client ends before main returns.
//   exit_child synchronize
//     A thread that frees itself waits in Synchronize when main returns.
//   exit_child report
//     The report package loaded, as a print loads it, and left for the
//     program's end.
// Exit code 0; 2 on bad arguments, 3 when the set-up failed (the reason on
// standard error).
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "QueryWire.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/session/KwPlugins.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr int kClients = 4;

std::string Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? v : "";
}

struct THeld {
  // The server goes first, so that it stops with its clients connected.
  std::vector<std::unique_ptr<TKwClientSocket>> Clients;
  std::unique_ptr<TKwServerSocket> Server;
  ~THeld() {
    if (!Server) return;
    Server.reset();
    std::fputs("stopped\n", stdout);
    std::fflush(stdout);
  }
};

THeld& Held() {
  static THeld held;
  return held;
}

[[noreturn]] void SetupFailed(const std::string& Why) {
  std::fprintf(stderr, "exit_child: %s\n", Why.c_str());
  std::exit(3);
}

// A client logged in, holding a string lock and query state (an open
// query with a record lock when the project has a database).
std::unique_ptr<TKwClientSocket> Client(int Number, const std::string& Project, bool Loopback) {
  auto c = std::make_unique<TKwClientSocket>();
  c->Host = "127.0.0.1";
  c->Port = Held().Server->BoundPort();
  c->ReadTimeout = 30000;
  if (ConnectToRereviru(c.get(), "Project") != 0 || TransparentLoginProject(c.get(), "exit", "exit", "Project", Project) != 0)
    SetupFailed("login " + std::to_string(Number));
  c->PrepareMessage(CS_LOCKSTRING);
  c->WriteString("FRMexit" + std::to_string(Number));
  if (c->SendMessage() != 0 || !c->ReadBoolean()) SetupFailed("string lock " + std::to_string(Number));
  if (Loopback) {
    querywire::TOpen o;
    if (querywire::OpenQuery(*c, "SELECT EXI_ID, EXI_CODE FROM TBLexit ORDER BY EXI_ID", 10, 0, false, 0, o) != 0 ||
        o.Ids.empty())
      SetupFailed("query " + std::to_string(Number));
    if (querywire::LockRecords(*c, o.Handle, {o.Ids[static_cast<size_t>(Number) % o.Ids.size()]}) != 0)
      SetupFailed("record lock " + std::to_string(Number));
  } else {
    // Refused for want of a query, but the connection now has query state.
    c->PrepareMessage(CS_LOCKTABLE);
    c->WriteInteger(1);
    if (c->SendMessage() != KW_QUERY_NOHANDLE) SetupFailed("query state " + std::to_string(Number));
  }
  return c;
}

int Server(const std::vector<std::string>& Args) {
  const std::string& projects = Args[1];
  const std::string& project = Args[2];
  const bool loopback = Args.size() == 5;
  THeld& held = Held();
  SetLogConfigFile(Args[3]);
  if (Args.size() == 6) {
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    MySqlDataDir = Args[5];
  } else if (loopback) {
    MySqlFileName = MYSQL_CLIENT_LIBRARY;
    ServerDefaultDatabase.Host = Env("TAV_TEST_MYSQL_HOST");
    ServerDefaultDatabase.Port = std::atoi(Env("TAV_TEST_MYSQL_PORT").c_str());
    ServerDefaultDatabase.User = Env("TAV_TEST_MYSQL_USER");
    ServerDefaultDatabase.Password = Env("TAV_TEST_MYSQL_PASSWORD");
  }
  held.Server = std::make_unique<TKwServerSocket>();
  held.Server->ThreadClass = ServerThreadClass();
  held.Server->ProjectsPath = projects;
  held.Server->UpdateProjectList();
  held.Server->SetPort(0);
  held.Server->SetActive(true);
  // The state that a connection's end releases exists before main returns.
  Client(0, project, loopback).reset();
  for (int i = 0; i < 3000 && held.Server->Threads().Count() > 0; ++i) Sleep(10);
  for (int i = 1; i <= kClients; ++i) held.Clients.push_back(Client(i, project, loopback));
  return 0;
}

class TSynchronizing : public TThread {
public:
  std::atomic<bool> Posted{false};

protected:
  void Execute() override {
    Posted = true;
    Synchronize([] {});
  }
};

int Synchronizing() {
  auto* t = new TSynchronizing;
  t->SetFreeOnTerminate(true);
  t->Start();
  while (!t->Posted) Sleep(1);
  // Time for the call to reach the main thread's queue.
  Sleep(100);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const bool database = (args.size() == 5 && args[4] == "loopback") || (args.size() == 6 && args[4] == "embedded");
  if (!args.empty() && args[0] == "server" && (args.size() == 4 || database)) return Server(args);
  if (args.size() == 1 && args[0] == "synchronize") return Synchronizing();
  if (args.size() == 1 && args[0] == "report") {
    LoadTavReport2();
    return TavReport2 ? 0 : 3;
  }
  return 2;
}
