// Result stores: results kept under two unsigned 32-bit keys, in ascending
// key order, that write themselves into the object text and are rebuilt
// from it.
//
//   ccStore_IO<T>        the two-key store of T (a counted result reference,
//                        or a numbered entry) with one stored field, "Data":
//                        the list of its elements as carriers
//   ccTreeStore<T,S>     a store with a tree-walking state that is never
//                        written
//   ccTreeStore_IO<btResult>      the reference store the class factory makes
//   ccLabel_IO_Data<int,btResult> a numbered entry, "ccLabel_btResult": the
//                        number is not stored (entries read back carry 0)
//   ccStoreElem_IO_Object         the carrier of one element: "m", "n", "data"
//
// Writing lists one carrier per element in store order; reading collects the
// carriers and rebuilds the store once they are all read. A list item that is
// not a carrier raises "Loaded store item is not a ccStoreElem<IO_Object>.",
// a carrier whose object is of the wrong class "Loaded store item is not the
// expected class."; the elements before the offending item stay in the
// store, and every object read is freed either way. Elements under equal key
// pairs take the order that inserting them one by one gives (the first one
// read ends up last), so only distinct keys read back in their text order.
//
// Ownership: a reference store shares its results with every other holder of
// a reference; a carrier made for writing points at the store's objects, one
// made by the reader owns the object it read until the store takes it over.
#pragma once

#include <cstdint>
#include <string>

#include "data/keystore.h"
#include "data/pairs.h"
#include "data/refptr.h"
#include "data/stack.h"
#include "div/io_object.h"
#include "result/result.h"

class ccStoreElem_IO_Object : public IO_StoreElem<ccStoreElem_IO_Object> {
 public:
  ccStoreElem_IO_Object() = default;
  // A carrier for writing: points at object, which it does not own.
  ccStoreElem_IO_Object(uint32_t first, uint32_t second, IO_Object* object) : m(first), n(second), data(object) {}
  ccStoreElem_IO_Object(const ccStoreElem_IO_Object&) = delete;
  ccStoreElem_IO_Object& operator=(const ccStoreElem_IO_Object&) = delete;
  // Deletes the object a read gave it and that nobody took over.
  ~ccStoreElem_IO_Object() override;

  // "m", "n", then "data" (a nested object). All three are required of a
  // write; a read keeps a carrier that lacks one, so that the store can name
  // it and still take the carriers beside it.
  int declareTags(Parse_IO_Object& tags) override;
  int beginRead() override;
  int fieldRead(Parse_IO_Object& tags, const char* name) override;
  // After a read: a key or the object was missing (or the object was dropped).
  bool incomplete() const { return (seen_ & kAllKeys) != kAllKeys || !data; }
  // "m = 3, n = (none)": the key pair as the text gave it.
  std::string keyText() const;
  // Hands the object over: the carrier forgets it.
  IO_Object* release();

  uint32_t m = 0;
  uint32_t n = 0;
  IO_Object* data = nullptr;

 private:
  static constexpr uint32_t kSeenM = 1, kSeenN = 2, kAllKeys = kSeenM | kSeenN;
  bool owns_ = false;
  bool reading_ = false;
  uint32_t seen_ = kAllKeys;
};

template <class K, class V>
class ccLabel_IO_Data;

// A numbered result entry: a signed number and a counted result reference.
template <>
class ccLabel_IO_Data<int32_t, btResult> : public ccLabel<int32_t, ccRefPtr<btResult>>, public IO_Object {
 public:
  ccLabel_IO_Data() = default;
  ccLabel_IO_Data(int32_t number, const ccRefPtr<btResult>& result);
  // Copies number and reference (shared); what a read left is not copied.
  ccLabel_IO_Data(const ccLabel_IO_Data& other);
  ccLabel_IO_Data& operator=(const ccLabel_IO_Data& other);
  ~ccLabel_IO_Data() override;

  char* getTypeName(char* buffer) const override;
  // "Data": the result, nested; required.
  int declareTags(Parse_IO_Object& tags) override;
  int beginWrite() override;
  int endWrite() override;
  int beginRead() override;
  // Takes over a loaded result (count 1); anything else is freed and the
  // reference stays as it was.
  int endRead() override;

 private:
  void dropLoaded();

  IO_Object* field_ = nullptr;  // the "Data" member while writing or reading
  bool loaded_ = false;         // field_ is an object the reader made
};

using ccResultEntry = ccLabel_IO_Data<int32_t, btResult>;

// What the stores of the two element kinds do with their elements' objects.
template <class T>
struct ccStoreIOPayload;

