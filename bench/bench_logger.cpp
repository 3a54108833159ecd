// Cost of one log call: a line written to a kept-open file, to a file
// opened per line, and a verbose call that the level filters out.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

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

constexpr const char* kLine = "a line of ordinary length for the log file";

// The log file's text once its logger is gone.
std::string LogText(const tavtest::TempDir& dir) {
  std::ifstream in(dir.File("bench.log"), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The file's last line is the last one logged.
void CheckLastLine(const tavtest::TempDir& dir, const std::string& What) {
  const std::string text = LogText(dir);
  const size_t last = text.rfind(kLine);
  bench::Check(last != std::string::npos && text.find_first_not_of("\r\n", last + std::strlen(kLine)) == std::string::npos,
               What + ": the file ends with the last line logged", std::to_string(text.size()) + " bytes");
}

void BM_LineKeptOpen(benchmark::State& state) {
  tavtest::TempDir dir;
  {
    auto log = MakeLogger(dir, true);
    for (auto _ : state) log->Information("Bench", kLine);
  }
  CheckLastLine(dir, "a file kept open");
}

void BM_LineOpenedPerLine(benchmark::State& state) {
  tavtest::TempDir dir;
  {
    auto log = MakeLogger(dir, false);
    for (auto _ : state) log->Information("Bench", kLine);
  }
  CheckLastLine(dir, "a file opened per line");
}

void BM_FilteredOut(benchmark::State& state) {
  tavtest::TempDir dir;
  {
    auto log = MakeLogger(dir, true);
    for (auto _ : state) log->VerboseFmt("Bench", "%0:d items", {42});
  }
  bench::Check(LogText(dir).find("42 items") == std::string::npos, "a call the level filters out writes nothing");
}

BENCHMARK(BM_LineKeptOpen);
BENCHMARK(BM_LineOpenedPerLine);
BENCHMARK(BM_FilteredOut);

}  // namespace

TAV_BENCHMARK_MAIN()
