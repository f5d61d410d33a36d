#include "platform/fileutil.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/testing/temphome.h"

namespace {

TEST(FileUtil, PathPieces) {
  EXPECT_EQ(lom::JoinPath("/a", "b"), "/a/b");
  EXPECT_EQ(lom::JoinPath("/a/", "b"), "/a/b");
  EXPECT_EQ(lom::JoinPath("/a", "/b"), "/b");
  EXPECT_EQ(lom::JoinPath("", "b"), "b");
  EXPECT_EQ(lom::DirName("/a/b/c.ini"), "/a/b");
  EXPECT_EQ(lom::DirName("c.ini"), ".");
  EXPECT_EQ(lom::DirName("/c.ini"), "/");
  EXPECT_EQ(lom::BaseName("/a/b/c.ini"), "c.ini");
  EXPECT_EQ(lom::BaseName("/a/b/"), "b");
}

TEST(FileUtil, AtomicWriteKeepsModeAndMakeDirectoriesNests) {
  lom::testing::TempHome home;
  const std::string folder = home.Path("x/y/z");
  ASSERT_TRUE(lom::MakeDirectories(folder));
  EXPECT_TRUE(lom::MakeDirectories(folder));
  const std::string path = folder + "/f.txt";
  ASSERT_TRUE(lom::WriteFileAtomically(path, "one"));
  chmod(path.c_str(), 0600);
  ASSERT_TRUE(lom::WriteFileAtomically(path, "two"));
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::string text;
  ASSERT_TRUE(lom::ReadWholeFile(path, text));
  EXPECT_EQ(text, "two");
  EXPECT_FALSE(lom::ReadWholeFile(home.Path("none"), text));
  EXPECT_TRUE(lom::FileExists(path));
  EXPECT_FALSE(lom::FileExists(folder));
}

}  // namespace
