// Evaluation speed of compiled expressions, against muparser on the
// numeric ones. Each expression is compiled once, then evaluated in the loop.
// The variable cases give new values to the variables before each
// evaluation: ours registers them and compiles again (a registered variable
// is fixed at compile time), muparser reads them through its pointers.
// "--pairs=N" times each variable case and muparser alternately, N rounds,
// and prints the median of the per-round ratios.
#include <benchmark/benchmark.h>

#include <muParser.h>

#include <cmath>

#include "BenchPairs.h"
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

// Ours gives muparser's value (the text case its own).
void CheckValue(const Expr& e, TKwXPress& x) {
  x.Execute();
  if (!e.MuParser) {
    bench::Check(x.Value().AsString() == "abcdefx", std::string(e.Ours) + " gives its value", x.Value().AsString());
    return;
  }
  mu::Parser p;
  p.SetExpr(e.MuParser);
  const double want = p.Eval(), got = x.Value().AsDouble();
  bench::Check(std::fabs(got - want) <= 1e-12 * std::max(1.0, std::fabs(want)), std::string(e.Ours) + " gives muparser's value",
               std::to_string(got) + " against " + std::to_string(want));
}

void BM_Ours(benchmark::State& state) {
  const Expr& e = kExprs[state.range(0)];
  TKwXPress x;
  x.SetExpression(e.Ours);
  x.Compile();
  CheckValue(e, x);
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

// Five variables, renewed before every evaluation.
struct VarExpr {
  const char* Ours;
  const char* MuParser;
  bool Integers;  // ours binds 32-bit integers (muparser: doubles)
};

const VarExpr kVarExprs[] = {
    {"A + B * C - D / E", "A + B * C - D / E", false},
    {"(A * B + C) / (D - E) * 4", "(A * B + C) / (D - E) * 4", false},
    {"A + B * C - D * E + 6", "A + B * C - D * E + 6", true},
    {"IIF(A > B, C, D) * E", "(A > B ? C : D) * E", false},
};

const char* const kVarNames[] = {"A", "B", "C", "D", "E"};
const std::string kVarStrings[] = {"A", "B", "C", "D", "E"};

// The values of round i: they change every time, the same for both.
inline double VarValue(long i, int k) { return 1.5 + k + static_cast<double>(i & 7) * 0.25; }
inline int32_t IntValue(long i, int k) { return 1 + k + static_cast<int32_t>(i & 7); }

// Ours binds by name (RegisterVar), or writes the variables' records
// (found once by name, as muparser is given its pointers once).
struct OursVars {
  TKwXPress X;
  const VarExpr& E;
  bool ByRecord;
  TKwVar* Records[5] = {};
  OursVars(const VarExpr& e, bool byRecord) : E(e), ByRecord(byRecord) {
    for (int k = 0; k < 5; k++) {
      if (E.Integers)
        X.RegisterVar(kVarStrings[k], IntValue(0, k));
      else
        X.RegisterVar(kVarStrings[k], VarValue(0, k));
      Records[k] = X.Variables().FindVar(kVarNames[k]);
    }
    X.SetExpression(e.Ours);
    X.Compile();
  }
  void Bind(long i) {
    for (int k = 0; k < 5; k++)
      if (ByRecord && E.Integers)
        Records[k]->VInteger = IntValue(i, k);
      else if (ByRecord)
        Records[k]->VExtended = VarValue(i, k);
      else if (E.Integers)
        X.RegisterVar(kVarStrings[k], IntValue(i, k));
      else
        X.RegisterVar(kVarStrings[k], VarValue(i, k));
  }
  double Run(long i) {
    Bind(i);
    X.Compile();
    X.Execute();
    return X.Value().AsDouble();
  }
};

struct MuVars {
  mu::Parser P;
  double V[5] = {};
  const VarExpr& E;
  MuVars(const VarExpr& e, bool optimizer) : E(e) {
    P.EnableOptimizer(optimizer);
    for (int k = 0; k < 5; k++) P.DefineVar(kVarNames[k], &V[k]);
    P.SetExpr(e.MuParser);
    P.Eval();
  }
  double Run(long i) {
    for (int k = 0; k < 5; k++) V[k] = E.Integers ? IntValue(i, k) : VarValue(i, k);
    return P.Eval();
  }
};

bool SameResults(const VarExpr& e, bool byRecord);

void BM_OursVars(benchmark::State& state) {
  bench::Check(SameResults(kVarExprs[state.range(0)], state.range(1) != 0),
               std::string(kVarExprs[state.range(0)].Ours) + " gives muparser's values on 64 sets of variables");
  OursVars o(kVarExprs[state.range(0)], state.range(1) != 0);
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(o.Run(i++));
  state.SetLabel(std::string(o.E.Ours) + (o.ByRecord ? " [records]" : " [RegisterVar]"));
}

void BM_MuParserVars(benchmark::State& state) {
  MuVars m(kVarExprs[state.range(0)], state.range(1) != 0);
  long i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(m.Run(i++));
  state.SetLabel(std::string(m.E.MuParser) + (state.range(1) ? " [optimizer]" : ""));
}

void VarArgs(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < static_cast<int>(std::size(kVarExprs)); i++) b->Args({i, 0})->Args({i, 1});
}

