// The debug console: nothing while disabled, indentation at the start of
// each line only, writing into the host's output, progress forwarded to the
// host's display, and the attach and detach calls of its life.
#include <gtest/gtest.h>

#include <string>

#include "data/txtreadyoutputs.h"
#include "div/dbgconsole.h"
#include "expr/runreporter.h"

namespace {

// A host that counts its consoles and shows progress as text.
class FakeHost : public exprDebugger, public exprProgress_Interface {
 public:
  explicit FakeHost(int number) : number_(number) {}
  bool attach(exprTraceSource*) override { return false; }
  void detach(exprTraceSource*) override {}
  bool positionReached(uint32_t, const char*, int32_t, int32_t) override { return false; }
  bool instructionReached(int32_t, const exprInst&) override { return false; }
  bool stopRequested() const override { return false; }
  txtOutput* output() override { return &out; }
  exprProgress_Interface* progress() override { return this; }
  // Answers with the number given to the constructor, so a test chooses what the console gets back
  // from its host.
  int attachConsole(dbgOutput*, const char* name) override {
    names += name;
    ++attached;
    return number_;
  }
  void detachConsole(dbgOutput*) override { ++detached; }

  int progressBegin(const char* title, const char* text) override { return shown("begin", title, text); }
  int progressEnd() override { return shown("end", "", ""); }
  // The percentage is cut to a whole number, which keeps the log text simple to compare: 15.0 is
  // logged as "value(15,)".
  int progressValue(double percent) override { return shown("value", std::to_string(int(percent)).c_str(), ""); }
  int progressText(const char* text) override { return shown("text", text, ""); }

  txtStringOutput out{256};
  std::string names, progressLog;
  int attached = 0, detached = 0;

