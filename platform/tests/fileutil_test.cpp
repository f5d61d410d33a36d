#include "platform/fileutil.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <string>
#include <vector>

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

TEST(FileUtil, BoundedReadStopsAtItsLimit) {
  lom::testing::TempHome home;
  const std::string path = home.Path("ten.txt");
  ASSERT_TRUE(lom::WriteFileAtomically(path, "0123456789"));
  std::string text = "old";
  EXPECT_EQ(lom::ReadFileUpTo(path, 10, text), lom::ReadResult::ok);
  EXPECT_EQ(text, "0123456789");
  EXPECT_EQ(lom::ReadFileUpTo(path, 9, text), lom::ReadResult::tooLarge);
  EXPECT_EQ(text, "");
  EXPECT_EQ(lom::ReadFileUpTo(home.Path("none.txt"), 10, text), lom::ReadResult::cannotOpen);
  // A device that never ends is stopped at the limit.
  EXPECT_EQ(lom::ReadFileUpTo("/dev/zero", 100000, text), lom::ReadResult::tooLarge);
  EXPECT_EQ(lom::ReadFileUpTo(home.Path(""), 10, text), lom::ReadResult::failed) << "a folder";
}

// What a script names may be anything: a FIFO without a writer (which would
// hold a blocking open for ever), a device that never ends, a folder.
TEST(FileUtil, RegularFileReadRefusesEverythingElseUnread) {
  lom::testing::TempHome home;
  const std::string ten = home.Path("ten.txt"), pipe = home.Path("pipe");
  ASSERT_TRUE(lom::WriteFileAtomically(ten, "0123456789"));
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    size_t limit;
    lom::ReadResult answer;
    const char* refusal;
  } cases[] = {
      {ten, 10, lom::ReadResult::ok, ""},
      {ten, 9, lom::ReadResult::tooLarge, "is larger than 9 bytes"},
      {pipe, 100, lom::ReadResult::notRegular, "is not a regular file"},
      {"/dev/zero", 100, lom::ReadResult::notRegular, "is not a regular file"},
      {home.Path(""), 100, lom::ReadResult::notRegular, "is not a regular file"},
      {home.Path("none"), 100, lom::ReadResult::cannotOpen, "cannot be opened"},
  };
  for (const Case& c : cases) {
    std::string text = "old";
    EXPECT_EQ(lom::ReadRegularFile(c.path, c.limit, text), c.answer) << c.path;
    EXPECT_EQ(text, c.answer == lom::ReadResult::ok ? "0123456789" : "") << c.path;
    EXPECT_EQ(lom::ReadRefusal(c.answer, c.limit), c.refusal) << c.path;
  }
  const int fd = lom::OpenRegularFile(pipe);
  EXPECT_EQ(fd, -1);
  EXPECT_EQ(errno, EINVAL);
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

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Contents(const std::string& path) {
  std::string text;
  EXPECT_TRUE(lom::ReadWholeFile(path, text));
  return text;
}

// A writer that fails, is abandoned, or meets a read-only target leaves the
// old file as it was and nothing beside it.
TEST(FileUtil, AtomicFileReplacesTheTargetOnlyWhenCommitted) {
  lom::testing::TempHome home;
  const std::string folder = home.Path("w");
  ASSERT_TRUE(lom::MakeDirectories(folder));
  const std::string path = folder + "/layout.gds";
  ASSERT_TRUE(lom::WriteFileAtomically(path, "old"));
  {
    lom::AtomicFile file(path);
    ASSERT_TRUE(file.Write("new, never committed"));
  }
  EXPECT_EQ(Contents(path), "old");
  {
    lom::AtomicFile file(path);
    ASSERT_TRUE(file.Write("part"));
    file.Abort();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(Contents(path), "old");
  lom::AtomicFile file(path);
  ASSERT_TRUE(file.Write("ne"));
  ASSERT_TRUE(file.Write("w"));
  EXPECT_EQ(Contents(path), "old");
  ASSERT_TRUE(file.Commit());
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"layout.gds"});

  chmod(path.c_str(), 0444);
  std::string error;
  EXPECT_FALSE(lom::WriteFileAtomically(path, "other", &error));
  EXPECT_NE(error.find("read-only"), std::string::npos) << error;
  EXPECT_EQ(Contents(path), "new");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"layout.gds"});
}

