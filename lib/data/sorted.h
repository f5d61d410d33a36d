// Sorted stores and lookups: name tables, key tables and sets of numbers.
//
// ccSortedStore<T,A> keeps the elements of a growable array A in ascending
// order and finds them by binary search; ccSortedVarArray<T,A> is the form
// that programs build; ccGenLookup<K,V,A> is a sorted array of ccLabel<K,V>
// pairs looked up by key. The order of an element type is ccOrder<T>:
// numbers compare numerically (a double comparison with a NaN is false),
// labels as C strings by unsigned bytes, ccLabel pairs by their key alone.
// Specialise ccOrder for record types with their own order.
#pragma once

#include <cstdint>
#include <utility>

#include "data/pairs.h"
#include "data/store.h"

template <class T>
struct ccOrder {
  static bool less(const T& a, const T& b) { return a < b; }
  static bool equal(const T& a, const T& b) { return a == b; }
};

template <class K, class V>
struct ccOrder<ccLabel<K, V>> {
  static bool less(const ccLabel<K, V>& a, const ccLabel<K, V>& b) { return ccOrder<K>::less(a.key, b.key); }
  static bool equal(const ccLabel<K, V>& a, const ccLabel<K, V>& b) { return ccOrder<K>::equal(a.key, b.key); }
};

// Heapsort over a borrowed range, ascending by less; not stable.
template <class T>
class sortIndirect {
 public:
  sortIndirect(T* first, uint32_t n) : data(first), count(n) {}
  virtual bool less(const T& a, const T& b) = 0;
  virtual ~sortIndirect() = default;
  void sort();

  T* data;
  uint32_t count;
};

template <class T, class A = ccVarArray<T>>
class ccSortedStore : public A {
 public:
  // The sort of the store, with the element type's order.
  class srt_update_data : public sortIndirect<T> {
   public:
    using sortIndirect<T>::sortIndirect;
    bool less(const T& a, const T& b) override { return ccOrder<T>::less(a, b); }
  };

  explicit ccSortedStore(uint32_t capacity = 0) : A(capacity) {}
  ccSortedStore(const ccSortedStore& other)
      : ccGenericStore<T>(), A(other), unsorted_(other.unsorted_), appendMode_(other.appendMode_) {}
  ccSortedStore& operator=(const ccSortedStore& other) {
    if (this == &other) return *this;
    A::operator=(other);
    unsorted_ = other.unsorted_;
    appendMode_ = other.appendMode_;
    return *this;
  }

  // Inserts a copy at its place in order and answers the new count; answers 0
  // when duplicates are refused and an equal element is stored. A value equal
  // to stored elements goes just before the last of them. In append mode the
  // value is appended and the store marked unsorted when that breaks the order.
  uint32_t insert(const T& value, bool allowDuplicates);
  // Appends without a search when the value lies above the last element.
  uint32_t append(const T& value, bool allowDuplicates);
  // Binary search: position of the last element not greater than value (0
  // when value is below all); answers 1 when that element equals value or
  // value lies before element 0, else -1.
  int32_t search(const T& value, uint32_t& position);
  // Whether an equal element is stored; position as search (0 when empty).
  bool find(const T& value, uint32_t& position);
  T* findElement(const T& value);
  int32_t positionOf(const T& value);
  // Removes one equal element; answers the new count, or 0 when none.
  uint32_t remove(const T& value);

  // Bounds-tested access after a pending sort ("Out of bound").
  T& elem(uint32_t index) {
    ensureSorted();
    return A::elem(index);
  }
  const T& elemConst(uint32_t index) const {
    ensureSorted();
    return A::elemConst(index);
  }
  const T& elem(uint32_t index) const { return elemConst(index); }
  T& operator[](uint32_t index) { return elem(index); }
  const T& operator[](uint32_t index) const { return elemConst(index); }
  T* begin() {
    ensureSorted();
    return A::begin();
  }
  T* end() { return A::end(); }
  const T* begin() const {
    ensureSorted();
    return A::begin();
  }
  const T* end() const { return A::end(); }

  // Sorts the elements in place and clears the unsorted mark.
  void sort();
  // Bulk-insert mode: insert appends, and the next ordered access sorts.
  void setAppendMode(bool on) { appendMode_ = on; }
  bool appendMode() const { return appendMode_; }
  bool isUnsorted() const { return unsorted_; }

 protected:
  void ensureSorted() const {
    if (unsorted_) const_cast<ccSortedStore*>(this)->sort();
  }

  bool unsorted_ = false;
  bool appendMode_ = false;
};

template <class T, class A = ccVarArray<T>>
class ccSortedVarArray : public ccSortedStore<T, A> {
 public:
  explicit ccSortedVarArray(uint32_t capacity = 0) : ccSortedStore<T, A>(capacity) {}
  ccSortedVarArray(const ccSortedVarArray& other) : ccGenericStore<T>(), ccSortedStore<T, A>(other) {}
  ccSortedVarArray& operator=(const ccSortedVarArray& other) {
    ccSortedStore<T, A>::operator=(other);
    return *this;
  }
};

