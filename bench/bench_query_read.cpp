// Reading a 100,000-row table of 5 columns through the application server
// against reading it directly with the MySQL C API, in the same run: the
// direct read (one mysql_real_query, every row stored and fetched) is the
// limit. Through the server a query of the client (TKwCustomQuery) opens
// the statement and pages to the end, its rows decoded into its buffer:
// pages of 90 rows (its default page of 30, a buffer of three pages), of
// 900, and list mode (every row with the open), each with and without
// compression, and pages of 900 of the rows backwards (a result not by
// increasing identifier). The identifiers follow as the idle fetcher asks for them
// (201 of 30,000). On the embedded server, then on the loopback MariaDB
// server named by TAV_TEST_MYSQL_HOST / _PORT / _USER / _PASSWORD when set
// (scripts/bench-query-read.sh starts one). Within a run each case reads
// Tries times, each server read right after a direct read, and the run
// keeps the quickest of each: the ratio (direct time / server time) is then
// taken within one moment of the machine, and a read that a busy or slower
// processor of a shared machine held up does not stand for the case. The
// server reads are also cut into their steps: the open (until its first
// page is in the buffer), the first request for identifiers (which waits
// for the rest of the rows to be read), and the paging.
//
//   bench_query_read [runs (5)] [rows (100000)] [tries (3)] [case (all): a part of its name]
#include <malloc.h>

#include <map>

#include "BenchSize.h"
#include "BenchServer.h"

namespace {

using bench::Since;
using bench::Stats;
using bench::TStats;

const char* const kSql = "SELECT ART_ID, ART_CODE, ART_NUM, ART_QTY, ART_LABEL FROM TBLarticle ORDER BY ART_ID";
// The same rows in the other order: not by increasing identifier.
const char* const kSqlBackwards =
    "SELECT ART_ID, ART_CODE, ART_NUM, ART_QTY, ART_LABEL FROM TBLarticle ORDER BY ART_ID DESC";

// One back-end: the server in this process on it, two logged-in sessions
// (compression off and on) and a direct connection.
class TBench {
public:
  TBench(const std::string& Projects, const TKwDbSettings& Db, int Rows)
      : FRows(Rows), FServer(Projects, Db, Rows, {false, true}) {
    FApi = &MySqlLibrary();
    FDirect = bench::DirectConnection(Db, FServer.Project());
  }
  ~TBench() { FApi->close(FDirect); }

  // The direct read: every row stored by the C API and fetched.
  double Direct(bool Backwards = false) { return bench::DirectRead(*FApi, FDirect, Backwards ? kSqlBackwards : kSql, FRows); }

  // Open and page to the end through the server: Page rows a page (0: list
  // mode), the open's time and the first request for identifiers' in
  // OpenMs and RestMs.
  double Server(bool Compressed, int Page, bool Backwards, double& OpenMs, double& RestMs) {
    return bench::PageThrough(FServer.Session(Compressed ? 1 : 0), Backwards ? kSqlBackwards : kSql, Page, FRows,
                              Backwards ? 1 : FRows, &OpenMs, &RestMs);
  }

private:
  int FRows;
  bench::TBenchServer FServer;
  TMySqlApi* FApi = nullptr;
  MYSQL* FDirect = nullptr;
};

struct TCase {
  const char* Name;
  int Page;
  bool Compressed;
  bool Backwards = false;
};

const TCase kCases[] = {{"pages of 90", 90, false},   {"pages of 90, compressed", 90, true},
                        {"pages of 900", 900, false}, {"pages of 900, compressed", 900, true},
                        {"list mode", 0, false},      {"list mode, compressed", 0, true},
                        {"pages of 900, backwards", 900, false, true}};

void RunBackend(const char* Title, TBench& B, int Runs, int Rows, int Tries, const std::string& Only) {
  auto chosen = [&](const TCase& c) { return Only.empty() || std::string(c.Name).find(Only) != std::string::npos; };
  B.Direct();  // warms the engine's cache
  double open, rest;
  B.Server(false, 90, false, open, rest);
  std::map<std::string, std::vector<double>> ratio, serverMs, openRatio, openMs, restMs, pagesMs;
  std::vector<double> direct;
  for (int r = 0; r < Runs; ++r)
    for (const TCase& c : kCases) {
      if (!chosen(c)) continue;
      double d = 1e300, s = 1e300, o = 0, rs = 0;
      for (int t = 0; t < Tries; ++t) {
        d = std::min(d, B.Direct(c.Backwards));
        double st = B.Server(c.Compressed, c.Page, c.Backwards, open, rest);
        if (st < s) s = st, o = open, rs = rest;
      }
      direct.push_back(d);
      ratio[c.Name].push_back(d / s);
      serverMs[c.Name].push_back(s);
      openRatio[c.Name].push_back(o / d);
      openMs[c.Name].push_back(o);
      restMs[c.Name].push_back(rs);
      pagesMs[c.Name].push_back(s - o - rs);
    }
  // Each read raises unless it gave every row, the last one's number right.
  bench::Check(true, std::string(Title) + ": every read, direct and through the server, gave its rows");
  TStats d = Stats(direct);
  std::printf("\n%s, %d rows, %d runs of the quickest of %d reads: direct read %.0f / %.0f / %.0f ms"
              " (min / median / max)\n",
              Title, Rows, Runs, Tries, d.Min, d.Median, d.Max);
  std::printf("%-26s %22s %24s %24s   %s\n", "through the server", "server ms", "direct / server", "open / direct",
              "open + rows + pages ms (medians)");
  for (const TCase& c : kCases) {
    if (!chosen(c)) continue;
    TStats s = Stats(serverMs[c.Name]), q = Stats(ratio[c.Name]), o = Stats(openRatio[c.Name]);
    std::printf("%-26s %6.0f %6.0f %6.0f    %6.2f %6.2f %6.2f    %6.2f %6.2f %6.2f   %5.1f + %5.1f + %5.1f\n",
                c.Name, s.Min, s.Median, s.Max, q.Min, q.Median, q.Max, o.Min, o.Median, o.Max,
                Stats(openMs[c.Name]).Median, Stats(restMs[c.Name]).Median, Stats(pagesMs[c.Name]).Median);
  }
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  // Freed memory stays in the process, so that a run does not pay for
  // clearing again the pages that the previous one gave back.
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  const bool small = bench::SmallRun(argc, argv);
  int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 5;
  int rows = argc > 2 ? std::max(1000, std::atoi(argv[2])) : small ? 2000 : 100000;
  int tries = argc > 3 ? std::max(1, std::atoi(argv[3])) : small ? 1 : 3;
  const std::string only = argc > 4 ? argv[4] : "";
  tavtest::TempDir projects;
  return bench::CheckedExit(bench::RunOnBackends(
      [&](const char* Title, const TKwDbSettings& Db) {
        TBench b(projects.Path(), Db, rows);
        RunBackend(Title, b, runs, rows, tries, only);
      },
      "scripts/bench-query-read.sh"));
}
