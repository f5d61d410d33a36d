// Recycled memory blocks of one size, for objects that are made and dropped
// at a high rate (the count records of counted references, the scalar results
// of the script interpreter).
//
// ccFreeList<Size>::take answers a block of Size bytes, from the calling
// thread's list of returned blocks when it has one, else from operator new;
// give puts a block back on the calling thread's list (a block may be given
// back by another thread than the one that took it). A list keeps at most
// kept blocks (4096, 256 of more than 512 bytes); further blocks and a
// thread's list at its end go back to operator delete. Under
// AddressSanitizer every block goes straight to operator new / delete, so
// that use after free stays visible.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define CC_FREELIST_DIRECT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CC_FREELIST_DIRECT 1
#endif
#endif

template <size_t Size>
class ccFreeList {
  static_assert(Size >= sizeof(void*), "a block holds the link of the list");

 public:
  static constexpr unsigned kept = Size > 512 ? 256 : 4096;

  static void* take() {
#ifndef CC_FREELIST_DIRECT
    List& list = own();
    if (Node* node = list.closed ? nullptr : list.head) {
      list.head = node->next;
      --list.count;
      return node;
    }
#endif
    return ::operator new(Size);
  }
  static void* take(const std::nothrow_t&) noexcept {
    try {
      return take();
    } catch (...) {
      return nullptr;
    }
  }
  static void give(void* block) noexcept {
    if (!block) return;
#ifndef CC_FREELIST_DIRECT
    List& list = own();
    if (!list.closed && list.count < kept) {
      list.head = new (block) Node{list.head};
      ++list.count;
      return;
    }
#endif
    ::operator delete(block);
  }

 private:
  struct Node {
    Node* next;
  };
  struct List {
    Node* head = nullptr;
    unsigned count = 0;
    bool closed = false;  // set at the thread's end: blocks given later are deleted
    ~List() {
      closed = true;
      while (Node* node = head) {
        head = node->next;
        ::operator delete(node);
      }
      count = 0;
    }
  };
  static List& own() {
    static thread_local List list;
    return list;
  }
};
