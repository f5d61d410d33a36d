// Shared pieces of the database tests: a layout with recorded messages, and
// an allocation function that fails above a byte limit.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "database/buffer_alloc.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "platform/messages.h"

namespace lom::test {

// Allocations above this many bytes fail (SIZE_MAX: none fails).
inline size_t g_failAbove = SIZE_MAX;
inline int g_failedAllocations = 0;
inline int g_allocationCalls = 0;

inline void* LimitedRealloc(void* block, size_t bytes) {
  ++g_allocationCalls;
  if (bytes > g_failAbove) {
    ++g_failedAllocations;
    return nullptr;
  }
  return std::realloc(block, bytes);
}

// Installs LimitedRealloc with a limit for the guard's lifetime.
class AllocationLimit {
 public:
  explicit AllocationLimit(size_t bytes) : guard_(LimitedRealloc) {
    g_failAbove = bytes;
    g_failedAllocations = 0;
    g_allocationCalls = 0;
  }
  ~AllocationLimit() { g_failAbove = SIZE_MAX; }
  void Set(size_t bytes) { g_failAbove = bytes; }

 private:
  ScopedBufferRealloc guard_;
};

// A layout whose message boxes are recorded instead of shown.
class DatabaseTest : public ::testing::Test {
 protected:
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();

  std::vector<std::string> Texts() const { return messages.Texts(); }
  int Walk(const SymbolDescription& s) const {
    int n = 0;
    for (const ObjectRecord* r : s.Objects()) {
      (void)r;
      ++n;
    }
    return n;
  }
};

}  // namespace lom::test
