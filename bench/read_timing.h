// Repeated reads of one existing file into fresh layouts, shared by the
// file benchmarks' "--read FILE [repeats]" mode: prints the median wall and
// processor seconds of the read itself (the layout's release apart) and the
// MB/s of each. The page cache holds the file after the first read.
#pragma once

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "database/layout.h"

namespace lom::bench {

inline double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

inline double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

// read(layout, path) returns true on success. The exit code is 1 when a read fails.
template <class Read>
int TimeReads(const char* what, const std::string& path, int repeats, Read read) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::fprintf(stderr, "no file %s\n", path.c_str()), 1;
  const double mb = static_cast<double>(info.st_size) / 1e6;
  std::vector<double> wall, cpu, release;
  int64_t records = 0;
  for (int i = 0; i < std::max(repeats, 1); ++i) {
    auto layout = std::make_unique<Layout>();
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessSeconds();
    if (!read(*layout, path)) return std::fprintf(stderr, "%s: cannot read %s\n", what, path.c_str()), 1;
    cpu.push_back(ProcessSeconds() - cpuStart);
    wall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    records = 0;
    for (const auto& s : layout->Symbols()) records += s->ObjectCount();
    const double releaseStart = ProcessSeconds();
    layout.reset();
    release.push_back(ProcessSeconds() - releaseStart);
  }
  const double w = Median(wall), c = Median(cpu);
  std::printf("%s read of %s: %.1f MB, %lld records, median of %zu: wall %.3f s (%.0f MB/s), "
              "cpu %.3f s (%.0f MB/s), release cpu %.3f s\n",
              what, path.c_str(), mb, static_cast<long long>(records), wall.size(), w, mb / w, c,
              mb / c, Median(release));
  return 0;
}

}  // namespace lom::bench
