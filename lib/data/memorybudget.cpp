/*
 * Holds one process-wide limit on resident memory growth and refuses a large store before it is
 * allocated. The first counted scope records the resident size and sets the limit; overlapping
 * scopes only raise a count, and the last to close clears the limit. Both charge functions end in
 * one check that measures current growth and raises an error when the store exceeds what is left.
 * A mutex orders opening and closing, while charges read the atomics without it.
 */
#include "data/memorybudget.h"

#include <unistd.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>

#include "data/stderror.h"

namespace {

constexpr int64_t kMb = int64_t{1} << 20;

// The bound in bytes (0: none) and the resident size when it began.
std::atomic<int64_t> g_bound{0};
std::atomic<int64_t> g_start{0};
// The scopes open now: the first sets the bound, the last one ends it.
std::mutex g_scopes;
int32_t g_open = 0;

// Rounds up without adding first, which could wrap near UINT64_MAX: 1048577 bytes give 2.
uint64_t megabytesUp(uint64_t bytes) { return bytes / kMb + (bytes % kMb != 0); }

uint64_t saturatedSum(uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; }

}  // namespace

bool settingBoundsRuns(const char* key) {
  if (!key) return false;
  std::string_view k(key);
  const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  while (!k.empty() && blank(k.front())) k.remove_prefix(1);
  while (!k.empty() && blank(k.back())) k.remove_suffix(1);
  // The dot belongs to the prefix, so "run.x" matches but "runner" does not.
  return k == "run" || k.starts_with("run.");
}

int64_t residentMemoryBytes() {
  std::FILE* statm = std::fopen("/proc/self/statm", "re");
  if (!statm) return 0;
  long long size = 0, resident = 0;
  const bool read = std::fscanf(statm, "%lld %lld", &size, &resident) == 2;
  std::fclose(statm);
  const long page = sysconf(_SC_PAGESIZE);
  // statm counts in pages, hence the scaling by page size.
  return read && page > 0 ? static_cast<int64_t>(resident) * page : 0;
}

memoryBudgetScope::memoryBudgetScope(int32_t boundMb) : counted_(boundMb > 0) {
  if (!counted_) return;
  const std::lock_guard<std::mutex> hold(g_scopes);
  if (g_open++ > 0) return;
  const int64_t start = residentMemoryBytes();
  // With no starting size the bound stays 0, so charges pass while these scopes are open.
  if (start <= 0) return;
  g_start.store(start);
  // Stored after g_start, so a thread that sees the bound also sees the size growth is measured
  // from.
  g_bound.store(int64_t{boundMb} * kMb);
}

memoryBudgetScope::~memoryBudgetScope() {
  if (!counted_) return;
  const std::lock_guard<std::mutex> hold(g_scopes);
  if (--g_open == 0) g_bound.store(0);
}

int64_t memoryBudgetLeft() {
  const int64_t bound = g_bound.load();
  if (bound <= 0) return std::numeric_limits<int64_t>::max();
  const int64_t grown = residentMemoryBytes() - g_start.load();
  // Growth of 30 MB under a bound of 100 MB leaves 70 MB; a process that shrank gets the bound
  // itself, not more.
  return grown <= 0 ? bound : (grown >= bound ? 0 : bound - grown);
}

namespace {

// Refuses a store of bytes (saturated at UINT64_MAX) when they pass what is
// left; megabytes is what the message says it needs.
void charge(uint64_t bytes, double megabytes, const char* what) {
  if (bytes < kMemoryChargeFrom || g_bound.load() <= 0) return;
  const int64_t left = memoryBudgetLeft();
  if (bytes <= static_cast<uint64_t>(left)) return;
  char text[512];
  std::snprintf(text, sizeof text,
                "%s needs %.0f MB, more than the %llu MB left of the run's memory bound of %llu MB"
                " (setting run.max_memory_mb)",
                what, std::ceil(megabytes), static_cast<unsigned long long>(static_cast<uint64_t>(left) / kMb),
                static_cast<unsigned long long>(g_bound.load() / kMb));
  stdError_Raise(nullptr, 0, text);  // the user's message, without a source position
}

}  // namespace

void memoryBudgetCharge(uint64_t bytes, const char* what) {
  charge(bytes, static_cast<double>(megabytesUp(bytes)), what);
}

void memoryBudgetChargeShape(const uint32_t* sizes, uint32_t count, uint64_t elementBytes, uint64_t extraBytes) {
  if (g_bound.load() <= 0) return;
  uint64_t bytes = elementBytes;
  double exact = static_cast<double>(elementBytes);  // for the message when the bytes saturate
  for (uint32_t k = 0; k < count; ++k) {
    // Testing for zero first avoids dividing by it, and a zero size brings even a saturated
    // product back to 0.
    bytes = sizes[k] != 0 && bytes > UINT64_MAX / sizes[k] ? UINT64_MAX : bytes * sizes[k];
    exact *= sizes[k];
  }
  bytes = saturatedSum(bytes, extraBytes);
  if (bytes < kMemoryChargeFrom) return;
  const double megabytes = bytes == UINT64_MAX ? (exact + static_cast<double>(extraBytes)) / kMb
                                               : static_cast<double>(megabytesUp(bytes));
  std::string what = "An array of ";
  for (uint32_t k = 0; k < count; ++k) what += (k ? " x " : "") + std::to_string(sizes[k]);
  what += " elements";
  charge(bytes, megabytes, what.c_str());
}
