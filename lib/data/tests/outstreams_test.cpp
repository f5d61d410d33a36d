// Output streams and the ready-made outputs: memory growth, caller buffers,
// file outputs below the user folder, atomic replacement, CR LF line ends,
// unopenable and failing files, the silent output, counted references and
// the C locale of numbers.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <clocale>
#include <cstring>
#include <filesystem>
#include <string>

#include "data/tests/temp_userdir.h"
#include "data/txtreadyoutputs.h"
#include "test_support.h"

namespace {

TEST(TxtMemoryStream, GrowsOnlyWhenTextAndTerminatorDoNotFit) {
  txtStringOutput fits(16);
  fits.write(std::string(14, 'a').c_str());
  EXPECT_EQ(fits.capacity(), 16u);
  txtStringOutput grows(16);
  grows.write(std::string(15, 'a').c_str());
  // Growth takes twice the old capacity plus 256: 2*16 + 256 = 288.
  EXPECT_EQ(grows.capacity(), 288u);
  EXPECT_EQ(grows.text(), std::string(15, 'a'));
  txtStringOutput empty(0);
  EXPECT_STREQ(empty.text(), "");
  empty.write("x");
  EXPECT_EQ(empty.capacity(), 257u);  // the larger of 0 and 1, plus 256
  empty.rewind();
  EXPECT_STREQ(empty.text(), "");
}

// The caller's buffer holds the text until it is outgrown and is never freed
// (the sanitizer build catches a free of this stack buffer).
TEST(TxtMemoryStream, CallerBufferIsNeverFreed) {
  char buffer[8];
  std::memset(buffer, 'x', sizeof buffer);
  {
    txtStringOutput out(buffer, sizeof buffer);
    // The constructor sets the last byte to zero, so the buffer is terminated before anything is
    // written.
    EXPECT_EQ(buffer[7], '\0');
    out.write("abc");
    EXPECT_STREQ(buffer, "abc");
    // This compares addresses: while the text fits, it lies in the caller's buffer itself.
    EXPECT_EQ(out.text(), buffer);
    out.write("0123456789");
    // The 13 characters do not fit into 8 bytes, so the text moves to memory of the stream's own,
    // 2*8 + 256 bytes. The next growth starts from 272 and gives 544 + 256.
    EXPECT_EQ(out.capacity(), 16u + 256u);
    out.write(std::string(300, 'z').c_str());
    EXPECT_EQ(out.capacity(), 544u + 256u);
    EXPECT_EQ(out.text(), "abc0123456789" + std::string(300, 'z'));
  }
  EXPECT_STREQ(buffer, "abc");
}

TEST(TxtMemoryStream, WritesItsTextToAFile) {
  TempUserDir user;
  txtStringOutput out(0);
  out.write("a\nb");
  EXPECT_TRUE(out.writeFile("~/saved.txt"));
  EXPECT_EQ(readFileBytes(user.file("saved.txt")), "a\r\nb");
  // An empty file name counts as success, unlike a path whose folder does not exist.
  EXPECT_TRUE(out.writeFile(""));
  EXPECT_FALSE(out.writeFile("~/missing/saved.txt"));
}

TEST(TxtFileOutput, LandsBelowTheUserFolderAndReplacesTheFileWhole) {
  TempUserDir user;
  std::filesystem::create_directory(user.path() / "out");
  const std::string target = user.file("out/report.txt");
  writeFileBytes(target, "old report");
  {
    txtFileOutput out("~/out/report.txt", "w");
    EXPECT_TRUE(out.isOpen());
    EXPECT_STREQ(out.name(), target.c_str());
    out.write("line 1\nline 2");
    out.newLine(1);
    out.flush();
    // Even after flush the old content is still in place; the new text takes over when the output
    // is destroyed at the end of the block.
    EXPECT_EQ(readFileBytes(target), "old report");  // nothing replaced before the end
  }
  // One of the two final line ends comes from newLine(1), the other is added as the output closes.
  EXPECT_EQ(readFileBytes(target), "line 1\r\nline 2\r\n\r\n");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(user.path() / "out")) files += entry.exists();
  EXPECT_EQ(files, 1);  // no sibling left behind
}

struct ModeCase {
  const char* mode;
  const char* text;
  const char* expected;
};