// Both give the same values on the same rounds, or the comparison is void.
bool SameResults(const VarExpr& e, bool byRecord) {
  OursVars o(e, byRecord);
  MuVars m(e, true);
  for (long i = 0; i < 64; i++) {
    const double a = o.Run(i), b = m.Run(i);
    if (std::fabs(a - b) > 1e-12 * std::max(1.0, std::fabs(b))) {
      std::fprintf(stderr, "%s: %.17g against muparser's %.17g\n", e.Ours, a, b);
      return false;
    }
  }
  return true;
}

int RunPairs(int rounds) {
  std::printf("%-58s %12s %12s\n", "compiled once, evaluated", "ours", "muparser");
  for (const Expr& e : kExprs) {
    if (!e.MuParser) continue;
    for (bool optimizer : {false, true}) {
      TKwXPress x;
      x.SetExpression(e.Ours);
      x.Compile();
      mu::Parser p;
      p.EnableOptimizer(optimizer);
      p.SetExpr(e.MuParser);
      p.Eval();
      double sink = 0;
      bench::RunPair(std::string(e.Ours) + (optimizer ? " [mu opt]" : ""),
                     [&](long n) {
                       for (long i = 0; i < n; i++) {
                         x.Execute();
                         sink += x.Value().AsDouble();
                       }
                     },
                     [&](long n) { for (long i = 0; i < n; i++) sink += p.Eval(); }, rounds);
      benchmark::DoNotOptimize(sink);
    }
  }
  std::printf("%-58s %12s %12s\n", "variables renewed before each evaluation", "ours", "muparser");
  for (const VarExpr& e : kVarExprs) {
    for (int mode = 0; mode < 4; mode++) {
      const bool byRecord = mode >= 2, optimizer = mode % 2 != 0;
      if (!SameResults(e, byRecord)) return 1;
      OursVars o(e, byRecord);
      MuVars m(e, optimizer);
      double sink = 0;
      bench::RunPair(std::string(e.Ours) + (byRecord ? " [records]" : " [RegisterVar]") +
                         (optimizer ? " [mu opt]" : ""),
                     [&](long n) { for (long i = 0; i < n; i++) sink += o.Run(i); },
                     [&](long n) { for (long i = 0; i < n; i++) sink += m.Run(i); }, rounds);
      benchmark::DoNotOptimize(sink);
    }
  }
  return 0;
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
BENCHMARK(BM_OursVars)->Apply(VarArgs);
BENCHMARK(BM_MuParserVars)->Apply(VarArgs);

int main(int argc, char** argv) {
  if (const int rounds = bench::PairRounds(argc, argv)) return RunPairs(rounds);
  return bench::BenchmarkMain(argc, argv);
}
