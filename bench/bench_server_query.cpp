// 10,000 inserts posted through the application server against direct
// ones, and the fixed cost of 1,111 round trips; embedded MariaDB server.
// Reading through the server is bench_query_read's.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <filesystem>
#include <memory>

#include "BenchSize.h"
#include "TestDb.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwQueryRecords.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "platform/rtl/SysUtils.h"

namespace {

constexpr int kRows = 100000;
constexpr int kPage = 90;

struct TSetup {
  tavtest::TempDir Projects;
  std::string Project = tavtest::UniqueDatabaseName("benchq");
  std::unique_ptr<TKwServerSocket> Server;
  std::unique_ptr<TKwClientSocket> Client;
  MYSQL* Direct = nullptr;

  TSetup() {
    tavtest::EmbeddedServer::Instance().Start();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    std::filesystem::create_directories(Projects.File(Project));
    {
      // The table is the administrator's to make; the figures are the
      // plain user's.
      auto dico = TKwServerDico::Open(Projects.Path(), Project);
      for (const char* login : {"bench", "benchadm"}) {
        TKwUserRecord user;
        user.Name = "USR" + UpperCase(login);
        user.LoginName = login;
        user.Admin = std::string(login) == "benchadm";
        KwStoreUser(*dico, user, "bench", false);
      }
    }
    Server = std::make_unique<TKwServerSocket>();
    Server->ThreadClass = ServerThreadClass();
    Server->ProjectsPath = Projects.Path();
    Server->UpdateProjectList();
    Server->SetPort(0);
    Server->SetActive(true);
    Client = Login("benchadm");
    Exec("CREATE TABLE TBLpost (PST_ID INT AUTO_INCREMENT PRIMARY KEY, PST_CODE CHAR(15), PST_NUM INT)");
    Client = Login("bench");
    Direct = tavtest::EmbeddedServer::Instance().Connect();
    MySqlExec(tavtest::EmbeddedServer::Instance().Api(), Direct, "USE " + LowerCase(Project));
  }
  std::unique_ptr<TKwClientSocket> Login(const char* Name) const {
    auto c = std::make_unique<TKwClientSocket>();
    c->Host = "127.0.0.1";
    c->Port = Server->BoundPort();
    if (ConnectToRereviru(c.get(), "Project") != 0 || TransparentLoginProject(c.get(), Name, "bench", "Project", Project) != 0)
      throw Exception("bench: no login");
    return c;
  }
  void Exec(const std::string& Sql) {
    Client->PrepareMessage(CS_QUERYEXEC);
    Client->WriteString(Sql);
    if (Client->SendMessage() != 0) throw Exception("bench: " + Client->ReadString());
  }
};

TSetup* Built = nullptr;

TSetup& Setup() {
  try {
    static TSetup s;
    Built = &s;
    return s;
  } catch (const std::exception& e) {
    std::printf("bench failed: %s\n", e.what());  // standard error goes to the embedded server's log
    std::fflush(stdout);
    throw;
  }
}

// The rows of TBLpost whose code is Code.
long PostRows(TSetup& s, const char* Code) {
  const auto rows = MySqlQueryAll(tavtest::EmbeddedServer::Instance().Api(), s.Direct,
                                  std::string("SELECT COUNT(*) FROM TBLpost WHERE PST_CODE='") + Code + "'");
  return rows.empty() ? -1 : std::atol(rows[0][0].c_str());
}

// Every insert of the case made its row.
void CheckRows(benchmark::State& state, TSetup& s, const char* Code, long Before, const char* What) {
  const long made = PostRows(s, Code) - Before, want = static_cast<long>(state.iterations()) * 10000;
  bench::Check(made == want, What, std::to_string(made) + " rows for " + std::to_string(want));
}

void BM_PostThroughServer(benchmark::State& state) {
  TSetup& s = Setup();
  const long before = PostRows(s, "P");
  TKwClientSocket& c = *s.Client;
  c.PrepareMessage(CS_QUERYFIRST);
  WriteQueryOpenRequest(c.Request(), {0, 1, 0, false, false, "SELECT PST_ID FROM TBLpost WHERE PST_ID = 0"});
  c.SendMessage();
  int handle = c.ReadInteger();
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      TQueryPostRequest rq;
      rq.Handle = handle;
      rq.Statement = "INSERT INTO TBLpost (PST_CODE, PST_NUM) VALUES (\"P\", " + std::to_string(i) + ")";
      rq.Inserting = true;
      c.PrepareMessage(CS_QUERYPOST);
      WriteQueryPostRequest(c.Request(), rq);
      if (c.SendMessage() != 0) state.SkipWithError("post");
      ReadQueryPostAnswer(c.Answer(), rq);
    }
  }
  CheckRows(state, s, "P", before, "every post through the server wrote its row");
  state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_InsertDirect(benchmark::State& state) {
  TSetup& s = Setup();
  const long before = PostRows(s, "D");
  for (auto _ : state)
    for (int i = 0; i < 10000; ++i)
      MySqlExec(tavtest::EmbeddedServer::Instance().Api(), s.Direct,
                "INSERT INTO TBLpost (PST_CODE, PST_NUM) VALUES (\"D\", " + std::to_string(i) + ")");
  CheckRows(state, s, "D", before, "every direct insert wrote its row");
  state.SetItemsProcessed(state.iterations() * 10000);
}

// The fixed cost of the page requests: as many exchanges of an empty message.
void BM_EmptyRoundTrips(benchmark::State& state) {
  TKwClientSocket& c = *Setup().Client;
  for (auto _ : state)
    for (int first = kPage + 1; first <= kRows; first += kPage) {
      c.PrepareMessage(CS_TESTMSG);
      if (!bench::Check(c.SendMessage() == 0, "every empty exchange answered")) state.SkipWithError("test message");
    }
}

BENCHMARK(BM_EmptyRoundTrips)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PostThroughServer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_InsertDirect)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the process, so that a run does not pay for
  // clearing again the pages that the previous one gave back.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const int rc = bench::BenchmarkMain(argc, argv);
  // Every connection to the embedded server ends before it shuts down.
  if (Built) {
    Built->Client.reset();
    Built->Server.reset();
    tavtest::EmbeddedServer::Instance().Api().close(Built->Direct);
  }
  return rc;
}
