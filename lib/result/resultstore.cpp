#include "result/resultstore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "data/stderror.h"
#include "result/resultdb.h"

// ---------------------------------------------------------------------------
// The carrier

ccStoreElem_IO_Object::~ccStoreElem_IO_Object() {
  if (owns_) delete data;
}

int ccStoreElem_IO_Object::declareTags(Parse_IO_Object& tags) {
  const bool required = !reading_;
  tags.addTag(IO_Object_Tag(this, "m", &m, required, ioULong));
  tags.addTag(IO_Object_Tag(this, "n", &n, required, ioULong));
  tags.addTag(IO_Object_Tag(this, "data", &data, required, ioObject));
  return 0;
}

int ccStoreElem_IO_Object::beginRead() {
  if (owns_) delete data;
  data = nullptr;
  owns_ = true;
  reading_ = true;
  seen_ = 0;
  return 0;
}

int ccStoreElem_IO_Object::fieldRead(Parse_IO_Object&, const char* name) {
  if (std::strcmp(name, "m") == 0) seen_ |= kSeenM;
  if (std::strcmp(name, "n") == 0) seen_ |= kSeenN;
  return 0;
}

std::string ccStoreElem_IO_Object::keyText() const {
  const auto part = [](bool seen, uint32_t value) { return seen ? std::to_string(value) : std::string("(none)"); };
  return "m = " + part(seen_ & kSeenM, m) + ", n = " + part(seen_ & kSeenN, n);
}

IO_Object* ccStoreElem_IO_Object::release() {
  owns_ = false;
  return std::exchange(data, nullptr);
}

// ---------------------------------------------------------------------------
// The numbered entry

ccLabel_IO_Data<int32_t, btResult>::ccLabel_IO_Data(int32_t number, const ccRefPtr<btResult>& result) {
  key = number;
  value = result;
}

ccLabel_IO_Data<int32_t, btResult>::ccLabel_IO_Data(const ccLabel_IO_Data& other)
    : IO_Base(), ccLabel<int32_t, ccRefPtr<btResult>>(other), IO_Object() {}

ccLabel_IO_Data<int32_t, btResult>& ccLabel_IO_Data<int32_t, btResult>::operator=(const ccLabel_IO_Data& other) {
  key = other.key;
  value = other.value;
  return *this;
}

ccLabel_IO_Data<int32_t, btResult>::~ccLabel_IO_Data() { dropLoaded(); }

char* ccLabel_IO_Data<int32_t, btResult>::getTypeName(char* buffer) const {
  return putTypeName(buffer, "ccLabel_btResult");
}

int ccLabel_IO_Data<int32_t, btResult>::declareTags(Parse_IO_Object& tags) {
  tags.addTag(IO_Object_Tag(this, "Data", &field_, true, ioObject));
  return 0;
}

int ccLabel_IO_Data<int32_t, btResult>::beginWrite() {
  dropLoaded();
  field_ = value.get();
  return 0;
}

int ccLabel_IO_Data<int32_t, btResult>::endWrite() {
  dropLoaded();
  return 0;
}

int ccLabel_IO_Data<int32_t, btResult>::beginRead() {
  dropLoaded();
  loaded_ = true;
  return 0;
}

int ccLabel_IO_Data<int32_t, btResult>::endRead() {
  IO_Object* loaded = loaded_ ? std::exchange(field_, nullptr) : nullptr;
  loaded_ = false;
  if (!loaded) return 0;
  auto* result = loaded->isKindOf("btResult") ? dynamic_cast<btResult*>(loaded) : nullptr;
  if (!result) {
    delete loaded;
    return 0;
  }
  value = ccRefPtr<btResult>(result);
  return 0;
}

void ccLabel_IO_Data<int32_t, btResult>::dropLoaded() {
  if (loaded_) delete field_;
  field_ = nullptr;
  loaded_ = false;
}

// ---------------------------------------------------------------------------
// Payloads

bool ccStoreIOPayload<ccRefPtr<btResult>>::adopt(IO_Object* loaded, ccRefPtr<btResult>& payload) {
  auto* result = dynamic_cast<btResult*>(loaded);
  if (!result) return false;
  payload = ccRefPtr<btResult>(result);
  return true;
}

