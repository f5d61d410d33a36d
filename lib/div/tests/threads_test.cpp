#include "div/threads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A thread whose body is a function of the thread object.
class FunctionThread : public btThread {
 public:
  explicit FunctionThread(std::function<int(FunctionThread*)> body) : body_(std::move(body)) {}
  ~FunctionThread() override { join(); }
  int run() override { return body_(this); }

 private:
  std::function<int(FunctionThread*)> body_;
};

TEST(Threads, StartRunsTheBodyWithItsObject) {
  std::atomic<FunctionThread*> seen{nullptr};
  FunctionThread thread([&](FunctionThread* self) {
    seen = self;
    return 7;
  });
  EXPECT_FALSE(thread.join());  // not started yet
  ASSERT_TRUE(thread.start());
  EXPECT_FALSE(thread.start());  // started once
  int code = 0;
  EXPECT_TRUE(thread.join(&code));
  EXPECT_EQ(code, 7);
  EXPECT_EQ(seen.load(), &thread);
  EXPECT_FALSE(thread.join());
}

TEST(Threads, EventWaitTimesOut) {
  ccSignalEvent event(false);
  auto start = Clock::now();
  EXPECT_FALSE(event.wait(100));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(99));  // waited its time
  EXPECT_EQ(event.count(), 0);
}

TEST(Threads, EventCreatedSignalled) {
  ccSignalEvent event(true);
  EXPECT_EQ(event.count(), 1);
  EXPECT_TRUE(event.wait(0));  // 0: without limit, here at once
  EXPECT_FALSE(event.isSet());  // a successful wait resets it
  EXPECT_EQ(event.count(), 1);  // the count is not changed by waiting
  EXPECT_FALSE(event.wait(20));
}

TEST(Threads, SignalsAndReset) {
  ccSignalEvent event;
  event.signal();
  event.signal();
  EXPECT_EQ(event.count(), 2);
  EXPECT_TRUE(event.wait(ccInfinite));
  EXPECT_FALSE(event.wait(20));  // the event is set or not; signals do not queue
  event.signal();
  event.reset();
  EXPECT_EQ(event.count(), 0);
  EXPECT_FALSE(event.wait(20));
}

// Waits that another thread ends, with and without a time-out.
TEST(Threads, EventSignalledFromAnotherThread) {
  for (uint32_t timeout : {ccInfinite, 0u, 60000u}) {
    ccSignalEvent ready, go;
    FunctionThread thread([&](FunctionThread*) {
      ready.signal();
      go.wait();
      ccSleep(20);
      ready.signal();
      return 0;
    });
    ASSERT_TRUE(thread.start());
    EXPECT_TRUE(ready.wait(timeout));
    go.signal();
    EXPECT_TRUE(ready.wait(timeout)) << timeout;
    EXPECT_EQ(ready.count(), 2);
    EXPECT_TRUE(thread.join());
  }
}

// Many signals from several threads all arrive in the count.
TEST(Threads, SignalCountFromManyThreads) {
  ccSignalEvent event;
  std::vector<std::unique_ptr<FunctionThread>> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(std::make_unique<FunctionThread>([&](FunctionThread*) {
      for (int k = 0; k < 500; ++k) event.signal();
      return 0;
    }));
    ASSERT_TRUE(threads.back()->start());
  }
  for (auto& thread : threads) thread->join();
  EXPECT_EQ(event.count(), 2000);
  EXPECT_TRUE(event.wait(0));
}

TEST(Threads, RecursiveMutexGuardsSharedData) {
  ccMutex mutex;
  long counter = 0;  // guarded by mutex only
  auto body = [&](FunctionThread*) {
    for (int i = 0; i < 20000; ++i) {
      ccMutexLock outer(mutex);
      ccMutexLock inner(mutex);  // the holder may lock again
      ++counter;
    }
    return 0;
  };
  FunctionThread a(body), b(body);
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  a.join();
  b.join();
  EXPECT_EQ(counter, 40000);
}

