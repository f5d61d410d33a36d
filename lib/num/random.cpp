/*
 * Keeps one atomic seed that draws advance by compare-and-swap and reseeding overwrites.
 */
#include "num/random.h"

#include <atomic>

namespace {

std::atomic<uint32_t> g_state{1};

uint32_t next(uint32_t state) { return state * 1103515245u + 12345u; }

}  // namespace

int32_t stdRandom15() {
  uint32_t state = g_state.load(std::memory_order_relaxed);
  while (!g_state.compare_exchange_weak(state, next(state), std::memory_order_relaxed)) {
  }
  // On success state still holds the old seed, hence the second next().
  return static_cast<int32_t>((next(state) >> 16) & 0x7fff);
}

void stdRandomSeed(uint32_t seed) { g_state.store(seed, std::memory_order_relaxed); }
