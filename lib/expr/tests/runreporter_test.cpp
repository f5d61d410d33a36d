// The run reporter and its watchdog: source switches, stop requests seen at
// position markers, the trace bits, and watchdogs that stop their own run and
// nothing else. No test measures time: waits are on events and flags, and
// the bounds below only keep a broken build from hanging.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <new>
#include <string>
#include <thread>

#include "data/txtreadyoutputs.h"
#include "expr/exprcodes.h"
#include "expr/runreporter.h"
#include "num/affine.h"

struct exprInst {
  int32_t operand;
  int32_t code;
};

namespace {

constexpr auto kHangGuard = std::chrono::seconds(30);

// A runner stand-in whose listings say what they were asked.
class FakeRunner : public exprTraceSource {
 public:
  void writeIdentifiers(txtOutput* out) override { out->write("<identifiers>"); }
  void writeListing(txtOutput* out, uint32_t first, uint32_t end) override { out->printf("<listing %u-%u>", first, end); }
  uint32_t instructionCount() const override { return 7; }
  const char* instructionText(const exprInst& i) override {
    text_ = "code" + std::to_string(i.code);
    return text_.c_str();
  }
  void writeState(txtOutput* out, bool frames, bool stack, bool detailed, bool skip) override {
    out->printf("<F%dS%dD%dK%d>", frames, stack, detailed, skip);
  }
  uint32_t transformCount() const override { return 2; }
  const affineTransform& transformAt(uint32_t i) const override { return transforms_[i]; }