template <class K, class V, class A = ccVarArray<ccLabel<K, V>>>
class ccGenLookup : public ccSortedVarArray<ccLabel<K, V>, A> {
  using Base = ccSortedVarArray<ccLabel<K, V>, A>;

 public:
  using Entry = ccLabel<K, V>;

  explicit ccGenLookup(uint32_t capacity = 0) : Base(capacity) {}
  ccGenLookup(const ccGenLookup& other) : ccGenericStore<Entry>(), Base(other) {}
  ccGenLookup& operator=(const ccGenLookup& other) {
    Base::operator=(other);
    return *this;
  }

  // The value stored under key, or null.
  V* lookup(const K& key) {
    uint32_t position = 0;
    return this->find(Entry{key, V{}}, position) ? &this->data_[position].value : nullptr;
  }
  const V* lookup(const K& key) const { return const_cast<ccGenLookup*>(this)->lookup(key); }
  // Stores value under key, overwriting the value of a present key; true.
  bool add(const K& key, const V& value) {
    if (V* present = lookup(key)) {
      *present = value;
    } else {
      this->insert(Entry{key, value}, false);
    }
    return true;
  }
};

// ---------------------------------------------------------------------------

template <class T>
void sortIndirect<T>::sort() {
  if (count < 2) return;
  auto r = [this](uint32_t k) -> T& { return data[k - 1]; };  // 1-based: r(1) .. r(count)
  uint32_t l = count / 2 + 1;
  uint32_t ir = count;
  for (;;) {
    T t;
    if (l > 1) {
      t = std::move(r(--l));
    } else {
      t = std::move(r(ir));
      r(ir) = std::move(r(1));
      if (--ir == 1) {
        r(1) = std::move(t);
        return;
      }
    }
    uint32_t i = l;
    uint32_t j = 2 * l;
    while (j <= ir) {
      if (j < ir && less(r(j), r(j + 1))) ++j;
      if (less(t, r(j))) {
        r(i) = std::move(r(j));
        i = j;
        j = 2 * j;
      } else {
        j = ir + 1;
      }
    }
    r(i) = std::move(t);
  }
}

template <class T, class A>
void ccSortedStore<T, A>::sort() {
  srt_update_data sorter(this->data_, this->count_);
  sorter.sort();
  unsorted_ = false;
}

template <class T, class A>
int32_t ccSortedStore<T, A>::search(const T& value, uint32_t& position) {
  ensureSorted();
  uint32_t n = this->count_;
  if (n == 0) {
    position = 0;
    return 1;
  }
  uint32_t lo = 0, hi = n, mid = hi;
  int32_t code = 1;
  for (;;) {
    if (lo >= mid && mid + 1 >= hi) {
      position = mid;
      return ccOrder<T>::equal(A::elem(mid), value) ? 1 : code;
    }
    mid = (lo + hi) / 2;
    code = -1;
    if (ccOrder<T>::less(value, this->data_[mid])) {
      hi = mid;
      mid = hi;
      code = 1;
    } else {
      lo = mid;
    }
  }
}

template <class T, class A>
uint32_t ccSortedStore<T, A>::insert(const T& value, bool allowDuplicates) {
  T copy(value);  // value may live in this store, which expand may move
  this->expand(1);
  if (appendMode_) {
    if (this->count_ > 0 && ccOrder<T>::less(copy, this->data_[this->count_ - 1])) unsorted_ = true;
    return this->insertAt(this->count_, copy);
  }
  uint32_t position = 0;
  int32_t code = search(copy, position);
  if (this->count_ > 0) {
    if (!allowDuplicates && ccOrder<T>::equal(this->data_[position], copy)) return 0;
    if (code == -1) ++position;
  }
  return this->insertAt(position, copy);
}

template <class T, class A>
uint32_t ccSortedStore<T, A>::append(const T& value, bool allowDuplicates) {
  ensureSorted();
  if (this->count_ > 0 && ccOrder<T>::less(this->data_[this->count_ - 1], value)) {
    return this->insertAt(this->count_, value);
  }
  return insert(value, allowDuplicates);
}

template <class T, class A>
bool ccSortedStore<T, A>::find(const T& value, uint32_t& position) {
  ensureSorted();
  if (this->count_ == 0) {
    position = 0;
    return false;
  }
  search(value, position);
  return ccOrder<T>::equal(this->data_[position], value);
}

template <class T, class A>
T* ccSortedStore<T, A>::findElement(const T& value) {
  uint32_t position = 0;
  return find(value, position) ? &this->data_[position] : nullptr;
}

template <class T, class A>
int32_t ccSortedStore<T, A>::positionOf(const T& value) {
  uint32_t position = 0;
  return find(value, position) ? static_cast<int32_t>(position) : -1;
}

template <class T, class A>
uint32_t ccSortedStore<T, A>::remove(const T& value) {
  uint32_t position = 0;
  if (!find(value, position)) return 0;
  return this->removeAt(position);
}
