#include "platform/process.h"

#include <fcntl.h>
#include <sched.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/fileutil.h"
#include "platform/testing/temphome.h"

namespace {

// Held to one processor (as taskset holds a program), the process counts
// one, whatever the machine has.
TEST(Process, UsableProcessorsFollowTheAffinity) {
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  EXPECT_EQ(lom::UsableProcessors(), unsigned(CPU_COUNT(&all)));
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(first, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
  EXPECT_EQ(lom::UsableProcessors(), 1u);
  ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}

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

namespace {

// What the helper process saw: its group, SIGPIPE's disposition and the slot it wrote to.
TEST(ProcessGroup, LeadsItsGroupWithSlotsAndSigpipeAtDefault) {
  lom::testing::TempHome home;
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  signal(SIGPIPE, SIG_IGN);  // as in the editor; the helper gets the default back
  lom::GroupStart start;
  start.program = "sh";
  start.searchPath = true;
  start.arguments = {"-c", "cut -d' ' -f5 /proc/$$/stat >&5; grep SigIgn /proc/$$/status >&5; pwd >&5"};
  start.descriptors = {{fds[1], 5}};
  start.workingDirectory = home.Root();
  pid_t pid = -1;
  ASSERT_EQ(lom::StartProcessGroup(start, pid), 0);
  close(fds[1]);
  std::string text;
  char chunk[256];
  for (ssize_t n; (n = read(fds[0], chunk, sizeof chunk)) > 0;) text.append(chunk, size_t(n));
  close(fds[0]);
  signal(SIGPIPE, SIG_DFL);
  EXPECT_EQ(lom::WaitForProcess(pid).value(), 0);
  EXPECT_EQ(text.substr(0, text.find('\n')), std::to_string(pid));
  const size_t mask = text.find("SigIgn:");
  ASSERT_NE(mask, std::string::npos);
  const unsigned long ignored = std::stoul(text.substr(mask + 7), nullptr, 16);
  EXPECT_EQ(ignored & (1ul << (SIGPIPE - 1)), 0u);
  EXPECT_NE(text.find("\n" + home.Root() + "\n"), std::string::npos);
}

// The kill reaches what the leader started as well; a missing program gives its error.
TEST(ProcessGroup, KillEndsTheWholeGroup) {
  int fds[2];
  ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0);
  lom::GroupStart start;
  start.program = "/bin/sh";
  start.arguments = {"-c", "sleep 600 & echo $! >&5; exec 5>&-; wait"};
  start.descriptors = {{fds[1], 5}};
  pid_t pid = -1;
  ASSERT_EQ(lom::StartProcessGroup(start, pid), 0);
  close(fds[1]);
  char chunk[64] = {};
  ASSERT_GT(read(fds[0], chunk, sizeof chunk - 1), 0);
  close(fds[0]);
  const pid_t sleeper = std::atoi(chunk);
  ASSERT_GT(sleeper, 0);
  lom::KillProcessGroup(pid);
  EXPECT_FALSE(lom::WaitForProcess(pid).has_value());  // already collected
  // The sleeper belongs to the shell, so it is gone (or a zombie until init collects it).
  bool gone = false;
  for (int i = 0; i < 6000 && !gone; ++i) {
    std::string state;
    gone = !lom::ReadWholeFile("/proc/" + std::to_string(sleeper) + "/stat", state) ||
           state.find(") Z") != std::string::npos;
    if (!gone) usleep(10000);
  }
  EXPECT_TRUE(gone);

  start.program = "/no/such/program";
  start.descriptors.clear();
  EXPECT_EQ(lom::StartProcessGroup(start, pid), ENOENT);
}

}  // namespace
