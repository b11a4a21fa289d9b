// Tick times of a benchmark run: the mean, the 99th percentile and the worst.
#pragma once
#include <algorithm>
#include <chrono>
#include <vector>

struct TickStats {
  double meanMs = 0, p99Ms = 0, maxMs = 0;
  int ticks = 0;

  static TickStats of(std::vector<double> ms) {
    TickStats s;
    s.ticks = static_cast<int>(ms.size());
    if (ms.empty()) return s;
    double sum = 0;
    for (double m : ms) sum += m;
    s.meanMs = sum / ms.size();
    std::sort(ms.begin(), ms.end());
    s.maxMs = ms.back();
    s.p99Ms = ms[std::min(ms.size() - 1, static_cast<size_t>(0.99 * ms.size()))];
    return s;
  }
};

/// Milliseconds one call of `fn` took.
template <class Fn>
double timeMs(Fn&& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}
