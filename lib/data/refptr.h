// Counted references: how the engine shares results, outputs, curves,
// function objects, definitions and settings records.
//
// All references to one object share one count record {object, count}; the
// last reference to let go deletes the object through its virtual destructor
// and frees the record. An empty reference holds no record at all (so making
// one never allocates). Counts change by plain increments and decrements: a
// reference and its copies belong to one thread at a time.
//
// Hand a new object to exactly one reference and make further references by
// copying that one: two records for one object would delete it twice. An
// object that the references must never delete (one on the stack, or owned
// elsewhere) is shared through ccRefPtr<T>::unowned.
#pragma once

#include <cstdint>
#include <utility>

#include "data/freelist.h"
#include "data/store.h"

template <class T>
class ccRefPtr : public memNonMoveable {
  struct Record {
    T* object;
    int32_t count;
    bool owns;  // false for unowned(): the last release frees the record only

    // Records are made and freed with every shared object: recycled.
    static void* operator new(size_t size) {
      return size == sizeof(Record) ? ccFreeList<sizeof(Record)>::take() : ::operator new(size);
    }
    static void operator delete(void* block, size_t size) noexcept {
      if (size == sizeof(Record)) ccFreeList<sizeof(Record)>::give(block);
      else ::operator delete(block);
    }
  };

 public:
  ccRefPtr() noexcept = default;
  // Takes ownership of object; null gives an empty reference.
  explicit ccRefPtr(T* object) : record_(makeRecord(object, true)) {}
  ccRefPtr(const ccRefPtr& other) noexcept : record_(other.record_) {
    if (record_) ++record_->count;
  }
  ccRefPtr(ccRefPtr&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
  virtual ~ccRefPtr() { release(); }

  // A reference to an object that it must never delete.
  static ccRefPtr unowned(T* object) {
    ccRefPtr ref;
    ref.record_ = makeRecord(object, false);
    return ref;
  }

  // Shares other's object. The other record is taken before this one is
  // released, so assigning from a reference that lives inside the object whose
  // last reference this is stays safe.
  ccRefPtr& operator=(const ccRefPtr& other) noexcept {
    if (this == &other) return *this;
    Record* shared = other.record_;
    if (shared) ++shared->count;
    release();
    record_ = shared;
    return *this;
  }
  ccRefPtr& operator=(ccRefPtr&& other) noexcept {
    if (this == &other) return *this;
    Record* taken = std::exchange(other.record_, nullptr);
    release();
    record_ = taken;
    return *this;
  }

  // Gives up this reference's count; the last one deletes the object. The
  // reference is empty afterwards.
  void release() noexcept {
    Record* record = std::exchange(record_, nullptr);
    if (record && --record->count <= 0) destroy(record);
  }

  T* get() const noexcept { return record_ ? record_->object : nullptr; }
  T* operator->() const noexcept { return get(); }
  T& operator*() const noexcept { return *get(); }
  explicit operator bool() const noexcept { return get() != nullptr; }
  bool isEmpty() const noexcept { return get() == nullptr; }
  // Number of references sharing the object; 0 for an empty reference.
  int32_t useCount() const noexcept { return record_ ? record_->count : 0; }

  bool operator==(const ccRefPtr& other) const noexcept { return get() == other.get(); }

 private:
  // The last release: the object, then its record. Kept out of line so that
  // the common path stays small (and compilers do not mistake a shared
  // record for a freed one).
  [[gnu::noinline]] static void destroy(Record* record) noexcept {
    T* object = std::exchange(record->object, nullptr);
    if (record->owns) delete object;
    delete record;
  }

  static Record* makeRecord(T* object, bool owns) {
    if (!object) return nullptr;
    try {
      return new Record{object, 1, owns};
    } catch (...) {
      if (owns) delete object;
      throw;
    }
  }

  Record* record_ = nullptr;
};
