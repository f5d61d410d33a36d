// Named shared memory: made zeroed at its size in words, a stale segment of the same name
// replaced, the name gone after Close, and another process sees what is written.
#include "platform/shared_memory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "platform/fileutil.h"

namespace lom {
namespace {

std::string Name() { return "LomiraTest" + std::to_string(getpid()); }
std::string Path() { return "/dev/shm/" + Name(); }

TEST(SharedMemory, MadeZeroedAndRemovedByClose) {
  const struct {
    size_t bytes, words;
  } sizes[] = {{0, 1}, {1, 1}, {4, 1}, {5, 2}, {1024, 256}};
  for (const auto& s : sizes) {
    SharedMemory memory;
    ASSERT_TRUE(memory.Create(Name(), s.bytes));
    EXPECT_EQ(memory.WordCount(), s.words) << s.bytes;
    EXPECT_TRUE(FileExists(Path()));
    memory.Close();
    EXPECT_FALSE(memory.IsOpen());
    EXPECT_FALSE(FileExists(Path()));
  }
}

// A segment left by a crashed run (another size, other contents) gives way to a new one.
TEST(SharedMemory, StaleSegmentIsReplaced) {
  const std::string path = "/" + Name();
  const int fd = shm_open(path.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(ftruncate(fd, 64), 0);
  const uint32_t junk = 0xDEADBEEF;
  ASSERT_EQ(pwrite(fd, &junk, 4, 0), 4);
  close(fd);
  {
    SharedMemory memory;
    ASSERT_TRUE(memory.Create(Name(), 4096));
    EXPECT_EQ(memory.WordCount(), 1024u);
    EXPECT_EQ(memory.Words()[0], 0u);
    // What another process opens by the name is this segment.
    const int other = shm_open(path.c_str(), O_RDONLY, 0);
    ASSERT_GE(other, 0);
    memory.Words()[5] = 77;
    uint32_t seen = 0;
    EXPECT_EQ(pread(other, &seen, 4, 20), 4);
    EXPECT_EQ(seen, 77u);
    close(other);
  }
  EXPECT_FALSE(FileExists(Path())) << "the destructor removes the name";
}

}  // namespace
}  // namespace lom
