/*
 * Hands out zeroed elements from chained chunks, using a bitmap to find free places. A search
 * starts at the chunk that last had room and moves forward only, because elements are never given
 * back. Each chunk has its own cursor, which skips bitmap words already used up.
 */
#include "data/blockmem.h"

#include <cstring>

#include "data/stderror.h"

// Counts round up to whole bitmap words, so 33 becomes 64. The bitmap's bytes round up to a
// multiple of 8, so 32 elements need 4 bytes but reserve 8.
blAlloc::blAlloc(uint32_t elementSize, uint32_t elementCount)
    : size_(elementSize == 0 ? 1 : elementSize),
      count_(elementCount == 0 ? 32 : (elementCount > UINT32_MAX - 31 ? UINT32_MAX - 31 : elementCount + 31) / 32 * 32),
      bitmapBytes_((size_t{count_} / 8 + 7) / 8 * 8) {
  block_ = new uint8_t[bitmapBytes_ + size_t{size_} * count_];
  std::memset(block_, 0xff, bitmapBytes_);
}

blAlloc::~blAlloc() {
  // Unchain the followers first so that each one deletes only itself.
  blAlloc* chunk = next_;
  next_ = nullptr;
  while (chunk) {
    blAlloc* following = chunk->next_;
    chunk->next_ = nullptr;
    delete chunk;
    chunk = following;
  }
  delete[] block_;
}

uint32_t blAlloc::chunkCount() const {
  uint32_t n = 1;
  for (const blAlloc* chunk = next_; chunk; chunk = chunk->next_) ++n;
  return n;
}

void* blAlloc::get() {
  blAlloc* chunk = found_;
  for (;;) {
    while (chunk->cursor_ < chunk->bitmapWords() && chunk->bitmap()[chunk->cursor_] == 0) ++chunk->cursor_;
    if (chunk->cursor_ < chunk->bitmapWords()) break;
    if (!chunk->next_) chunk->next_ = new blAlloc(size_, count_);
    chunk = chunk->next_;
  }
  found_ = chunk;
  return chunk->takeAtCursor();
}

void* blAlloc::takeAtCursor() {
  uint32_t& word = bitmap()[cursor_];
  if (word == 0) TR2L_RAISE("blAlloc::get error");
  int bit = __builtin_ctz(word);
  word &= ~(uint32_t{1} << bit);
  // Word 2, bit 5 gives element 69.
  uint8_t* element = elements() + (size_t{cursor_} * 32 + static_cast<size_t>(bit)) * size_;
  std::memset(element, 0, size_);
  return element;
}
