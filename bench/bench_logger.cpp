// Cost of one log call: a line written to a kept-open file, to a file
// opened per line, and a verbose call that the level filters out.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchSize.h"
#include "TavVcl/foundation/HvLogger.h"
#include "TestDb.h"

namespace {

std::shared_ptr<TFileLogger> MakeLogger(const tavtest::TempDir& dir, bool keepOpen) {
  TStringList values;
  values.Add("Enabled=X");
  values.Add("Level=Information");
  values.Add("FileName=" + dir.File("bench.log"));
  values.Add(keepOpen ? "KeepFileOpen=X" : "KeepFileOpen=False");
  values.Add("MaxFileSize=50");
  values.Add("MaxFileCount=2");
  return TFileLogger::Create("", values);
}

void BM_LineKeptOpen(benchmark::State& state) {
  tavtest::TempDir dir;
  auto log = MakeLogger(dir, true);
  for (auto _ : state) log->Information("Bench", "a line of ordinary length for the log file");
}

void BM_LineOpenedPerLine(benchmark::State& state) {
  tavtest::TempDir dir;
  auto log = MakeLogger(dir, false);
  for (auto _ : state) log->Information("Bench", "a line of ordinary length for the log file");
}

void BM_FilteredOut(benchmark::State& state) {
  tavtest::TempDir dir;
  auto log = MakeLogger(dir, true);
  for (auto _ : state) log->VerboseFmt("Bench", "%0:d items", {42});
}

BENCHMARK(BM_LineKeptOpen);
BENCHMARK(BM_LineOpenedPerLine);
BENCHMARK(BM_FilteredOut);

}  // namespace

TAV_BENCHMARK_MAIN()
