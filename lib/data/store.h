// The store interface and the contiguous arrays of the container library.
//
// Every collection of the engine is a store: ccGenericStore<T> is the one
// virtual interface (inherited as a virtual base, so an object has one store
// however it is derived), ccBaseArray<T> an owned or borrowed element buffer,
// ccVarArray<T> a buffer that grows on demand (Array1D<T> exactly as asked)
// and ccFixArray<T> one that is allocated once and then full. Elements are held by value. Plain data moves
// with block moves; element types derived from memNonMoveable (counted
// references, script values, stores) and anything else that is not trivially
// copyable are copied one by one by assignment, and a replaced buffer is
// deleted with their destructors. Misuse raises through the error routine:
// "Boundary fail 0<=%u<%u", "Out of bound", "Array full".
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "data/stderror.h"

// Marker base of objects that must not be relocated bytewise.
class memNonMoveable {};

// True when arrays may move and copy T as raw bytes.
template <class T>
inline constexpr bool ccBytewise = std::is_trivially_copyable_v<T> && !std::is_base_of_v<memNonMoveable, T>;

// True when a default T is all zero bytes, which T states with a member
// "static constexpr bool zeroDefault = true" (and it must be trivially copyable
// and destructible). Buffers of such T come zeroed from the allocator instead of
// being written element by element: the pages of a large buffer that is never
// filled then cost no memory.
template <class T>
inline constexpr bool ccZeroDefault = requires { requires T::zeroDefault; };

template <class T>
class ccGenericStore : public memNonMoveable {
 public:
  ccGenericStore() = default;
  // The elements are copied by the concrete store; the base starts empty.
  ccGenericStore(const ccGenericStore&) {}
  virtual ~ccGenericStore() = default;

  // True when the elements lie in one buffer in index order.
  virtual bool isContiguous() const { return false; }
  // Element index, unchecked.
  virtual T* at(uint32_t index) = 0;
  const T* at(uint32_t index) const { return const_cast<ccGenericStore*>(this)->at(index); }
  // Elements that fit without growing.
  virtual uint32_t capacity() const = 0;
  // Makes room for n more elements beyond count; answers the spare room left.
  virtual uint32_t expand(uint32_t n) = 0;
  // Index of an element of this store from its address; -1 when unknown.
  virtual int32_t indexOf(const T* /*element*/) const { return -1; }

  uint32_t count() const { return count_; }
  bool isEmpty() const { return count_ == 0; }

  // Inserts a copy of value before element index (index == count appends);
  // answers the new count. An index past the count raises "Boundary fail".
  uint32_t insertAt(uint32_t index, const T& value);
  uint32_t append(const T& value) { return insertAt(count_, value); }
  // Removes element index; answers the new count, or 0 when nothing was removed.
  // The vacated last slot gets the default value of T.
  uint32_t removeAt(uint32_t index);
  // Removes the last element; nothing on an empty store.
  void dropLast() {
    if (count_ > 0) removeAt(count_ - 1);
  }
  // Element index, growing the store (count = index + 1) when index >= count.
  T& item(uint32_t index);
  // Element index when index < count, else "Boundary fail".
  T& get(uint32_t index) {
    if (index >= count_) boundaryFail(index);
    return *at(index);
  }
  const T& get(uint32_t index) const {
    if (index >= count_) boundaryFail(index);
    return *at(index);
  }
  // Raises "Boundary fail 0<=index<count".
  [[noreturn]] void boundaryFail(uint32_t index) const {
    TR2L_RAISE_FORMAT("Boundary fail 0<=%u<%u", index, count_);
  }
  // Empties the store; a store without a buffer is left as it is.
  void clear();
  // Copies the elements of any store of T (clear, then append each).
  ccGenericStore& operator=(const ccGenericStore& other);

 protected:
  // Sets every element slot in [from, to) to the default value of T.
  void resetSlots(uint32_t from, uint32_t to);

  uint32_t count_ = 0;
};

template <class T>
class ccBaseArray : public virtual ccGenericStore<T> {
 public:
  ccBaseArray(const ccBaseArray&) = delete;
  ccBaseArray& operator=(const ccBaseArray&) = delete;
  ~ccBaseArray() override { freeBuffer(); }

  bool isContiguous() const override { return true; }
  T* at(uint32_t index) override { return data_ + index; }
  using ccGenericStore<T>::at;
  uint32_t capacity() const override { return capacity_; }
  int32_t indexOf(const T* element) const override;

