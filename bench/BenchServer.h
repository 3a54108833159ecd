// What the benchmarks that read a table through the application server
// share: a project with one user, the server in this process on a
// back-end, logged-in sessions (one per compression setting asked for), a
// table TBLarticle of Rows rows (ART_ID, ART_CODE "C<n>", ART_NUM n,
// ART_QTY n.25, ART_LABEL "Article numéro <n>"), the timing helpers, and
// the run on the embedded server then on the loopback MariaDB server named
// by TAV_TEST_MYSQL_HOST / _PORT / _USER / _PASSWORD when set
// (scripts/bench-loopback.sh starts one).
#pragma once

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "TestDb.h"
#include "TavVcl/foundation/KwTools.h"
#include "TavVcl/server/KwDico.h"
#include "TavVcl/server/KwLogin2.h"
#include "TavVcl/server/KwMsgCodes.h"
#include "TavVcl/server/KwMySql.h"
#include "TavVcl/server/KwSckt.h"
#include "TavVcl/server/KwServerDico.h"
#include "TavVcl/server/KwSrvLogin.h"
#include "TavVcl/server/KwUsers.h"
#include "TavVcl/session/KwField.h"
#include "TavVcl/session/KwQuery.h"
#include "TavVcl/session/KwSession.h"
#include "platform/data/MySqlApi.h"
#include "platform/rtl/SysUtils.h"

namespace bench {

inline double Since(std::chrono::steady_clock::time_point Start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - Start).count();
}

struct TStats {
  double Min, Median, Max;
};

inline TStats Stats(std::vector<double> V) {
  std::sort(V.begin(), V.end());
  return {V.front(), V[V.size() / 2], V.back()};
}

// A connection of the C API to the project's database on Db's server.
inline MYSQL* DirectConnection(const TKwDbSettings& Db, const std::string& Project) {
  TMySqlApi& api = MySqlLibrary();
  MYSQL* m = api.init(nullptr);
  if (api.IsEmbedded()) api.options(m, MYSQL_OPT_USE_EMBEDDED_CONNECTION, nullptr);
  const char* host = api.IsEmbedded() ? nullptr : Db.Host.c_str();
  if (!api.real_connect(m, host, Db.User.c_str(), Db.Password.c_str(), LowerCase(Project).c_str(),
                        static_cast<unsigned>(Db.Port), nullptr, 0)) {
    std::string why = api.error(m);
    api.close(m);
    throw Exception("bench: direct connection: " + why);
  }
  api.set_character_set(m, "utf8mb4");
  return m;
}

// A direct read of Sql on M: every row stored by the C API and fetched;
// its time in ms. Raises unless it gives Rows rows.
inline double DirectRead(TMySqlApi& Api, MYSQL* M, const char* Sql, int Rows) {
  auto start = std::chrono::steady_clock::now();
  if (Api.real_query(M, Sql, std::strlen(Sql)) != 0) throw Exception(Api.error(M));
  MYSQL_RES* res = Api.store_result(M);
  if (!res) throw Exception(Api.error(M));
  size_t bytes = 0, rows = 0;
  while (MYSQL_ROW row = Api.fetch_row(res)) {
    unsigned long* lengths = Api.fetch_lengths(res);
    bytes += lengths[1] + (row[0] ? 1 : 0);
    ++rows;
  }
  Api.free_result(res);
  if (rows != static_cast<size_t>(Rows) || bytes == 0) throw Exception("bench: direct read short");
  return Since(start);
}

// Sql (the rows of TBLarticle in some order) opened through Session by a
// client query and paged to the end as an application does: Page rows a
// page (0: list mode), the identifiers asked as the idle fetcher asks for
// them. Its time in ms; OpenMs: until the open's first page is in the
// buffer; RestMs: the first request for identifiers, which answers once
// every row is read. Raises unless it saw Rows rows, the last one's ART_NUM
// being LastNum.
inline double PageThrough(TKwSession* Session, const char* Sql, int Page, int Rows, int64_t LastNum,
                          double* OpenMs = nullptr, double* RestMs = nullptr) {
  TKwCustomQuery q(nullptr);
  q.Session = Session;
  q.ListMode = Page == 0;
  if (Page > 0) q.SetPageSize(Page / 3);
  auto start = std::chrono::steady_clock::now();
  if (q.OpenQuery(TSqlText::Trusted(Sql)) != 0) throw Exception("bench: open");
  if (OpenMs) *OpenMs = Since(start);
  int64_t sum = q.Fields.GetIt(2)->GetAsInteger();
  double rest = 0;
  if (!q.ListMode) {
    for (int row = q.Capacity + 1;; row += q.Capacity) {
      if (row > q.RecCount && !q.AllReceived) {
        auto asked = std::chrono::steady_clock::now();
        q.QueryNextID(std::max(10 * q.Capacity, 30000));
        if (rest == 0) rest = Since(asked);
      }
      if (row > q.RecCount) break;
      q.GoNoEvent(row);
      sum += q.Fields.GetIt(2)->GetAsInteger();
    }
  }
  double ms = Since(start);
  if (RestMs) *RestMs = rest;
  q.GoNoEvent(Rows);
  if (q.RecCount != Rows || q.Fields.GetIt(2)->GetAsInteger() != LastNum || sum <= 0)
    throw Exception("bench: server read wrong");
  q.Close();
  return ms;
}

