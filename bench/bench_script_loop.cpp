// The script loop against CPython in the same process: the sum of 1 to
// 1,000,000 with a for loop and with a while loop. Each side compiles its
// routine once; a run calls it. "--pairs=N" alternates the two, N rounds,
// and prints the median of the per-round ratios.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iterator>
#include <memory>
#include <string>

#include "BenchPairs.h"
#include "BenchSize.h"
#include "TavVcl/expression/KwXCode.h"

namespace {

constexpr long kLast = 1000000;
constexpr long long kSum = static_cast<long long>(kLast) * (kLast + 1) / 2;

struct Loop {
  const char* Name;
  const char* Ours;
  const char* Python;  // defines f()
};

const Loop kLoops[] = {
    {"for",
     "FUNCTION F: Integer; VAR I, S: Integer; BEGIN S := 0; FOR I := 1 TO 1000000 DO S := S + I; "
     "Result := S; END;",
     "def f():\n  s = 0\n  for i in range(1, 1000001):\n    s += i\n  return s\n"},
    {"while",
     "FUNCTION F: Integer; VAR I, S: Integer; BEGIN S := 0; I := 1; WHILE I <= 1000000 DO BEGIN "
     "S := S + I; I := I + 1; END; Result := S; END;",
     "def f():\n  s = 0\n  i = 1\n  while i <= 1000000:\n    s += i\n    i += 1\n  return s\n"},
    // An Extended sum up to a bound held in a variable.
    {"for, Extended sum, bound in a variable",
     "FUNCTION F: Extended; VAR I, N: Integer; S: Extended; BEGIN S := 0.0; N := 1000000; FOR I := 1 TO N DO "
     "S := S + I; Result := S; END;",
     "def f():\n  s = 0.0\n  n = 1000000\n  for i in range(1, n + 1):\n    s += i\n  return s\n"},
    {"while, Extended sum, bound in a variable",
     "FUNCTION F: Extended; VAR I, N: Integer; S: Extended; BEGIN S := 0.0; N := 1000000; I := 1; WHILE I <= N DO "
     "BEGIN S := S + I; I := I + 1; END; Result := S; END;",
     "def f():\n  s = 0.0\n  n = 1000000\n  i = 1\n  while i <= n:\n    s += i\n    i += 1\n  return s\n"},
};

struct Ours {
  TKwVm Vm;
  TKwXCode X;
  explicit Ours(const Loop& l) {
    X.SetVirtualMachine(&Vm);
    X.SetCode(l.Ours);
    X.Compile();
  }
  long long Run() {
    Vm.Execute();
    return Vm.StackCount() == 1 ? Vm.StackEntry(0).AsInt64() : -1;
  }
};

struct Python {
  PyObject* F = nullptr;
  explicit Python(const Loop& l) {
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* r = PyRun_String(l.Python, Py_file_input, globals, globals);
    if (!r) PyErr_Print();
    Py_XDECREF(r);
    F = PyDict_GetItemString(globals, "f");
    Py_XINCREF(F);
    Py_DECREF(globals);
  }
  ~Python() { Py_XDECREF(F); }
  long long Run() {
    PyObject* r = PyObject_CallNoArgs(F);
    // The Extended sums give a float.
    const long long v = !r ? -1 : PyFloat_Check(r) ? static_cast<long long>(PyFloat_AsDouble(r)) : PyLong_AsLongLong(r);
    Py_XDECREF(r);
    return v;
  }
};

void BM_Ours(benchmark::State& state) {
  Ours o(kLoops[state.range(0)]);
  bench::Check(o.Run() == kSum, std::string("ours: the ") + kLoops[state.range(0)].Name + " loop's sum");
  for (auto _ : state)
    if (o.Run() != kSum) state.SkipWithError("wrong sum");
  state.SetLabel(kLoops[state.range(0)].Name);
}

void BM_Python(benchmark::State& state) {
  Python p(kLoops[state.range(0)]);
  bench::Check(p.Run() == kSum, std::string("CPython: the ") + kLoops[state.range(0)].Name + " loop's sum");
  for (auto _ : state)
    if (p.Run() != kSum) state.SkipWithError("wrong sum");
  state.SetLabel(kLoops[state.range(0)].Name);
}

BENCHMARK(BM_Ours)->DenseRange(0, static_cast<int>(std::size(kLoops)) - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Python)->DenseRange(0, static_cast<int>(std::size(kLoops)) - 1)->Unit(benchmark::kMillisecond);

int RunPairs(int rounds) {
  std::printf("%-58s %12s %12s\n", "sum of 1..1000000", "ours", "CPython");
  for (const Loop& l : kLoops) {
    Ours o(l);
    Python p(l);
    if (o.Run() != kSum || p.Run() != kSum) {
      std::fprintf(stderr, "%s: wrong sum\n", l.Name);
      return 1;
    }
    long long sink = 0;
    bench::RunPair(std::string(l.Name) + " loop, CPython " PY_VERSION,
                   [&](long n) { for (long i = 0; i < n; i++) sink += o.Run(); },
                   [&](long n) { for (long i = 0; i < n; i++) sink += p.Run(); }, rounds, 100);
    benchmark::DoNotOptimize(sink);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Py_InitializeEx(0);
  const int rounds = bench::PairRounds(argc, argv);
  const int rc = rounds ? RunPairs(rounds) : bench::BenchmarkMain(argc, argv);
  Py_FinalizeEx();
  return rc;
}
