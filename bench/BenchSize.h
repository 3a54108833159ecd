// The size of a benchmark's run. At full size a program measures what
// docs/performance.md reports; the small run (seconds) is the one the test
// suite makes of every benchmark, so that none stops working unnoticed. A
// run is small with "--small" among its arguments or TAV_BENCH_SIZE=small
// in the environment.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Benchmarks need no display: whatever a run makes of the user interface
// (a form, a message loop, a canvas) goes to Qt's offscreen platform unless
// the environment names another (an empty name names none). Set before
// main, so before any window.
inline const bool kHeadless = [] {
  const char* platform = getenv("QT_QPA_PLATFORM");
  setenv("QT_QPA_PLATFORM", "offscreen", !platform || !*platform);
  return true;
}();

// Whether this run is small (SmallRun said so).
inline bool& IsSmall() {
  static bool small = false;
  return small;
}

// True for a small run; takes "--small" out of the arguments, so that the
// programs read the rest as before.
inline bool SmallRun(int& argc, char** argv) {
  const char* size = std::getenv("TAV_BENCH_SIZE");
  bool& small = IsSmall();
  small = small || (size && std::strcmp(size, "small") == 0);
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--small") == 0)
      small = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  argv[kept] = nullptr;
  return small;
}

// The results a run checks (a digest, counts, rows, values): each check by
// its name, failed when any of its calls failed, with the first failure's
// detail. Checks made inside a benchmark's loop are counted once.
struct TCheck {
  bool Failed = false;
  std::string Detail;
};

inline std::mutex& CheckMutex() {
  static std::mutex m;
  return m;
}

inline std::map<std::string, TCheck>& Checks() {
  static std::map<std::string, TCheck> checks;
  return checks;
}

// Records the check What; false when it failed (Detail says how).
inline bool Check(bool Ok, const std::string& What, const std::string& Detail = std::string()) {
  std::lock_guard<std::mutex> lock(CheckMutex());
  TCheck& c = Checks()[What];
  if (!Ok && !c.Failed) {
    c.Failed = true;
    c.Detail = Detail;
  }
  return Ok;
}

// Prints every check ("check: <what>: ok", or "FAILED" and its detail) and
// gives the program's exit status: Rc when it is not 0, 1 when a check
// failed or when none was made, else 0.
inline int CheckedExit(int Rc) {
  std::lock_guard<std::mutex> lock(CheckMutex());
  int failed = 0;
  for (const auto& [what, c] : Checks()) {
    if (c.Failed) ++failed;
    std::printf("check: %s: %s%s\n", what.c_str(), c.Failed ? "FAILED" : "ok",
                c.Failed && !c.Detail.empty() ? (" (" + c.Detail + ")").c_str() : "");
  }
  if (Checks().empty()) std::printf("check: none made: FAILED\n");
  std::fflush(stdout);
  if (Rc != 0) return Rc;
  return failed > 0 || Checks().empty() ? 1 : 0;
}

// The main of a program on Google Benchmark: a small run measures each
// case for a hundredth of a second, only the cases that SmallFilter (a
// --benchmark_filter expression) names when there is one; a full run as
// the library decides.
inline int BenchmarkMain(int argc, char** argv, const char* SmallFilter = nullptr) {
  const bool small = SmallRun(argc, argv);
  std::vector<char*> args(argv, argv + argc);
  std::string minTime = "--benchmark_min_time=0.01";
  std::string filter = std::string("--benchmark_filter=") + (SmallFilter ? SmallFilter : "");
  if (small) args.push_back(minTime.data());
  if (small && SmallFilter) args.push_back(filter.data());
  int count = static_cast<int>(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  // A case that stopped with an error (SkipWithError: a wrong result) fails
  // the run.
  struct TReporter : benchmark::ConsoleReporter {
    void ReportRuns(const std::vector<Run>& Runs) override {
      for (const Run& r : Runs)
        Check(!r.error_occurred, "every case ran without an error", r.benchmark_name() + ": " + r.error_message);
      ConsoleReporter::ReportRuns(Runs);
    }
  } reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return CheckedExit(0);
}

}  // namespace bench

// In place of BENCHMARK_MAIN().
#define TAV_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return bench::BenchmarkMain(argc, argv); }
