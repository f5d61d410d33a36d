/*
 * Fills memory from the allocator with patterns and reads it back, to prove that elements arrive
 * zeroed and share no bytes. The first two tests dirty what get() returns, so reused or
 * overlapping memory would show in a later check. Chunk counts are compared at the points where
 * one more element needs a new chunk.
 */
#include "data/blockmem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

namespace {

bool allZero(const void* element, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(element);
  for (size_t i = 0; i < size; ++i) {
    if (bytes[i] != 0) return false;
  }
  return true;
}

TEST(BlockAllocator, ChunksOf32ElementsZeroFilled) {
  blAlloc alloc(256, 4);
  EXPECT_EQ(alloc.elementsPerChunk(), 32u);
  std::set<char*> seen;
  for (int i = 0; i < 32; ++i) {
    auto* element = static_cast<char*>(alloc.get());
    ASSERT_TRUE(allZero(element, 256));
    std::memset(element, 0xab, 256);  // dirty it: later elements must still come zeroed
    EXPECT_TRUE(seen.insert(element).second);
  }
  EXPECT_EQ(alloc.chunkCount(), 1u);
  auto* first = static_cast<char*>(alloc.get());
  EXPECT_EQ(alloc.chunkCount(), 2u);
  EXPECT_TRUE(allZero(first, 256));
  EXPECT_TRUE(seen.insert(first).second);
}

TEST(BlockAllocator, CountsRoundUpAndElementsNeverOverlap) {
  struct Case {
    uint32_t size, count, perChunk;
  } cases[] = {{1, 0, 32}, {0, 1, 32}, {3, 33, 64}, {7, 64, 64}, {100, 65, 96}};
  // Counts round up to a multiple of 32, and 0 becomes 32: 33 gives 64, 65 gives 96, 64 stays.
  for (const Case& c : cases) {
    blAlloc alloc(c.size, c.count);
    EXPECT_EQ(alloc.elementsPerChunk(), c.perChunk);
    uint32_t size = alloc.elementSize();
    std::vector<unsigned char*> elements;
    // One element past three full chunks forces the fourth, such as 97 elements at 32 per chunk.
    for (uint32_t i = 0; i < 3 * c.perChunk + 1; ++i) {
      auto* element = static_cast<unsigned char*>(alloc.get());
      ASSERT_TRUE(allZero(element, size));
      std::memset(element, static_cast<int>(i & 0xff), size);
      elements.push_back(element);
    }
    EXPECT_EQ(alloc.chunkCount(), 4u);
    // Compared only after the last write, so a later element spilling into an earlier one is
    // caught.
    for (size_t i = 0; i < elements.size(); ++i) {
      for (uint32_t b = 0; b < size; ++b) ASSERT_EQ(elements[i][b], i & 0xff) << c.size << " " << i;
    }
  }
}

TEST(BlockAllocator, LongChainsAreFreedWithoutDeepRecursion) {
  blAlloc alloc(1, 32);
  // 640,000 elements at 32 per chunk make 20,000 chunks; they are freed when alloc leaves scope,
  // after the last expectation.
  for (int i = 0; i < 32 * 20000; ++i) alloc.get();
  EXPECT_EQ(alloc.chunkCount(), 20000u);
}

}  // namespace
