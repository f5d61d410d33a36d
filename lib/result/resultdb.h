// The result database: numbered results under two unsigned keys, as a tree
// store that can also announce events to listeners. In this system it is a
// stored format only: the object text reader makes one for the tag
// "btResultdB" and fills it through the numbered store's hooks, and it
// writes itself back the same way. Nothing attaches a listener or raises an
// event on it, and its stack is not used.
#pragma once

#include <cstdint>

#include "data/eventproducer.h"
#include "data/stack.h"
#include "result/resultstore.h"

// The tree store of numbered results (root key 0, room for 128 elements). It
// has no tag of its own: it writes and answers to the numbered store's,
// "ccStore_IO<ccLabel_btResult>".
template <class K>
class btResultTreeDB : public ccTreeStore<ccLabel_IO_Data<K, btResult>, ccStore_IO<ccLabel_IO_Data<K, btResult>>> {
 public:
  btResultTreeDB()
      : ccTreeStore<ccLabel_IO_Data<K, btResult>, ccStore_IO<ccLabel_IO_Data<K, btResult>>>(0, 128) {}
};

// The event producer of the database (listeners start with room for 16).
class ccProducerResDbEvent : public ccEventProducerBase {
 public:
  ccProducerResDbEvent() : ccEventProducerBase(16) {}
  ~ccProducerResDbEvent() override = default;
};

// Destroyed in the order stack, event producer (detaching any listener),
// tree (releasing every entry's result).
class btResultDB : public btResultTreeDB<int32_t>, public ccProducerResDbEvent {
 public:
  btResultDB() = default;
  ~btResultDB() override = default;

  // "btResultdB"; also a "ccStore_IO<ccLabel_btResult>".
  char* getTypeName(char* buffer) const override;
  bool isKindOf(const char* name) const override;

  ccVarStack<int32_t> stack{16};
};

// The class-factory creator of "btResultdB": a new empty database, or null
// when no memory can be had.
IO_Object* createResultDB();
