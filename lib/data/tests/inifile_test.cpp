/*
 * Takes a settings file from definition to rewrite. A caller defines keys with defaults, read()
 * replaces those defaults with the file's values, the typed gets answer from memory, and write()
 * merges the keys defined with a true last argument into the lines already in the file. Keys must
 * be defined before read(), which passes over unknown ones. Calls answer 0 on success and another
 * number otherwise. Many tests compare the file byte for byte, because foreign lines, their order
 * and the backup matter as much as the values.
 */
#include "data/inifile.h"

#include <gtest/gtest.h>
#include <locale.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "data/tests/temp_userdir.h"
#include "data/tests/test_support.h"
#include "platform/testing/processes.h"

namespace {

// Each test gets a fresh user folder, which "~" stands for in the paths, so no test sees a file
// left by another.
class SettingsFile : public ::testing::Test {
 protected:
  std::string iniPath() const { return user.file("bt.ini"); }
  std::string iniText() const { return readFileBytes(iniPath()); }
  void setIniText(const std::string& text) const { writeFileBytes(iniPath(), text); }

  TempUserDir user;
};

TEST_F(SettingsFile, DefineAndWriteAFreshFile) {
  IniFile ini("~/bt.ini");
  EXPECT_EQ(ini.setInt("a.b", 5, true), 0);
  EXPECT_EQ(ini.read(), 1);  // no file yet
  EXPECT_FALSE(ini.isRead());
  EXPECT_EQ(ini.write(), 0);
  EXPECT_EQ(iniText(), "a.b=5\r\n");
  EXPECT_FALSE(fileExists("~/bt.ini.bkp"));  // nothing to keep
}

TEST_F(SettingsFile, ReadOverridesDefaultsOfDefinedKeysOnly) {
  // Blanks around "=" and at both ends of a text are dropped, and a flag may be in capitals.
  setIniText("a.b = 12\nother=3\nd=0.25\ns=  some text  \nflag=TRUE\n");
  IniFile ini("~/bt.ini");
  ini.setInt("a.b", 5, true);
  ini.setDouble("d", 1.0, true);
  ini.setString("s", "default", true);
  ini.setBool("flag", false, true);
  EXPECT_EQ(ini.read(), 0);
  EXPECT_TRUE(ini.isRead());
  int32_t i = 0;
  double d = 0;
  bool flag = false;
  char text[64];
  EXPECT_EQ(ini.getInt("a.b", &i), 0);
  EXPECT_EQ(i, 12);
  EXPECT_EQ(ini.getDouble("d", &d), 0);
  EXPECT_EQ(d, 0.25);
  EXPECT_EQ(ini.getString("s", text, sizeof text), 0);
  EXPECT_STREQ(text, "some text");
  EXPECT_EQ(ini.getBool("flag", &flag), 0);
  EXPECT_TRUE(flag);
  EXPECT_EQ(ini.getInt("other", &i), 1);  // never defined
  EXPECT_EQ(ini.getInt("d", &i), 1);      // another kind
  EXPECT_EQ(ini.getInt("a.b", nullptr), 1);
}

// Each line is read over a default and the record then written out, so the output shows whether
// the value was taken. "k=12x" leaves 5 because a number must fill the whole value; 99999999999
// leaves 5 because it exceeds the int32_t maximum of 2147483647, while -2147483648 is just in
// range. "fa" is no short form of false, but "f" is.
TEST_F(SettingsFile, BadValuesAreLeftAlone) {
  struct Case {
    const char* line;
    const char* key;
    int kind;
    const char* expected;  // the value as the record writes it
  } cases[] = {
      {"k=12x", "k", IniFile::kindInt, "5"},
      {"k=99999999999", "k", IniFile::kindInt, "5"},
      {"k=-2147483648", "k", IniFile::kindInt, "-2147483648"},
      {"k=1.5x", "k", IniFile::kindDouble, "2.5"},
      {"k=1e-3", "k", IniFile::kindDouble, "0.001"},
      {"k=fa", "k", IniFile::kindBool, "true"},
      {"k=yes", "k", IniFile::kindBool, "true"},
      {"k=f", "k", IniFile::kindBool, "false"},
      {"k=FaLsE", "k", IniFile::kindBool, "false"},
      {"k=0", "k", IniFile::kindBool, "false"},
      {"k=", "k", IniFile::kindInt, "5"},
      {"k", "k", IniFile::kindInt, "5"},
      {"=7", "k", IniFile::kindInt, "5"},
      {" \x01k=7", "k", IniFile::kindInt, "5"},
      {"k=\x80", "k", IniFile::kindInt, "5"},
      {"k=a=b", "k", IniFile::kindString, "a=b"},
      {"k.x=7", "k", IniFile::kindInt, "5"},
  };
  for (const Case& c : cases) {
    setIniText(std::string(c.line) + "\n");
    IniFile ini("~/bt.ini");
    if (c.kind == IniFile::kindInt) ini.setInt(c.key, 5, true);
    if (c.kind == IniFile::kindDouble) ini.setDouble(c.key, 2.5, true);
    if (c.kind == IniFile::kindBool) ini.setBool(c.key, true, true);
    if (c.kind == IniFile::kindString) ini.setString(c.key, "none", true);
    ini.read();
    // The second path keeps the input line out of the result. From the second case on, out.ini
    // already has a line for k, which is replaced and not repeated.
    ASSERT_EQ(ini.write("~/out.ini"), 0) << c.line;
    EXPECT_EQ(readFileBytes(user.file("out.ini")), std::string(c.key) + "=" + c.expected + "\r\n") << c.line;
  }
}

TEST_F(SettingsFile, DefiningTwiceKeepsTheFirstValue) {
  // Without a path the object works in memory alone: definitions and gets succeed, and write()
  // answers 1.
  IniFile ini(nullptr);
  EXPECT_EQ(ini.setInt("a.b", 1, false), 0);
  EXPECT_EQ(ini.setInt("a.b", 2, false), 1);
  // The key is taken whatever the kind, so a text cannot replace the number.
  EXPECT_EQ(ini.setString("a.b", "x", false), 1);
  int32_t value = 0;
  ini.getInt("a.b", &value);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(ini.write(), 1);  // no path
}

TEST_F(SettingsFile, KeyForms) {
  IniFile ini(nullptr);
  ASSERT_EQ(ini.setInt("a.b", 1, false), 0);
  struct Case {
    const char* key;
    bool found;
  } cases[] = {{"a.b", true}, {"a.b.", true}, {"a.b c", true}, {"a..b", false}, {"a", false},
               {"a.c", false}, {"A.b", false}, {"", false}, {" a.b", false}, {".a.b", false}};
  for (const Case& c : cases) {
    int32_t value = 0;
    EXPECT_EQ(ini.getInt(c.key, &value) == 0, c.found) << "'" << c.key << "'";
  }
  EXPECT_EQ(ini.setInt(nullptr, 1, false), 1);
  EXPECT_EQ(ini.setInt(" ", 1, false), 1);
  // A key can hold a value and sub-keys at once.
  EXPECT_EQ(ini.setInt("a", 7, false), 0);
  int32_t a = 0;
  EXPECT_EQ(ini.getInt("a", &a), 0);
  EXPECT_EQ(a, 7);
}

// What cannot be written as one line that reads back as the same key is
// refused, and the file keeps its other settings.
TEST_F(SettingsFile, KeysAndTextsThatWouldSplitLinesAreRefused) {
  setIniText("appl.include=.\r\n");
  IniFile ini("~/bt.ini");
  ASSERT_EQ(ini.setString("appl.include", "", true), 0);
  // The first "=" ends the key, so a line "a=b=3" would read back as key a with the text "b=3".
  EXPECT_EQ(ini.setInt("a=b", 3, true), 1);
  // Written as it stands, this text would put a second appl.include line into the file, and a
  // later read could take the include path from it.
  EXPECT_EQ(ini.setString("t.text", "line1\nappl.include=/elsewhere", true), 1);
  EXPECT_EQ(ini.setString("t.text", "line1\rline2", true), 1);
  EXPECT_EQ(ini.setString("t.text", "one\tline", true), 0);
  EXPECT_EQ(ini.read(), 0);
  EXPECT_EQ(ini.write(), 0);
  EXPECT_EQ(iniText(), "appl.include=.\r\nt.text=one\tline\r\n");
}

TEST_F(SettingsFile, RewriteKeepsOtherLinesInOrderAndABackup) {
  const std::string old = "x=1\n# a comment\n\na.b =7\nz.y=q\n";
  setIniText(old);
  IniFile ini("~/bt.ini");
  // write() needs no read() before it. The file's 7 was not read, so the 9 in memory replaces it.
  ini.setInt("a.b", 9, true);
  ini.setString("new.text", "hello", true);
  ini.setString("new.empty", "", true);
  ini.setBool("new.flag", false, true);
  ini.setDouble("new.d", 0.1, true);
  ini.setInt("transient", 4, false);
  EXPECT_EQ(ini.write(), 0);
  // Two defined keys are absent: new.empty because its text is empty, and transient because it was
  // defined with false. The blank in "a.b =7" does not hide the key, whose line is replaced in its
  // old place.
  EXPECT_EQ(iniText(), "x=1\r\n# a comment\r\n\r\na.b=9\r\nz.y=q\r\nnew.text=hello\r\nnew.flag=false\r\nnew.d=0.1\r\n");
  EXPECT_EQ(readFileBytes(user.file("bt.ini.bkp")), old);
  // A second write updates, appends nothing twice and keeps the previous file.
  std::string first = iniText();
  EXPECT_EQ(ini.write(), 0);
  EXPECT_EQ(iniText(), first);
  EXPECT_EQ(readFileBytes(user.file("bt.ini.bkp")), first);
  // A write that would change neither file replaces neither; one that
  // changes the file does both again.
  auto inode = [](const std::string& path) {
    // A replacement is a new file with its own inode number, so an equal number shows that the old
    // file was left in place.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
  };
  const auto fileNode = inode(iniPath()), backupNode = inode(user.file("bt.ini.bkp"));
  EXPECT_EQ(ini.write(), 0);
  EXPECT_EQ(inode(iniPath()), fileNode);
  EXPECT_EQ(inode(user.file("bt.ini.bkp")), backupNode);
  // bt.ini is up to date, but the backup now differs from it, which is enough for the next write
  // to renew the backup.
  writeFileBytes(user.file("bt.ini.bkp"), "older\n");
  EXPECT_EQ(ini.write(), 0);
  EXPECT_EQ(readFileBytes(user.file("bt.ini.bkp")), first);
  ini.setInt("new.count", 3, true);
  EXPECT_EQ(ini.write(), 0);
  // The backup holds the file as it was just before new.count was added, which is still the text
  // in first.
  EXPECT_EQ(readFileBytes(user.file("bt.ini.bkp")), first);
  EXPECT_NE(iniText(), first);
}

// The same settings with each kind of line end read to the same values; the
// rewrite keeps every line as it stands (blanks, empty lines, unknown lines),
// ends each with CR LF, and a second rewrite changes nothing.
TEST_F(SettingsFile, EveryLineEndReadsAlikeAndIsRewrittenWithCrLf) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"LF", "x=1\n# note \n\na.b = 7\ns=two words\n\nlast=2"},
      {"CR LF", "x=1\r\n# note \r\n\r\na.b = 7\r\ns=two words\r\n\r\nlast=2\r\n"},
      {"mixed", "x=1\r\n# note \n\r\na.b = 7\ns=two words\r\n\nlast=2\n"},
      {"CR", "x=1\r# note \r\ra.b = 7\rs=two words\r\rlast=2\r"},
  };
  // The line of a defined key is written afresh, so "a.b = 7" loses its blanks, while "# note "
  // keeps its trailing one. The last line gets a line end even where the input had none.
  const std::string rewritten = "x=1\r\n# note \r\n\r\na.b=7\r\ns=two words\r\n\r\nlast=2\r\nnew=5\r\n";
  for (const Case& c : cases) {
    // A key limit of 16 makes the reader refill its buffer inside CR LF pairs.
    for (uint32_t keyLimit : {16u, IniFile::defaultKeyLimit}) {
      setIniText(c.text);
      IniFile ini("~/bt.ini", 1024, 256, keyLimit);
      ini.setInt("a.b", 0, true);
      ini.setInt("last", 0, true);
      ini.setString("s", "", true);
      ini.setInt("new", 5, true);
      EXPECT_EQ(ini.read(), 0) << c.name;
      int32_t ab = 0, last = 0;
      char text[32];
      EXPECT_EQ(ini.getInt("a.b", &ab), 0);
      EXPECT_EQ(ini.getInt("last", &last), 0);
      EXPECT_EQ(ini.getString("s", text, sizeof text), 0);
      EXPECT_EQ(ab, 7) << c.name;
      EXPECT_EQ(last, 2) << c.name;
      EXPECT_STREQ(text, "two words") << c.name;
      EXPECT_EQ(ini.write(), 0) << c.name;
      EXPECT_EQ(iniText(), rewritten) << c.name << ", key limit " << keyLimit;
      // The backup keeps the old line ends. This has to be checked before the second write, which
      // replaces the backup.
      EXPECT_EQ(readFileBytes(user.file("bt.ini.bkp")), c.text) << c.name;
      // The input now has CR LF throughout; a reader that took the pair as two line ends would add
      // empty lines here.
      EXPECT_EQ(ini.write(), 0) << c.name;
      EXPECT_EQ(iniText(), rewritten) << c.name << ", written twice";
    }
  }
}

