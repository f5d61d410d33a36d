// The memory bound of a run, charged before a large allocation.
//
// A host that bounds a run's memory (the plug-in's run.max_memory_mb) opens a
// memoryBudgetScope for the run: from then on the bound counts the growth of
// the process's resident memory since the scope began. Growth by many small
// steps is the host's watch's to catch; one step that makes a large store
// (an array, a matrix, a result, a copy of one) asks memoryBudgetCharge
// first, which compares the bytes it is about to take with what is left of
// the bound and refuses through the error routine, naming both, instead of
// taking memory the bound does not allow.
//
// Without a scope nothing is bounded. The bound is the process's: the first
// of the scopes open at one time sets it (the others keep it), and it ends
// with the last of them.
#pragma once

#include <cstdint>

// Stores smaller than this are not charged: they cost no more than a step's
// ordinary growth, and reading the resident size costs a system call.
inline constexpr uint64_t kMemoryChargeFrom = uint64_t{1} << 20;

// The setting of ~/bt.ini that holds a host's memory bound of a run.
inline constexpr const char* kRunMemoryKey = "run.max_memory_mb";

// True for a key of the settings that bound runs (the section "run", as the
// settings file reads it back: blanks around the key do not count). A script
// may read such a key but not set it: what one run plants would widen the
// bounds of every later run.
bool settingBoundsRuns(const char* key);

// The process's resident memory in bytes; 0 when it cannot be read.
int64_t residentMemoryBytes();

class memoryBudgetScope {
 public:
  // boundMb of 0 or less bounds nothing.
  explicit memoryBudgetScope(int32_t boundMb);
  ~memoryBudgetScope();
  memoryBudgetScope(const memoryBudgetScope&) = delete;
  memoryBudgetScope& operator=(const memoryBudgetScope&) = delete;

 private:
  const bool counted_;
};

// The bytes left of the bound; INT64_MAX while no bound holds.
int64_t memoryBudgetLeft();

// Raises "<what> needs N MB, more than the M MB left of the run's memory bound
// of B MB (setting run.max_memory_mb)" when bytes pass what is left; stores
// below kMemoryChargeFrom pass unchecked. what names the store with its sizes
// ("An array of 19999 x 19999 elements").
void memoryBudgetCharge(uint64_t bytes, const char* what);

// The same for a store of the product of count sizes, elementBytes each, and
// extraBytes beside (axes and the like), computed without wrapping; the
// refusal names the store "An array of 19999 x 19999 elements".
void memoryBudgetChargeShape(const uint32_t* sizes, uint32_t count, uint64_t elementBytes, uint64_t extraBytes = 0);
