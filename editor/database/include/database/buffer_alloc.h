// Heap blocks of the database (object buffers, undo stacks, used-symbol lists,
// memory buffers) are grown with realloc through one replaceable function, so
// that tests can make allocations fail and watch the fallbacks work.
#pragma once

#include <cstddef>
#include <new>

namespace lom {

using ReallocFunction = void* (*)(void* block, size_t bytes);

// realloc(block, bytes) through the installed function; nullptr on failure
// (the old block then stays valid). block == nullptr allocates.
void* BufferRealloc(void* block, size_t bytes);
void BufferFree(void* block);

// Installs another allocation function (nullptr restores realloc); returns the previous one.
ReallocFunction SetBufferRealloc(ReallocFunction fn);

// Runs an operation; when an allocation of the standard library fails within
// it, the operation ends there with "Memory allocation error" (shown) and the
// result is false, instead of the program ending.
template <class Operation>
bool RunWithAllocationGuard(Operation&& operation);
void ShowAllocationError();

// Installs a function for the guard's lifetime (tests).
class ScopedBufferRealloc {
 public:
  explicit ScopedBufferRealloc(ReallocFunction fn) : previous_(SetBufferRealloc(fn)) {}
  ~ScopedBufferRealloc() { SetBufferRealloc(previous_); }
  ScopedBufferRealloc(const ScopedBufferRealloc&) = delete;
  ScopedBufferRealloc& operator=(const ScopedBufferRealloc&) = delete;

 private:
  ReallocFunction previous_;
};

template <class Operation>
bool RunWithAllocationGuard(Operation&& operation) {
  try {
    operation();
    return true;
  } catch (const std::bad_alloc&) {
    ShowAllocationError();
    return false;
  }
}

}  // namespace lom
