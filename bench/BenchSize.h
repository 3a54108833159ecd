// The size of a benchmark's run. At full size a program measures what
// docs/performance.md reports; the small run (seconds) is the one the test
// suite makes of every benchmark, so that none stops working unnoticed. A
// run is small with "--small" among its arguments or TAV_BENCH_SIZE=small
// in the environment.
#pragma once

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

// Benchmarks need no display: whatever a run makes of the user interface
// (a form, a message loop, a canvas) goes to Qt's offscreen platform unless
// the environment names another. Set before main, so before any window.
inline const bool kHeadless = [] {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  return true;
}();

// True for a small run; takes "--small" out of the arguments, so that the
// programs read the rest as before.
inline bool SmallRun(int& argc, char** argv) {
  const char* size = std::getenv("TAV_BENCH_SIZE");
  bool small = size && std::strcmp(size, "small") == 0;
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
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

}  // namespace bench

// In place of BENCHMARK_MAIN().
#define TAV_BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return bench::BenchmarkMain(argc, argv); }