template <>
struct ccStoreIOPayload<ccRefPtr<btResult>> {
  static std::string storeTag() { return "ccStore_IO<ccRefPtr<btResult>>"; }
  static const char* expectedTag() { return "btResult"; }
  static IO_Object* objectOf(ccRefPtr<btResult>& payload) { return payload.get(); }
  // The store's payload made from a loaded object it takes over; false (and
  // nothing taken) for an object of another class.
  static bool adopt(IO_Object* loaded, ccRefPtr<btResult>& payload);
};

template <>
struct ccStoreIOPayload<ccResultEntry> {
  static std::string storeTag();
  static const char* expectedTag() { return "ccLabel_btResult"; }
  static IO_Object* objectOf(ccResultEntry& payload) { return &payload; }
  static bool adopt(IO_Object* loaded, ccResultEntry& payload);
};

// The rebuild of a store from the carriers a read collected: the carriers
// checked in order, the good ones before the first offending item handed to
// insert (sorted by key pair, equal pairs in text order), every listed object
// freed and the list emptied, then the offence raised.
class ccStoreRebuild {
 public:
  struct Item {
    uint32_t m;
    uint32_t n;
    IO_Object* object;  // taken over from its carrier
  };
  // Takes item.object over.
  using Insert = void (*)(void* store, const Item& item);

  static void run(ccVarArray<IO_Object*>& objects, const char* expectedTag, void* store, Insert insert);
  // Deletes every listed object and empties the list.
  static void drop(ccVarArray<IO_Object*>& objects);
};

template <class T>
class ccStore_IO : public ccStdStore<T, uint32_t, IO_Object>, public IO_Object {
  using Payload = ccStoreIOPayload<T>;
  using Store = ccStdStore<T, uint32_t, IO_Object>;

 public:
  explicit ccStore_IO(uint32_t capacity = 128) : Store(capacity) {}
  ccStore_IO(const ccStore_IO&) = delete;
  ccStore_IO& operator=(const ccStore_IO&) = delete;
  ~ccStore_IO() override { ccStoreRebuild::drop(objects); }

  char* getTypeName(char* buffer) const override { return putTypeName(buffer, Payload::storeTag().c_str()); }
  bool isKindOf(const char* name) const override { return name && Payload::storeTag() == name; }
  int declareTags(Parse_IO_Object& tags) override {
    tags.addTag(IO_Object_Tag(this, "Data", &objects, true, ioObjectArray));
    return 0;
  }

  int beginRead() override {
    ccStoreRebuild::drop(objects);
    return 0;
  }
  int endRead() override {
    ccStoreRebuild::run(objects, Payload::expectedTag(), this, &insertItem);
    return 0;
  }
  // One carrier per element, in store order.
  int beginWrite() override {
    ccStoreRebuild::drop(objects);
    for (uint32_t i = 0; i < this->count(); ++i) {
      auto& element = this->elementAt(i);
      objects.append(new ccStoreElem_IO_Object(element.m, element.n, Payload::objectOf(element.data)));
    }
    return 0;
  }
  int endWrite() override {
    ccStoreRebuild::drop(objects);
    return 0;
  }

  // The "Data" list: carriers while the store is written or read, else empty.
  ccVarArray<IO_Object*> objects{32};

 private:
  static void insertItem(void* store, const ccStoreRebuild::Item& item) {
    auto& self = *static_cast<ccStore_IO*>(store);
    T payload{};
    if (Payload::adopt(item.object, payload)) {
      self.add(item.m, item.n, payload);
    } else {
      delete item.object;
    }
  }
};

// A store with a tree-walking state (root key, current key, key stack) that
// no operation uses yet and that is never written.
template <class T, class S>
class ccTreeStore : public S {
 public:
  ccTreeStore(uint32_t root, uint32_t capacity) : S(capacity), rootKey(root), currentKey(root) {}

  uint32_t rootKey;
  uint32_t currentKey;
  ccVarStack<uint32_t> keyStack{32};
};

template <class R>
class ccTreeStore_IO;

// The reference store of results that the class factory makes.
template <>
class ccTreeStore_IO<btResult> : public ccTreeStore<ccRefPtr<btResult>, ccStore_IO<ccRefPtr<btResult>>> {
 public:
  ccTreeStore_IO() : ccTreeStore(0, 128) {}
  char* getTypeName(char* buffer) const override;
  bool isKindOf(const char* name) const override;
};

// The class-factory creator of "ccTreeStore_IO<btResult>": a new empty store,
// or null when no memory can be had.
IO_Object* createTreeStoreIO();

// Registers the store classes and the result database (called by
// registerResultClasses).
void registerStoreClasses();
