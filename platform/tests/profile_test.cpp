/*
 * Checks the settings text in memory first and then the functions that load, change and save it as
 * a file. The in-memory tests parse a literal, edit it and compare lookups or the whole text. The
 * file tests work in a temporary home and look at the bytes on disk, also after a write that
 * fails, where the old file must survive unchanged.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

// The success flag is dropped, so a failed read shows only as a text that differs from the
// expected one.
std::string ReadText(const std::string& path) {
  std::string text;
  lom::ReadWholeFile(path, text);
  return text;
}

TEST(IniFile, LookupIgnoresCaseAndBlanks) {
  lom::IniFile ini = lom::IniFile::Parse(
      "; comment\n[Settings]\n  ShowGrid = 1  \nLevels=\nname= two words \n"
      "[grid]\r\nSizeX=1.5\r\n");
  EXPECT_EQ(ini.Find("settings", "SHOWGRID").value(), "1");
  EXPECT_EQ(ini.Find(" SETTINGS ", "name").value(), "two words");
  EXPECT_EQ(ini.Find("Grid", "sizex").value(), "1.5");
  // An empty value is a value: the fallback is only for a missing key.
  EXPECT_EQ(ini.GetString("Settings", "Levels", "30"), "");
  EXPECT_EQ(ini.GetString("Settings", "Missing", "30"), "30");
  EXPECT_EQ(ini.GetString("NoSection", "Levels", "fb"), "fb");
  // The last argument limits the length: "two words" is cut to its first three characters.
  EXPECT_EQ(ini.GetString("Settings", "name", "", 3), "two");
  EXPECT_FALSE(ini.HasKey("Settings", "comment"));
  EXPECT_EQ(ini.SectionNames(), (std::vector<std::string>{"Settings", "grid"}));
}

// Digits are read up to the first other character, so 12abc gives 12 and abc gives 0. An empty
// value gives the fallback 5, like a missing key, and a number too large for 32 bits is held at
// INT32_MAX.
TEST(IniFile, IntegerReadsFollowPrivateProfileRules) {
  lom::IniFile ini = lom::IniFile::Parse(
      "[S]\na=42\nb=-7\nc=12abc\nd=abc\ne=\nf=99999999999\ng= +3 \n");
  struct Case { const char* key; int32_t expected; };
  const Case cases[] = {{"a", 42}, {"b", -7}, {"c", 12}, {"d", 0}, {"e", 5},
                        {"f", INT32_MAX}, {"g", 3}, {"missing", 5}};
  for (const Case& c : cases) EXPECT_EQ(ini.GetInt("S", c.key, 5), c.expected) << c.key;
}

TEST(IniFile, WritingKeepsEverythingElse) {
  lom::IniFile ini = lom::IniFile::Parse(
      "; top comment\n[Grid]\nSizeX=1000\nSnap=1\n\n; about mask\n[Mask]\nSize=3\n");
  ini.SetString("grid", "SNAP", "0");           // replaced in place, old spelling kept
  ini.SetString("Grid", "SquareGrid", "1");     // added after the section's last key
  ini.SetString("Settings", "Levels", "30");    // new section at the end
  // The whole text comes out with CRLF although the input had LF. The added key goes before the
  // blank line that ends its section, and a new section gets a blank line in front.
  EXPECT_EQ(ini.ToText(),
            "; top comment\r\n[Grid]\r\nSizeX=1000\r\nSnap=0\r\nSquareGrid=1\r\n\r\n"
            "; about mask\r\n[Mask]\r\nSize=3\r\n\r\n[Settings]\r\nLevels=30\r\n");
  ini.DeleteKey("GRID", "sizex");
  ini.DeleteSection("mask");
  EXPECT_FALSE(ini.HasKey("Grid", "SizeX"));
  EXPECT_FALSE(ini.HasSection("Mask"));
  EXPECT_EQ(ini.KeyNames("Grid"), (std::vector<std::string>{"Snap", "SquareGrid"}));
}

// If line breaks in a value were written as they are, the rest of this one would read back as a
// Settings section with a key of its own.
TEST(IniFile, ValuesCannotAddLines) {
  lom::IniFile ini;
  ini.SetString("MRUList", "MRU0", "/tmp/a.cif\r\n[Settings]\nLevels=1");
  EXPECT_FALSE(ini.HasSection("Settings"));
  lom::IniFile back = lom::IniFile::Parse(ini.ToText());
  EXPECT_EQ(back.KeyNames("MRUList").size(), 1u);
  EXPECT_FALSE(back.HasSection("Settings"));
}

TEST(ProfileFile, WriteCreatesFileAndKeepsOtherSections) {
  lom::testing::TempHome home;
  const std::string path = home.Path("lomira.ini");
  ASSERT_TRUE(lom::WriteProfileString(path, "Grid", "SizeX", "2"));
  EXPECT_EQ(ReadText(path), "[Grid]\r\nSizeX=2\r\n");
  // Another owner's section written with LF line ends by hand survives a rewrite.
  ASSERT_TRUE(lom::WriteFileAtomically(path, "[Grid]\nSizeX=2\n[Dxf]\nUnit=1\n"));
  // Both changes are made to one loaded copy, while the Dxf section, which the callback does not
  // touch, has to come through the rewrite.
  ASSERT_TRUE(lom::UpdateProfile(path, [](lom::IniFile& ini) {
    ini.SetString("Grid", "SizeX", "5");
    ini.SetString("Mask", "Size", "2");
  }));
  EXPECT_EQ(lom::GetProfileString(path, "dxf", "unit", ""), "1");
  EXPECT_EQ(lom::GetProfileInt(path, "grid", "sizex", 0), 5);
  EXPECT_EQ(lom::GetProfileInt(path, "Mask", "Size", 0), 2);
  EXPECT_EQ(lom::GetProfileString(home.Path("missing.ini"), "a", "b", "fb"), "fb");
}

TEST(ProfileFile, FailedWriteKeepsTheOldFileWhole) {
  lom::testing::TempHome home;
  const std::string path = home.Path("lomira.ini");
  const std::string old = "[Grid]\r\nSizeX=2\r\n[Dxf]\r\nUnit=1\r\n";
  ASSERT_TRUE(lom::WriteFileAtomically(path, old));

  // Root ignores permissions, so a file-size limit makes the write fail.
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  // Going over the size limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
  // the write return an error that the code under test can handle.
  sighandler_t oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // The first two lines of the old text already take 17 bytes, so the new file cannot fit in 16.
  // Only the soft limit is lowered, which allows an unprivileged process to raise it again.
  small.rlim_cur = 16;
  setrlimit(RLIMIT_FSIZE, &small);
  std::string error;
  bool ok = lom::UpdateProfile(path, [](lom::IniFile& ini) {
    ini.SetString("Settings", "Levels", "30");
    ini.SetString("Settings", "Fill", "1");
  }, &error);
  // The limit and the handler are put back before the checks, so that the test's own output is not
  // held to 16 bytes.
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(ok);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(ReadText(path), old);
  size_t files = 0;
  // Each regular file adds one; the total must be the settings file alone.
  for (auto& e : std::filesystem::directory_iterator(home.Root())) files += e.is_regular_file();
  EXPECT_EQ(files, 1u) << "the temporary file was left behind";

  // A missing parent folder makes the write fail; it is not created on the way.
  EXPECT_FALSE(lom::WriteProfileString(home.Path("no/such/folder/x.ini"), "a", "b", "c"));
}

// A folder in the file's place gives a read error that does not depend on permissions, so the test
// works for root too. The write must stop there and not start from empty settings.
TEST(ProfileFile, UnreadableFileIsNotReplaced) {
  lom::testing::TempHome home;
  const std::string path = home.Path("lomira.ini");
  std::filesystem::create_directory(path);  // exists, but cannot be read as a file
  EXPECT_FALSE(lom::WriteProfileString(path, "Grid", "SizeX", "1"));
  EXPECT_TRUE(lom::DirectoryExists(path));
}

TEST(ProfileFile, LinkedFileIsWrittenThroughTheLink) {
  lom::testing::TempHome home;
  const std::string target = home.Path("real.ini");
  const std::string link = home.Path("lomira.ini");
  ASSERT_TRUE(lom::WriteFileAtomically(target, "[A]\nx=1\n"));
  std::filesystem::create_symlink(target, link);
  ASSERT_TRUE(lom::WriteProfileString(link, "A", "y", "2"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  // The old key is still there beside the new one, which shows that the update read through the
  // link as well as writing through it.
  EXPECT_EQ(ReadText(target), "[A]\r\nx=1\r\ny=2\r\n");
}

}  // namespace
