/*
 * Pins down how errors and warnings travel: a raise formats its text, hands it to the installed
 * sink or else to standard error, and then throws a level value. Warnings go to the sink without
 * throwing and vanish when there is none. The installed sink and the current context number are
 * process-wide, so tests install sinks through a scope object and the fixture resets the context.
 * Forwarders, the printf forms, the abort hook and the rotating scratch buffers are checked
 * against the same conventions.
 */
#include "data/stderror.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <set>
#include <string>

#include "test_support.h"

namespace {

// Resets the process-wide context after each test that sets it.
class ErrorRoutine : public ::testing::Test {
 protected:
  void TearDown() override { stdError_SetContext(0); }
};

TEST_F(ErrorRoutine, ThrowLevelMapsSeveritiesToLevels) {
  EXPECT_EQ(stdError_ThrowLevel(0), 0);
  struct Case {
    int32_t severity;
    stdError_Range level;
  };
  // Pairs on both sides of each bound fix the ranges: up to 50 is notice, 51 to 100 minor, 101 to
  // 500 error, and from 501 fatal. Negative severities count as notice; only 0, tested above,
  // returns without throwing.
  const Case cases[] = {
      {50, stdError_Interface::levelNotice},  {51, stdError_Interface::levelMinor},
      {100, stdError_Interface::levelMinor},  {101, stdError_Interface::levelError},
      {250, stdError_Interface::levelError},  {500, stdError_Interface::levelError},
      {501, stdError_Interface::levelFatal},  {1000, stdError_Interface::levelFatal},
      {-7, stdError_Interface::levelNotice},  {1, stdError_Interface::levelNotice},
  };
  for (const Case& c : cases) {
    try {
      stdError_ThrowLevel(c.severity);
      // Reached only when the call returned, which is a failure for the severities in this table.
      ADD_FAILURE() << c.severity << " did not throw";
    } catch (stdError_Range level) {
      EXPECT_EQ(level, c.level) << c.severity;
    }
  }
}

TEST_F(ErrorRoutine, WithoutSinkTheMessageGoesToStandardErrorAfterPendingOutput) {
  // An installed sink would take the message and leave standard error empty, so the test stops
  // here if one is present.
  ASSERT_EQ(stdError_InstalledSink(), nullptr);
  bool thrown = false;
  std::string out = capturedOutput([&] {
    // The text has no newline, so it can stay buffered. It comes first in the captured output only
    // if the raise flushes stdout before it writes to standard error.
    std::printf("pending;");  // still in stdout's buffer when the error is raised
    try {
      stdError_Raise("lib/data/example", 279, "Boundary fail 0<=5<3");
    } catch (stdError_Range level) {
      thrown = level == stdError_Interface::levelFatal;
    }
  });
  EXPECT_TRUE(thrown);
  EXPECT_EQ(out, "pending;Error Boundary fail 0<=5<3 at lib/data/example[line 279]\n");
}

TEST_F(ErrorRoutine, WithSinkTheMessageGoesToItWithCode1000AndTheContext) {
  RecordingSink sink;
  // Declared after the sink, so the scope is destroyed first and never refers to a dead sink.
  stdErrorSinkScope scope(&sink);
  stdError_SetContext(17);
  std::string out = capturedOutput([&] {
    EXPECT_THROW(stdError_Raise("lib/expr/expression", 12, "Recursive expression!"), stdError_Range);
  });
  // With a sink installed, nothing may reach the standard streams as well.
  EXPECT_EQ(out, "");
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].entry, "message");
  EXPECT_EQ(sink.log[0].code, 1000);
  EXPECT_EQ(sink.log[0].text, "Error Recursive expression! at lib/expr/expression[line 12]\n");
  EXPECT_EQ(sink.log[0].context, 17);
  EXPECT_TRUE(stdError_SetContext(0));  // answers the reported flag, which stays set
}

