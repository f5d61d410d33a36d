// Fuzzes the object text reader over every registered result class, the
// result stores and the result database: any input either reads (and then
// what was read writes, reads back and writes again to the same text) or
// raises through the error routine; it never crashes, hangs or leaks. A store
// with equal key pairs gives up their order on every read (the first one read
// goes last), so its text need only read back.
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "data/stderror.h"
#include "div/tests/objecttext_fuzz.h"
#include "result/resultdb.h"
#include "result/resultitem.h"

namespace {

QuietSink sink;

template <class Store>
bool equalNeighbours(Store& store) {
  for (uint32_t i = 1; i < store.count(); ++i) {
    if (store.elementAt(i - 1).m == store.elementAt(i).m && store.elementAt(i - 1).n == store.elementAt(i).n) {
      return true;
    }
  }
  return false;
}

// True when object, or the store a top-level carrier holds, has elements
// under equal key pairs.
bool hasEqualKeyPairs(IO_Object* object) {
  if (auto* carrier = dynamic_cast<ccStoreElem_IO_Object*>(object)) return hasEqualKeyPairs(carrier->data);
  if (auto* store = dynamic_cast<ccStore_IO<ccRefPtr<btResult>>*>(object)) return equalNeighbours(*store);
  if (auto* store = dynamic_cast<ccStore_IO<ccResultEntry>*>(object)) return equalNeighbours(*store);
  return false;
}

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
    if (!again) std::abort();
    if (!hasEqualKeyPairs(object.get()) && writtenObjectText(*again) != first) std::abort();
  } catch (stdError_Range) {
    std::abort();  // what our writer wrote must read back
  }
  return 0;
}
