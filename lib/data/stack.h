// Last-in, first-out stacks over a growable array: element 0 is the bottom,
// element count - 1 the top. Popping or peeking below the bottom raises
// "Empty stack" and leaves the stack unchanged. The stack's own operations
// reach the array's elements directly (no virtual call): they run for every
// step of the script interpreter.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "data/store.h"

template <class T, class A = ccVarArray<T>>
class ccStack : public A {
 public:
  explicit ccStack(uint32_t capacity = 0) : A(capacity) {}
  ccStack(const ccStack& other) : ccGenericStore<T>(), A(other) {}
  ccStack& operator=(const ccStack& other) {
    A::operator=(other);
    return *this;
  }

  // Appends a copy at the top. With room left the copy is assigned to the
  // free slot directly (value may be that slot: a slot just past the top
  // handed out by address); else value is copied before expand moves it.
  void push(const T& value) {
    if (this->count_ < this->capacity_) {
      T* slot = this->A::at(this->count_);
      if (slot != &value) *slot = value;
      ++this->count_;
      return;
    }
    this->insertAt(this->count_, value);
  }
  // Moves value to the top.
  void push(T&& value) {
    if (this->count_ < this->capacity_) {
      T* slot = this->A::at(this->count_);
      if (slot != &value) *slot = std::move(value);
      ++this->count_;
      return;
    }
    T moved(std::move(value));  // value may live in this stack, which expand may move
    this->A::expand(1);
    *this->A::at(this->count_) = std::move(moved);
    ++this->count_;
  }
  // Counts one more element and answers it: the slot past the top as it was
  // left (room made first), for a caller that writes the whole value there.
  T& pushSlot() {
    if (this->count_ >= this->capacity_) this->A::expand(1);
    return *this->A::at(this->count_++);
  }
  // Removes the top element (its slot gets the default value of T, through
  // T's resetToDefault when it has one); nothing on an empty stack.
  void dropLast() {
    if (this->count_ == 0) return;
    resetSlot(this->A::at(this->count_ - 1));
    --this->count_;
  }
  // Removes the elements above the first n, the top first, as dropLast
  // does; nothing when there are n or fewer.
  void dropTo(uint32_t n) {
    uint32_t c = this->count_;
    for (; c > n; --c) resetSlot(this->A::at(c - 1));
    this->count_ = c;
  }
  // Removes the top element and answers it.
  T pop() {
    if (this->count_ == 0) TR2L_RAISE("Empty stack");
    T top = std::move(*this->A::at(this->count_ - 1));
    dropLast();
    return top;
  }
  // The element depth places below the top (0 = the top); it stays.
  T& peek(uint32_t depth = 0) {
    if (this->count_ < uint64_t{depth} + 1) TR2L_RAISE("Empty stack");
    return *this->A::at(this->count_ - 1 - depth);
  }
  const T& peekConst(uint32_t depth = 0) const {
    if (this->count_ < uint64_t{depth} + 1) TR2L_RAISE("Empty stack");
    return *this->at(this->count_ - 1 - depth);
  }
  T& top() { return peek(0); }
  const T& top() const { return peekConst(0); }
  uint32_t depth() const { return this->count_; }

 private:
  // A slot left by a removed element gets the default value of T, through
  // T's resetToDefault when it has one.
  static void resetSlot(T* slot) {
    if constexpr (ccBytewise<T>) std::memset(static_cast<void*>(slot), 0, sizeof(T));
    else if constexpr (requires(T& t) { t.resetToDefault(); }) slot->resetToDefault();
    else *slot = T{};
  }
};

// Final: code that holds a stack by reference then reaches its count and
// buffer at fixed offsets, without looking up where its virtual base lies
// (the interpreter does so for every value it pushes or pops).
template <class T>
class ccVarStack final : public ccStack<T, ccVarArray<T>> {
  using Base = ccStack<T, ccVarArray<T>>;

 public:
  explicit ccVarStack(uint32_t capacity = 0) : Base(capacity) {}
  ccVarStack(const ccVarStack& other) : ccGenericStore<T>(), Base(other) {}
  ccVarStack& operator=(const ccVarStack& other) {
    Base::operator=(other);
    return *this;
  }
};
