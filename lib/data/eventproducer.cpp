/*
 * Keeps the two-way links between producers and listeners consistent. Attaching appends to both
 * lists, and detaching clears both. Each destructor empties its own list while telling the other
 * side.
 */
#include "data/eventproducer.h"

namespace {

// Removes every element equal to value.
template <class T>
void removeAll(ccVarArray<T>& array, const T& value) {
  // Counting down keeps the positions still to be visited valid after a removal.
  for (uint32_t i = array.count(); i-- > 0;) {
    if (array.elem(i) == value) array.removeAt(i);
  }
}

}  // namespace

ccEventListenerBase::~ccEventListenerBase() {
  while (!producers_.isEmpty()) {
    ccEventProducerBase* producer = producers_.elem(producers_.count() - 1);
    // All entries for this producer go at once, so one attached twice is visited only once and the
    // loop always shrinks.
    removeAll(producers_, producer);
    producer->dropListener(this);
  }
}

void ccEventListenerBase::forget(ccEventProducerBase* producer) {
  removeAll(producers_, producer);
}

ccEventProducerBase::~ccEventProducerBase() {
  while (!listeners_.isEmpty()) {
    ccEventListenerBase* listener = listeners_.elem(listeners_.count() - 1);
    listeners_.removeAt(listeners_.count() - 1);
    listener->forget(this);
  }
}

int ccEventProducerBase::notify(ccEvent& event) {
  int sum = 0;
  // By position: a listener may detach itself (or be destroyed) while handling.
  for (uint32_t i = 0; i < listeners_.count(); ++i) sum += listeners_.elem(i)->handle(event);
  return sum;
}

void ccEventProducerBase::attach(ccEventListenerBase* listener) {
  if (!listener) return;
  // Duplicates are not filtered: a listener attached twice handles each event twice, until one
  // detach removes both entries.
  listeners_.append(listener);
  listener->producers_.append(this);
}

void ccEventProducerBase::detach(ccEventListenerBase* listener) {
  if (!listener) return;
  dropListener(listener);
  listener->forget(this);
}

void ccEventProducerBase::dropListener(ccEventListenerBase* listener) {
  removeAll(listeners_, listener);
}