TEST(Threads, MutexOwnership) {
  ccMutex owned(true);
  EXPECT_TRUE(owned.heldByCaller());
  std::atomic<bool> otherUnlocked{true};
  FunctionThread other([&](FunctionThread*) {
    otherUnlocked = owned.unlock();  // not the holder: refused
    return 0;
  });
  ASSERT_TRUE(other.start());
  other.join();
  EXPECT_FALSE(otherUnlocked.load());
  owned.lock();
  EXPECT_TRUE(owned.unlock());
  EXPECT_TRUE(owned.unlock());
  EXPECT_FALSE(owned.unlock());  // no lock left

  ccMutex held;
  held.lock();
  held.lock();
  // Destroyed while the destroying thread holds it twice: released first.
}

struct Target {
  void work() { ++calls; }
  int calls = 0;
};

// A queued synchronous message runs before dispatch returns; its reply is
// then signalled once, so wait answers at once.
TEST(Threads, QueuedMessageRunsBeforeDispatchReturns) {
  EXPECT_EQ(&guiQueue::instance(), &guiQueue::instance());
  Target target;
  btQueue::CallBack_NoRetArg<Target> message(&Target::work, &target);
  EXPECT_TRUE(message.isSync());
  guiQueue::instance().dispatch(&message);
  EXPECT_EQ(target.calls, 1);
  EXPECT_EQ(message.replyEvent.count(), 1);
  EXPECT_EQ(message.wait(), 0);
  EXPECT_FALSE(message.replyEvent.isSet());
}

// A message that asks to be deleted, and whose reply event is its own member:
// the event is signalled before the message goes.
TEST(Threads, QueueDeletesMessagesThatAskForIt) {
  static int deleted = 0;
  static ccSignalEvent* lastReply = nullptr;
  class OneShot : public btQueue::Msg {
   public:
    bool run(ccSignalEvent** reply) override {
      *reply = &done;
      lastReply = &done;
      return true;
    }
    int wait() override { return done.wait() ? 1 : 0; }
    bool isSync() const override { return false; }
    ~OneShot() override {
      EXPECT_EQ(done.count(), 1);
      ++deleted;
    }
    ccSignalEvent done;
  };
  deleted = 0;
  btQueue queue(4);
  queue.dispatch(new OneShot);
  EXPECT_EQ(deleted, 1);
  EXPECT_NE(lastReply, nullptr);
}

// A sender on one thread waits for the message that another thread dispatches.
TEST(Threads, SynchronousMessageAcrossThreads) {
  struct Compute : btQueue::SyncMsg {
    void call() override {
      value = 6 * 7;
      result = 5;
    }
    int value = 0;
  };
  for (int round = 0; round < 50; ++round) {
    auto message = std::make_unique<Compute>();
    btQueue queue(1);
    FunctionThread worker([&](FunctionThread*) {
      queue.dispatch(message.get());
      return 0;
    });
    ASSERT_TRUE(worker.start());
    EXPECT_EQ(message->wait(), 5);
    EXPECT_EQ(message->value, 42);
    message.reset();  // the sender frees the message as soon as its wait returns
    worker.join();
  }
}

TEST(Threads, GuiQueueFromSeveralThreadsAtOnce) {
  std::atomic<guiQueue*> seen[4] = {};
  std::vector<std::unique_ptr<FunctionThread>> threads;
  for (int i = 0; i < 4; ++i) {
    threads.push_back(std::make_unique<FunctionThread>([&seen, i](FunctionThread*) {
      seen[i] = &guiQueue::instance();
      return 0;
    }));
    ASSERT_TRUE(threads.back()->start());
  }
  for (auto& thread : threads) thread->join();
  for (auto& q : seen) EXPECT_EQ(q.load(), &guiQueue::instance());
}

TEST(Threads, Sleep) {
  auto start = Clock::now();
  EXPECT_EQ(ccSleep(15), 0);
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(15));
  EXPECT_EQ(ccSleep(-5), 0);
}

}  // namespace
