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

// Self is the stack class deriving from it: when it is final the operations
// reach the count (in the virtual base) through it, at a fixed offset, where
// through the stack itself they would look up where the virtual base lies.
template <class T, class A, class Self>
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
    if (held() < this->capacity_) {
      T* slot = this->A::at(held());
      if (slot != &value) *slot = value;
      ++held();
      return;
    }
    this->insertAt(held(), value);
  }
  // Moves value to the top.
  void push(T&& value) {
    if (held() < this->capacity_) {
      T* slot = this->A::at(held());
      if (slot != &value) *slot = std::move(value);
      ++held();
      return;
    }
    T moved(std::move(value));  // value may live in this stack, which expand may move
    this->A::expand(1);
    *this->A::at(held()) = std::move(moved);
    ++held();
  }
  // Counts one more element and answers it: the slot past the top as it was
  // left (room made first), for a caller that writes the whole value there.
  T& pushSlot() {
    if (held() >= this->capacity_) this->A::expand(1);
    return *this->A::at(held()++);
  }
  // Removes the top element (its slot gets the default value of T, through
  // T's resetToDefault when it has one); nothing on an empty stack.
  void dropLast() {
    if (held() == 0) return;
    resetSlot(this->A::at(held() - 1));
    --held();
  }
  // Removes the elements above the first n, the top first, as dropLast
  // does; nothing when there are n or fewer.
  void dropTo(uint32_t n) {
    uint32_t c = held();
    for (; c > n; --c) resetSlot(this->A::at(c - 1));
    held() = c;
  }
  // Removes the top element and answers it.
  T pop() {
    if (held() == 0) TR2L_RAISE("Empty stack");
    T top = std::move(*this->A::at(held() - 1));
    dropLast();
    return top;
  }
  // The element depth places below the top (0 = the top); it stays.
  T& peek(uint32_t depth = 0) {
    if (held() < uint64_t{depth} + 1) TR2L_RAISE("Empty stack");
    return *this->A::at(held() - 1 - depth);
  }
  const T& peekConst(uint32_t depth = 0) const {
    if (held() < uint64_t{depth} + 1) TR2L_RAISE("Empty stack");
    return *this->at(held() - 1 - depth);
  }
  T& top() { return peek(0); }
  const T& top() const { return peekConst(0); }
  uint32_t depth() const { return held(); }

 private:
  uint32_t& held() { return static_cast<Self*>(this)->count_; }
  const uint32_t& held() const { return static_cast<const Self*>(this)->count_; }
  // A slot left by a removed element gets the default value of T, through
  // T's resetToDefault when it has one.
  static void resetSlot(T* slot) {
    if constexpr (ccBytewise<T>) std::memset(static_cast<void*>(slot), 0, sizeof(T));
    else if constexpr (requires(T& t) { t.resetToDefault(); }) slot->resetToDefault();
    else *slot = T{};
  }
};

// Final: code that holds a stack by reference reaches its count and buffer
// at fixed offsets, without looking up where its virtual base lies (the
// interpreter does so for every value it pushes or pops).
template <class T>
class ccVarStack final : public ccStack<T, ccVarArray<T>, ccVarStack<T>> {
  using Base = ccStack<T, ccVarArray<T>, ccVarStack<T>>;

 public:
  explicit ccVarStack(uint32_t capacity = 0) : Base(capacity) {}
  ccVarStack(const ccVarStack& other) : ccGenericStore<T>(), Base(other) {}
  ccVarStack& operator=(const ccVarStack& other) {
    Base::operator=(other);
    return *this;
  }
};
