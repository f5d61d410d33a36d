// Fuzzes the object text reader with the test classes: any input either reads
// (and then writes and reads back to the same text) or raises through the
// error routine; it never crashes, hangs or leaks.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "data/stderror.h"
#include "div/io_object.h"
#include "div/tests/objecttext_classes.h"

namespace {

// Swallows the messages of the error routine.
class QuietSink : public stdError_Interface {
 public:
  using stdError_Interface::message;
  using stdError_Interface::warning;
  void message(int32_t, const char*, int32_t) override {}
  void warning(const char*, int32_t) override {}
};

QuietSink sink;

std::string written(IO_Object& object) {
  std::ostringstream out;
  object.write(out, 0);
  return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerObjectTextTestClasses();
  stdError_InstallSink(&sink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IO_Object* object = nullptr;
  try {
    object = Parse_IO_Object::readText(reinterpret_cast<const char*>(data), size);
  } catch (stdError_Range) {
    return 0;
  }
  if (!object) return 0;
  // What was read must write and read back to the same text (objects with a
  // unit of a kind the table does not know cannot be written).
  try {
    std::string first = written(*object);
    IO_Object* again = Parse_IO_Object::readText(first.data(), first.size());
    if (!again || written(*again) != first) std::abort();
    delete again;
  } catch (stdError_Range) {
  }
  delete object;
  return 0;
}
