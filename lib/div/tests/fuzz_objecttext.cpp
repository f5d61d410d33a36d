// Fuzzes the object text reader with the test classes: any input either reads
// (and then writes and reads back to the same text) or raises through the
// error routine; it never crashes, hangs or leaks.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/stderror.h"
#include "div/io_object.h"
#include "div/tests/objecttext_classes.h"
#include "div/tests/objecttext_fuzz.h"

namespace {

QuietSink sink;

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
    std::string first = writtenObjectText(*object);
    IO_Object* again = Parse_IO_Object::readText(first.data(), first.size());
    if (!again || writtenObjectText(*again) != first) std::abort();
    delete again;
  } catch (stdError_Range) {
  }
  delete object;
  return 0;
}