TEST(TxtFileOutput, ModesAndLineEnds) {
  // Without "b" a bare LF becomes CR LF, while an existing CR LF is not doubled; with "b" the text
  // is kept as given. In each mode the output adds one more line end on closing.
  const ModeCase cases[] = {
      {"w", "a\nb\r\nc\r", "a\r\nb\r\nc\r\n"},  // the closing line end pairs with the CR
      {"wb", "a\nb\r\nc\r", "a\nb\r\nc\r\n"},
      {"a", "tail\n", "head\r\ntail\r\n\r\n"},
      {"ab", "tail\n", "head\r\ntail\n\n"},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.mode);
    TempUserDir user;
    // The earlier content shows whether a mode replaces the file or appends to it.
    writeFileBytes(user.file("f.txt"), "head\r\n");
    {
      txtFileOutput out("~/f.txt", c.mode);
      out.write(c.text);
    }
    EXPECT_EQ(readFileBytes(user.file("f.txt")), c.expected);
  }
}

TEST(TxtFileOutput, UnopenableFileIsReportedAndDropsItsText) {
  TempUserDir user;
  RecordingSink sink;
  // The sink has to be in place before the output is built, because the warning is raised while
  // opening.
  stdErrorSinkScope scope(&sink);
  {
    txtFileOutput out("~/missing/report.txt", "w");
    EXPECT_FALSE(out.isOpen());
    EXPECT_STREQ(out.name(), user.file("missing/report.txt").c_str());
    out.write("lost").cell("x").newLine(3);
    // Writes to an output that did not open are accepted and dropped, and the count of 0 is the
    // only sign of it. The log below holds just the one report from opening.
    EXPECT_EQ(out.writeBytes("abc", 1, 3), 0u);
  }
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  EXPECT_EQ(sink.log[0].text,
            "Cannot open the output file " + user.file("missing/report.txt") + ": No such file or directory");
  EXPECT_FALSE(std::filesystem::exists(user.path() / "missing"));
}

// A write that fails (here: the file size limit) keeps the old file whole
// and is reported once, naming the file.
TEST(TxtFileOutput, FailedWriteKeepsTheOldFile) {
  TempUserDir user;
  const std::string target = user.file("big.txt");
  writeFileBytes(target, "previous");
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  // Exceeding the size limit sends SIGXFSZ, which ends the process by default. Ignoring it makes
  // the write fail with an error code instead, and that error is what the test needs.
  auto* previousHandler = signal(SIGXFSZ, SIG_IGN);
  {
    txtFileOutputStream stream("~/big.txt", "w");
    ASSERT_TRUE(stream.isOpen());
    struct rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. Each block of 100000
    // bytes is well past 4096.
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string block(100000, 'b');
    stream.writeText(block.c_str());
    // The second write comes after the failure, to show that it is not reported again.
    stream.writeText(block.c_str());
    EXPECT_FALSE(stream.close());
    // The limit applies to the whole process, so it is put back before other code writes files.
    setrlimit(RLIMIT_FSIZE, &saved);
  }
  signal(SIGXFSZ, previousHandler);
  EXPECT_EQ(readFileBytes(target), "previous");
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].text, "Error writing the output file " + target + ": File too large");
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(user.path())) files += entry.exists();
  // Only the old file remains; the partly written replacement has been removed.
  EXPECT_EQ(files, 1);
}

// A FIFO is refused at once, named with the reason, in every mode.
TEST(TxtFileOutput, PipesAreRefusedWithoutWaiting) {
  TempUserDir user;
  // Opening a FIFO for writing normally waits for a reader. None exists here, so an output that
  // simply opened it would hang the test.
  ASSERT_EQ(::mkfifo(user.file("pipe").c_str(), 0600), 0);
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  for (const char* mode : {"w", "a", "wb", "r+"}) {
    txtFileOutput out("~/pipe", mode);
    EXPECT_FALSE(out.isOpen()) << mode;
  }
  ASSERT_EQ(sink.log.size(), 4u);
  for (const auto& entry : sink.log) {
    EXPECT_EQ(entry.text, "Cannot open the output file " + user.file("pipe") + ": it is a pipe (FIFO), not a regular file");
  }
}

