// Evaluation speed of compiled expressions, against muparser on the
// numeric ones. Each expression is compiled once, then evaluated in the loop.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include "BenchSize.h"
#include "TavVcl/expression/KwXPress.h"

namespace {

struct Expr {
  const char* Ours;
  const char* MuParser;  // nullptr when muparser has no equivalent
};

const Expr kExprs[] = {
    {"2.5", "2.5"},  // the cost of one evaluation itself
    {"1.5 + 2.25 * 3 - 4 / 2", "1.5 + 2.25 * 3 - 4 / 2"},
    {"(12.5 * 3 + 7.25) / (2.5 - 0.5) * 4", "(12.5 * 3 + 7.25) / (2.5 - 0.5) * 4"},
    {"1 + 2 * 3 - 4 * 5 + 6", "1 + 2 * 3 - 4 * 5 + 6"},
    {"IIF(3.5 > 2, 10.5, 20.5) * 2", "(3.5 > 2 ? 10.5 : 20.5) * 2"},
    {"SQRT(16.5) + SIN(0.5) * ABS(-2.5)", "sqrt(16.5) + sin(0.5) * abs(-2.5)"},
    {"'abc' + STRLEFT('defgh', 3) + 'x'", nullptr},
};

void BM_Ours(benchmark::State& state) {
  const Expr& e = kExprs[state.range(0)];
  TKwXPress x;
  x.SetExpression(e.Ours);
  x.Compile();
  for (auto _ : state) {
    x.Execute();
    benchmark::DoNotOptimize(x.Value());
  }
  state.SetLabel(e.Ours);
}

// muparser evaluates the same work: its optimizer would otherwise fold the
// constant expression into one value at compile time. Arg 1 keeps it on.
void BM_MuParser(benchmark::State& state) {
  const Expr& e = kExprs[state.range(0)];
  mu::Parser p;
  p.EnableOptimizer(state.range(1) != 0);
  p.SetExpr(e.MuParser);
  p.Eval();
  for (auto _ : state) benchmark::DoNotOptimize(p.Eval());
  state.SetLabel(std::string(e.MuParser) + (state.range(1) ? " [optimizer]" : ""));
}

void OursArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kExprs)); i++) b->Arg(i);
}

void MuParserArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kExprs)); i++)
    if (kExprs[i].MuParser) b->Args({i, 0})->Args({i, 1});
}

}  // namespace

BENCHMARK(BM_Ours)->Apply(OursArgs);
BENCHMARK(BM_MuParser)->Apply(MuParserArgs);

TAV_BENCHMARK_MAIN()
