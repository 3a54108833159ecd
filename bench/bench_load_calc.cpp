// The load calculation on the embedded MariaDB server, against one plain
// read of the rows it reads. The generator writes 300 OFs of 5 operations
// with 2 time lines each (set-up and production); 30 posts, of which 5
// cycle posts of 2 machines with 30-minute cycles on two 8-hour shifts; a
// 90-day window on a 2-year calendar; 100 tool articles of 3 to 10 tools;
// one OF in five with one component of a family that plans its components
// (half of them sharing one article, with purchases), and one common
// component across 100 OFs. Reported for the full run, the capacity rebuild
// alone, one board re-plan and a cycle placement of 2,000 pieces: the median
// time, the round trips (the client's requests to the application server)
// and the statements the database ran, the rows written (the database's
// handlers), the growth of the peak resident memory, and a digest of the
// rows and dates the run wrote, so that a faster version that changes a
// result shows.
//
//   bench_load_calc [runs (3)] [OFs (300)]
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSize.h"
#include "../tests/MVProd/planning/PlanningTest.h"
#include "BenchServer.h"
#include "TavVcl/server/KwSckt.h"
#include "MVProd/planning/MvCycleLoad.h"
#include "MVProd/planning/MvLoadCalc.h"
#include "MVProd/planning/MvPlanCalendar.h"
#include "MVProd/planning/MvSequencing.h"
#include "TavVcl/foundation/KwParams.h"
#include "TavVcl/session/KwResultSet.h"

namespace {

using bench::Since;
using bench::Stats;

int kOfs = 300;
constexpr int kOps = 5;
constexpr int kTimePosts = 25, kCyclePosts = 5, kTools = 100;

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

std::string S(long long V) { return std::to_string(V); }

class TLoadBench : public mvtest::PlanningTest {
 public:
  void TestBody() override {}
  void Start() { SetUp(); }
  void Stop() { TearDown(); }

  TDateTime From = 0, To = 0;

