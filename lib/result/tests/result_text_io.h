// Results in the object text for the reading and writing tests: the text an
// object writes, an object read back as its own class, and what reading a
// text raises and warns.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "div/io_object.h"

inline std::string written(IO_Object &object) {
  std::ostringstream out;
  object.write(out, 0);
  return out.str();
}

template <class T>
std::unique_ptr<T> readBack(const std::string &text) {
  IO_Object *object = Parse_IO_Object::readText(text.data(), text.size());
  auto *typed = dynamic_cast<T *>(object);
  if (object && !typed) delete object;
  return std::unique_ptr<T>(typed);
}

// What reading text leaves in a recording sink (warnings and the raised
// message), and whether it raised.
struct ReadOutcome {
  bool raised = false;
  std::vector<ReceivedMessage> log;
};

inline ReadOutcome readWithSink(const std::string &text) {
  ReadOutcome outcome;
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  capturedOutput([&] {
    try {
      delete Parse_IO_Object::readText(text.data(), text.size());
    } catch (stdError_Range) {
      outcome.raised = true;
    }
  });
  outcome.log = sink.log;
  return outcome;
}

// The message that reading text raised.
inline std::string readFailure(const std::string &text) {
  std::string message;
  capturedOutput([&] { message = raisedMessage([&] { delete Parse_IO_Object::readText(text.data(), text.size()); }); });
  return message;
}

inline bool mentions(const ReadOutcome &outcome, const char *entry, const char *text) {
  for (const ReceivedMessage &m : outcome.log) {
    if (m.entry == entry && m.text.find(text) != std::string::npos) return true;
  }
  return false;
}

