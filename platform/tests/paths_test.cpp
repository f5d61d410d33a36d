/*
 * Checks the configuration, program and temporary folders against the environment variables that
 * steer them. A temporary home keeps the tests away from the user's own files, and each lookup
 * follows a change of the environment within the same process.
 */
#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

TEST(Paths, ConfigFolderFollowsXdg) {
  lom::testing::TempHome home;
  EXPECT_EQ(lom::HomeFolder(), home.Root());
  EXPECT_EQ(lom::ConfigFolder(), home.ConfigFolder());
  EXPECT_EQ(lom::AppDataFolder(), home.ConfigFolder());
  EXPECT_EQ(lom::ShellFolder("APPDATA").value(), home.ConfigFolder());
  EXPECT_EQ(lom::ShellFolder("Personal").value(), home.Root());
  EXPECT_FALSE(lom::ShellFolder("Cookies").has_value());

  setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  EXPECT_EQ(lom::ConfigFolder(), home.Root() + "/.config");
  unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(lom::ConfigFolder(), home.Root() + "/.config");
}

TEST(Paths, ProgramAndTemporaryFolders) {
  // This ties the test to the name of its executable; renaming the build target means changing it
  // here.
  EXPECT_EQ(lom::BaseName(lom::ProgramPath()), "platform_settings_tests");
  EXPECT_TRUE(lom::DirectoryExists(lom::ProgramFolder()));
  EXPECT_EQ(lom::ProgramFolder(), lom::DirName(lom::ProgramPath()));

  lom::testing::TempHome home;
  const char* old = getenv("TMPDIR");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards old only
  // tells whether the variable was set.
  std::string saved = old ? old : "";
  setenv("TMPDIR", home.Root().c_str(), 1);
  EXPECT_EQ(lom::TempFolder(), home.Root());
  std::optional<std::string> file = lom::CreateTempFile("lomupd", ".tmp");
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(lom::DirName(*file), home.Root());
  EXPECT_TRUE(lom::FileExists(*file));
  struct stat st;
  ASSERT_EQ(stat(file->c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(file->substr(file->size() - 4), ".tmp");
  // A TMPDIR that names no existing folder is passed over in favour of /tmp.
  setenv("TMPDIR", home.Path("missing").c_str(), 1);
  EXPECT_EQ(lom::TempFolder(), "/tmp");
  if (old) setenv("TMPDIR", saved.c_str(), 1); else unsetenv("TMPDIR");
}

}  // namespace