TEST_F(SettingsFile, GetStringNeedsRoomForTheTerminator) {
  IniFile ini(nullptr);
  ini.setString("s", "abcd", false);
  // "abcd" needs five bytes with its terminator. The four are filled with x first, so the test
  // sees that a refused get clears the whole buffer and leaves no cut text.
  char buffer[4] = {'x', 'x', 'x', 'x'};
  EXPECT_EQ(ini.getString("s", buffer, sizeof buffer), 1);
  for (char c : buffer) EXPECT_EQ(c, '\0');
  char larger[5];
  EXPECT_EQ(ini.getString("s", larger, sizeof larger), 0);
  EXPECT_STREQ(larger, "abcd");
  EXPECT_EQ(ini.getString("s", nullptr, 5), 1);
}

TEST_F(SettingsFile, OverlongKeySegmentsWarnAndAreRefused) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  IniFile ini("~/bt.ini");
  std::string segment(300, 's');
  EXPECT_EQ(ini.setInt(("a." + segment).c_str(), 1, true), 1);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "warning");
  // The warning quotes just the segment that is too long, without the "a." before it.
  EXPECT_EQ(sink.log[0].text, "Key string is too long: key=" + segment);
  int32_t value = 0;
  EXPECT_EQ(ini.getInt(("a." + segment).c_str(), &value), 1);
  EXPECT_EQ(sink.log.size(), 1u);  // a get gives no warning

  std::string huge(2000, 'h');
  EXPECT_EQ(ini.setInt(huge.c_str(), 1, true), 1);
  ASSERT_EQ(sink.log.size(), 2u);
  // The message is cut to 1023 characters: 1020 of text and three dots.
  EXPECT_EQ(sink.log[1].text.size(), 1023u);
  EXPECT_EQ(sink.log[1].text.substr(1020), "...");

  // Such a line in the file is copied unchanged.
  setIniText("a." + segment + "=1\n");
  ini.setInt("ok", 2, true);
  EXPECT_EQ(ini.write(), 0);
  EXPECT_EQ(iniText(), "a." + segment + "=1\r\nok=2\r\n");
}

