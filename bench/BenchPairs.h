// Side-by-side timing of a case and its reference on a shared machine: the
// two run one after the other, round after round, and each round gives the
// ratio of their times; the median of the ratios is the figure.
//   program --pairs=N
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace bench {

// The N of "--pairs=N" among the arguments, 0 when absent.
inline int PairRounds(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--pairs=", 8) == 0) return std::max(1, std::atoi(argv[i] + 8));
  return 0;
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Nanoseconds per call of f, over a batch that lasts about budgetMs.
inline double TimePerCall(const std::function<void(long)>& f, long calls) {
  const auto t0 = std::chrono::steady_clock::now();
  f(calls);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::nano>(t1 - t0).count() / static_cast<double>(calls);
}

inline long CallsFor(const std::function<void(long)>& f, double budgetMs) {
  long calls = 1;
  for (;;) {
    const double ns = TimePerCall(f, calls);
    if (ns * static_cast<double>(calls) > budgetMs * 1e5 || calls > (1L << 40)) {
      const double per = std::max(ns, 0.01);
      return std::max(1L, static_cast<long>(budgetMs * 1e6 / per));
    }
    calls *= 4;
  }
}

// Runs a (the case) and b (the reference) alternately for rounds rounds;
// each takes the number of calls to make. Prints the median times and the
// median and range of the per-round ratios a/b.
inline void RunPair(const std::string& name, const std::function<void(long)>& a, const std::function<void(long)>& b,
                    int rounds, double budgetMs = 20) {
  const long na = CallsFor(a, budgetMs), nb = CallsFor(b, budgetMs);
  std::vector<double> ta, tb, ratio;
  for (int r = 0; r < rounds; ++r) {
    ta.push_back(TimePerCall(a, na));
    tb.push_back(TimePerCall(b, nb));
    ratio.push_back(ta.back() / tb.back());
  }
  const auto unit = [](double ns) {
    char buf[32];
    if (ns >= 1e6)
      std::snprintf(buf, sizeof buf, "%.2f ms", ns / 1e6);
    else
      std::snprintf(buf, sizeof buf, "%.1f ns", ns);
    return std::string(buf);
  };
  std::printf("%-58s %12s %12s  ratio %.2f x (%.2f-%.2f)\n", name.c_str(), unit(Median(ta)).c_str(),
              unit(Median(tb)).c_str(), Median(ratio), *std::min_element(ratio.begin(), ratio.end()),
              *std::max_element(ratio.begin(), ratio.end()));
  std::fflush(stdout);
}

}  // namespace bench
