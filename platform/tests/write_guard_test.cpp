// Files a WriteGuard keeps: refused under every name that leads to them, by
// every writer of the platform layer, to all but their owner.
#include "platform/write_guard.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

constexpr const char* kReason = "is the settings file: a script may not write it";

// Whether each writer of the platform layer refuses path, and with which words.
void expectRefused(const std::string& path, bool refused, const std::string& name) {
  // The object is only asked for its reason and nothing is written through it, so the guarded file
  // must still hold its first text after all the cases.
  lom::AtomicFile file(path, lom::AtomicFile::Mode::kAppend);
  EXPECT_EQ(file.Reason(), refused ? std::string("it ") + kReason : "") << name;
  EXPECT_EQ(lom::WriteTargetRefusal(path), refused ? kReason : "") << name;
  const int fd = lom::OpenWritableFile(path, false, true);
  // errno is copied at once, since the checks and the close that follow may change it.
  const int error = errno;
  EXPECT_EQ(fd < 0, refused) << name;
  if (fd >= 0) ::close(fd);
  if (refused) {
    EXPECT_EQ(error, EACCES) << name;
  }
}

TEST(WriteGuard, RefusesEveryNameOfTheFileAndNothingElse) {
  lom::testing::TempHome home;
  const std::string ini = home.Path("bt.ini"), sub = home.Path("sub");
  ASSERT_TRUE(lom::WriteFileAtomically(ini, "run.max_memory_mb=200\r\n"));
  ASSERT_TRUE(lom::MakeDirectories(sub));
  ASSERT_EQ(::symlink(ini.c_str(), home.Path("link").c_str()), 0);
  // The target is relative and resolved from the folder of link2, so the chain runs link2, link,
  // bt.ini.
  ASSERT_EQ(::symlink("link", home.Path("link2").c_str()), 0);
  // A hard link has no target to follow; only the identity of the file itself, its device and
  // inode, ties it to bt.ini.
  ASSERT_EQ(::link(ini.c_str(), home.Path("hard").c_str()), 0);
  // The backup does not exist, so there is no file identity to compare: this link has to be caught
  // by the path it leads to.
  ASSERT_EQ(::symlink(home.Path("bt.ini.bkp").c_str(), home.Path("dangling").c_str()), 0);
  const struct {
    const char* name;
    std::string path;
    bool refused;
  } kCases[] = {
      {"the file", ini, true},
      {"through ..", sub + "/../bt.ini", true},
      {"through .", home.Path("./bt.ini"), true},
      {"a symbolic link", home.Path("link"), true},
      {"a link to the link", home.Path("link2"), true},
      {"a hard link", home.Path("hard"), true},
      {"its backup, missing", home.Path("bt.ini.bkp"), true},
      {"a link to the missing backup", home.Path("dangling"), true},
      {"another file", home.Path("other.ini"), false},
      {"a file of that name elsewhere", sub + "/bt.ini", false},
  };
  {
    // The guard lives for this block only; kCases stands outside it so that the same paths can be
    // tried again once it is gone.
    const lom::WriteGuard guard({ini, ini + ".bkp"}, kReason);
    for (const auto& c : kCases) expectRefused(c.path, c.refused, c.name);
    std::string text;
    ASSERT_EQ(lom::ReadFileUpTo(ini, 100, text), lom::ReadResult::ok);
    EXPECT_EQ(text, "run.max_memory_mb=200\r\n") << "a refused writer changed the file";
    EXPECT_FALSE(lom::FileExists(home.Path("bt.ini.bkp")));
    // Its owner writes it; another thread meanwhile does not.
    {
      // The permission holds for the thread that made the Owner and ends with this scope.
      const lom::WriteGuard::Owner owner;
      EXPECT_TRUE(lom::WriteFileAtomically(ini, "run.max_memory_mb=300\r\n"));
      // The join comes before the owner's scope ends, so the other thread's attempts do fall
      // within the ownership.
      std::thread([&] { expectRefused(ini, true, "another thread while the owner writes"); }).join();
    }
    expectRefused(ini, true, "after the owner");
  }
  for (const auto& c : kCases) expectRefused(c.path, false, std::string(c.name) + " after the guard");
}

}  // namespace