TEST_F(SettingsFile, ManyKeysFillSeveralTextBlocks) {
  IniFile ini("~/bt.ini");
  for (int i = 0; i < 500; ++i) {
    std::string key = "group" + std::to_string(i % 7) + ".key_with_a_longer_name_" + std::to_string(i);
    ASSERT_EQ(ini.setInt(key.c_str(), i, true), 0);
  }
  EXPECT_EQ(ini.write(), 0);
  IniFile again("~/bt.ini");
  for (int i = 0; i < 500; ++i) {
    std::string key = "group" + std::to_string(i % 7) + ".key_with_a_longer_name_" + std::to_string(i);
    // The stored values run from 0 to 499, so a default of -1 left in place would show that the
    // key was not read from the file.
    again.setInt(key.c_str(), -1, false);
  }
  again.read();
  for (int i = 0; i < 500; i += 37) {
    std::string key = "group" + std::to_string(i % 7) + ".key_with_a_longer_name_" + std::to_string(i);
    int32_t value = -2;
    EXPECT_EQ(again.getInt(key.c_str(), &value), 0);
    EXPECT_EQ(value, i);
  }
}

TEST_F(SettingsFile, NothingDefinedLeavesAnEmptyFile) {
  IniFile ini("~/bt.ini");
  // An answer of 1 does not mean that nothing happened on disk: with no key to write, the file is
  // still created.
  EXPECT_EQ(ini.write(), 1);
  EXPECT_TRUE(fileExists("~/bt.ini"));
  EXPECT_EQ(iniText(), "");
}

