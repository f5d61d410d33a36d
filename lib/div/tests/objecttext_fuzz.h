// What the object-text fuzz targets share: a sink that swallows the error
// routine's messages, and an object's text.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "data/stderror.h"
#include "div/io_object.h"

class QuietSink : public stdError_Interface {
 public:
  using stdError_Interface::message;
  using stdError_Interface::warning;
  void message(int32_t, const char*, int32_t) override {}
  void warning(const char*, int32_t) override {}
};

// The object text of object at level 0.
inline std::string writtenObjectText(IO_Object& object) {
  std::ostringstream out;
  object.write(out, 0);
  return out.str();
}