  // Bounds-tested element access ("Out of bound" at or past the count).
  T& elem(uint32_t index) {
    if (index >= this->count_) TR2L_RAISE("Out of bound");
    return data_[index];
  }
  const T& elemConst(uint32_t index) const {
    if (index >= this->count_) TR2L_RAISE("Out of bound");
    return data_[index];
  }
  const T& elem(uint32_t index) const { return elemConst(index); }
  T& operator[](uint32_t index) { return elem(index); }
  const T& operator[](uint32_t index) const { return elemConst(index); }

  // count = capacity; with reset every element gets the default value of T.
  void setFull(bool reset);
  // Installs a new buffer of n default elements (none for 0). The previous
  // buffer is not freed: callers free it first.
  void reallocate(uint32_t n);
  // Copies all elements of other, growing to its count when needed ("Copy too
  // large" warning when a buffer had to be replaced).
  void copyFrom(const ccGenericStore<T>& other);

  T* data() { return data_; }
  const T* data() const { return data_; }
  bool ownsBuffer() const { return owns_; }
  // Exchanges buffers, capacities and counts with other; no element is copied
  // and pointers into either buffer stay valid (they follow their buffer).
  void swapContents(ccBaseArray& other) noexcept {
    std::swap(data_, other.data_);
    std::swap(capacity_, other.capacity_);
    std::swap(owns_, other.owns_);
    std::swap(this->count_, other.count_);
  }
  T* begin() { return data_; }
  T* end() { return data_ + this->count_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + this->count_; }

 protected:
  // capacity > 0 allocates an owned buffer of default elements.
  explicit ccBaseArray(uint32_t capacity);
  // A buffer of n default elements (none for 0); release gives it back.
  static T* allocate(uint32_t n);
  static void release(T* buffer);
  // Deletes an owned buffer; leaves no buffer, no capacity and no elements.
  void freeBuffer();
  // Moves the whole old buffer into a new one of newCapacity elements.
  void regrow(uint32_t newCapacity);

  T* data_ = nullptr;
  uint32_t capacity_ = 0;
  bool owns_ = false;
};

template <class T>
class ccVarArray : public ccBaseArray<T> {
 public:
  explicit ccVarArray(uint32_t capacity = 0) : ccBaseArray<T>(capacity) {}
  ccVarArray(const ccVarArray& other) : ccGenericStore<T>(), ccBaseArray<T>(other.count()) { this->copyFrom(other); }
  explicit ccVarArray(const ccGenericStore<T>& other) : ccBaseArray<T>(other.count()) { this->copyFrom(other); }
  ccVarArray& operator=(const ccVarArray& other) { return assign(other); }
  ccVarArray& operator=(const ccGenericStore<T>& other) { return assign(other); }

  // True for arrays that grow exactly to the size asked for (Array1D).
  virtual bool exactGrowth() const { return false; }
  // Growth: nothing while the room suffices; else count + n for exact growth,
  // otherwise the larger of twice the capacity and count + n + 4.
  uint32_t expand(uint32_t n) override;

  // Index of the first element equal to value, or -1.
  int32_t find(const T& value) const;
  // Smallest and largest element; false (outputs untouched) when empty.
  bool minMax(T& min, T& max) const;

 private:
  ccVarArray& assign(const ccGenericStore<T>& other);
};

// The one-dimensional array of results and of the object text reader: a
// ccVarArray that grows exactly to the size asked for.
template <class T>
class Array1D : public ccVarArray<T> {
 public:
  explicit Array1D(uint32_t capacity = 0) : ccVarArray<T>(capacity) {}
  Array1D(const Array1D& other) : ccGenericStore<T>(), ccVarArray<T>(other) {}
  Array1D& operator=(const Array1D& other) {
    ccVarArray<T>::operator=(other);
    return *this;
  }
  bool exactGrowth() const override { return true; }
};

template <class T>
class ccFixArray : public ccBaseArray<T> {
 public:
  explicit ccFixArray(uint32_t capacity = 0) : ccBaseArray<T>(capacity) {}
  // Wraps a caller's buffer without owning it; count is cut to the capacity.
  ccFixArray(T* buffer, uint32_t capacity, uint32_t count);
  ccFixArray(const ccFixArray& other) : ccGenericStore<T>(), ccBaseArray<T>(other.count()) { this->copyFrom(other); }
  explicit ccFixArray(const ccGenericStore<T>& other) : ccBaseArray<T>(other.count()) { this->copyFrom(other); }
  ccFixArray& operator=(const ccFixArray& other) { return assign(other); }
  ccFixArray& operator=(const ccGenericStore<T>& other) { return assign(other); }