TEST_F(SettingsFile, LinesThatDoNotFitGiveMinusThreeAndTheRestIsWritten) {
  IniFile ini("~/bt.ini", 1024, 256, 16);
  ini.setString("k", "a value far too long for the line", true);
  ini.setInt("n", 1, true);
  ini.setInt("deep.deeper.deepest", 1, true);
  // With a key limit of 16, the text of 33 characters and the key of 19 are left out. The code -3
  // reports the dropped lines, while n is still written.
  EXPECT_EQ(ini.write(), -3);
  EXPECT_EQ(iniText(), "n=1\r\n");
}

TEST_F(SettingsFile, UnreadableFilesAreNeverDamaged) {
  // The length of 12 is needed because a string built from the literal alone would end at the NUL
  // byte.
  const std::string withNul = std::string("a=1\nb=\0\nc=3\n", 12);
  setIniText(withNul);
  IniFile ini("~/bt.ini");
  ini.setInt("a", 0, true);
  ini.setInt("c", 0, true);
  EXPECT_EQ(ini.read(), 0);
  int32_t a = 0, c = 0;
  ini.getInt("a", &a);
  ini.getInt("c", &c);
  EXPECT_EQ(a, 1);  // the lines before the NUL byte count
  EXPECT_EQ(c, 0);
  // read() accepted the part before the NUL byte, but a rewrite from that part would lose c=3, so
  // write() refuses.
  EXPECT_EQ(ini.write(), 1);
  EXPECT_EQ(iniText(), withNul);
}