class TBenchServer {
public:
  TBenchServer(const std::string& Projects, const TKwDbSettings& Db, int Rows, std::vector<bool> Compression) {
    FProject = tavtest::UniqueDatabaseName("benchr");
    std::filesystem::create_directories(Projects + "/" + FProject);
    {
      // The tables are the administrator's to make; the figures are the
      // plain user's.
      auto dico = TKwServerDico::Open(Projects, FProject);
      TKwUserRecord admin;
      admin.Name = "USRBENCHADM";
      admin.LoginName = "benchadm";
      admin.Admin = true;
      KwStoreUser(*dico, admin, "bench", false);
      TKwUserRecord user;
      user.Name = "USRBENCH";
      user.LoginName = "bench";
      KwStoreUser(*dico, user, "bench", false);
    }
    ServerDefaultDatabase = Db;
    FServer = std::make_unique<TKwServerSocket>();
    FServer->ThreadClass = ServerThreadClass();
    FServer->ProjectsPath = Projects;
    FServer->UpdateProjectList();
    FServer->SetPort(0);
    FServer->SetActive(true);
    auto login = [&](bool Compress, const char* Login = "bench") {
      auto c = std::make_unique<TKwClientSocket>();
      c->Host = "127.0.0.1";
      c->Port = FServer->BoundPort();
      c->Compression = Compress;
      if (ConnectToRereviru(c.get(), "Project") != 0 ||
          TransparentLoginProject(c.get(), Login, "bench", "Project", FProject) != 0)
        throw Exception("bench: no login");
      if (c->Compressed() != Compress) throw Exception("bench: compression not as asked");
      return c;
    };
    // The rows are written on the administrator's connection, closed before
    // the measured ones open: the engine starts a read on the connection
    // that wrote 100,000 rows a few milliseconds later than on another.
    FClients.push_back(login(false, "benchadm"));
    Exec("CREATE TABLE TBLarticle (ART_ID INT AUTO_INCREMENT PRIMARY KEY, ART_CODE CHAR(15), ART_NUM INT,"
         " ART_QTY DOUBLE, ART_LABEL VARCHAR(40))");
    for (int base = 0; base < Rows; base += 5000) {
      std::string values;
      for (int i = base + 1; i <= std::min(Rows, base + 5000); ++i)
        values += (values.empty() ? "" : ",") +
                  ("(\"C" + std::to_string(i) + "\"," + std::to_string(i) + "," + std::to_string(i) +
                   ".25,\"Article numéro " + std::to_string(i) + "\")");
      Exec("INSERT INTO TBLarticle (ART_CODE, ART_NUM, ART_QTY, ART_LABEL) VALUES " + values);
    }
    FClients.clear();
    for (bool compress : Compression) {
      FClients.push_back(login(compress));
      FSessions.push_back(std::make_unique<TKwSession>(nullptr, FClients.back().get()));
    }
  }
  ~TBenchServer() {
    try {
      Exec("DROP DATABASE " + LowerCase(FProject));
    } catch (const std::exception&) {
    }
    FSessions.clear();
    FClients.clear();
    FServer.reset();
  }
  TBenchServer(const TBenchServer&) = delete;
  TBenchServer& operator=(const TBenchServer&) = delete;

  // The session and connection of the I-th compression setting.
  TKwSession* Session(int I) const { return FSessions.at(I).get(); }
  TKwClientSocket& Client(int I) const { return *FClients.at(I); }
  const std::string& Project() const { return FProject; }
  void Exec(const std::string& Sql) const {
    TKwClientSocket& c = *FClients.front();
    c.PrepareMessage(CS_QUERYEXEC);
    c.WriteString(Sql);
    if (c.SendMessage() != 0) throw Exception("bench: " + c.ReadString());
  }

private:
  std::string FProject;
  std::unique_ptr<TKwServerSocket> FServer;
  std::vector<std::unique_ptr<TKwClientSocket>> FClients;
  std::vector<std::unique_ptr<TKwSession>> FSessions;
};

// Run(Title, Db) on the embedded server, then on the loopback server when
// one is named (a small run fails its checks without one); 1 after a
// failure (printed), else 0.
inline int RunOnBackends(const std::function<void(const char* Title, const TKwDbSettings& Db)>& Run,
                         const char* Script) {
  try {
    tavtest::EmbeddedServer::Instance().Start();
    MySqlFileName = MYSQL_EMBEDDED_LIBRARY;
    MySqlDataDir = tavtest::EmbeddedServer::Instance().DataDir();
    Run("Embedded server", TKwDbSettings());
    tavtest::LoopbackSettings env = tavtest::LoopbackFromEnv();
    if (env.Present()) {
      MySqlFileName = MYSQL_CLIENT_LIBRARY;
      TKwDbSettings s;
      s.Host = env.Host;
      s.Port = static_cast<int>(env.Port);
      s.User = env.User;
      s.Password = env.Password;
      Run("Loopback MariaDB server", s);
    } else {
      std::printf("\nno loopback MariaDB server (TAV_TEST_MYSQL_PORT not set): %s starts one\n", Script);
      // A small run (the suite's) stands for both halves: without the
      // loopback server it fails rather than passing on half of its work.
      if (IsSmall()) Check(false, "the loopback MariaDB server's half ran", "no server named");
    }
  } catch (const std::exception& e) {
    // On standard output: the embedded server sends the process's standard
    // error to its log file.
    std::printf("\nbench failed: %s\n", e.what());
    std::fflush(stdout);
    return 1;
  }
  return 0;
}

}  // namespace bench