  void Generate() {
    PAR_S.PutItem("MODE_CALCPLANCHARGE", "");
    PAR_B.PutItem("Y2", false);
    PAR_B.PutItem("DEBUG", false);
    From = EncodeDateTime(2026, 9, 7, 8, 0, 0, 0);  // a Monday
    To = From + 90;
    // Two 8-hour shifts for the cycle posts' calendar group 3.
    Exec("INSERT INTO TBLhorgroup (HGR_ID, HGR_CODE) VALUES (3, 'EQ2')");
    for (int year : {2026, 2027}) {
      const int64_t han = Year(year, 3);
      Sql("UPDATE TBLhorjour SET HJO_THD1='0600', HJO_THF1='1400', HJO_THD2='1400', HJO_THF2='2200' WHERE "
          "HJO_HAN_ID=%d",
          {han});
    }
    std::string rows;
    auto add = [&rows](const std::string& Row) { rows += (rows.empty() ? "" : ", ") + Row; };
    for (int p = 1; p <= kTimePosts; ++p)
      add("(" + S(p) + ", 'P" + S(p) + "', 1, 1, 1, 0, 0, 'X')");
    for (int p = 1; p <= kCyclePosts; ++p)
      add("(" + S(100 + p) + ", 'C" + S(p) + "', 3, 2, 2, 0.5, 10, 'X')");
    Exec("INSERT INTO TBLposte (PST_ID, PST_CODE, PST_HGR_ID, PST_NOMBRE, PST_TYPCHG, PST_TPSCYCLEHC, PST_CAPACYCLE, "
         "PST_ACTIF) VALUES " + rows);
    rows.clear();
    // Articles: 1 the product, 2..101 the tools, 200 the common component,
    // 300..310 the flagged components (300 shared).
    Exec("INSERT INTO TBLfamcompta (FIC_ID, FIC_CODE, FIC_OPC, FIC_DECALPC) VALUES (1, 'OPC', 'X', 1)");
    add("(1, 'PIECE', 2, 0, 0)");
    for (int t = 0; t < kTools; ++t) add("(" + S(2 + t) + ", 'OUT" + S(t) + "', 1, 0, " + S(3 + t % 8) + ")");
    add("(200, 'VIS', 1, 0, 0)");
    for (int c = 0; c <= 10; ++c) add("(" + S(300 + c) + ", 'CMP" + S(c) + "', 1, 1, 0)");
    Exec("INSERT INTO TBLarticle (ART_ID, ART_CODE, ART_TYPE, ART_FIC_ID, ART_QTSTOCK) VALUES " + rows);
    rows.clear();
    Exec("INSERT INTO TBLtetcomde (CDT_ID, CDT_CODE, CDT_TYPCDE, CDT_SOC_ID, CDT_SIT_ID) VALUES (1, 'OFS', 16, 1, 1), "
         "(2, 'ACH', 2, 1, 1)");
    const std::string tet = S(PAR_I["SOF_TET"]), res = S(PAR_I["SOF_RES"]), ach = S(PAR_I["ACH_CDE"]);
    std::string lines, ops, times;
    auto line = [&lines](const std::string& Row) { lines += (lines.empty() ? "" : ", ") + Row; };
    int64_t nextLine = 10000;
    for (int o = 1; o <= kOfs; ++o) {
      const std::string of = S(o);
      const TDateTime need = From + 5 + (o * 83) % 80;
      line("(" + of + ", 1, 'OF" + of + "', 1, " + tet + ", 1, 20, " + of + ", " + of + ", '" +
           FormatDateTime("yyyymmdd", need) + "', " + S(o % 3) + ", 1)");
      if (o % 5 == 0) {
        const int art = o % 10 == 0 ? 300 : 301 + (o / 10) % 10;
        line("(" + S(++nextLine) + ", 1, 'OF" + of + "', " + S(art) + ", " + res + ", 0, 5, " + of + ", " + of +
             ", '" + FormatDateTime("yyyymmdd", From + 3) + "', 0, 1)");
      }
      if (o % 3 == 0)
        line("(" + S(++nextLine) + ", 1, 'OF" + of + "', 200, " + res + ", 0, 2, " + of + ", " + of + ", '" +
             FormatDateTime("yyyymmdd", need) + "', 0, 1)");
      for (int k = 1; k <= kOps; ++k) {
        const int64_t ofl = o * 10 + k;
        const bool cycle = k == 3;
        const int post = cycle ? 100 + 1 + o % kCyclePosts : 1 + (o + k) % kTimePosts;
        const double hours = 1 + (o + k) % 3;
        ops += std::string(ops.empty() ? "" : ", ") + "(" + S(ofl) + ", " + of + ", " + S(k * 10) + ", " + S(post) +
               ", 20, 0, " + S(static_cast<long long>(hours * 100)) + "/100+0.5, 1, 1, " +
               (cycle ? S(2 + o % kTools) : "0") + ", 5, 'OF" + of + "')";
        times += std::string(times.empty() ? "" : ", ") + "(" + S(ofl) + ", " + S(post) + ", 0.5, 1, 1), (" +
                 S(ofl) + ", " + S(post) + ", " + S(static_cast<long long>(hours)) + ", 2, 2)";
      }
    }
    // Purchases of the flagged components.
    for (int c = 0; c <= 10; ++c)
      line("(" + S(++nextLine) + ", 2, 'CA" + S(c) + "', " + S(300 + c) + ", " + ach + ", 0, 200, 0, 0, '" +
           FormatDateTime("yyyymmdd", From + 6 + c) + "', 0, 1)");
    Exec("INSERT INTO TBLligcomde (CDL_ID, CDL_CDT_ID, CDL_CODE, CDL_ART_ID, CDL_SCM_ID, CDL_ETATOF, CDL_QTCOM, "
         "CDL_CDL_IDOF, CDL_CDL_IDPAR, CDL_DATNEG, CDL_PRIO, CDL_SITMS) VALUES " + lines);
    Exec("INSERT INTO TBLligof (OFL_ID, OFL_CDL_IDOF, OFL_OPER, OFL_PST_ID, OFL_QTCOM, OFL_QTREC, OFL_TPPREV, "
         "OFL_NBPST, OFL_COEF, OFL_ART_IDOT, OFL_NBOUT, OFL_CODE) VALUES " + ops);
    Exec("INSERT INTO TBLligoftps (OFS_OFL_ID, OFS_PST_ID, OFS_TPPREV, OFS_TYPOP, OFS_RANG) VALUES " + times);
    // The projection of the flagged components.
    PAR_I.PutItem("CalcStock", 1);
    PAR_I.PutItem("GP_MASKMS", 1);
    PAR_S.PutItem("SCM_EVOSTK", "(" + res + "," + tet + "," + ach + ")");
  }

  // A counter of the database's status, all connections together.
  static long Status(const char* Name) {
    auto& server = tavtest::EmbeddedServer::Instance();
    MYSQL* conn = server.Connect();
    const auto rows = MySqlQueryAll(server.Api(), conn, std::string("SHOW GLOBAL STATUS LIKE '") + Name + "'");
    server.Api().close(conn);
    return rows.empty() ? 0 : std::atol(rows[0][1].c_str());
  }
  static long RowsWritten() { return Status("Handler_write") + Status("Handler_update") + Status("Handler_delete"); }