std::string ccStoreIOPayload<ccResultEntry>::storeTag() {
  return std::string("ccStore_IO<") + expectedTag() + ">";
}

// The store keeps a copy of the entry (sharing its result); the loaded entry
// itself is freed.
bool ccStoreIOPayload<ccResultEntry>::adopt(IO_Object* loaded, ccResultEntry& payload) {
  auto* entry = dynamic_cast<ccResultEntry*>(loaded);
  if (!entry) return false;
  payload = *entry;
  delete entry;
  return true;
}

// ---------------------------------------------------------------------------
// The rebuild

namespace {

// A listed object as a carrier; null (and offence 1) when it is not one.
ccStoreElem_IO_Object* carrierOf(IO_Object* listed, int& offence) {
  auto* carrier = listed->isKindOf("ccStoreElem_IO_Object") ? dynamic_cast<ccStoreElem_IO_Object*>(listed) : nullptr;
  offence = carrier ? 0 : 1;
  return carrier;
}

// One warning for the whole read, naming the first carrier left out.
void warnIncomplete(const std::string& key, size_t count) {
  std::string text = "Store item without its key or object left out (" + key + ")";
  if (count > 1) text += " with " + std::to_string(count - 1) + " more";
  TR2L_WARNING(text.c_str());
}

}  // namespace

// The stores insert one element at a time: an element whose key pair lies
// above the last one is appended, any other goes into its sorted place
// (before the last of equal pairs). Sorting the items by key pair first,
// stably, and inserting them in that order gives the same store without
// moving the elements already in place: n log n instead of n^2 for a text in
// falling key order.
void ccStoreRebuild::run(ccVarArray<IO_Object*>& objects, const char* expectedTag, void* store, Insert insert) {
  int offence = 0;
  std::vector<Item> items;
  try {
    items.reserve(objects.count());
  } catch (...) {
    drop(objects);
    throw;
  }
  std::string firstIncomplete;
  size_t incomplete = 0;
  for (IO_Object* listed : objects) {
    if (!listed) continue;  // an entry the reader dropped
    ccStoreElem_IO_Object* carrier = carrierOf(listed, offence);
    if (!carrier) break;
    if (carrier->incomplete()) {
      if (incomplete++ == 0) firstIncomplete = carrier->keyText();
      continue;
    }
    if (!carrier->data->isKindOf(expectedTag)) {
      offence = 2;
      break;
    }
    items.push_back(Item{carrier->m, carrier->n, carrier->release()});
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.m < b.m || (a.m == b.m && a.n < b.n); });
  size_t next = 0;
  try {
    for (; next < items.size(); ++next) insert(store, items[next]);
  } catch (...) {
    for (++next; next < items.size(); ++next) delete items[next].object;
    drop(objects);
    throw;
  }
  drop(objects);
  if (incomplete > 0) warnIncomplete(firstIncomplete, incomplete);
  if (offence == 1) TR2L_RAISE("Loaded store item is not a ccStoreElem<IO_Object>.");
  if (offence == 2) TR2L_RAISE("Loaded store item is not the expected class.");
}

void ccStoreRebuild::drop(ccVarArray<IO_Object*>& objects) {
  for (IO_Object* listed : objects) delete listed;
  objects.clear();
}

// ---------------------------------------------------------------------------
// The reference store of the class factory, and the registrations

char* ccTreeStore_IO<btResult>::getTypeName(char* buffer) const {
  return putTypeName(buffer, "ccTreeStore_IO<btResult>");
}

bool ccTreeStore_IO<btResult>::isKindOf(const char* name) const {
  return IO_Object::isKindOf(name) || ccStore_IO::isKindOf(name);
}

IO_Object* createTreeStoreIO() { return new (std::nothrow) ccTreeStore_IO<btResult>; }

void registerStoreClasses() {
  static const bool done = [] {
    IO_Object::registerClass("ccTreeStore_IO<btResult>", &createTreeStoreIO);
    IO_ObjectRegistration<ccResultEntry>();
    IO_ObjectRegistration<ccStoreElem_IO_Object>();
    IO_Object::registerClass("btResultdB", &createResultDB);
    return true;
  }();
  (void)done;
}
