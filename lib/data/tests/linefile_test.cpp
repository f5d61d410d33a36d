/*
 * Checks line-by-line reading and writing through ccLineFile, mostly with buffers small enough to
 * put line ends on their edges. Reading answers the length of a line, -1 at the end and -2 for a
 * line that cannot be delivered; readAll turns that sequence into a list for comparison. Writing
 * collects text in the buffer until it overflows or until flush or close. The TempUserDir comes
 * first in each test because the "~/" paths are looked up in its folder.
 */
#include "data/linefile.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"

namespace {

// Every result of readLine until -1 or -2: lines as text, errors as "<-2>".
std::vector<std::string> readAll(const std::string& path, int32_t bufferSize) {
  ccLineFile file(path.c_str(), ccLineFile::modeRead, bufferSize);
  std::vector<std::string> lines;
  if (!file.isOpen()) return {"<not open>"};
  // The bound turns a reader that never reports an end into a failed test instead of a hang.
  for (int guard = 0; guard < 100000; ++guard) {
    const char* line = nullptr;
    int32_t n = file.readLine(&line);
    if (n == -1) return lines;
    if (n < 0) {
      lines.push_back("<" + std::to_string(n) + ">");
      return lines;
    }
    // The text up to the first zero byte must have the reported length, which proves both the
    // terminator and the absence of zero bytes inside the line.
    EXPECT_EQ(std::string(line).size(), static_cast<size_t>(n));
    lines.emplace_back(line, static_cast<size_t>(n));
  }
  ADD_FAILURE() << "reading does not end";
  return lines;
}

TEST(LineFile, LineEndsOfEveryKind) {
  TempUserDir user;
  // A CR LF pair is one line end, but LF followed by CR is two. A zero byte in a line gives -2,
  // and those inputs pass an explicit length because the literal would otherwise stop at the zero.
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"a\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\n\nb\r\n\r\nc", {"a", "", "b", "", "c"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\r", {"", ""}},
      {"", {}},
      {"last line without end", {"last line without end"}},
      {std::string("x\ny\0z\nw", 7), {"x", "<-2>"}},
      {std::string("\0", 1), {"<-2>"}},
  };
  for (const Case& c : cases) {
    writeFileBytes(user.file("lines.txt"), c.bytes);
    EXPECT_EQ(readAll("~/lines.txt", 0), c.lines);
  }
}

TEST(LineFile, BufferBoundariesNeverSplitOrMergeLines) {
  TempUserDir user;
  std::mt19937 random(7);
  const char* ends[] = {"\n", "\r", "\r\n"};
  for (int round = 0; round < 40; ++round) {
    int32_t bufferSize = 3 + round % 17;
    std::string bytes;
    std::vector<std::string> expected;
    for (int i = 0; i < 50; ++i) {
      // Buffers run from 3 to 19 bytes and lines from 0 to bufferSize - 2 characters, which leaves
      // room for a two-byte line end. The letter changes from line to line, so merged lines are
      // easy to recognise.
      std::string line(random() % static_cast<unsigned>(bufferSize - 1), static_cast<char>('a' + i % 26));
      expected.push_back(line);
      // A carriage return, then an empty line ended by a line feed, would be
      // one CR LF pair: such an empty line gets another end.
      unsigned end = random() % 3;
      if (line.empty() && !bytes.empty() && bytes.back() == '\r' && end == 0) end = 2;
      bytes += line + ends[end];
    }
    writeFileBytes(user.file("lines.txt"), bytes);
    EXPECT_EQ(readAll("~/lines.txt", bufferSize), expected) << "buffer " << bufferSize;
  }
}

TEST(LineFile, LongLinesAndSmallDestinations) {
  TempUserDir user;
  writeFileBytes(user.file("long.txt"), "short\n" + std::string(40, 'L') + "\nafter\n");
  // Forty characters do not fit into 16 bytes. readAll stops at the first error, so "after" is not
  // in the list.
  EXPECT_EQ(readAll("~/long.txt", 16), (std::vector<std::string>{"short", "<-2>"}));

  ccLineFile file("~/long.txt", ccLineFile::modeRead);
  char small[4], large[64];
  const char* line = nullptr;
  // A destination that is too small does not use up the line: "short" needs six bytes, and the
  // next call with a larger destination still delivers it.
  EXPECT_EQ(file.readLine(&line, small, sizeof small), -2);
  EXPECT_EQ(file.readLine(&line, large, sizeof large), 5);
  EXPECT_EQ(line, large);
  EXPECT_STREQ(large, "short");
  EXPECT_EQ(file.readLine(&line, large, -1), -2);
  // The refused call before this one left the long line in place as well. A null pointer reads
  // past a line and answers only its length.
  EXPECT_EQ(file.readLine(nullptr), 40);
  EXPECT_EQ(file.flush(), 1);  // not writing
}

TEST(LineFile, WritingThroughASmallBuffer) {
  TempUserDir user;
  ccLineFile file("~/out.txt", ccLineFile::modeWrite, 16);
  ASSERT_TRUE(file.isOpen());
  EXPECT_EQ(file.writeLine(nullptr), 1);
  EXPECT_EQ(file.writeLine("first"), 0);
  // "first" and its line end take 7 of the 16 buffer bytes, so nothing has reached the file yet.
  EXPECT_EQ(readFileBytes(user.file("out.txt")), "");
  std::string forty(40, 'x');
  EXPECT_EQ(file.writeLine(forty.c_str()), 0);
  // This empties the C library's output buffers but not the one inside ccLineFile. The file
  // therefore shows the 40 characters while their line end is still held back.
  std::fflush(nullptr);
  EXPECT_EQ(readFileBytes(user.file("out.txt")), "first\r\n" + forty);
  // flush writes the pending line end and also ends writing: a later writeLine answers -1, yet
  // close still succeeds.
  EXPECT_EQ(file.flush(), 0);
  std::fflush(nullptr);
  EXPECT_EQ(readFileBytes(user.file("out.txt")), "first\r\n" + forty + "\r\n");
  EXPECT_EQ(file.writeLine("late"), -1);  // writing has ended
  EXPECT_EQ(file.close(), 0);

  ccLineFile append("~/out.txt", ccLineFile::modeAppend, 0);
  EXPECT_EQ(append.writeLine("more"), 0);
  EXPECT_EQ(append.close(), 0);
  EXPECT_EQ(readFileBytes(user.file("out.txt")), "first\r\n" + forty + "\r\nmore\r\n");
}

// Lines end with CR LF whatever the buffer size, even a buffer too small for
// the line end itself.
TEST(LineFile, WrittenLinesEndWithCrLf) {
  TempUserDir user;
  // One byte is less than CR LF itself needs, and 0 must work as a buffer size too.
  for (int32_t bufferSize : {1, 2, 3, 7, 0}) {
    {
      ccLineFile file("~/out.txt", ccLineFile::modeWrite, bufferSize);
      ASSERT_TRUE(file.isOpen());
      for (const char* line : {"one", "", "three", "x"}) EXPECT_EQ(file.writeLine(line), 0);
      EXPECT_EQ(file.close(), 0);
    }
    EXPECT_EQ(readFileBytes(user.file("out.txt")), "one\r\n\r\nthree\r\nx\r\n") << "buffer " << bufferSize;
    EXPECT_EQ(readAll("~/out.txt", 0), (std::vector<std::string>{"one", "", "three", "x"}));
  }
}

TEST(LineFile, OpenAndWriteFailures) {
  TempUserDir user;
  EXPECT_FALSE(ccLineFile("~/missing.txt", ccLineFile::modeRead).isOpen());
  // "~" alone names the folder, which cannot be read as a file.
  EXPECT_FALSE(ccLineFile("~", ccLineFile::modeRead).isOpen());
  EXPECT_FALSE(ccLineFile(nullptr, ccLineFile::modeRead).isOpen());
  EXPECT_FALSE(ccLineFile("~/no/folder/x.txt", ccLineFile::modeWrite).isOpen());
  // On Linux this device opens normally but refuses written data for lack of space. Where it
  // cannot be opened, the check is passed over.
  ccLineFile full("/dev/full", ccLineFile::modeWrite, 64);
  if (full.isOpen()) {
    for (int i = 0; i < 100; ++i) full.writeLine("some text to fill the buffer");
    // The results of writeLine are not looked at; what matters is that a failure on the way is
    // still reported at the end.
    EXPECT_EQ(full.close(), -1);
  }
}

}  // namespace
