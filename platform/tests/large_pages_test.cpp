/*
 * Runs a small probe program through the shell and compares the lines it prints before and after
 * the call that may start it again with large pages.
 */
#include "platform/large_pages.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The probe's lines, run by the shell with the given environment and
// arguments in front of and behind it.
std::string Probe(const std::string& environment, const std::string& arguments) {
  // The inherited variable is removed first, so that a setting in the tester's own shell cannot
  // change the expected lines; a case's own setting is added after that.
  const std::string command = "env -u GLIBC_TUNABLES " + environment + " " LARGE_PAGES_PROBE " " + arguments;
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    pclose(p);
  }
  // When popen fails the text stays empty, which matches no case.
  return out;
}

TEST(LargePages, TheProgramStartsOnceMoreAndLeavesTheEnvironmentAsItWas) {
  // A restart runs the probe's main from the top, so a second start line appears, now with the
  // setting. Where large pages cannot be used, that line is missing.
  const std::string again = lom::CanStartWithLargePages() ? "start glibc.malloc.hugetlb=1\n" : "";
  struct Case {
    const char* what;
    std::string environment, arguments, expected;
  } cases[] = {
      {"started again with the setting, which is then taken out", "", "", "start -\n" + again + "run -\n"},
      {"the user's own settings are left alone", "GLIBC_TUNABLES=glibc.malloc.tcache_count=0", "",
       "start glibc.malloc.tcache_count=0\nrun glibc.malloc.tcache_count=0\n"},
      {"a start that fails runs on as it was", "", "/nonexistent/large_pages_probe", "start -\nrun -\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Probe(c.environment, c.arguments), c.expected) << c.what;
}

}  // namespace
