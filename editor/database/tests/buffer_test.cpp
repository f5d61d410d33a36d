// The object buffer: growth, the halving growth step, resizing and shrinking.
#include "test_support.h"

namespace lom {
namespace {

using test::AllocationLimit;
using test::DatabaseTest;

class Buffer : public DatabaseTest {};

TEST_F(Buffer, GrowthStepHalvesWhileMemoryRunsShort) {
  main.InsertRectangle(0, 0, 1, 1, 1);
  const uint32_t before = main.Capacity();
  // Room for the next block only with a growth step of 64 or less.
  AllocationLimit limit((before + 100) * sizeof(ObjectRecord));
  for (int i = 0; i < 300 && main.GrowthStep() == 1024; ++i) main.InsertRectangle(0, 0, 1, 1, 1);
  EXPECT_EQ(main.GrowthStep(), 64u);
  EXPECT_GT(main.Capacity(), before);
  EXPECT_EQ(main.ObjectCount(), Walk(main));
}

TEST_F(Buffer, WhenEveryAllocationFailsTheInsertChangesNothing) {
  main.InsertRectangle(0, 0, 10, 10, 1);
  main.SetGrowthStep(1024);
  main.ShrinkBuffer();
  const uint32_t used = main.UsedWords();
  const int entries = main.UndoList().EntryCount();
  {
    AllocationLimit limit(0);
    EXPECT_EQ(main.InsertRectangle(100, 100, 200, 200, 1), nullptr);
  }
  EXPECT_EQ(main.GrowthStep(), 16u);
  EXPECT_EQ(main.UsedWords(), used);
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_EQ(main.Bounds(), (BoundingBox{0, 0, 10, 10}));
  EXPECT_EQ(main.UndoList().EntryCount(), entries);
  // The halved step stays: the next growth adds 16 words beyond the need.
  ASSERT_NE(main.InsertRectangle(100, 100, 200, 200, 1), nullptr);
  EXPECT_EQ(main.Capacity(), used + 5 + 16);
}

TEST_F(Buffer, FirstAllocationFailureLeavesNoBlock) {
  AllocationLimit limit(0);
  EXPECT_EQ(main.InsertCircle(0, 0, 1, 1), nullptr);
  EXPECT_EQ(main.Words(), nullptr);
  EXPECT_EQ(main.Capacity(), 0u);
  EXPECT_EQ(main.ObjectCount(), 0);
  EXPECT_EQ(main.FirstObject(), nullptr);
}

TEST_F(Buffer, ResizeMovesTheRecordsBehind) {
  const int32_t tri[] = {0, 0, 10, 0, 10, 10};
  main.InsertPolygon(tri, 3, 1);
  main.InsertCircle(5, 5, 5, 2);
  main.SelectObject(main.RecordAt(11));
  main.UpdateSelection();
  ASSERT_EQ(main.CurrentObject(), main.RecordAt(11));
  ObjectRecord* grown = main.ResizeObject(main.RecordAt(0), 13);
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(RecordLength(grown), 13u);
  EXPECT_EQ(RecordType(main.RecordAt(13)), ObjectType::Circle);
  EXPECT_EQ(main.CurrentObject(), main.RecordAt(13));
  EXPECT_EQ(main.UsedWords(), 17u);
  EXPECT_EQ(main.Words()[17], 0u);
  ASSERT_NE(main.ResizeObject(main.RecordAt(0), 11), nullptr);
  EXPECT_EQ(RecordType(main.RecordAt(11)), ObjectType::Circle);
  EXPECT_EQ(main.ResizeObject(main.RecordAt(0), 0), nullptr);
  EXPECT_EQ(main.ResizeObject(main.RecordAt(0), 65536), nullptr);
  EXPECT_EQ(Walk(main), 2);
}

TEST_F(Buffer, ResizeBeyondTheCapacityReallocatesWithSpare) {
  main.InsertCircle(0, 0, 1, 1);
  main.ShrinkBuffer();
  ASSERT_NE(main.ResizeObject(main.RecordAt(0), 10), nullptr);
  EXPECT_EQ(main.Capacity(), 10u + 1000u);
  AllocationLimit limit(0);
  EXPECT_EQ(main.ResizeObject(main.RecordAt(0), 2000), nullptr);
  EXPECT_EQ(RecordLength(main.RecordAt(0)), 10u);
}

TEST_F(Buffer, ShrinkKeepsTheRecordsAndTheEndWord) {
  for (int i = 0; i < 10; ++i) main.InsertRectangle(i, i, i + 5, i + 5, 1);
  main.ShrinkBuffer();
  EXPECT_EQ(main.Capacity(), main.UsedWords() + 1);
  EXPECT_EQ(main.Words()[main.UsedWords()], 0u);
  EXPECT_EQ(Walk(main), 10);
  {
    // Without memory the buffer stays as it was.
    AllocationLimit limit(0);
    main.ShrinkBuffer();
  }
  EXPECT_EQ(Walk(main), 10);
}

// Blocks of many megabytes are mappings of their own: their words survive
// the move from malloc, growth, shrinking (also below the size that made
// them mappings) and a symbol's records stay whole through its shrink.
TEST(BufferBlocks, LargeBlocksKeepTheirWordsThroughGrowthAndShrinking) {
  constexpr size_t kWords = size_t{1} << 20;  // 4 MB from malloc, then 16 and 48 MB, then 2 MB
  auto* words = static_cast<uint32_t*>(BufferRealloc(nullptr, kWords * sizeof(uint32_t)));
  ASSERT_NE(words, nullptr);
  for (size_t i = 0; i < kWords; ++i) words[i] = static_cast<uint32_t>(i * 2654435761u);
  for (size_t count : {4 * kWords, 12 * kWords, kWords / 2}) {
    words = static_cast<uint32_t*>(BufferRealloc(words, count * sizeof(uint32_t)));
    ASSERT_NE(words, nullptr);
    const size_t kept = std::min(count, kWords);
    size_t wrong = 0;
    for (size_t i = 0; i < kept; ++i) wrong += words[i] != static_cast<uint32_t>(i * 2654435761u);
    EXPECT_EQ(wrong, 0u) << count;
    for (size_t i = kWords; i < count; ++i) words[i] = 7;  // the new part is writable
  }
  BufferFree(words);
}

// A block of malloc below a huge page keeps its words when growth makes it
// a mapping and when shrinking takes it back below that size.
TEST(BufferBlocks, SmallBlockKeepsItsWordsWhenItBecomesAMapping) {
  constexpr size_t kWords = size_t{1} << 17;  // 512 KB from malloc, then 3 MB, then 256 KB
  auto* words = static_cast<uint32_t*>(BufferRealloc(nullptr, kWords * sizeof(uint32_t)));
  ASSERT_NE(words, nullptr);
  for (size_t i = 0; i < kWords; ++i) words[i] = static_cast<uint32_t>(i * 40503u);
  for (size_t count : {6 * kWords, kWords / 2}) {
    words = static_cast<uint32_t*>(BufferRealloc(words, count * sizeof(uint32_t)));
    ASSERT_NE(words, nullptr);
    size_t wrong = 0;
    for (size_t i = 0; i < std::min(count, kWords); ++i)
      wrong += words[i] != static_cast<uint32_t>(i * 40503u);
    EXPECT_EQ(wrong, 0u) << count;
    for (size_t i = kWords; i < count; ++i) words[i] = 7;
  }
  BufferFree(words);
}

TEST_F(Buffer, SymbolOfManyMegabytesKeepsItsRecords) {
  constexpr int kCount = 700000;  // 5 words each: about 14 MB
  main.SetGrowthStep(1 << 18);     // a reader's large step: few growths (each copies under ASan)
  for (int i = 0; i < kCount; ++i) ASSERT_NE(main.InsertRectangle(i, 0, i + 1, 1, 1), nullptr);
  main.ShrinkBuffer();
  EXPECT_EQ(Walk(main), kCount);
  EXPECT_EQ(main.Bounds(), (BoundingBox{0, 0, kCount, 1}));
  const ObjectRecord* last = nullptr;
  for (const ObjectRecord* r : main.Objects()) last = r;
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(Int(last, kBoxXmin), kCount - 1);
}

}  // namespace
}  // namespace lom
