// The block allocator: fixed-size elements handed out from large chunks.
//
// blAlloc serves many small texts (the key names of the settings file) without
// one heap allocation each. A chunk holds a bitmap of its elements (bit set =
// free) followed by the elements; when every element of every chunk is in use
// a further chunk of the same size is chained on. Elements are never returned
// one by one: destroying the allocator frees every chunk.
#pragma once

#include <cstddef>
#include <cstdint>

class blAlloc {
 public:
  // elementCount is rounded up to a multiple of 32 (at least 32), an element
  // size of 0 counts as 1.
  blAlloc(uint32_t elementSize, uint32_t elementCount);
  virtual ~blAlloc();
  blAlloc(const blAlloc&) = delete;
  blAlloc& operator=(const blAlloc&) = delete;

  // One zero-filled element.
  void* get();

  uint32_t elementSize() const { return size_; }
  uint32_t elementsPerChunk() const { return count_; }
  // Number of chunks in the chain, this one included.
  uint32_t chunkCount() const;

 private:
  uint32_t* bitmap() { return reinterpret_cast<uint32_t*>(block_); }
  uint8_t* elements() { return block_ + bitmapBytes_; }
  uint32_t bitmapWords() const { return count_ / 32; }
  // The element at the lowest free bit of the word at the cursor, taken.
  void* takeAtCursor();

  blAlloc* next_ = nullptr;
  blAlloc* found_ = this;  // the chunk where the last search found room
  uint32_t size_;
  uint32_t count_;
  size_t bitmapBytes_;
  uint8_t* block_ = nullptr;
  uint32_t cursor_ = 0;  // first bitmap word that may still have a free bit
};