// A rewrite that would make the file larger than the reader reads is not made:
// the file (and every key in it) stays readable.
TEST_F(SettingsFile, NoWriteMakesAFileTheReaderRefuses) {
  // The line is 10 characters of key and "=", settingsFileLimit - 14 of value and 2 of line end,
  // two bytes below the limit. Adding "added=6" with CR LF takes 9 more, which ends 7 above it.
  const std::string full = "other.key=" + std::string(settingsFileLimit - 14, 'v') + "\r\n";
  ASSERT_EQ(full.size(), settingsFileLimit - 2);
  setIniText(full);
  IniFile ini("~/bt.ini");
  ini.setInt("added", 6, true);
  EXPECT_EQ(ini.read(), 0);
  EXPECT_EQ(ini.write(), 1);
  EXPECT_EQ(iniText().size(), full.size());
  // The refusal comes without a backup, so the folder is as it was before the call.
  EXPECT_FALSE(fileExists("~/bt.ini.bkp"));
}

// Lines of any length are read: the keys after a long line keep their values,
// and a rewrite keeps the long line as it stands.
TEST_F(SettingsFile, LongLinesHideNothing) {
  // The value lengths lie just below, at and above 65536, then go up to 1048576; "other.key=" adds
  // ten characters to each line.
  for (size_t length : {size_t{65533}, size_t{65534}, size_t{65536}, size_t{70000}, size_t{1} << 20}) {
    const std::string longLine = "other.key=" + std::string(length, 'v');
    setIniText(longLine + "\nafter=5\r\n");
    IniFile ini("~/bt.ini");
    ini.setInt("after", 0, true);
    ini.setInt("added", 6, true);
    EXPECT_EQ(ini.read(), 0);
    int32_t after = 0;
    EXPECT_EQ(ini.getInt("after", &after), 0);
    EXPECT_EQ(after, 5) << length;
    EXPECT_EQ(ini.write(), 0) << length;
    EXPECT_EQ(iniText(), longLine + "\r\nafter=5\r\nadded=6\r\n") << length;
  }
}

// processKey(1, 5) gives "p1.k5". The process number keeps the two sets of keys apart, so neither
// process overwrites a value of the other.
std::string processKey(int process, int key) { return "p" + std::to_string(process) + ".k" + std::to_string(key); }

// Two processes writing their own keys into one file at once: every key of
// both is in the file afterwards.
TEST(SettingsFileProcesses, TwoWritingProcessesLoseNoKey) {
  TempUserDir user(lom::testing::MemoryBackedFolder());
  constexpr int keysEach = 1000;
  ASSERT_TRUE(lom::testing::RunInProcesses(2, [](int process) {
    for (int k = 0; k < keysEach; ++k) {
      // Each object knows one key. The keys of earlier rounds and of the other process survive
      // only if write() merges into the file as it is at that moment, with no write of the other
      // process between its reading and its replacing.
      IniFile ini("~/bt.ini");
      if (ini.setInt(processKey(process, k).c_str(), k, true) != 0 || ini.write() != 0) return false;
    }
    return true;
  }));
  IniFile ini("~/bt.ini");
  for (int p = 0; p < 2; ++p) {
    // All 2000 keys have to be defined before read(), and -1 is a value that neither process
    // wrote.
    for (int k = 0; k < keysEach; ++k) ini.setInt(processKey(p, k).c_str(), -1, true);
  }
  ASSERT_EQ(ini.read(), 0);
  int lost = 0;
  for (int p = 0; p < 2; ++p) {
    for (int k = 0; k < keysEach; ++k) {
      int32_t value = -1;
      ini.getInt(processKey(p, k).c_str(), &value);
      if (value != k) ++lost;
    }
  }
  EXPECT_EQ(lost, 0);
}