 private:
  std::string text_;
  affineTransform transforms_[2] = {affineTransform{}, afTranslation(3, 4)};
};

// Runs marker after marker, as an endless loop of statements does, until the
// reporter asks to stop; false when the hang guard ran out first.
bool markersUntilStopped(exprDebugger_Reporter& reporter) {
  auto until = std::chrono::steady_clock::now() + kHangGuard;
  for (int32_t line = 1;; line = line % 3 + 1) {
    if (reporter.positionReached(0, "", line, 1)) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::yield();
  }
}

TEST(RunReporter, SwitchingBetweenSources) {
  txtStringOutput out(256);
  exprDebugger_Reporter reporter(&out);
  FakeRunner runner;
  EXPECT_FALSE(reporter.attach(&runner));
  EXPECT_FALSE(reporter.positionReached(0, "", 1, 0));  // the main script is where a run starts
  EXPECT_FALSE(reporter.positionReached(0, "inc.spt", 1, 0));
  EXPECT_FALSE(reporter.positionReached(0, "inc.spt", 2, 4));
  EXPECT_FALSE(reporter.positionReached(0, nullptr, 5, 0));
  EXPECT_FALSE(reporter.positionReached(0, "other.spt", 5, 0));
  EXPECT_STREQ(out.text(),
               "         Switching to inc.spt\n"
               "         Switching to -main-\n"
               "         Switching to other.spt\n");

  exprDebugger_Reporter silent(nullptr);  // no output: nothing to write, and the run goes on
  EXPECT_FALSE(silent.attach(&runner));
  EXPECT_FALSE(silent.positionReached(0, "inc.spt", 1, 0));
  EXPECT_FALSE(silent.instructionReached(3, exprInst{0, exprCode::dup}));
}

TEST(RunReporter, StopIsSeenAtTheNextMarker) {
  exprDebugger_Reporter reporter(nullptr);
  EXPECT_FALSE(reporter.positionReached(0, "", 1, 0));
  EXPECT_FALSE(reporter.instructionReached(1, exprInst{0, exprCode::add}));
  reporter.stop();
  EXPECT_FALSE(reporter.instructionReached(2, exprInst{0, exprCode::add}));  // only markers look
  EXPECT_TRUE(reporter.positionReached(0, "", 1, 9));             // the same line
  EXPECT_TRUE(reporter.positionReached(0, "", 2, 0));

  // The host's stop from another thread while the run goes on.
  exprDebugger_Reporter running(nullptr);
  std::thread host([&running] { running.stop(); });
  EXPECT_TRUE(markersUntilStopped(running));
  host.join();
}

TEST(RunReporter, TraceBits) {
  struct Case {
    const char* name;
    uint32_t flags;
    const char* begin;        // written by attach
    bool stopsAtBegin;
    const char* instruction;  // written by one instruction
  } cases[] = {
      {"off", 0, "", false, ""},
      {"listings", exprDebugger_Reporter::traceStateListing | exprDebugger_Reporter::traceCodeListing,
       "<identifiers><listing 0-7>", false, ""},
      {"stop at begin", exprDebugger_Reporter::traceStopAtBegin, "", true, ""},
      {"instruction", exprDebugger_Reporter::traceInstruction, "", false,
       "@0012|005 ip=0042: code40               \n"},
      {"stack", exprDebugger_Reporter::traceStack | exprDebugger_Reporter::traceDetailed, "", false,
       "<F0S1D1K0>\n"},
      {"frames", exprDebugger_Reporter::traceFrames | exprDebugger_Reporter::traceSkipBelowTop, "", false,
       "<F1S0D0K1>\n"},
      {"marks and transforms",
       exprDebugger_Reporter::traceMatrix | exprDebugger_Reporter::traceCrossSection |
           exprDebugger_Reporter::traceTransforms,
       "", false, "--mat-- --cs--   afId()afT(3,4)\n"},
      {"options alone", exprDebugger_Reporter::traceDetailed | exprDebugger_Reporter::traceSkipBelowTop, "", false,
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    txtStringOutput out(256);
    exprDebugger_Reporter reporter(&out);
    reporter.setTraceFlags(c.flags);
    FakeRunner runner;
    EXPECT_EQ(reporter.attach(&runner), c.stopsAtBegin);
    EXPECT_STREQ(out.text(), c.begin);
    reporter.positionReached(0, "", 12, 5);
    out.rewind();
    EXPECT_FALSE(reporter.instructionReached(42, exprInst{0, exprCode::add}));
    EXPECT_STREQ(out.text(), c.instruction);
    reporter.detach(&runner);
    out.rewind();
    EXPECT_FALSE(reporter.instructionReached(43, exprInst{0, exprCode::add}));  // detached: no runner to ask
    EXPECT_STREQ(out.text(), "");
  }
}

TEST(RunReporter, NoDebuggerNeverStops) {
  exprNoDebugger none;
  FakeRunner runner;
  EXPECT_FALSE(none.attach(&runner));
  EXPECT_FALSE(none.positionReached(0, "inc.spt", 1, 0));
  EXPECT_FALSE(none.instructionReached(1, exprInst{0, exprCode::end}));
  EXPECT_EQ(none.output(), nullptr);
  EXPECT_EQ(none.progress(), nullptr);
  EXPECT_EQ(none.attachConsole(nullptr, "x"), -1);
  none.detach(&runner);
}

TEST(Watchdog, EndsAnEndlessMarkerLoop) {
  exprDebugger_Reporter reporter(nullptr);
  exprReporterSlot slot{&reporter};
  ASSERT_TRUE(reporter.startWatchdog(0.3, &slot));
  EXPECT_TRUE(markersUntilStopped(reporter));
  reporter.joinWatchdog();
  EXPECT_EQ(exprDebugger_Reporter::watchdogsRunning(), 0);
}

TEST(Watchdog, TimeOutsAtTheEdges) {
  struct Case {
    const char* name;
    double seconds;
  } atOnce[] = {{"zero", 0.0}, {"negative", -5.0}, {"below a millisecond", 0.0004}};
  for (const Case& c : atOnce) {
    SCOPED_TRACE(c.name);
    exprDebugger_Reporter reporter(nullptr);
    exprReporterSlot slot{&reporter};
    ASSERT_TRUE(reporter.startWatchdog(c.seconds, &slot));
    reporter.joinWatchdog();
    EXPECT_TRUE(reporter.stopRequested());
  }
  // Never: the run's end ends the wait.
  for (double never : {static_cast<double>(NAN), 1e300, 5e6}) {
    exprDebugger_Reporter reporter(nullptr);
    exprReporterSlot slot{&reporter};
    ASSERT_TRUE(reporter.startWatchdog(never, &slot));
    reporter.endWatchdog();
    EXPECT_FALSE(reporter.stopRequested());
  }
}

TEST(Watchdog, LeavesOtherReportersAlone) {
  exprDebugger_Reporter mine(nullptr), newer(nullptr);
  exprReporterSlot slot{&newer};  // the host has moved on to another run
  ASSERT_TRUE(mine.startWatchdog(0.0, &slot));
  mine.joinWatchdog();
  EXPECT_FALSE(mine.stopRequested());
  EXPECT_FALSE(newer.stopRequested());

  exprReporterSlot empty{nullptr};
  ASSERT_TRUE(mine.startWatchdog(0.0, &empty));
  mine.joinWatchdog();
  EXPECT_FALSE(mine.stopRequested());
}

// A later run whose reporter takes over the address of an ended one is not
// stopped by the old run's watchdog.
TEST(Watchdog, ReusedAddressIsNotStopped) {
  alignas(exprDebugger_Reporter) unsigned char place[sizeof(exprDebugger_Reporter)];
  exprReporterSlot slot{nullptr};

  auto* first = new (place) exprDebugger_Reporter(nullptr);
  slot = first;
  ASSERT_TRUE(first->startWatchdog(0.2, &slot));
  EXPECT_FALSE(first->positionReached(0, "", 1, 0));
  slot = nullptr;
  first->~exprDebugger_Reporter();  // the run ends before its time-out
  EXPECT_EQ(exprDebugger_Reporter::watchdogsRunning(), 0);

  auto* second = new (place) exprDebugger_Reporter(nullptr);
  ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(place));
  slot = second;
  // Well past the old time-out: an old watchdog, were one left, would have
  // stopped this run by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  EXPECT_FALSE(second->positionReached(0, "", 2, 0));
  slot = nullptr;
  second->~exprDebugger_Reporter();
}

// Runs that end long before their watchdogs leave no thread behind, so the
// process can end at once.
TEST(Watchdog, ManyRunsLeaveNoThreads) {
  exprReporterSlot slot{nullptr};
  for (int run = 0; run < 50; ++run) {
    exprDebugger_Reporter reporter(nullptr);
    slot = &reporter;
    ASSERT_TRUE(reporter.startWatchdog(1000.0, &slot));
    for (int32_t line = 1; line <= 3; ++line) EXPECT_FALSE(reporter.positionReached(0, "", line, 0));
    slot = nullptr;
  }
  EXPECT_EQ(exprDebugger_Reporter::watchdogsRunning(), 0);

  // A watchdog started again replaces the first one.
  exprDebugger_Reporter reporter(nullptr);
  slot = &reporter;
  ASSERT_TRUE(reporter.startWatchdog(1000.0, &slot));
  ASSERT_TRUE(reporter.startWatchdog(1000.0, &slot));
  EXPECT_EQ(exprDebugger_Reporter::watchdogsRunning(), 1);
  reporter.endWatchdog();
  EXPECT_EQ(exprDebugger_Reporter::watchdogsRunning(), 0);
  slot = nullptr;
}

}  // namespace
