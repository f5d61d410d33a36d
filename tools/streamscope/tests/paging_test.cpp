/*
 * Checks the line store and the scroll arithmetic behind a paged listing, without a window. The
 * TextBuffer tests append lines, then read them back by index, by page, as one text or from a
 * saved file, with message boxes caught by a recorder. The scrolling test runs a table of cases
 * through ApplyScroll and compares the top line and thumb percentage it returns.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "platform/messages.h"
#include "streamscope/scrolling.h"
#include "streamscope/textbuffer.h"

namespace streamscope {
namespace {

TEST(TextBuffer, LinesAreFoundAtAnyDepth) {
  TextBuffer t;
  EXPECT_EQ(t.Size(), 0u);
  for (int i = 0; i < 100000; ++i) t.AppendLine("line " + std::to_string(i));
  EXPECT_EQ(t.LineCount(), 100000);
  EXPECT_EQ(t.Line(0), "line 0");
  EXPECT_EQ(t.Line(255), "line 255");
  EXPECT_EQ(t.Line(256), "line 256");
  EXPECT_EQ(t.Line(99999), "line 99999");
  // An index equal to the line count gives an empty line, not an error.
  EXPECT_EQ(t.Line(100000), "");
  // Sixty lines are asked for but only 100000 - 99990 = 10 remain, so the page is short.
  auto page = t.Lines(99990, 60);
  ASSERT_EQ(page.size(), 10u);
  EXPECT_EQ(page.front(), "line 99990");
  EXPECT_EQ(t.Text().substr(0, 14), "line 0\nline 1\n");
  EXPECT_EQ(t.Text().data()[t.Used()], '\0');
  t.Clear();
  EXPECT_EQ(t.LineCount(), 0);
  EXPECT_EQ(t.Size(), 0u);
  EXPECT_EQ(t.Used(), 0u);
}

// A listing of many lines reallocates its block O(log n) times, not n / 10000 times.
TEST(TextBuffer, GrowsGeometrically) {
  TextBuffer t;
  t.AppendLine("x");
  EXPECT_EQ(t.Size(), TextBuffer::kInitialSize);
  std::string line(99, 'x');
  for (int i = 0; i < 1000000; ++i) t.AppendLine(line);
  // A line costs its length plus one line feed: 2 bytes for "x", then 1000000 * 100.
  EXPECT_EQ(t.Used(), 100000002u);
  EXPECT_LE(t.Growths(), 20);
  t.AppendLine(std::string(1 << 20, 'y'));  // longer than the block grows by
  EXPECT_EQ(t.Line(1000001).size(), 1u << 20);
}

TEST(TextBuffer, LineFeedsInsideATextDoNotSplitIt) {
  TextBuffer t;
  t.AppendLine("a\nb");
  t.AppendLine("");
  EXPECT_EQ(t.LineCount(), 2);
  EXPECT_EQ(t.Line(0), "a b");
  EXPECT_EQ(t.Line(1), "");
}

TEST(TextBuffer, SavesWithCrLf) {
  TextBuffer t;
  t.AppendLine("File: \"x\"");
  t.AppendLine("");
  t.AppendLine("0400 ENDLIB");
  std::string path = ::testing::TempDir() + "streamscope_saved.txt";
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  ASSERT_TRUE(t.SaveText(path));
  std::ifstream in(path, std::ios::binary);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(saved, "File: \"x\"\r\n\r\n0400 ENDLIB\r\n");
  EXPECT_FALSE(t.SaveText(::testing::TempDir() + "no/such/dir/x.txt"));
  // Comparing the whole list also proves that the successful save raised no box.
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Unable to create the file!"});
  EXPECT_EQ(rec.boxes[0].caption, "Error");
}

TEST(TextBuffer, ReportsAFullDisk) {
  // /dev/full can be opened but refuses the data for lack of space, which leads to the write
  // error, not the create error.
  if (!std::ifstream("/dev/full")) GTEST_SKIP() << "no /dev/full";
  TextBuffer t;
  for (int i = 0; i < 10000; ++i) t.AppendLine("0800 BOUNDARY");
  lom::RecordingMessages rec;
  lom::ScopedMessages scope(&rec);
  EXPECT_FALSE(t.SaveText("/dev/full"));
  EXPECT_EQ(rec.Texts(), std::vector<std::string>{"Unable to write the file!"});
}

TEST(Scrolling, StepsAndThumb) {
  using C = ScrollCode;
  struct Case {
    const char* what;
    C code;
    int position;
    int64_t first;
    int64_t lines;
    ScrollState expected;
  };
  const Case cases[] = {
      {"line down", C::LineDown, 0, 0, 201, {1, 0}},
      {"line down to 1 %", C::LineDown, 0, 1, 201, {2, 1}},
      {"line up stops at 0", C::LineUp, 0, 0, 201, {0, 0}},
      {"page down", C::PageDown, 0, 0, 201, {40, 20}},
      {"page up", C::PageUp, 20, 40, 201, {0, 0}},
      {"page down to the end", C::PageDown, 90, 190, 201, {200, 100}},
      {"line down at the end stays", C::LineDown, 100, 200, 201, {200, 100}},
      {"page down past the end", C::PageDown, 100, 200, 201, {200, 100}},
      {"thumb", C::ThumbPosition, 50, 0, 201, {100, 50}},
      {"thumb at 100 shows the last line", C::ThumbPosition, 100, 0, 201, {200, 100}},
      {"one line", C::LineDown, 0, 0, 1, {0, 0}},
      {"no lines", C::PageDown, 0, 0, 0, {0, 0}},
      {"other code", C::Other, 37, 12, 201, {12, 37}},
      {"deep listing", C::LineDown, 0, 49999999, 100000000, {50000000, 50}},
  };
  for (const Case& c : cases) {
    ScrollState s = ApplyScroll(c.code, c.position, c.first, 40, c.lines);
    EXPECT_EQ(s.firstLine, c.expected.firstLine) << c.what;
    EXPECT_EQ(s.position, c.expected.position) << c.what;
  }
}

}  // namespace
}  // namespace streamscope
