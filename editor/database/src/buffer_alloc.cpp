#include "database/buffer_alloc.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "heap_pages.h"
#include "platform/messages.h"

namespace lom {
namespace {

void* PlainRealloc(void* block, size_t bytes) { return std::realloc(block, bytes); }

ReallocFunction g_realloc = PlainRealloc;

// Blocks of a huge page or more (the records of a large symbol) are mappings
// of their own, in huge pages: the first touch of every 4 KB page is a fault
// of its own, which on a virtual machine costs microseconds, and a large file
// touches tens of thousands of them. A mapping grows and shrinks with
// mremap, without copying; malloc's own large blocks cannot take the advice
// (it splits their mapping, and realloc then copies on every growth, each
// copy touching fresh pages again).
constexpr size_t kMappedBytes = size_t{2} << 20;
constexpr size_t kHugePage = size_t{2} << 20;

struct Mappings {
  std::mutex mutex;
  std::unordered_map<void*, size_t> sizes;  // block → bytes mapped
};

Mappings& Mapped() {
  static Mappings* mappings = new Mappings;  // blocks may be freed at exit
  return *mappings;
}

size_t MappingSize(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }

// The bytes mapped for a block of ours, 0 for a block of malloc. Mappings
// start on a page; most of malloc's blocks don't and need no lookup.
size_t MappedSize(void* block) {
  static const uintptr_t pageMask = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE)) - 1;
  if (!block || (reinterpret_cast<uintptr_t>(block) & pageMask) != 0) return 0;
  Mappings& m = Mapped();
  std::lock_guard lock(m.mutex);
  const auto it = m.sizes.find(block);
  return it == m.sizes.end() ? 0 : it->second;
}

void NoteMapping(void* old, void* block, size_t size) {
  Mappings& m = Mapped();
  std::lock_guard lock(m.mutex);
  if (old) m.sizes.erase(old);
  if (block) m.sizes[block] = size;
}

void* MapBlock(size_t bytes) {
  const size_t size = MappingSize(bytes);
  void* block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(block, size, MADV_HUGEPAGE);
#endif
  NoteMapping(nullptr, block, size);
  return block;
}

void* RemapBlock(void* block, size_t mapped, size_t bytes) {
  const size_t size = MappingSize(bytes);
  if (size == mapped) return block;
  void* moved = mremap(block, mapped, size, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) return size < mapped ? block : nullptr;
  NoteMapping(block, moved, size);
  return moved;
}

// A block of malloc that grows to a mapping: its bytes are copied once.
void* MoveToMapping(void* block, size_t bytes) {
  void* mapped = MapBlock(bytes);
  if (!mapped) return nullptr;
  if (block) {
    std::memcpy(mapped, block, std::min(malloc_usable_size(block), bytes));
    std::free(block);
  }
  return mapped;
}

}  // namespace

void* BufferRealloc(void* block, size_t bytes) {
  if (bytes == 0) bytes = 1;  // never let realloc free the block behind our back
  if (const size_t mapped = MappedSize(block)) return RemapBlock(block, mapped, bytes);
  // An installed allocation function (tests) sees every block it could fail.
  if (bytes >= kMappedBytes && g_realloc == PlainRealloc) return MoveToMapping(block, bytes);
  void* grown = g_realloc(block, bytes);
  AdviseHeapGrowth();
  return grown;
}

void BufferFree(void* block) {
  if (const size_t mapped = MappedSize(block)) {
    NoteMapping(block, nullptr, 0);  // before another mapping can take the address
    munmap(block, mapped);
    return;
  }
  std::free(block);
}

void ShowAllocationError() { ShowError("Memory allocation error"); }

ReallocFunction SetBufferRealloc(ReallocFunction fn) {
  ReallocFunction previous = g_realloc;
  g_realloc = fn ? fn : PlainRealloc;
  return previous;
}

}  // namespace lom
