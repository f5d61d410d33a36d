/*
 * Checks a growing word buffer: its empty start, its contents across a resize, and its state when
 * memory runs out. A recording message receiver catches the error texts and the progress values,
 * so both can be compared.
 */
#include "database/memory_buffer.h"

#include "test_support.h"

namespace lom {
namespace {

class MemoryBuffer : public ::testing::Test {
 protected:
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
};

TEST_F(MemoryBuffer, StartsAsAnEmptyList) {
  TMemoryBuffer b(64000);
  ASSERT_NE(b.Words(), nullptr);
  EXPECT_EQ(b.Words()[0], 0);
  EXPECT_EQ(b.Capacity(), 64000);
  EXPECT_EQ(b.EndOffset(), 0);
}

TEST_F(MemoryBuffer, ResizeKeepsWhatIsWritten) {
  TMemoryBuffer b(16);
  for (int i = 0; i < 10; ++i) b.Words()[i] = i * 7;
  b.SetEndOffset(10);
  ASSERT_TRUE(b.Resize(1000));
  EXPECT_EQ(b.Capacity(), 1000);
  EXPECT_EQ(b.EndOffset(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(b.Words()[i], i * 7);
  for (int i = 0; i < 2000; ++i) ASSERT_TRUE(b.Append(i));
  // Appending starts at the end offset, so 10 + 2000 words are in use and the last value, 1999, is
  // at index 2009.
  EXPECT_EQ(b.EndOffset(), 2010);
  EXPECT_EQ(b.Words()[2009], 1999);
}

TEST_F(MemoryBuffer, AllocationFailuresEmptyTheBufferAfterOneMessage) {
  TMemoryBuffer b(16);
  b.SetEndOffset(3);
  {
    test::AllocationLimit limit(0);
    EXPECT_FALSE(b.Resize(32));
    EXPECT_FALSE(b.Append(1));
    TMemoryBuffer none(10);
    EXPECT_EQ(none.Words(), nullptr);
  }
  EXPECT_EQ(b.Words(), nullptr);
  EXPECT_EQ(b.Capacity(), 0);
  // Three operations fail but just two messages arrive, since a buffer already emptied by a
  // failure does not report again.
  EXPECT_EQ(messages.Texts(),
            std::vector<std::string>(2, "Memory allocation error"));
  EXPECT_EQ(messages.boxes[0].caption, "Error");
}

TEST_F(MemoryBuffer, ProgressRoundsHalvesUp) {
  {
    TProgressData progress;
    progress.Add(12.5);
    progress.Add(12.5);
    progress.Set(99.5);
  }
  EXPECT_EQ(messages.progress, (std::vector<int>{1, 13, 25, 100, 100}));
}

}  // namespace
}  // namespace lom