  // FNV-1a of the simulation's rows and of the OFs' planned dates.
  static std::string Digest(int32_t Sim, int* Rows = nullptr) {
    uint64_t h = 1469598103934665603ull;
    auto feed = [&h](const std::string& Text) {
      for (unsigned char c : Text) h = (h ^ c) * 1099511628211ull;
      h = (h ^ '|') * 1099511628211ull;
    };
    std::unique_ptr<TKwQuery> q(QueryExec(SqlFormat(
        "SELECT PCG_CDL_IDOF, PCG_OFL_ID, PCG_RANG, PCG_ORDRE, PCG_RANGS, PCG_TYPRES, PCG_TYPE, ROUND(PCG_DATDEB*1440), "
        "ROUND(PCG_DATFIN*1440), ROUND(PCG_HUNI*1000), ROUND(PCG_HTOT*1000), PCG_PST_ID, PCG_ART_IDCMP, PCG_CAUSE, "
        "PCG_QTPROD, PCG_CODEPHASE, PCG_MODIF FROM TBLplancharge WHERE PCG_PCT_ID=%d ORDER BY PCG_CDL_IDOF, PCG_RANG, "
        "PCG_TYPRES, PCG_RANGS, PCG_ORDRE",
        {Sim}, SessionEngine)));
    if (Rows) *Rows = q->RowCount;
    for (int r = 0; r < q->RowCount; ++r)
      for (int c = 0; c < q->ColCount; ++c) feed(q->GetValues(c, r));
    std::unique_ptr<TKwQuery> d(QueryExec(TSqlText::Trusted(
        "SELECT OFL_ID, OFL_DEBPL, OFL_FINPL, CDL_DATPLD, CDL_DATPLF, ROUND(CDL_TPSRES*1000) FROM TBLligof JOIN "
        "TBLligcomde ON CDL_ID=OFL_CDL_IDOF ORDER BY OFL_ID")));
    for (int r = 0; r < d->RowCount; ++r)
      for (int c = 0; c < d->ColCount; ++c) feed(d->GetValues(c, r));
    char text[20];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
  }
};

const char* const kPlainRead =
    "SELECT TBLligof.*, TBLligoftps.*, P.*, TBLligcomde.* FROM TBLligcomde JOIN TBLligof ON OFL_CDL_IDOF=CDL_ID JOIN "
    "TBLligoftps ON OFS_OFL_ID=OFL_ID JOIN TBLposte AS P ON P.PST_ID=OFS_PST_ID WHERE CDL_ID=CDL_CDL_IDOF ORDER BY "
    "CDL_ID, OFL_OPER, OFS_ID";

struct TMeasure {
  double Ms = 0;
  long Trips = 0, Statements = 0, Written = 0, PeakGrowth = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 3;
  if (argc > 2)
    kOfs = std::max(1, std::atoi(argv[2]));
  else if (small)
    kOfs = 30;
  TLoadBench b;
  b.Start();
  b.Generate();
  LoadCalcHooks().ShowReport = [](const std::string&, const std::string& Text) {
    std::fprintf(stderr, "run report:\n%s\n", Text.c_str());
  };

  const long q0 = TLoadBench::Status("Questions");
  const long counting = TLoadBench::Status("Questions") - q0;
  auto measure = [&](const std::function<void()>& Call) {
    TMeasure m;
    const long peak = PeakKb(), written = TLoadBench::RowsWritten();
    const long q = TLoadBench::Status("Questions");
    const uint64_t trips = ClientExchangeCount();
    const auto start = std::chrono::steady_clock::now();
    Call();
    m.Ms = Since(start);
    m.Trips = static_cast<long>(ClientExchangeCount() - trips);
    m.Statements = TLoadBench::Status("Questions") - q - counting;
    m.Written = TLoadBench::RowsWritten() - written;
    m.PeakGrowth = PeakKb() - peak;
    return m;
  };

  // The plain read of the rows the run reads.
  std::vector<double> plain;
  int plainRows = 0;
  for (int r = 0; r < runs; ++r) {
    const auto start = std::chrono::steady_clock::now();
    std::unique_ptr<TKwQuery> q(QueryExec(TSqlText::Trusted(kPlainRead)));
    plain.push_back(Since(start));
    plainRows = q->RowCount;
  }

  // The capacity rebuild alone.
  int capacityRows = 0, capacityBatches = 0;
  const TMeasure capacity = measure([&] {
    QueryExec(TSqlText::Trusted("DELETE FROM TBLchgpst"));
    std::string result;
    LoadPostCapacity(TSqlText::Trusted("PST_TYPCHG & 2 >0"), result, b.From, b.To, &capacityRows, &capacityBatches);
  });