TEST(TxtFileOutput, DevicesAreWrittenInPlace) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  {
    // Replacing the target, as is done for a regular file, would not suit a device. Opening and
    // writing must succeed without a report.
    txtFileOutput out("/dev/null", "w");
    EXPECT_TRUE(out.isOpen());
    out.write("gone");
  }
  EXPECT_TRUE(sink.log.empty());
}

TEST(TxtFileOutput, WrapsStandardOutputWithoutClosingIt) {
  const std::string printed = capturedOutput([] {
    {
      txtFileOutput out(stdout, "stdout");
      EXPECT_TRUE(out.isOpen());
      out.write("to the console\n");
    }
    std::fputs("still open\n", stdout);
  });
  // The empty line is the line end added as the output closes, and the text after it shows that
  // stdout was left open.
  EXPECT_EQ(printed, "to the console\n\nstill open\n");
}

TEST(TxtSilentOutput, WritesNothingButKeepsItsStructure) {
  txtOutputNoppes out;
  out.write("x").cell("y").newRow().headerRow("a", nullptr).newLine(2);
  out.message(100, "m", 0);
  EXPECT_STREQ(out.name(), "");
  // Tables are counted although no text is produced, so code that checks its nesting behaves the
  // same with a silent output.
  EXPECT_EQ(out.tableCount(), 2u);
  out.tableClose();
  // Closing an XML element when none is open is still an error here.
  EXPECT_EQ(raisedMessage([&] { out.xmlClose(); }), "xml counting wrong");
  // Message number 100 passes quietly above, while 250 raises even though the output is silent.
  EXPECT_THROW(out.message(250, "stop", 0), stdError_Range);
  txtOutput& fallback = defaultOutput();
  EXPECT_NE(dynamic_cast<txtOutputNoppes*>(&fallback), nullptr);
  // Each call answers the same silent object, so callers share it.
  EXPECT_EQ(&defaultOutput(), &fallback);
}

// Counts the deletions of its instances.
class CountedOutput : public txtOutputNoppes {
 public:
  // Keeps a reference to the caller's counter, which therefore has to outlive the object.
  explicit CountedOutput(int& deleted) : deleted_(deleted) {}
  ~CountedOutput() override { ++deleted_; }

 private:
  int& deleted_;
};

TEST(TxtRefOutput, PointerMadeNeverDeletesAssignErrorDoes) {
  int deleted = 0;
  CountedOutput owned(deleted);
  {
    // The object lives on the stack, so deleting it through a reference would be an error.
    // References made from a plain pointer are counted but do not own.
    ccRefOutput first(&owned);
    ccRefOutput copy(first);
    EXPECT_EQ(copy.get(), &owned);
    EXPECT_EQ(copy.useCount(), 2);
  }
  EXPECT_EQ(deleted, 0);
  {
    ccRefOutput holder;
    EXPECT_TRUE(holder.isEmpty());
    // assignError hands over ownership: the object is deleted with its last reference, here the
    // copy that outlives the released holder.
    holder.assignError(new CountedOutput(deleted));
    ccRefOutput copy = holder;
    holder.release();
    EXPECT_EQ(deleted, 0);
  }
  EXPECT_EQ(deleted, 1);
  ccRefOutput reassigned;
  reassigned.assignError(new CountedOutput(deleted));
  // The second object replaces the first, whose only reference this was, so the first is deleted
  // at once.
  reassigned.assignError(new CountedOutput(deleted));
  EXPECT_EQ(deleted, 2);
  reassigned.release();
  EXPECT_EQ(deleted, 3);
}

TEST(TxtOutputLocale, NumbersKeepTheDecimalPoint) {
  // The pointer from setlocale may be invalidated by the next call, so the name is copied into a
  // string before the locale changes.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  // German writes the decimal separator as a comma, so output that followed the current locale
  // would give "0,5". Two spellings are tried because systems name the locale differently.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "de_DE.utf8"))
    GTEST_SKIP() << "no German locale installed";
  txtStringOutput out(0);
  out.writeReal(0.5).write(" ").putPoint(1.25, -0.5).write(" ").printf("%.2f", 2.0).cellReal("%g", 3.5);
  // The locale is process-wide and is restored before the comparison, so a failed check cannot
  // leave it behind for other tests.
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_STREQ(out.text(), "0.5 [1.25,-0.5] 2.003.5");
}

}  // namespace
