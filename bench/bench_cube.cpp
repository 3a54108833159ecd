// Grouping generated sales on three levels (region and product on the row
// axis, month on the column axis, quantity and amount summed) with the
// pivot's ComputeData, against a plain SQL GROUP BY of the same rows on the
// embedded MariaDB server (all result rows fetched).
#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <set>
#include <tuple>

#include "BenchSize.h"
#include "TestDb.h"
#include "TavVcl/analysis/KwCube.h"

namespace {

constexpr int kRegions = 50, kProducts = 200;

struct TSale {
  std::string Region;
  int Product, Month, Qty;
  double Amount;
};

std::vector<TSale> Sales(int Count) {
  std::mt19937 gen(42);
  std::vector<TSale> v(static_cast<size_t>(Count));
  for (TSale& s : v) {
    s.Region = "R" + std::to_string(gen() % kRegions);
    s.Product = int(gen() % kProducts);
    s.Month = int(gen() % 12) + 1;
    s.Qty = int(gen() % 100);
    s.Amount = double(gen() % 10000) / 4;
  }
  return v;
}

std::unique_ptr<TKwCube> CubeOf(int Count) {
  auto cube = std::make_unique<TKwCube>(nullptr);
  for (auto [name, type] : {std::pair{"REG", dtString}, {"PRD", dtInteger}, {"MOIS", dtInteger}, {"QTE", dtInteger},
                            {"MT", dtDouble}})
    cube->NewColumn(name, "", type);
  cube->SetRowCount(Count);
  int r = 0;
  for (const TSale& s : Sales(Count)) {
    cube->SetAsString(0, r, s.Region);
    cube->SetAsInteger(1, r, s.Product);
    cube->SetAsInteger(2, r, s.Month);
    cube->SetAsInteger(3, r, s.Qty);
    cube->SetAsDouble(4, r, s.Amount);
    ++r;
  }
  // Each entry: kind, name and nine empty fields.
  std::string text = "2|70||||";
  for (const char* e : {"V|REG", "V|PRD", "H|MOIS", "D|QTE", "D|MT"}) text += std::string("|") + e + "|||||||||";
  cube->SetDimensions(text);
  if (cube->RowNodeCount != kRegions * (kProducts + 1) + 1) throw Exception("bench: layout not taken");
  return cube;
}

void BM_CubeGroup(benchmark::State& state) {
  static std::unique_ptr<TKwCube> cube;
  static int built = 0;
  if (built != state.range(0)) {
    cube = CubeOf(int(state.range(0)));
    built = int(state.range(0));
  }
  for (auto _ : state) {
    cube->ComputeData(true);
    benchmark::DoNotOptimize(cube->Series.At(0, 0, 0));
  }
  // The grand total's cell: the quantities summed, the rows counted.
  long quantity = 0;
  for (const TSale& s : Sales(built)) quantity += s.Qty;
  const TSeries& series = cube->Series;
  const double total = series.At(cube->ColNodeCount - 1, cube->RowNodeCount - 1, 0);
  const double rows = series.At(cube->ColNodeCount - 1, cube->RowNodeCount - 1, series.Slots() - 1);
  bench::Check(total == static_cast<double>(quantity) && rows == built, "the cube's grand total sums every row",
               std::to_string(total) + " for " + std::to_string(rows) + " rows");
  state.counters["row_nodes"] = cube->RowNodeCount;
  state.counters["col_nodes"] = cube->ColNodeCount;
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same rows in a table of the embedded server.
struct TSqlSetup {
  MYSQL* Conn = nullptr;
  int Rows = 0;
};

TSqlSetup SqlState;

TSqlSetup& Sql(int Count) {
  TSqlSetup& s = SqlState;
  if (s.Rows == Count) return s;
  auto& server = tavtest::EmbeddedServer::Instance();
  server.Start();
  if (!s.Conn) {
    s.Conn = server.Connect();
    const std::string db = tavtest::UniqueDatabaseName("benchcube");
    MySqlExec(server.Api(), s.Conn, "CREATE DATABASE " + db);
    MySqlExec(server.Api(), s.Conn, "USE " + db);
  }
  MySqlExec(server.Api(), s.Conn, "DROP TABLE IF EXISTS VENTE");
  MySqlExec(server.Api(), s.Conn,
            "CREATE TABLE VENTE (REG VARCHAR(10), PRD INT, MOIS INT, QTE INT, MT DOUBLE) ENGINE=InnoDB");
  std::vector<TSale> sales = Sales(Count);
  for (size_t base = 0; base < sales.size(); base += 10000) {
    std::string sql = "INSERT INTO VENTE VALUES ";
    for (size_t i = base; i < std::min(sales.size(), base + 10000); ++i) {
      const TSale& v = sales[i];
      sql += (i > base ? ",('" : "('") + v.Region + "'," + std::to_string(v.Product) + "," + std::to_string(v.Month) +
             "," + std::to_string(v.Qty) + "," + std::to_string(v.Amount) + ")";
    }
    MySqlExec(server.Api(), s.Conn, sql);
  }
  s.Rows = Count;
  return s;
}

void BM_SqlGroupBy(benchmark::State& state) {
  TSqlSetup& s = Sql(int(state.range(0)));
  size_t groups = 0;
  for (auto _ : state) {
    auto rows = MySqlQueryAll(tavtest::EmbeddedServer::Instance().Api(), s.Conn,
                              "SELECT REG, PRD, MOIS, SUM(QTE), SUM(MT), COUNT(*) FROM VENTE GROUP BY REG, PRD, MOIS");
    groups = rows.size();
    benchmark::DoNotOptimize(rows);
  }
  std::set<std::tuple<std::string, int, int>> distinct;
  for (const TSale& v : Sales(s.Rows)) distinct.insert({v.Region, v.Product, v.Month});
  bench::Check(groups == distinct.size(), "the GROUP BY gives one row per region, product and month",
               std::to_string(groups) + " rows for " + std::to_string(distinct.size()));
  state.counters["groups"] = double(groups);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_CubeGroup)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SqlGroupBy)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  const int rc = bench::BenchmarkMain(argc, argv, "/100000(/|$)");
  // The connection ends before the embedded server shuts down.
  if (SqlState.Conn) tavtest::EmbeddedServer::Instance().Api().close(SqlState.Conn);
  return rc;
}
