#include "platform/process.h"

#include <gtest/gtest.h>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

TEST(Process, ExitStatusAndSignals) {
  EXPECT_EQ(lom::RunProcess({"/bin/sh", {"-c", "exit 3"}, {}}).value(), 3);
  EXPECT_EQ(lom::RunProcess({"true", {}, {}}).value(), 0);  // found along PATH
  EXPECT_EQ(lom::RunProcess({"/bin/sh", {"-c", "kill -9 $$"}, {}}).value(), 128 + 9);
}

// Arguments reach the program as they are: no shell looks at them.
TEST(Process, ArgumentsArePassedVerbatim) {
  lom::testing::TempHome home;
  const std::string out = home.Path("out.txt");
  const std::string tricky = "a b; rm -rf / $(echo x) \"q\" 'z' *";
  auto rc = lom::RunProcess({"/bin/sh", {"-c", "printf '%s' \"$1\" > \"$2\"", "sh", tricky, out}, {}});
  ASSERT_EQ(rc.value(), 0);
  std::string text;
  ASSERT_TRUE(lom::ReadWholeFile(out, text));
  EXPECT_EQ(text, tricky);
}

TEST(Process, WorkingDirectoryAndFailures) {
  lom::testing::TempHome home;
  ASSERT_EQ(lom::RunProcess({"/bin/sh", {"-c", "pwd > here.txt"}, home.Root()}).value(), 0);
  std::string text;
  ASSERT_TRUE(lom::ReadWholeFile(home.Path("here.txt"), text));
  EXPECT_EQ(text, home.Root() + "\n");

  std::string error;
  EXPECT_FALSE(lom::StartProcess({"/no/such/program", {}, {}}, &error).has_value());
  EXPECT_NE(error.find("/no/such/program"), std::string::npos);
  EXPECT_FALSE(lom::StartProcess({"lom-no-such-program", {}, {}}).has_value());
  EXPECT_FALSE(lom::StartProcess({"", {}, {}}).has_value());
  EXPECT_FALSE(lom::StartProcess({"/bin/true", {}, home.Path("missing")}).has_value());
  EXPECT_FALSE(lom::WaitForProcess(1).has_value());  // not our child
}

TEST(Process, DetachedProcessRunsOn) {
  lom::testing::TempHome home;
  auto pid = lom::StartProcess({"/bin/sh", {"-c", "echo done > \"$0\"", home.Path("d.txt")}, {}});
  ASSERT_TRUE(pid.has_value());
  lom::DetachProcess(*pid);
  // Up to a minute: a busy machine may start the shell late.
  for (int i = 0; i < 6000 && !lom::FileExists(home.Path("d.txt")); ++i) usleep(10000);
  EXPECT_TRUE(lom::FileExists(home.Path("d.txt")));
}

}  // namespace
