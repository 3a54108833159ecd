// Child process of the server tests: an application server on a free
// loopback port.
//   server_child <port file> [<projects folder>]
// Writes the port into the port file, then serves until it is killed. With
// a projects folder it serves those projects over the MariaDB server named
// by TAV_TEST_MYSQL_HOST, _PORT, _USER and _PASSWORD. The test-only message
// 9903 answers, for anyone, Int64 the resident bytes (after malloc_trim),
// Integer the connections, Integer the record and table locks held, Int64
// the peak resident bytes of the process's life. TAV_LOGIN_DELAY_MS, when
// set, is the wait before the first failed login's refusal
// (KwLoginDelayBaseMs).
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwSrvQuery.h"
#include "platform/rtl/Threads.h"

namespace {

constexpr int32_t kMemoryMsg = 9903;

std::string Env(const char* Name) {
  const char* v = std::getenv(Name);
  return v ? v : "";
}

int64_t ResidentBytes() {
  malloc_trim(0);
  long pages = 0, resident = 0;
  std::ifstream("/proc/self/statm") >> pages >> resident;
  return int64_t{resident} * sysconf(_SC_PAGESIZE);
}

int64_t PeakResidentBytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atoll(line.c_str() + 6) * 1024;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  TKwServerSocket server;
  server.ThreadClass = ServerThreadClass();
  if (const std::string delay = Env("TAV_LOGIN_DELAY_MS"); !delay.empty()) KwLoginDelayBaseMs = std::atoi(delay.c_str());
  if (argc > 2) {
    MySqlFileName = MYSQL_CLIENT_LIBRARY;
    ServerDefaultDatabase.Host = Env("TAV_TEST_MYSQL_HOST");
    ServerDefaultDatabase.Port = std::atoi(Env("TAV_TEST_MYSQL_PORT").c_str());
    ServerDefaultDatabase.User = Env("TAV_TEST_MYSQL_USER");
    ServerDefaultDatabase.Password = Env("TAV_TEST_MYSQL_PASSWORD");
    server.ProjectsPath = argv[2];
    server.UpdateProjectList();
  }
  RegisterServerMessage(
      kMemoryMsg,
      [&server](TServerThread&, TKwMessage&, TKwMessage& A) {
        A.WriteInt64(ResidentBytes());
        A.WriteInteger(server.Threads().Count());
        A.WriteInteger(static_cast<int32_t>(QueryLockCount()));
        A.WriteInt64(PeakResidentBytes());
      },
      kaAnyone);
  // The tests' probe asks without a login, beside their clients.
  server.LoginTimeout = 0;
  server.LoginConnectionsPerAddress = 0;
  server.SetPort(0);
  server.SetActive(true);
  {
    std::string tmp = std::string(argv[1]) + ".tmp";
    std::ofstream(tmp) << server.BoundPort() << "\n";
    std::rename(tmp.c_str(), argv[1]);
  }
  for (;;) Sleep(1000);
}