 private:
  // Logs the call and returns 7, a value that tells an answer forwarded from this host apart from
  // the 0 that a console without a progress display gives.
  int shown(const char* what, const char* a, const char* b) {
    progressLog += std::string(what) + "(" + a + "," + b + ")";
    return 7;
  }
  int number_;
};

// Prints two texts through one console at the given level and returns what reached the host. The
// inner block ends the console first, so anything written as it goes away would show up in the
// result too.
std::string printed(int level, const char* first, const char* second) {
  FakeHost host(3);
  {
    dbgCmdConsole console(&host, "t");
    console.enabled = true;
    console.level = level;
    console.print("%s", first).print("%s", second);
  }
  return host.out.text();
}

// The expected indentation is two blanks per level plus two more, held between 0 and 255: level 0
// gives 2, level 3 gives 8, level 127 would give 256 and is cut to 255, and level -9 gives none.
// In the row with "a\nb", the b directly after the line feed stays at the margin, while the
// following print gets the two blanks.
TEST(DebugConsole, Indentation) {
  struct Case {
    const char* name;
    int level;
    const char* first;
    const char* second;
    std::string expected;
  } cases[] = {
      {"level 0", 0, "x\n", "y\n", "  x\n  y\n"},
      {"level 3", 3, "x\n", "y", std::string(8, ' ') + "x\n" + std::string(8, ' ') + "y"},
      {"level 127 reaches the cap", 127, "x", "", std::string(255, ' ') + "x"},
      {"beyond the cap", 100000, "x", "", std::string(255, ' ') + "x"},
      {"negative level", -9, "x", "", "x"},
      {"a line feed inside indents the next print only", 0, "a\nb", "c", "  a\nb  c"},
      {"no line feed: one line", 1, "a", "b", "    ab"},
  };
  for (const Case& c : cases) EXPECT_EQ(printed(c.level, c.first, c.second), c.expected) << c.name;

  // The level is left at its initial value, and the two blanks expected below show that this is 0.
  FakeHost host(3);
  dbgCmdConsole console(&host, "t");
  console.enabled = true;
  std::string longText(70000, 'z');  // beyond any scratch buffer: not cut
  console.print("%s|%d|%.1f", longText.c_str(), 12, 2.5);
  EXPECT_EQ(std::string(host.out.text()), "  " + longText + "|12|2.5");
}

TEST(DebugConsole, WriterOverAStream) {
  txtStringOutputStream stream(64);
  {
    dbgOutput writer(&stream);
    // Written before the writer is enabled, so it is dropped and not kept for later: the expected
    // text begins with the indented "a".
    writer.write("off\n");
    writer.enabled = true;
    writer.level = 1;
    // A null text adds nothing, uses up no indentation and leaves the chain usable. The "b" starts
    // a new line and so gets its own four blanks.
    writer.write(nullptr).write("a%d\n").write("b");  // a text as it is, no formatting
  }
  EXPECT_STREQ(stream.text(), "    a%d\n    b");
}

TEST(DebugConsole, DisabledWritesNothing) {
  FakeHost host(3);
  {
    dbgCmdConsole console(&host, "t");
    // Setting a level does not enable the console; it starts out disabled.
    console.level = 4;
    console.print("hidden %d\n", 1);
  }
  EXPECT_STREQ(host.out.text(), "");  // also not when the console goes
  // Enabled but without a host: printing has nowhere to go, the id is -1 and progress calls answer
  // 0.
  dbgConsoleX alone(0);
  alone.enabled = true;
  alone.print("dropped\n");
  EXPECT_EQ(alone.host(), nullptr);
  EXPECT_EQ(alone.id(), -1);
  EXPECT_EQ(alone.progressBegin("a", "b"), 0);
  EXPECT_EQ(alone.progressTarget(), nullptr);
}

TEST(DebugConsole, HostLifeAndProgress) {
  struct Case {
    int answer;
    int id;
  } cases[] = {{5, 5}, {1, 1}, {0, -1}, {-3, -1}};
  // Only a positive answer becomes the id; 0 and -3 both turn into -1. The other expectations are
  // the same for all four rows: a console with id -1 still forwards its progress and is still
  // detached exactly once, when the inner block ends.
  for (const Case& c : cases) {
    FakeHost host(c.answer);
    {
      dbgCmdConsole console(&host, "Network->btf");
      EXPECT_EQ(console.id(), c.id);
      EXPECT_EQ(host.attached, 1);
      EXPECT_EQ(host.detached, 0);
      EXPECT_EQ(console.progressBegin("Netlist expansion", ""), 7);
      console.progressValue(15);
      console.progressText("Element expansion");
      console.progressEnd();
    }
    EXPECT_EQ(host.names, "Network->btf");
    EXPECT_EQ(host.detached, 1);
    EXPECT_EQ(host.progressLog, "begin(Netlist expansion,)value(15,)text(Element expansion,)end(,)");
  }

  // A null host is accepted, and the console then behaves like one that has no host at all.
  dbgCmdConsole without(nullptr, "Network->Lomira");
  without.enabled = true;
  without.print("dropped\n");
  EXPECT_EQ(without.id(), -1);
  EXPECT_EQ(without.progressValue(5), 0);
}

// The reporter gives the console no id and no progress display, yet its output is used: printing
// and progress depend on the host separately. Level 1 puts four blanks before the formatted
// "0003".
TEST(DebugConsole, AttachedToTheRunReporter) {
  txtStringOutput out(256);
  exprDebugger_Reporter reporter(&out);
  {
    dbgCmdConsole console(&reporter, "XML_BT");
    EXPECT_EQ(console.id(), -1);
    EXPECT_EQ(console.progressTarget(), nullptr);
    EXPECT_EQ(console.progressBegin("Netlist expansion", ""), 0);
    EXPECT_EQ(console.progressValue(5), 0);
    console.enabled = true;
    console.level = 1;
    console.print("%04lu: %s/%s/%s\n", 3lu, "a", "b", "c");
  }
  EXPECT_STREQ(out.text(), "    0003: a/b/c\n");

  // There is no text to compare here; the test only requires that printing returns normally when
  // the reporter was given a null output.
  exprDebugger_Reporter silent(nullptr);  // a host without output
  dbgCmdConsole console(&silent, "XML_BT");
  console.enabled = true;
  console.print("dropped\n");
}

}  // namespace