// Which entry of the error routine reaches which sink entry, with what code
// and context, and what it throws.
TEST_F(ErrorRoutine, EntriesAndWhatTheSinkReceives) {
  struct Case {
    const char* name;
    std::function<void()> call;
    bool throws;
    stdError_Range level;
    const char* entry;  // null: the sink receives nothing
    int32_t code;
    std::string text;
  };
  // Raises reach the sink as "Error ... at file[line n]" with code 1000, while warnings arrive as
  // their bare text with code 0. The silent form throws levelError, not levelFatal, and leaves the
  // sink untouched. The macro's expected text ends before the line number, so edits to this source
  // do not break it.
  const Case cases[] = {
      {"raise", [] { stdError_Raise("f", 3, "boom"); }, true, stdError_Interface::levelFatal, "message", 1000,
       "Error boom at f[line 3]\n"},
      {"raise format", [] { stdError_RaiseFormat("f", 4, "Boundary fail 0<=%u<%u", 7u, 2u); }, true,
       stdError_Interface::levelFatal, "message", 1000, "Error Boundary fail 0<=7<2 at f[line 4]\n"},
      {"null pointer", [] { stdError_NullPointer(nullptr, "f", 5); }, true, stdError_Interface::levelFatal,
       "message", 1000, "Error Unexpected NULL pointer found;\ninternal data storage error at f[line 5]\n"},
      {"silent", [] { stdError_RaiseSilent("f", 6, "quiet"); }, true, stdError_Interface::levelError, nullptr, 0,
       ""},
      {"warning", [] { EXPECT_EQ(stdError_Warning("f", 7, "careful"), 0); }, false, {}, "warning", 0, "careful"},
      {"warning format", [] { stdError_WarningFormat("f", 8, "Copy too large: src=%u, tgt=%u", 10u, 4u); }, false,
       {}, "warning", 0, "Copy too large: src=10, tgt=4"},
      {"macro", [] { TR2L_RAISE("via macro"); }, true, stdError_Interface::levelFatal, "message", 1000,
       std::string("Error via macro at lib/data/tests/stderror_test.cpp[line ")},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    stdErrorSinkScope scope(&sink);
    stdError_SetContext(42);
    try {
      c.call();
      // Runs only if the call returned, so it catches a case that should have thrown; the handler
      // checks the opposite.
      EXPECT_FALSE(c.throws) << c.name;
    } catch (stdError_Range level) {
      EXPECT_TRUE(c.throws) << c.name;
      EXPECT_EQ(level, c.level) << c.name;
    }
    if (!c.entry) {
      EXPECT_TRUE(sink.log.empty()) << c.name;
      continue;
    }
    // An assertion rather than an expectation, because the next lines index log[0].
    ASSERT_EQ(sink.log.size(), 1u) << c.name;
    EXPECT_EQ(sink.log[0].entry, c.entry) << c.name;
    EXPECT_EQ(sink.log[0].code, c.code) << c.name;
    // Compares only as many characters as the case gives, which lets the macro case leave its line
    // number open. For the other cases, extra text at the end would go unnoticed.
    EXPECT_EQ(sink.log[0].text.substr(0, c.text.size()), c.text) << c.name;
    EXPECT_EQ(sink.log[0].context, 42) << c.name;
  }
}

TEST_F(ErrorRoutine, WarningsWithoutSinkOutputNothing) {
  ASSERT_EQ(stdError_InstalledSink(), nullptr);
  std::string out = capturedOutput([] {
    // Unlike a raise, a warning has no fallback to standard error; it still answers 0.
    EXPECT_EQ(stdError_Warning("f", 1, "lost"), 0);
    EXPECT_EQ(stdError_WarningFormat("f", 2, "lost %d", 2), 0);
  });
  EXPECT_EQ(out, "");
}

TEST_F(ErrorRoutine, RaiseFormatCutsLongTextsAt2047Characters) {
  std::string text = raisedText([] { stdError_RaiseFormat("f", 1, "%s", std::string(5000, 'x').c_str()); });
  // The limit applies to the formatted text alone: prefix and location are added afterwards and
  // stay whole.
  EXPECT_EQ(text, "Error " + std::string(2047, 'x') + " at f[line 1]\n");
  // Text handed to the plain form is never cut.
  text = raisedText([] { stdError_Raise("f", 1, std::string(40000, 'y').c_str()); });
  // 6 is the length of "Error ", including the space.
  EXPECT_EQ(text.size(), 6 + 40000 + std::string(" at f[line 1]\n").size());
}

TEST_F(ErrorRoutine, FormattedNumbersUseADecimalPointInAnyLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied into a string, because later setlocale calls may overwrite the text that the pointer
  // refers to.
  std::string saved = old ? old : "C";
  // In this locale printf would write 1,5. A failed setlocale leaves the locale as it was, so
  // skipping needs no restore.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  std::string text = raisedMessage([] { stdError_RaiseFormat("f", 1, "value %g", 1.5); });
  // Restored before the check, since the locale belongs to the whole process and later tests would
  // inherit it.
  std::setlocale(LC_ALL, saved.c_str());
  EXPECT_EQ(text, "value 1.5");
}

