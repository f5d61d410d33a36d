// Fuzzes the object text reader over every registered result class: any input
// either reads (and then what was read writes, reads back and writes again to
// the same text) or raises through the error routine; it never crashes, hangs
// or leaks.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/stderror.h"
#include "div/tests/objecttext_fuzz.h"
#include "result/resultitem.h"

namespace {

QuietSink sink;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  registerResultClasses();
  stdError_InstallSink(&sink);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::unique_ptr<IO_Object> object;
  try {
    object.reset(Parse_IO_Object::readText(reinterpret_cast<const char*>(data), size));
  } catch (stdError_Range) {
    return 0;
  }
  if (!object) return 0;
  // Dates, durations and units the table does not know cannot be written.
  std::string first;
  try {
    first = writtenObjectText(*object);
  } catch (stdError_Range) {
    return 0;
  }
  try {
    std::unique_ptr<IO_Object> again(Parse_IO_Object::readText(first.data(), first.size()));
    if (!again || writtenObjectText(*again) != first) std::abort();
  } catch (stdError_Range) {
    std::abort();  // what our writer wrote must read back
  }
  return 0;
}
