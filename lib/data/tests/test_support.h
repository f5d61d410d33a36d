// Test doubles for the error routine: a sink that records what it receives,
// a check that a call raises a given message, and capture of what reaches the
// process's standard output and error.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "data/stderror.h"

struct ReceivedMessage {
  std::string entry;  // "message" or "warning"
  int32_t code;
  std::string text;
  int32_t context;
};

// Implements only message: warnings arrive through the interface's default.
class MessageSink : public stdError_Interface {
 public:
  using stdError_Interface::warning;
  void message(int32_t code, const char* text, int32_t context) override {
    log.push_back({"message", code, text ? text : "(null)", context});
  }
  std::vector<ReceivedMessage> log;
};

// Records both entries as they are called.
class RecordingSink : public MessageSink {
 public:
  using stdError_Interface::warning;
  void warning(const char* text, int32_t context) override { log.push_back({"warning", 0, text, context}); }
};

// Runs call with a recording sink installed; expects it to raise level 3 and
// answers the text of the message that reached the sink ("" when none did).
inline std::string raisedText(const std::function<void()>& call) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  try {
    call();
    ADD_FAILURE() << "no error raised";
  } catch (stdError_Range level) {
    EXPECT_EQ(level, stdError_Interface::levelFatal);
  }
  if (sink.log.size() != 1) return "";
  EXPECT_EQ(sink.log[0].code, 1000);
  return sink.log[0].text;
}

// The message text alone, without "Error " and " at <file>[line n]\n" (or, for
// a message meant for the user as it stands, without its line end).
inline std::string raisedMessage(const std::function<void()>& call) {
  std::string text = raisedText(call);
  size_t at = text.rfind(" at ");
  if (text.rfind("Error ", 0) == 0 && at != std::string::npos) return text.substr(6, at - 6);
  if (!text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1) return text.substr(0, text.size() - 1);
  return "unexpected form: " + text;
}

// Everything written to file descriptors 1 and 2 (in the order written) while
// call runs.
inline std::string capturedOutput(const std::function<void()>& call) {
  std::fflush(stdout);
  std::fflush(stderr);
  FILE* capture = std::tmpfile();
  int savedOut = dup(1), savedErr = dup(2);
  dup2(fileno(capture), 1);
  dup2(fileno(capture), 2);
  call();
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  std::string text;
  std::rewind(capture);
  for (int c; (c = std::fgetc(capture)) != EOF;) text += static_cast<char>(c);
  std::fclose(capture);
  return text;
}