  // Without a buffer the first request sets the size exactly; beyond the
  // capacity "Array full".
  uint32_t expand(uint32_t n) override;
  // Writes value into every counted element.
  void fill(const T& value) {
    for (uint32_t i = 0; i < this->count_; ++i) this->data_[i] = value;
  }

 private:
  ccFixArray& assign(const ccGenericStore<T>& other);
};

// ---------------------------------------------------------------------------
// ccGenericStore

template <class T>
uint32_t ccGenericStore<T>::insertAt(uint32_t index, const T& value) {
  if (index > count_) boundaryFail(index);
  T copy(value);  // value may live in this store, which expand may move
  expand(1);
  if (ccBytewise<T> && isContiguous()) {
    T* slot = at(index);
    std::memmove(static_cast<void*>(slot + 1), slot, sizeof(T) * (count_ - index));
    std::memcpy(static_cast<void*>(slot), &copy, sizeof(T));
  } else {
    for (uint32_t i = count_; i > index; --i) *at(i) = std::move(*at(i - 1));
    *at(index) = std::move(copy);
  }
  return ++count_;
}

template <class T>
uint32_t ccGenericStore<T>::removeAt(uint32_t index) {
  if (index >= count_) return 0;
  if (ccBytewise<T> && isContiguous()) {
    T* slot = at(index);
    std::memmove(static_cast<void*>(slot), slot + 1, sizeof(T) * (count_ - index - 1));
  } else {
    for (uint32_t i = index; i + 1 < count_; ++i) *at(i) = std::move(*at(i + 1));
  }
  resetSlots(count_ - 1, count_);
  return --count_;
}

template <class T>
T& ccGenericStore<T>::item(uint32_t index) {
  if (index >= count_) {
    if (index == UINT32_MAX) boundaryFail(index);
    expand(index - count_ + 1);
    count_ = index + 1;
  }
  return *at(index);
}

template <class T>
void ccGenericStore<T>::clear() {
  if (count_ == 0 || at(0) == nullptr) return;
  resetSlots(0, count_);
  count_ = 0;
}

template <class T>
void ccGenericStore<T>::resetSlots(uint32_t from, uint32_t to) {
  if (from >= to) return;
  if (ccBytewise<T> && isContiguous()) {
    std::memset(static_cast<void*>(at(from)), 0, sizeof(T) * (to - from));
  } else {
    for (uint32_t i = to; i-- > from;) *at(i) = T{};
  }
}

template <class T>
ccGenericStore<T>& ccGenericStore<T>::operator=(const ccGenericStore& other) {
  if (&other == this) return *this;
  clear();
  uint32_t n = other.count();
  if (n > capacity()) expand(n - capacity() + 1);
  for (uint32_t i = 0; i < n; ++i) insertAt(count_, *other.at(i));
  return *this;
}

// ---------------------------------------------------------------------------
// ccBaseArray

template <class T>
ccBaseArray<T>::ccBaseArray(uint32_t capacity) {
  if (capacity > 0) {
    data_ = allocate(capacity);
    capacity_ = capacity;
    owns_ = true;
  }
  this->count_ = 0;
}

template <class T>
int32_t ccBaseArray<T>::indexOf(const T* element) const {
  auto address = reinterpret_cast<uintptr_t>(element);
  auto first = reinterpret_cast<uintptr_t>(data_);
  if (!data_ || address < first || address >= first + sizeof(T) * uintptr_t{capacity_}) return -1;
  return static_cast<int32_t>((address - first) / sizeof(T));
}

template <class T>
void ccBaseArray<T>::setFull(bool reset) {
  this->count_ = capacity_;
  if (reset) this->resetSlots(0, capacity_);
}

template <class T>
T* ccBaseArray<T>::allocate(uint32_t n) {
  if (n == 0) return nullptr;
  if constexpr (ccZeroDefault<T>) {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    void* buffer = std::calloc(n, sizeof(T));
    if (!buffer) throw std::bad_alloc();
    return static_cast<T*>(buffer);
  } else {
    return new T[n]();
  }
}

