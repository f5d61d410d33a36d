// Events and their producers: the mask database and the result database
// announce changes (a layer added, the mask cleared, ...) to listeners.
//
// A producer keeps its listeners in the order they were attached, hands each
// event to every one of them and answers the sum of their answers. Each
// listener keeps the list of producers it listens to; destroying either side
// detaches it from the other, so neither keeps a pointer to a dead object.
#pragma once

#include <cstdint>

#include "data/store.h"

class ccEvent {
 public:
  explicit ccEvent(int32_t classNumber = 0, int32_t code = 0) : classNumber(classNumber), code(code) {}
  virtual ~ccEvent() = default;

  int32_t classNumber;
  int32_t code;
};

class ccEventProducerBase;

class ccEventListenerBase {
 public:
  ccEventListenerBase() : producers_(4) {}
  ccEventListenerBase(const ccEventListenerBase&) = delete;
  ccEventListenerBase& operator=(const ccEventListenerBase&) = delete;
  // Detaches from every producer still listened to.
  virtual ~ccEventListenerBase();

  // Handles one event; the producer adds up the answers.
  virtual int handle(ccEvent& event) = 0;
  // Removes every entry of the producer from this listener's list (the
  // producer calls it when it detaches the listener).
  virtual void forget(ccEventProducerBase* producer);

  uint32_t producerCount() const { return producers_.count(); }

 private:
  friend class ccEventProducerBase;
  ccVarArray<ccEventProducerBase*> producers_;
};

class ccEventProducerBase {
 public:
  explicit ccEventProducerBase(uint32_t capacity = 16) : listeners_(capacity) {}
  ccEventProducerBase(const ccEventProducerBase&) = delete;
  ccEventProducerBase& operator=(const ccEventProducerBase&) = delete;
  // Detaches every listener, the last attached first.
  virtual ~ccEventProducerBase();

  // Hands the event to every listener in order; the sum of their answers
  // (0 without listeners).
  int notify(ccEvent& event);
  // Adds the listener at the end of the list (and this producer to its list).
  void attach(ccEventListenerBase* listener);
  // Removes every entry of the listener, which then forgets this producer.
  void detach(ccEventListenerBase* listener);

  uint32_t listenerCount() const { return listeners_.count(); }

 private:
  friend class ccEventListenerBase;
  // Drops the listener's entries without telling it.
  void dropListener(ccEventListenerBase* listener);

  ccVarArray<ccEventListenerBase*> listeners_;
};
