// The feasibility test of the top article of a chain of 12 nomenclatures
// (13 articles, each made of one unit of the next, the last one bought, no
// stock and no open line, so every level is short and visited) on the
// embedded MariaDB server through the business fixture. Reported: time,
// round trips (the statements the database ran, divided by what one read
// costs it) in all and per node visited, the client's requests to the
// application server (counted by its socket: statements, locks and the
// rest), and the rows written, which must be one per level.
//
//   bench_feasibility [runs (5)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "../tests/MVProd/business/BusinessTest.h"
#include "BenchServer.h"
#include "MVProd/planning/MvFeasibility.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/rtl/DateUtils.h"

namespace {

using bench::Since;
using bench::Stats;

constexpr int kDepth = 12;

class TFeasibilityBench : public mvtest::BusinessTest {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }

  // CH0 … CH12; CHi's nomenclature holds one CH(i+1) per unit, one day.
  int64_t Generate() {
    const int64_t unit = Unit("PC");
    std::vector<int64_t> art;
    for (int i = 0; i <= kDepth; ++i) art.push_back(Article("CH" + std::to_string(i), {.Type = i < kDepth ? 2 : 1}));
    std::vector<int64_t> header;
    for (int i = 0; i < kDepth; ++i) {
      header.push_back(Row("INSERT INTO TBLtetnomenc (NOT_ART_ID, NOT_QTLOT, NOT_GERE) VALUES (%d, 1, %s)", {art[i], ""}));
      Sql("UPDATE TBLarticle SET ART_NOT_ID=%d, ART_UNI_IDM=%d WHERE ART_ID=%d", {header[i], unit, art[i]});
    }
    // Each line names the component's own nomenclature, so the explosion
    // goes down the whole chain.
    for (int i = 0; i < kDepth; ++i)
      Sql("INSERT INTO TBLlignomenc (NOL_NOT_ID, NOL_INDEX, NOL_ART_ID, NOL_QTCOM, NOL_QTLOT, NOL_UNI_ID, NOL_PCCHUTE, "
          "NOL_NOT_IDINDI, NOL_QTFIXE, NOL_TYPE, NOL_METDESTK, NOL_ART_IDCHUT, NOL_DESI, NOL_DELAI) VALUES (%d, 1, %d, "
          "1, 0, %d, 0, %d, 0, 1, 1, 0, %s, 1)",
          {header[i], art[i + 1], unit, i + 1 < kDepth ? header[i + 1] : 0, ""});
    PAR_S.PutItem("USER_ID", "BENCH");
    return art[0];
  }

  static long Status(const char* Name) {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    const auto rows = MySqlQueryAll(server.Api(), conn, std::string("SHOW GLOBAL STATUS LIKE '") + Name + "'");
    server.Api().close(conn);
    return rows.empty() ? 0 : std::atol(rows[0][1].c_str());
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 5;
  TFeasibilityBench b;
  b.Start();
  const int64_t top = b.Generate();
  long q0 = TFeasibilityBench::Status("Questions");
  const long counting = TFeasibilityBench::Status("Questions") - q0;
  q0 = TFeasibilityBench::Status("Questions");
  QueryExec("SELECT ART_ID FROM TBLarticle WHERE ART_ID=1");
  const long perRead = std::max(1L, TFeasibilityBench::Status("Questions") - q0 - counting);

  std::vector<double> times;
  long trips = 0, requests = 0, rows = 0;
  for (int r = 0; r < runs; ++r) {
    QueryExec("DELETE FROM TBLtmpnol WHERE TP0_USER=%s", {std::string("BENCH")});
    q0 = TFeasibilityBench::Status("Questions");
    const uint64_t exchanges = ClientExchangeCount();
    const auto start = std::chrono::steady_clock::now();
    FeasibilitySimulate(top, EncodeDate(2027, 6, 1), 10, false);
    times.push_back(Since(start));
    requests = static_cast<long>(ClientExchangeCount() - exchanges);
    trips = (TFeasibilityBench::Status("Questions") - q0 - counting) / perRead;
    auto q = QueryExec("SELECT COUNT(*) FROM TBLtmpnol WHERE TP0_USER=%s", {std::string("BENCH")});
    rows = std::atol(q->GetValues(0, 0).c_str());
  }
  const auto t = Stats(times);
  std::printf("chain of %d nomenclatures: %ld rows written (expected %d)\n", kDepth, rows, kDepth + 1);
  std::printf("feasibility test: median %.1f ms (min %.1f, max %.1f); %ld round trips, %.1f per node visited\n",
              t.Median, t.Min, t.Max, trips, static_cast<double>(trips) / (kDepth + 1));
  std::printf("client requests: %ld, %.1f per node visited\n", requests, static_cast<double>(requests) / (kDepth + 1));
  b.Stop();
  bench::Check(rows == kDepth + 1, "the simulation writes one row per level of the chain", std::to_string(rows));
  return bench::CheckedExit(0);
}
