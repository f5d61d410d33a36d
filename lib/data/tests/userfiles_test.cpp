/*
 * Checks the user folder, path and file helpers by calling them on real files and environment
 * variables. Tests that need files write their input into a TempUserDir, call the functions mostly
 * with "~" paths, then look at the bytes or the existence of the result through the full path or
 * "~". The folder that replaces "~" is kept between calls, so a changed variable has no effect
 * until that folder is forgotten. Many outputs are filled with "old" or "<kept>" first, so that an
 * emptied result can be told from an untouched one.
 */
#include "data/userfiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "data/tests/temp_userdir.h"

namespace {

using Env = std::optional<std::string>;

struct ExpansionCase {
  const char* what;
  // An optional without a value means the variable is not set, which differs from one set to empty
  // text: an unset BRANTEL_USERDIR passes the turn to HOMESHARE, while an empty one ends the
  // search with no folder.
  Env brantel, homeShare, homeDrive, homePath, home;
  const char* path;
  const char* expected;
};

std::string expanded(const char* path) {
  char buffer[userPathSize];
  return expandUserPath(path, buffer, sizeof buffer);
}

TEST(UserFolder, EachVariableInItsTurn) {
  const Env none;
  // The folder replaces just the "~" character and no separator is added, so "~x.txt" becomes
  // "/u/annx.txt". HOMEPATH counts only behind HOMESHARE or HOMEDRIVE: "/share" and "/p" give
  // "/share/p", but "/ignored" by itself leaves the turn to HOME.
  const ExpansionCase cases[] = {
      {"BRANTEL_USERDIR first", "/u/ann", "/share", "C:", "/p", "/home/ann", "~/bt.ini", "/u/ann/bt.ini"},
      {"BRANTEL_USERDIR of one character: no folder", "x", "/share", "C:", "/p", "/home/ann", "~/bt.ini", "~/bt.ini"},
      {"BRANTEL_USERDIR empty: no folder", "", "/share", "C:", none, "/home/ann", "~/bt.ini", "~/bt.ini"},
      {"HOMESHARE followed by HOMEPATH", none, "/share", "C:", "/p", "/home/ann", "~/bt.ini", "/share/p/bt.ini"},
      {"HOMESHARE alone", none, "/share", none, none, "/home/ann", "~/bt.ini", "/share/bt.ini"},
      {"HOMEDRIVE and HOMEPATH, no separator added", none, none, "C:", "\\Users\\ann", none, "~/bt.ini",
       "C:\\Users\\ann/bt.ini"},
      {"HOMEDRIVE alone", none, none, "C:", none, "/home/ann", "~/bt.ini", "C:/bt.ini"},
      {"HOME when nothing else is set", none, none, none, "/ignored", "/home/ann", "~/bt.ini", "/home/ann/bt.ini"},
      {"no folder at all", none, none, none, none, none, "~/bt.ini", "~/bt.ini"},
      {"a path without ~ is kept byte for byte", "/u/ann", none, none, none, none, "c:/dir/file", "c:/dir/file"},
      {"backslashes stay", "/u/ann", none, none, none, none, "a\\b/c", "a\\b/c"},
      {"~ followed by a name", "/u/ann", none, none, none, none, "~x.txt", "/u/annx.txt"},
      {"a ~ later in the path is not expanded", "/u/ann", none, none, none, none, "a/~/b", "a/~/b"},
  };
  for (const ExpansionCase& c : cases) {
    // All five variables are put in a known state for each case, so nothing from the environment
    // of the test run can take a turn.
    EnvVarScope brantel("BRANTEL_USERDIR", c.brantel), share("HOMESHARE", c.homeShare),
        drive("HOMEDRIVE", c.homeDrive), homePath("HOMEPATH", c.homePath), home("HOME", c.home);
    EXPECT_EQ(expanded(c.path), c.expected) << c.what;
  }
}

TEST(UserFolder, KeptUntilForgotten) {
  EnvVarScope first("BRANTEL_USERDIR", "/first");
  EXPECT_EQ(expanded("~/a"), "/first/a");
  // A direct setenv changes the variable while the folder found earlier is still kept, so the next
  // expansion must still give "/first/a".
  setenv("BRANTEL_USERDIR", "/second", 1);
  EXPECT_EQ(expanded("~/a"), "/first/a");
  forgetUserFolder();
  EXPECT_EQ(expanded("~/a"), "/second/a");
}

TEST(UserFolder, ExpansionThatDoesNotFitGivesEmptyText) {
  // The two paths bracket the size of the buffer: 1000 + 6 = 1006 characters must fit together
  // with the terminator, and 1000 + 1 + 40 = 1041 must not.
  EnvVarScope folder("BRANTEL_USERDIR", std::string(1000, 'd'));
  EXPECT_EQ(expanded("~/short"), std::string(1000, 'd') + "/short");
  EXPECT_EQ(expanded(("~/" + std::string(40, 'n')).c_str()), "");
  char small[8];
  // Eight characters need nine bytes with the terminator, so a text that is one byte too long
  // already gives the empty text and not a cut one.
  EXPECT_STREQ(expandUserPath("abcdefgh", small, sizeof small), "");
  EXPECT_STREQ(expandUserPath(nullptr, small, sizeof small), "");
}

struct SplitCase {
  const char* path;
  const char* folder;
  const char* base;
  const char* extension;  // "<kept>" when the output must stay unchanged
};

TEST(SplitPath, FolderBaseAndExtension) {
  // The last "/" or "\" ends the folder, and only a dot after it starts the extension: "d.x/f" has
  // none. The separator itself is dropped, so "/b.c" and "b.c" both give an empty folder. The last
  // dot counts, which leaves "name.tar" as a base and gives ".hidden" an empty one.
  const SplitCase cases[] = {
      {"a/b.c", "a", "b", "c"},
      {"/b.c", "", "b", "c"},
      {"b.c", "", "b", "c"},
      {"a\\b", "a", "b", "<kept>"},
      {"", "", "", "<kept>"},
      {"dir/sub/name.tar.gz", "dir/sub", "name.tar", "gz"},
      {"d.x/f", "d.x", "f", "<kept>"},
      {"noext", "", "noext", "<kept>"},
      {"a/b/", "a/b", "", "<kept>"},
      {".hidden", "", "", "hidden"},
  };
  for (const SplitCase& c : cases) {
    // The preset texts show that folder and base are written even when they come out empty, while
    // the extension is left as it was when the name has no dot.
    strLabelSize<8192> folder("old"), base("old"), extension("<kept>");
    splitPath(c.path, &folder, &base, &extension);
    EXPECT_STREQ(folder.c_str(), c.folder) << c.path;
    EXPECT_STREQ(base.c_str(), c.base) << c.path;
    EXPECT_STREQ(extension.c_str(), c.extension) << c.path;
  }
  strLabelSize<8192> base;
  // Outputs passed as null are skipped. The base then holds "y", so the empty text after the call
  // with a null path proves that it was cleared.
  splitPath("x/y.z", nullptr, &base, nullptr);
  EXPECT_STREQ(base.c_str(), "y");
  splitPath(nullptr, nullptr, &base, nullptr);
  EXPECT_STREQ(base.c_str(), "");
}

TEST(FileFunctions, SizeExistenceAndRemoval) {
  TempUserDir user;
  writeFileBytes(user.file("f.txt"), "12345");
  EXPECT_TRUE(fileExists("~/f.txt"));
  EXPECT_FALSE(fileExists("~/missing"));
  EXPECT_TRUE(fileAccessible(user.file("f.txt").c_str()));
  EXPECT_FALSE(fileAccessible("~/f.txt"));  // not expanded
  EXPECT_FALSE(fileAccessible(""));
  EXPECT_FALSE(fileAccessible(nullptr));
  EXPECT_EQ(fileSize(user.file("f.txt").c_str()), 5);
  // A missing file gives -1, which keeps it apart from an empty file of size 0.
  EXPECT_EQ(fileSize(user.file("missing").c_str()), -1);
  EXPECT_EQ(fileSize(nullptr), -1);
  EXPECT_TRUE(dirExists(user.path().c_str()));
  EXPECT_FALSE(dirExists(user.file("f.txt").c_str()));
  // Removal answers 0 for success and 1 for failure, and a file that was not there counts as a
  // failure.
  EXPECT_EQ(fileRemove(nullptr), 1);
  EXPECT_EQ(fileRemove(""), 1);
  EXPECT_EQ(fileRemove(user.file("missing").c_str()), 1);
  EXPECT_EQ(fileRemove(user.file("f.txt").c_str()), 0);
  EXPECT_FALSE(fileExists("~/f.txt"));
}

TEST(FileFunctions, CopyKeepsBytesAndCleansUpAfterFailure) {
  TempUserDir user;
  std::string bytes;
  // Multiplying by the odd number 7 takes the low byte through all 256 values, zero included, so a
  // copy that treats the data as text would be noticed.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  writeFileBytes(user.file("source.bin"), bytes);
  EXPECT_EQ(fileCopy("~/copy.bin", "~/source.bin"), 0);
  EXPECT_EQ(readFileBytes(user.file("copy.bin")), bytes);

  EXPECT_EQ(fileCopy("~/no/such/folder/copy.bin", "~/source.bin"), 1);
  EXPECT_FALSE(fileExists("~/no/such/folder/copy.bin"));
  // A source that cannot be read must not leave an empty target behind, hence the existence check
  // after each failed copy.
  EXPECT_EQ(fileCopy("~/other.bin", "~/missing.bin"), 1);
  EXPECT_FALSE(fileExists("~/other.bin"));
  EXPECT_EQ(fileCopy("~/other.bin", "~"), 1);  // a folder is no source
  EXPECT_FALSE(fileExists("~/other.bin"));
  EXPECT_EQ(fileCopy("", "~/source.bin"), 1);

  // A copy onto itself must not truncate the file first.
  EXPECT_EQ(fileCopy(user.file("source.bin").c_str(), "~/source.bin"), 0);
  EXPECT_EQ(readFileBytes(user.file("source.bin")), bytes);
}

TEST(FileFunctions, ReadWholeFileCountsAllBytesAndKeepsTheFirst8191) {
  TempUserDir user;
  std::string bytes(10000, 'q');
  // The different first byte shows that the kept part is the start of the file.
  bytes[0] = 'a';
  writeFileBytes(user.file("big.txt"), bytes);
  strLabelSize<8192> text("old");
  // The answer is the size of the file and not of the kept text: 10000 against 8191, which is the
  // 8192 bytes of the label less the terminator.
  EXPECT_EQ(readWholeFile("~/big.txt", text), 10000);
  EXPECT_EQ(std::string(text.c_str()), bytes.substr(0, 8191));

  // The length is passed so that the leading zero byte becomes part of the file: four bytes are
  // counted, but the text ends before the first.
  writeFileBytes(user.file("nul.txt"), std::string("\0abc", 4));
  EXPECT_EQ(readWholeFile("~/nul.txt", text), 4);
  EXPECT_STREQ(text.c_str(), "");

  writeFileBytes(user.file("empty.txt"), "");
  text = "old";
  EXPECT_EQ(readWholeFile("~/empty.txt", text), 0);
  EXPECT_STREQ(text.c_str(), "");
  // A missing file answers 0 just as an empty one does, so the count cannot tell the two apart.
  EXPECT_EQ(readWholeFile("~/missing.txt", text), 0);
  EXPECT_EQ(readWholeFile(nullptr, text), 0);
  EXPECT_EQ(readWholeFile("~", text), 0);  // a folder
}

TEST(FileHandle, ModesAndFailures) {
  TempUserDir user;
  ccFile file;
  EXPECT_FALSE(file.open("~/f.bin", 7));
  ASSERT_TRUE(file.open("~/f.bin", ccFile::modeWrite));
  EXPECT_EQ(file.writeBytes("abc", 3), 3u);
  EXPECT_TRUE(file.close());
  ASSERT_TRUE(file.open("~/f.bin", ccFile::modeAppend));
  EXPECT_EQ(file.writeBytes("de", 2), 2u);
  EXPECT_TRUE(file.close());
  ASSERT_TRUE(file.open("~/f.bin", ccFile::modeRead));
  // The zeroed buffer supplies the terminator that the text comparison needs after the five bytes
  // read.
  char buffer[8] = {};
  EXPECT_EQ(file.readBytes(buffer, sizeof buffer), 5u);
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_TRUE(file.close());
  EXPECT_TRUE(file.close());  // closing twice is harmless
  EXPECT_FALSE(file.open("~/missing/f.bin", ccFile::modeWrite));
  EXPECT_FALSE(file.isOpen());
  // A full device makes the close report the failed write.
  if (file.open("/dev/full", ccFile::modeWrite)) {
    // This part runs only where /dev/full can be opened, since not every system has that device.
    std::string block(100000, 'x');
    file.writeBytes(block.data(), block.size());
    EXPECT_FALSE(file.close());
  }
}

// A FIFO or a device is no file to read: opening one for reading fails at
// once instead of waiting for a writer or reading without end. A FIFO is no
// file to write either.
TEST(FileHandle, ReadsOnlyRegularFiles) {
  TempUserDir user;
  // Nobody opens the other end of this FIFO, so an ordinary blocking open would hang the test
  // instead of failing it.
  ASSERT_EQ(::mkfifo(user.file("pipe").c_str(), 0600), 0);
  ccFile file;
  for (const char* path : {"~/pipe", "/dev/zero", "~"}) EXPECT_FALSE(file.open(path, ccFile::modeRead)) << path;
  EXPECT_EQ(fileCopy("~/copy.bin", "~/pipe"), 1);
  EXPECT_EQ(fileCopy("~/copy.bin", "/dev/zero"), 1);
  EXPECT_FALSE(fileExists("~/copy.bin"));
  strLabelSize<8192> text("old");
  EXPECT_EQ(readWholeFile("~/pipe", text), 0);
  // Nor is it one to write: writing, appending and copying onto it fail at once.
  EXPECT_FALSE(file.open("~/pipe", ccFile::modeWrite));
  EXPECT_FALSE(file.open("~/pipe", ccFile::modeAppend));
  // The source has to be a readable regular file, so that the failure of the copy can come only
  // from the FIFO as its target.
  ASSERT_TRUE(file.open("~/plain.bin", ccFile::modeWrite));
  EXPECT_TRUE(file.close());
  EXPECT_EQ(fileCopy("~/pipe", "~/plain.bin"), 1);
  EXPECT_TRUE(file.open("/dev/null", ccFile::modeWrite)) << "a device is written in place";
}

// Names a script gives: one that reaches the text limit may have been cut,
// one that the system would refuse part by part is refused with its length.
TEST(FileNames, TooLongForTheSystemAreRefusedWithTheirLength) {
  TempUserDir user;
  struct Case {
    std::string name;
    const char* reason;  // "" when usable
  } cases[] = {
      {"~/report.txt", ""},
      {"/tmp/" + std::string(250, 'a'), ""},
      {(std::string(200, 'a') + "/").append(3, '/') + std::string(200, 'b') + "/" + std::string(200, 'c') + "/" +
           std::string(160, 'd'),
       ""},  // 766 characters
      {std::string(767, 'a'), "The file name is 767 characters long: a name must stay below 767 characters"},
      {"/tmp/" + std::string(300, 'b') + "/x", "A part of the file name is 300 characters long: the system allows 255"},
  };
  for (const Case& c : cases) {
    const std::string why = fileNameRefusal(c.name.c_str());
    if (*c.reason == '\0') {
      EXPECT_EQ(why, "") << c.name.size();
    } else {
      // Searching backwards from position 0 can match only at the front, so the reason has to
      // begin the message and more text may follow it.
      EXPECT_EQ(why.rfind(c.reason, 0), 0u) << why;
    }
  }
}

TEST(TempNames, NumberedInTheTemporaryFolder) {
  // TMPDIR is set to the folder the standard library reports, so that the names and the expected
  // folder agree.
  EnvVarScope tmp("TMPDIR", std::filesystem::temp_directory_path().string());
  ccTempName first, second;
  std::string a = first.make('j', 'x');
  std::string b = second.make('j', 'x');
  // Slashes at the end are dropped because the offsets below count from a folder without one.
  std::string folder = std::filesystem::temp_directory_path().string();
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  ASSERT_EQ(a.rfind(folder + "/jx", 0), 0u) << a;
  // The 9 characters are the slash, the two letters and six more that hold the number; with "/tmp"
  // the name has 13 characters and the number starts at position 7.
  ASSERT_EQ(a.size(), folder.size() + 9);
  int na = std::stoi(a.substr(folder.size() + 3)), nb = std::stoi(b.substr(folder.size() + 3));
  EXPECT_EQ(nb, na + 1);
  // The free function draws from the same counter as ccTempName, whatever the letters are, so its
  // number follows the two taken above.
  strLabelSize<1024> third;
  tempFileName(third, 'a', 'b');
  EXPECT_EQ(std::stoi(std::string(third.c_str()).substr(folder.size() + 3)), na + 2);
  EXPECT_FALSE(fileExists(a.c_str()));
}

}  // namespace
