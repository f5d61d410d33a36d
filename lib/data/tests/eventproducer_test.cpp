/*
 * Checks how event producers and listeners stay linked while either side is detached or destroyed.
 * A producer passes an event to its attached listeners and sums their answers; both sides count
 * their links, and the tests compare the two counts. Listeners write to a shared log, which makes
 * the order of calls visible as text. Scopes inside the tests decide which side dies first.
 */
#include "data/eventproducer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Answers a fixed number and notes every event and every detach in a log.
class Listener : public ccEventListenerBase {
 public:
  Listener(std::string name, int answer, std::string* log) : name_(std::move(name)), answer_(answer), log_(log) {}
  int handle(ccEvent& event) override {
    *log_ += name_ + ":" + std::to_string(event.code) + " ";
    return answer_;
  }
  // Logs first, then hands on to the base class, so the override only observes the detach and does
  // not replace the base handling.
  void forget(ccEventProducerBase* producer) override {
    *log_ += "forget " + name_ + " ";
    ccEventListenerBase::forget(producer);
  }

 private:
  std::string name_;
  int answer_;
  // Not owned. The string must outlive the listener and its producers, because a producer's
  // destruction still calls forget; the tests declare the log first for this reason.
  std::string* log_;
};

TEST(EventProducer, WithoutListeners) {
  ccEventProducerBase producer;
  ccEvent event(3, 9);
  EXPECT_EQ(producer.notify(event), 0);
  EXPECT_EQ(producer.listenerCount(), 0u);
}

TEST(EventProducer, NotifySumsTheAnswersInOrder) {
  std::string log;
  // Answers of 1, 10 and 100 make the sum tell who was called: 111 is all three, 101 is without b.
  Listener a("a", 1, &log), b("b", 10, &log), c("c", 100, &log);
  ccEventProducerBase producer;
  producer.attach(&a);
  producer.attach(&b);
  producer.attach(&c);
  ccEvent event(1, 5);
  EXPECT_EQ(producer.notify(event), 111);
  EXPECT_EQ(log, "a:5 b:5 c:5 ");
  log.clear();
  producer.detach(&b);
  EXPECT_EQ(log, "forget b ");
  EXPECT_EQ(b.producerCount(), 0u);
  log.clear();
  EXPECT_EQ(producer.notify(event), 101);
  EXPECT_EQ(log, "a:5 c:5 ");
}

// Destroying a producer detaches its listeners, the last attached first.
TEST(EventProducer, DestructionDetachesLastFirst) {
  std::string log;
  Listener a("a", 0, &log), b("b", 0, &log);
  {
    ccEventProducerBase producer;
    producer.attach(&a);
    producer.attach(&b);
    EXPECT_EQ(a.producerCount(), 1u);
  }
  EXPECT_EQ(log, "forget b forget a ");
  EXPECT_EQ(a.producerCount(), 0u);
  EXPECT_EQ(b.producerCount(), 0u);
}

// A listener destroyed first leaves no dangling entry in its producers.
TEST(EventProducer, ListenerDestroyedFirst) {
  std::string log;
  ccEventProducerBase one, two;
  Listener stays("stays", 2, &log);
  {
    // This listener is attached to two producers and dies at the end of the block, so both must
    // drop it while they live on.
    Listener gone("gone", 5, &log);
    one.attach(&gone);
    two.attach(&gone);
    one.attach(&stays);
    EXPECT_EQ(gone.producerCount(), 2u);
  }
  EXPECT_EQ(one.listenerCount(), 1u);
  EXPECT_EQ(two.listenerCount(), 0u);
  ccEvent event;
  // Only the remaining listener answers: 2, where a leftover entry for the other would have added
  // 5.
  EXPECT_EQ(one.notify(event), 2);
  EXPECT_EQ(two.notify(event), 0);
}

// A listener that detaches itself while handling does not break the notify.
TEST(EventProducer, DetachDuringNotify) {
  std::string log;
  ccEventProducerBase producer;
  class Once : public ccEventListenerBase {
   public:
    explicit Once(ccEventProducerBase* p) : producer(p) {}
    int handle(ccEvent&) override {
      // Changes the producer's listener list while notify is still going through it.
      producer->detach(this);
      return 1;
    }
    ccEventProducerBase* producer;
  } once(&producer);
  Listener last("last", 4, &log);
  producer.attach(&once);
  producer.attach(&last);
  ccEvent event;
  // The sum of this first pass is left unchecked; the test fixes only the state afterwards, one
  // listener left and a second notify answering 4.
  producer.notify(event);
  EXPECT_EQ(producer.listenerCount(), 1u);
  EXPECT_EQ(producer.notify(event), 4);
}

}  // namespace
