// Small blocks (the records of most symbols, the symbols themselves) come
// from malloc's heap, each of whose 4 KB pages costs a fault at its first
// touch: microseconds on a virtual machine, and most of the time of opening
// a file of a hundred thousand structures. Held in 2 MB pages, one fault
// brings 512 of them. The heap grows 16 MB ahead of its use; a part taken
// back by malloc and grown again is advised again.
#include "heap_pages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace lom {
namespace {

constexpr uintptr_t kHeapHugePage = uintptr_t{2} << 20;
constexpr int kHeapLead = 16 << 20;

std::atomic<uintptr_t> g_advisedEnd{0};  // the heap is advised up to here

uintptr_t HeapEnd() { return reinterpret_cast<uintptr_t>(sbrk(0)); }

}  // namespace

void AdviseHeapGrowth() {
#ifdef MADV_HUGEPAGE
  static const bool started = [] {
    mallopt(M_TOP_PAD, kHeapLead);
    g_advisedEnd = (HeapEnd() + kHeapHugePage - 1) & ~(kHeapHugePage - 1);
    return true;
  }();
  (void)started;
  const uintptr_t end = HeapEnd() & ~(kHeapHugePage - 1);
  uintptr_t start = g_advisedEnd.load(std::memory_order_relaxed);
  if (end == start) return;
  if (!g_advisedEnd.compare_exchange_strong(start, end)) return;  // another thread does it
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#endif
}

}  // namespace lom
