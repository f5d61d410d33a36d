#include "database/buffer_alloc.h"

#include <cstdlib>

#include "platform/messages.h"

namespace lom {
namespace {

void* PlainRealloc(void* block, size_t bytes) { return std::realloc(block, bytes); }

ReallocFunction g_realloc = PlainRealloc;

}  // namespace

void* BufferRealloc(void* block, size_t bytes) {
  if (bytes == 0) bytes = 1;  // never let realloc free the block behind our back
  return g_realloc(block, bytes);
}

void BufferFree(void* block) { std::free(block); }

void ShowAllocationError() { ShowError("Memory allocation error"); }

ReallocFunction SetBufferRealloc(ReallocFunction fn) {
  ReallocFunction previous = g_realloc;
  g_realloc = fn ? fn : PlainRealloc;
  return previous;
}

}  // namespace lom
