// Many clients reading at once: Clients threads each open the query of a
// table of Rows rows (bench_query_read's table) through the application
// server and page to its end (pages of 90, a client query's default),
// against as many threads each reading the same rows directly with the
// MySQL C API, in the same run. Each run times both, alternated (the
// direct threads first in even runs, last in odd ones), from the moment
// every thread is released until the last has read its last row; the
// figure is the server's time over the direct time, per run, then the
// min / median / max over the runs. On the embedded server, then on the
// loopback MariaDB server named by TAV_TEST_MYSQL_HOST / _PORT / _USER /
// _PASSWORD when set (scripts/bench-loopback.sh starts one).
//
//   bench_query_clients [runs (7)] [clients (100)] [rows (10000)] [page (90)]
#include <malloc.h>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "BenchSize.h"
#include "BenchServer.h"

namespace {

using bench::Since;
using bench::Stats;
using bench::TStats;

const char* const kSql = "SELECT ART_ID, ART_CODE, ART_NUM, ART_QTY, ART_LABEL FROM TBLarticle ORDER BY ART_ID";

// Runs Work(i) on Count threads released at once; the time until the last
// one ends, in ms. The first failure is raised once every thread is done.
double AllAtOnce(int Count, const std::function<void(int)>& Work) {
  std::mutex lock;
  std::condition_variable go;
  bool released = false;
  int waiting = 0;
  std::exception_ptr failure;
  std::vector<std::thread> threads;
  threads.reserve(static_cast<size_t>(Count));
  for (int i = 0; i < Count; ++i)
    threads.emplace_back([&, i] {
      {
        std::unique_lock<std::mutex> l(lock);
        ++waiting;
        go.notify_all();
        go.wait(l, [&] { return released; });
      }
      try {
        Work(i);
      } catch (...) {
        std::lock_guard<std::mutex> g(lock);
        if (!failure) failure = std::current_exception();
      }
    });
  std::chrono::steady_clock::time_point start;
  {
    std::unique_lock<std::mutex> l(lock);
    go.wait(l, [&] { return waiting == Count; });
    released = true;
    start = std::chrono::steady_clock::now();
  }
  go.notify_all();
  for (std::thread& t : threads) t.join();
  const double ms = Since(start);
  if (failure) std::rethrow_exception(failure);
  return ms;
}

class TBench {
public:
  TBench(const std::string& Projects, const TKwDbSettings& Db, int Clients, int Rows, int Page)
      : FRows(Rows), FPage(Page), FServer(Projects, Db, Rows, std::vector<bool>(static_cast<size_t>(Clients), false)) {
    for (int i = 0; i < Clients; ++i) FDirect.push_back(bench::DirectConnection(Db, FServer.Project()));
  }
  ~TBench() {
    for (MYSQL* m : FDirect) MySqlLibrary().close(m);
  }

  double Direct() {
    TMySqlApi& api = MySqlLibrary();
    return AllAtOnce(static_cast<int>(FDirect.size()), [&](int I) {
      if (api.thread_init) api.thread_init();
      bench::DirectRead(api, FDirect[static_cast<size_t>(I)], kSql, FRows);
    });
  }
  double Server() {
    return AllAtOnce(static_cast<int>(FDirect.size()),
                     [&](int I) { bench::PageThrough(FServer.Session(I), kSql, FPage, FRows, FRows); });
  }

private:
  int FRows, FPage;
  bench::TBenchServer FServer;
  std::vector<MYSQL*> FDirect;
};

void RunBackend(const char* Title, TBench& B, int Runs, int Clients, int Rows) {
  B.Direct();  // warms the engine's cache
  B.Server();
  std::vector<double> direct, server, ratio;
  for (int r = 0; r < Runs; ++r) {
    double d, s;
    if (r % 2 == 0) {
      d = B.Direct();
      s = B.Server();
    } else {
      s = B.Server();
      d = B.Direct();
    }
    direct.push_back(d);
    server.push_back(s);
    ratio.push_back(s / d);
  }
  // A read raises unless it gave every row (the last one's number right).
  bench::Check(true, std::string(Title) + ": every client's read, direct and through the server, gave its rows");
  TStats d = Stats(direct), s = Stats(server), q = Stats(ratio);
  std::printf("\n%s, %d clients reading %d rows each at once, %d runs (min / median / max)\n", Title, Clients, Rows,
              Runs);
  std::printf("%-34s %8.0f %8.0f %8.0f ms\n", "direct threads", d.Min, d.Median, d.Max);
  std::printf("%-34s %8.0f %8.0f %8.0f ms\n", "clients through the server", s.Min, s.Median, s.Max);
  std::printf("%-34s %8.2f %8.2f %8.2f x\n", "server time / direct time", q.Min, q.Median, q.Max);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  const bool small = bench::SmallRun(argc, argv);
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : small ? 1 : 7;
  const int clients = argc > 2 ? std::max(1, std::atoi(argv[2])) : small ? 4 : 100;
  const int rows = argc > 3 ? std::max(1000, std::atoi(argv[3])) : small ? 1000 : 10000;
  const int page = argc > 4 ? std::max(3, std::atoi(argv[4])) : 90;
  tavtest::TempDir projects;
  return bench::CheckedExit(bench::RunOnBackends(
      [&](const char* Title, const TKwDbSettings& Db) {
        TBench b(projects.Path(), Db, clients, rows, page);
        RunBackend(Title, b, runs, clients, rows);
      },
      "scripts/bench-loopback.sh bench_query_clients"));
}
