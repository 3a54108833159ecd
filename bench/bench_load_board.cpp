// One refresh of the load-planning board on the embedded MariaDB server:
// the simulation reloaded (its load-plan rows read, then the weekly grid of
// 30 posts over 13 weeks, FillCharge), then the planner of every OF of the
// simulation (FillPlanner), on 300 OFs of 5 operations
// each with one load-plan row. Reported: the median time, the round trips
// (the client's requests to the application server), and the round trips
// of reading the grid's capacities one cell at a time, for comparison.
//
//   bench_load_board [runs (5)]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "../tests/MVProd/planning/PlanningTest.h"
#include "BenchServer.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/planning/UPlanCharge.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/server/KwSckt.h"
#include "platform/gui/AdvGrids.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Planner.h"

namespace {

using bench::Since;
using bench::Stats;

constexpr int kPosts = 30, kOfs = 300, kOps = 5;

std::string S(long long V) { return std::to_string(V); }

class TBoardBench : public mvtest::PlanningTest {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }

  TDateTime From = 0;

  void Generate() {
    PAR_B.PutItem("Y2", false);
    PAR_B.PutItem("DEBUG", false);
    PAR_I.PutItem("USER_COLID", 1);
    PAR_S.PutItem("PCT_ID", "1");
    From = EncodeDate(2026, 9, 7);  // a Monday
    Exec("INSERT INTO TBLpoleprod (POP_ID, POP_CODE) VALUES (1, 'USI'), (2, 'MON')");
    std::string rows;
    auto add = [&rows](const std::string& Row) { rows += (rows.empty() ? "" : ", ") + Row; };
    for (int p = 1; p <= kPosts; ++p)
      add("(" + S(p) + ", 'P" + S(p) + "', 'Poste " + S(p) + "', 1, 1, 1, 'X', " + S(1 + p % 2) + ")");
    Exec("INSERT INTO TBLposte (PST_ID, PST_CODE, PST_DESI, PST_HGR_ID, PST_NOMBRE, PST_TYPCHG, PST_ACTIF, PST_POP_ID) "
         "VALUES " + rows);
    rows.clear();
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_DESI1, ART_TYPE) VALUES (1, 'PIECE', 'Pièce', 2)");
    for (int o = 1; o <= kOfs; ++o) add("(" + S(o) + ", 'OF" + S(o) + "', 1, 20, 1)");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CODE, CDL_ART_ID, CDL_QTCOM, CDL_ETATOF) VALUES " + rows);
    rows.clear();
    for (int o = 1; o <= kOfs; ++o)
      for (int k = 1; k <= kOps; ++k) {
        const int post = 1 + (o * 7 + k) % kPosts;
        const double start = From + (o * 3 + k * 2) % 88 + 8 / 24.0;
        add("(" + S(o * 10 + k) + ", 1, " + S(post) + ", " + S(o) + ", " + S(o * 10 + k) + ", " + PlanNumber(start).Str() +
            ", " + PlanNumber(start + 6 / 24.0).Str() + ", 6, 'MAC', " + S(k * 10) + ", 1)");
      }
    Exec("INSERT INTO TBLplancharge (PCG_ID, PCG_PCT_ID, PCG_PST_ID, PCG_CDL_IDOF, PCG_OFL_ID, PCG_DATDEB, PCG_DATFIN, "
         "PCG_HTOT, PCG_TYPRES, PCG_RANG, PCG_ORDRE) VALUES " + rows);
    Exec("INSERT INTO TBLplantete (PCT_ID, PCT_DATDEB) VALUES (1, '20260907')");
    // A horizon of 88 days: 13 week columns.
    Exec("INSERT INTO TBLcolparam (COP_USER, COP_COL_ID, COP_KEY, COP_TYPE, COP_VAL1) VALUES ('1', 1, 'PLANNING', "
         "'HORZ', '88')");
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 5;
  Application->Initialize();
  TBoardBench b;
  b.Start();
  b.Generate();
  auto board = std::make_unique<TFRMmvcharge>(nullptr);
  board->SetBounds(0, 0, 1280, 800);
  board->Show();
  std::vector<double> times;
  long trips = 0;
  int cells = 0, bars = 0;
  for (int r = 0; r < runs; ++r) {
    const uint64_t before = ClientExchangeCount();
    const auto start = std::chrono::steady_clock::now();
    board->ShowSimulation(1);                    // the planner's rows read again, the grid rebuilt
    board->SGChargeDblClickCell(nullptr, 0, 0);  // the planner of every OF
    times.push_back(Since(start));
    trips = static_cast<long>(ClientExchangeCount() - before);
    cells = (board->SGCharge->RowCount() - 1) * (board->SGCharge->ColCount() - 1);
    bars = static_cast<int>(board->DbPl1->Items().size());
  }
  // The capacities read one cell at a time, as a reference.
  const uint64_t before = ClientExchangeCount();
  for (int r = 1; r < board->SGCharge->RowCount(); ++r)
    for (int c = 1; c < board->SGCharge->ColCount(); ++c) {
      auto* d = dynamic_cast<TDataCHG*>(board->SGCharge->Objects(c, r));
      if (d) ResourceCapacity(d->ResourceId, "PST", d->PeriodStart, d->PeriodEnd + 1);
    }
  const long naive = static_cast<long>(ClientExchangeCount() - before);
  const auto t = Stats(times);
  std::printf("fixture: %d posts, %d OFs x %d load-plan rows, %d week columns\n", kPosts, kOfs, kOps,
              board->SGCharge->ColCount() - 1);
  std::printf("board refresh (reload, grid, then the planner of every OF): median %.0f ms (min %.0f, max %.0f), %ld round "
              "trips, %d cells, %d bars\n",
              t.Median, t.Min, t.Max, trips, cells, bars);
  std::printf("capacities read one cell at a time: %ld round trips for the %d cells\n", naive, cells);
  board.reset();
  b.Stop();
  bench::Check(cells == kPosts * 13, "the grid shows every post over its 13 weeks", std::to_string(cells));
  bench::Check(bars == kOfs * kOps, "the planner shows every load-plan row of every OF", std::to_string(bars));
  return bench::CheckedExit(0);
}
