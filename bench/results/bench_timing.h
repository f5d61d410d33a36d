// Timing helpers of the results benchmarks: a wall clock, sinks that keep the
// optimizer from dropping work, and one report line per measurement beside
// the plain C++ loop doing the same.
#pragma once

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Keeps the optimizer from dropping the loops and the plain allocations.
volatile double sink = 0;
void Escape(void* p) { asm volatile("" : : "g"(p) : "memory"); }

void Report(const char* what, long count, double seconds, double plain) {
  std::printf("%-34s %9ld  %7.3f s  %6.1f ns each  (plain C++ %6.1f ns, ratio %.1f)\n", what, count, seconds,
              1e9 * seconds / count, 1e9 * plain / count, seconds / plain);
}

// Times one run of work on the result beside the plain loop doing the same.
template <class Ours, class Plain>
void Compare(const char* what, long count, Ours ours, Plain plain) {
  auto start = Clock::now();
  plain();
  double plainSeconds = Seconds(start);
  start = Clock::now();
  ours();
  Report(what, count, Seconds(start), plainSeconds);
}

}  // namespace