template <class T>
void ccBaseArray<T>::release(T* buffer) {
  if constexpr (ccZeroDefault<T>) {
    std::free(buffer);
  } else {
    delete[] buffer;
  }
}

template <class T>
void ccBaseArray<T>::reallocate(uint32_t n) {
  capacity_ = n;
  data_ = allocate(n);
  owns_ = n > 0;
}

template <class T>
void ccBaseArray<T>::freeBuffer() {
  if (owns_) release(data_);
  data_ = nullptr;
  owns_ = false;
  capacity_ = 0;
  this->count_ = 0;
}

template <class T>
void ccBaseArray<T>::regrow(uint32_t newCapacity) {
  T* grown = allocate(newCapacity);
  uint32_t keep = std::min(capacity_, newCapacity);
  if (data_ && ccBytewise<T>) {
    std::memcpy(static_cast<void*>(grown), data_, sizeof(T) * keep);
  } else {
    for (uint32_t i = 0; i < keep; ++i) grown[i] = std::move(data_[i]);
  }
  if (owns_) release(data_);
  data_ = grown;
  capacity_ = newCapacity;
  owns_ = true;
}

template <class T>
void ccBaseArray<T>::copyFrom(const ccGenericStore<T>& other) {
  if (&other == this) return;
  uint32_t n = other.count();
  if (capacity_ < n) {
    if (data_ || capacity_ > 0) {
      TR2L_WARNING_FORMAT("Copy too large: src=%u, tgt=%u", n, capacity_);
      if (owns_) release(data_);
    }
    data_ = allocate(n);
    capacity_ = n;
    owns_ = true;
  }
  if (ccBytewise<T> && other.isContiguous() && n > 0) {
    std::memcpy(static_cast<void*>(data_), other.at(0), sizeof(T) * n);
  } else {
    for (uint32_t i = 0; i < n; ++i) data_[i] = *other.at(i);
  }
  this->count_ = n;
}

// ---------------------------------------------------------------------------
// ccVarArray

template <class T>
uint32_t ccVarArray<T>::expand(uint32_t n) {
  uint64_t needed = uint64_t{this->count_} + n;
  if (needed <= this->capacity_) return static_cast<uint32_t>(this->capacity_ - needed);
  if (needed + 4 > UINT32_MAX) TR2L_RAISE("Array full");
  uint64_t grown = exactGrowth() ? needed : std::max<uint64_t>(2 * uint64_t{this->capacity_}, needed + 4);
  this->regrow(static_cast<uint32_t>(std::min<uint64_t>(grown, UINT32_MAX)));
  return static_cast<uint32_t>(this->capacity_ - needed);
}

template <class T>
int32_t ccVarArray<T>::find(const T& value) const {
  for (uint32_t i = 0; i < this->count_; ++i) {
    if (this->data_[i] == value) return static_cast<int32_t>(i);
  }
  return -1;
}

template <class T>
bool ccVarArray<T>::minMax(T& min, T& max) const {
  if (this->count_ == 0) return false;
  auto [low, high] = std::minmax_element(this->begin(), this->end());
  min = *low;
  max = *high;
  return true;
}

template <class T>
ccVarArray<T>& ccVarArray<T>::assign(const ccGenericStore<T>& other) {
  if (&other == this) return *this;
  this->clear();
  if (this->capacity_ < other.count()) {
    this->freeBuffer();
    this->reallocate(other.count());
  }
  this->copyFrom(other);
  return *this;
}

// ---------------------------------------------------------------------------
// ccFixArray

template <class T>
ccFixArray<T>::ccFixArray(T* buffer, uint32_t capacity, uint32_t count) : ccBaseArray<T>(0) {
  this->data_ = buffer;
  this->capacity_ = buffer ? capacity : 0;
  this->owns_ = false;
  this->count_ = std::min(count, this->capacity_);
}

template <class T>
uint32_t ccFixArray<T>::expand(uint32_t n) {
  if (this->capacity_ == 0) {
    this->reallocate(n);
    return n;
  }
  uint64_t needed = uint64_t{this->count_} + n;
  if (needed > this->capacity_) TR2L_RAISE("Array full");
  return static_cast<uint32_t>(this->capacity_ - needed);
}

template <class T>
ccFixArray<T>& ccFixArray<T>::assign(const ccGenericStore<T>& other) {
  if (&other == this) return *this;
  this->clear();
  this->copyFrom(other);
  return *this;
}
