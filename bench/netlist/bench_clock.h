// The clock and the peak resident size that the netlist benchmarks print.
#pragma once

#include <sys/resource.h>

#include <chrono>

namespace netbench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The peak resident size of the process so far, in kB.
inline long PeakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace netbench