  // The full run, Runs times, each on a new simulation.
  std::vector<double> full;
  std::vector<std::string> digests;
  TMeasure first;
  int32_t sim = 0;
  int rowsWritten = 0;
  for (int r = 0; r < runs; ++r) {
    const TMeasure m = measure([&] { sim = CalcPlanCharge(0, 0, true, b.From, b.To, false, false, false, "", 0, true); });
    if (r == 0) first = m;
    full.push_back(m.Ms);
    digests.push_back(TLoadBench::Digest(sim, &rowsWritten));
  }
  bool same = true;
  for (const std::string& d : digests) same = same && d == digests.front();

  // One board re-plan: the first OF's operation 20 moved a week later.
  const TMeasure board = measure([&] {
    CalcPlanCharge(1, sim, true, b.From + 7, 0, false, false, false, "MvPlanning", 12, true);
  });
  int boardRows = 0;
  const std::string boardDigest = TLoadBench::Digest(sim, &boardRows);

  // A cycle placement of 2,000 pieces on a fresh capacity picture.
  QueryExec(TSqlText::Trusted("DELETE FROM TBLchgpst"));
  QueryExec(TSqlText::Trusted("DELETE FROM TBLchgout"));
  {
    std::string result;
    LoadPostCapacity(TSqlText::Trusted("PST_TYPCHG & 2 >0"), result, b.From, b.To);
  }
  QueryExec(TSqlText::Trusted("UPDATE TBLligof SET OFL_QTCOM=2000, OFL_NBOUT=10 WHERE OFL_ID=13"));
  QueryExec(TSqlText::Trusted("UPDATE TBLligcomde SET CDL_QTCOM=2000 WHERE CDL_ID=1"));
  QueryExec(TSqlText::Trusted("UPDATE TBLarticle SET ART_QTSTOCK=10 WHERE ART_ID=(SELECT OFL_ART_IDOT FROM TBLligof "
                              "WHERE OFL_ID=13)"));
  size_t cycles = 0;
  TPlanRun run;
  const TMeasure cycle = measure([&] { cycles = CycleLoad(13, "PlusTot", b.From, &run).size(); });

  const auto f = Stats(full), p = Stats(plain);
  std::printf("fixture: %d OFs x %d operations x 2 time lines, %d time posts, %d cycle posts x 2 machines (30-minute "
              "cycles, two 8-hour shifts), 90 days, %d tool articles\n",
              kOfs, kOps, kTimePosts, kCyclePosts, kTools);
  std::printf("full run: median %.0f ms (min %.0f, max %.0f); plain read of its %d rows: median %.1f ms; ratio %.1f\n",
              f.Median, f.Min, f.Max, plainRows, p.Median, f.Median / p.Median);
  std::printf("full run: %ld round trips (%.1f per OF), %ld statements, %ld rows written, %d load-plan rows, peak "
              "memory growth %ld KB\n",
              first.Trips, first.Trips / static_cast<double>(kOfs), first.Statements, first.Written, rowsWritten,
              first.PeakGrowth);
  std::printf("full run digest: %s (%s over %d runs)\n", digests.front().c_str(), same ? "identical" : "DIFFERENT",
              runs);
  std::printf("capacity rebuild alone: %.0f ms, %d rows in %d batches, %ld round trips (%.2f per 50 rows), %ld "
              "statements\n",
              capacity.Ms, capacityRows, capacityBatches, capacity.Trips,
              capacity.Trips / (capacityRows / 50.0 > 0 ? capacityRows / 50.0 : 1), capacity.Statements);
  std::printf("board re-plan: %.0f ms, %ld round trips, %ld rows written; digest after it %s (%d rows)\n", board.Ms,
              board.Trips, board.Written, boardDigest.c_str(), boardRows);
  std::printf("cycle placement of 2000 pieces: %.0f ms, %zu cycles, %ld round trips, %ld rows written%s\n", cycle.Ms,
              cycles, cycle.Trips, cycle.Written, run.Errors.empty() ? "" : (" — " + run.Errors).c_str());
  b.Stop();
  bench::Check(plainRows == kOfs * kOps * 2, "the plain read gives every time line of every operation",
               std::to_string(plainRows));
  bench::Check(same && rowsWritten > 0, "every full run writes the same load plan", std::to_string(rowsWritten) + " rows");
  bench::Check(boardRows >= rowsWritten && boardDigest != digests.front(), "the board's re-plan changes the load plan",
               std::to_string(boardRows) + " rows");
  bench::Check(cycles == 200 && run.Errors.empty(), "2,000 pieces take 200 cycles of 10", std::to_string(cycles));
  return bench::CheckedExit(0);
}