TEST_F(SettingsFile, AFailedBackupLeavesTheFileAlone) {
  setIniText("a=1\n");
  // A folder with something in it stands where the backup should go, and a file cannot be renamed
  // over it.
  std::filesystem::create_directories(user.file("bt.ini.bkp") + "/inside");
  IniFile ini("~/bt.ini");
  ini.setInt("a", 2, true);
  // The backup has to succeed before the file is replaced; otherwise the old contents could be
  // lost with no copy.
  EXPECT_EQ(ini.write(), 1);
  EXPECT_EQ(iniText(), "a=1\n");
  // write() does not create the folders of its path.
  EXPECT_EQ(ini.write("~/missing/folder/bt.ini"), 1);
  EXPECT_FALSE(fileExists("~/missing"));
}

TEST_F(SettingsFile, RewriteKeepsPermissionsAndSymbolicLinks) {
  std::filesystem::create_directories(user.file("real"));
  writeFileBytes(user.file("real/bt.ini"), "a=1\n");
  ::chmod(user.file("real/bt.ini").c_str(), 0640);
  // The rewrite has to follow the link to real/bt.ini. Renaming a new file over the link would
  // turn it into a plain file and leave the real one with a=1.
  std::filesystem::create_symlink(user.file("real/bt.ini"), iniPath());
  IniFile ini("~/bt.ini");
  ini.setInt("a", 2, true);
  EXPECT_EQ(ini.write(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(iniPath()));
  EXPECT_EQ(readFileBytes(user.file("real/bt.ini")), "a=2\r\n");
  struct stat info {};
  ::stat(user.file("real/bt.ini").c_str(), &info);
  // The replacement has to take over the mode of the old file, or it would get one that depends on
  // the umask.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  // No leftovers of the replacement beside the file.
  int entries = 0;
  for (const auto& entry : std::filesystem::directory_iterator(user.file("real"))) {
    (void)entry;
    ++entries;
  }
  // The count of 1 also shows that no backup was put beside the link's target.
  EXPECT_EQ(entries, 1);
}

TEST_F(SettingsFile, NumbersStayInTheCLocale) {
  const char* previous = setlocale(LC_ALL, nullptr);
  // The text is copied because a later setlocale call may overwrite the string that the pointer
  // refers to.
  std::string saved = previous ? previous : "C";
  // German numbers use a decimal comma, so conversions that follow the locale would read "2.5" as
  // 2 and write 0.125 as "0,125".
  if (!setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  setIniText("d=2.5\n");
  IniFile ini("~/bt.ini");
  ini.setDouble("d", 0, true);
  ini.setDouble("e", 0.125, true);
  ini.read();
  double d = 0;
  ini.getDouble("d", &d);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(ini.write(), 0);
  setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(iniText(), "d=2.5\r\ne=0.125\r\n");
}

TEST_F(SettingsFile, DoublesReadBackExactly) {
  // One third has no exact decimal form and needs many digits, and 5e-324 is the smallest positive
  // double. The comparison below is exact, so a writer that rounds too early fails.
  const double values[] = {0.1, 1.0 / 3.0, 1e-300, 123456789.123, -2.5e17, 5e-324};
  IniFile ini("~/bt.ini");
  for (int i = 0; i < 6; ++i) ini.setDouble(("d" + std::to_string(i)).c_str(), values[i], true);
  ASSERT_EQ(ini.write(), 0);
  IniFile again("~/bt.ini");
  for (int i = 0; i < 6; ++i) again.setDouble(("d" + std::to_string(i)).c_str(), 0, true);
  again.read();
  for (int i = 0; i < 6; ++i) {
    double d = 0;
    again.getDouble(("d" + std::to_string(i)).c_str(), &d);
    EXPECT_EQ(d, values[i]);
  }
}

}  // namespace