TEST_F(ErrorRoutine, ForwarderPassesOnOrSwallows) {
  stdErrorForwarder orphan;  // no target: messages and warnings vanish
  orphan.message(250, "lost", 3);
  orphan.warning("lost", 3);

  RecordingSink owner;
  stdErrorForwarder child(&owner);
  // Context 0 in a forwarded call means the current context: 5 and 6 arrive as given, while both
  // calls with 0 arrive as 99.
  stdError_SetContext(99);
  child.message(250, "given context", 5);
  child.message(500, "current context", 0);
  child.warning("warned", 0);
  child.warning("warned here", 6);
  ASSERT_EQ(owner.log.size(), 4u);
  EXPECT_EQ(owner.log[0].entry, "message");
  EXPECT_EQ(owner.log[0].code, 250);
  EXPECT_EQ(owner.log[0].context, 5);
  EXPECT_EQ(owner.log[1].code, 500);
  EXPECT_EQ(owner.log[1].context, 99);
  EXPECT_EQ(owner.log[2].entry, "warning");
  EXPECT_EQ(owner.log[2].context, 99);
  EXPECT_EQ(owner.log[3].context, 6);
}

TEST_F(ErrorRoutine, DefaultWarningArrivesAsCodeZeroMessage) {
  MessageSink sink;
  stdError_SetContext(8);
  // The default warning also replaces context 0 with the current 8 and passes 3 through.
  sink.warning("note", 0);
  sink.warning("note", 3);
  ASSERT_EQ(sink.log.size(), 2u);
  EXPECT_EQ(sink.log[0].entry, "message");
  EXPECT_EQ(sink.log[0].code, 0);
  EXPECT_EQ(sink.log[0].text, "note");
  EXPECT_EQ(sink.log[0].context, 8);
  EXPECT_EQ(sink.log[1].context, 3);
}

TEST_F(ErrorRoutine, PrintfFormsOnASink) {
  RecordingSink sink;
  stdError_SetContext(11);
  // The context argument may be 0 or left out, as in the third call, and both give the current 11;
  // an explicit 4 is kept.
  stdError_Interface::message(&sink, 100, 0, "%s %d", "minor", 1);
  stdError_Interface::message(&sink, 250, 4, "explicit %d", 2);
  stdError_Interface::message(&sink, 1000, "current %d", 3);
  stdError_Interface::warning(&sink, "warned %d", 4);
  ASSERT_EQ(sink.log.size(), 4u);
  EXPECT_EQ(sink.log[0].text, "minor 1");
  EXPECT_EQ(sink.log[0].context, 11);
  EXPECT_EQ(sink.log[1].context, 4);
  EXPECT_EQ(sink.log[2].code, 1000);
  EXPECT_EQ(sink.log[2].context, 11);
  EXPECT_EQ(sink.log[3].entry, "warning");
  EXPECT_EQ(sink.log[3].text, "warned 4");
}

TEST_F(ErrorRoutine, AbortCheckAnswersTheHook) {
  EXPECT_FALSE(stdCheckAbort());
  stdAbortHook previous = stdError_InstallAbortCheck([] { return true; });
  EXPECT_TRUE(stdCheckAbort());
  // Installing answers the former hook, and putting it back keeps the always-true hook from
  // affecting later tests.
  stdError_InstallAbortCheck(previous);
  EXPECT_FALSE(stdCheckAbort());
}

TEST_F(ErrorRoutine, ScratchBuffersRotateThroughSixtyFour) {
  char* first = scratchBuffer();
  std::snprintf(first, scratchBufferSize, "kept");
  std::set<char*> seen{first};
  // Starts at 1 because the first buffer is already in the set; 63 more calls must give 63 new
  // addresses.
  for (size_t i = 1; i < scratchBufferCount; ++i) seen.insert(scratchBuffer());
  EXPECT_EQ(seen.size(), scratchBufferCount);
  EXPECT_STREQ(first, "kept");  // untouched for 63 further calls
  // The 65th call wraps around to the first buffer, so a text is lost once 64 further buffers have
  // been requested.
  char* again = scratchBuffer();
  EXPECT_EQ(again, first);
  EXPECT_STREQ(again, "");  // handed out emptied
  again[scratchBufferSize - 1] = 'z';  // the whole buffer is usable
}

}  // namespace