// The cases every writer of a user's file relies on (the CIF, GDS-II and DXF
// writers, settings files and tr2l's file streams all write through here): a
// symbolic link stays a link and its target is replaced, also when it dangles;
// a read-only target is refused; append mode copies the old contents into
// the new file, and nothing reaches the target before the commit.
TEST(FileUtil, AtomicFileFollowsLinksRefusesReadOnlyAndAppendsWhole) {
  lom::testing::TempHome home;
  const std::string folder = home.Path("w");
  ASSERT_TRUE(lom::MakeDirectories(folder));
  const std::string target = folder + "/real.txt", link = folder + "/link.txt";
  ASSERT_TRUE(lom::WriteFileAtomically(target, "old"));
  ASSERT_EQ(symlink("real.txt", link.c_str()), 0);
  ASSERT_TRUE(lom::WriteFileAtomically(link, "through the link"));
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  EXPECT_EQ(Contents(target), "through the link");

  const std::string dangling = folder + "/dangling.txt";
  ASSERT_EQ(symlink("made.txt", dangling.c_str()), 0);
  ASSERT_TRUE(lom::WriteFileAtomically(dangling, "made"));
  EXPECT_TRUE(std::filesystem::is_symlink(dangling));
  EXPECT_EQ(Contents(folder + "/made.txt"), "made");

  {
    lom::AtomicFile file(link, lom::AtomicFile::Mode::kAppend);
    ASSERT_TRUE(file.Write(", appended"));
    EXPECT_EQ(Contents(target), "through the link");  // not before the commit
    ASSERT_TRUE(file.Commit());
  }
  EXPECT_EQ(Contents(target), "through the link, appended");
  {
    lom::AtomicFile file(folder + "/new.txt", lom::AtomicFile::Mode::kAppend);
    ASSERT_TRUE(file.Write("first") && file.Commit());
  }
  EXPECT_EQ(Contents(folder + "/new.txt"), "first");

  chmod(target.c_str(), 0444);
  for (const auto mode : {lom::AtomicFile::Mode::kReplace, lom::AtomicFile::Mode::kAppend}) {
    lom::AtomicFile file(link, mode);
    EXPECT_FALSE(file.Ok());
    EXPECT_NE(file.Error().find("read-only"), std::string::npos) << file.Error();
    EXPECT_FALSE(file.Write("x") || file.Commit());
  }
  EXPECT_EQ(Contents(target), "through the link, appended");
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"dangling.txt", "link.txt",
                                                             "made.txt", "new.txt", "real.txt"}));
}

// The temporary file of a writer killed mid-write is removed by the next
// write of the same target; one of a running writer is left alone.
TEST(FileUtil, TemporariesOfKilledWritersAreRemovedAtTheNextWrite) {
  lom::testing::TempHome home;
  const std::string folder = home.Path("w");
  ASSERT_TRUE(lom::MakeDirectories(folder));
  const std::string path = folder + "/out.cif";
  ASSERT_TRUE(lom::WriteFileAtomically(path, "old"));
  const pid_t child = fork();
  if (child == 0) {
    lom::AtomicFile file(path);
    file.Write("half of a file");
    _exit(0 * ::kill(getpid(), SIGKILL));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  lom::AtomicFile running(path);  // this process runs: its file stays
  ASSERT_EQ(FolderEntries(folder).size(), 2u);  // the target and the running one's
  EXPECT_EQ(Contents(path), "old");
  ASSERT_TRUE(lom::WriteFileAtomically(path, "new"));
  EXPECT_EQ(FolderEntries(folder).size(), 2u);
  running.Abort();
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"out.cif"});
  EXPECT_EQ(Contents(path), "new");
}

// A write never waits on a FIFO, with or without a reader: the atomic file and the plain
// open refuse it, as they refuse a socket or a folder, naming the reason; a new file or a
// regular one opens.
TEST(FileUtil, WritesRefusePipesAndFoldersWithoutWaiting) {
  lom::testing::TempHome home;
  const std::string pipe = home.Path("pipe"), plain = home.Path("plain.txt");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool reader;  // a reader holds the FIFO open, so that an open for writing would succeed
    const char* reason;
  } cases[] = {
      {pipe, false, "it is a pipe (FIFO), not a regular file"},
      {pipe, true, "it is a pipe (FIFO), not a regular file"},
      {home.Path(""), false, "it is a folder"},
      {plain, false, ""},
      {"/dev/null", false, ""},
  };
  for (const Case& c : cases) {
    const int reader = c.reader ? ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
    lom::AtomicFile file(c.path, lom::AtomicFile::Mode::kAppend);
    EXPECT_EQ(file.Reason(), c.reason) << c.path;
    EXPECT_EQ(file.Ok(), c.reason[0] == '\0') << c.path;
    EXPECT_EQ(lom::WriteTargetRefusal(c.path), c.reason[0] ? c.reason + 3 : "") << c.path;
    const int fd = lom::OpenWritableFile(c.path, false, true);
    EXPECT_EQ(fd >= 0, c.reason[0] == '\0') << c.path;
    if (fd >= 0) ::close(fd);
    if (reader >= 0) ::close(reader);
  }
  struct stat st {};
  ASSERT_EQ(::stat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode)) << "the FIFO was not replaced";
}

// A device is written in place (there is nothing to replace); a full one fails.
TEST(FileUtil, DevicesAreWrittenInPlace) {
  lom::AtomicFile null("/dev/null");
  EXPECT_TRUE(null.Write("x") && null.Commit());
  lom::AtomicFile full("/dev/full");
  EXPECT_FALSE(full.Write("x") && full.Commit());
  EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
