// Threads, events, mutexes and message queues of the script engine.
//
// The engine runs on the host's thread; the one other thread it starts is the
// watchdog of a run. btThread is a thread object whose virtual run() is the
// body; ccSignalEvent an event that resets when a wait succeeds, with a count
// of its signals; ccMutex a recursive mutex; btQueue a message queue whose
// dispatch runs a message at once on the calling thread and then signals the
// message's reply event, so a synchronous message is done when dispatch
// returns. guiQueue::instance() is the process-wide queue of the mask runner.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "data/store.h"

// The time-out of a wait without limit.
inline constexpr uint32_t ccInfinite = 0xFFFFFFFFu;

// Suspends the calling thread for a number of milliseconds (none when not
// positive); answers 0.
int ccSleep(int32_t milliseconds);

class btThread {
 public:
  btThread() = default;
  btThread(const btThread&) = delete;
  btThread& operator=(const btThread&) = delete;
  // A thread that was started and not joined is left to run on: the object
  // must outlive it.
  virtual ~btThread();

  // The thread body; its answer is the thread's exit code.
  virtual int run() = 0;

  // Starts a thread that runs the body of this object; answers false when no
  // thread could be created or the object was started before.
  bool start();
  // Waits for the body to end and gives its exit code; false when the thread
  // was not started or was joined before.
  bool join(int* exitCode = nullptr);
  bool isStarted() const { return started_; }

 private:
  std::thread thread_;
  std::shared_ptr<int> exitCode_;
  bool started_ = false;
};

class ccSignalEvent {
 public:
  // The count starts at 1 when signalled, else 0.
  explicit ccSignalEvent(bool signalled = false);
  ccSignalEvent(const ccSignalEvent&) = delete;
  ccSignalEvent& operator=(const ccSignalEvent&) = delete;
  virtual ~ccSignalEvent() = default;

  // Adds 1 to the count and sets the event (one waiter gets it).
  void signal();
  // Count 0, event not set.
  void reset();
  // Waits until the event is set and resets it; answers true. With a time-out
  // other than 0 and ccInfinite, answers false when it passed first; 0 and
  // ccInfinite wait without limit. The count is not changed.
  bool wait(uint32_t milliseconds = ccInfinite);

  int count() const;
  bool isSet() const;

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool set_;
  int count_;
};

// A recursive mutex: the thread that holds it may lock it again and must
// unlock as often. Locks and unlocks pair up on one thread.
class ccMutex {
 public:
  // With owned, the creating thread holds the mutex from the start.
  explicit ccMutex(bool owned = false);
  ccMutex(const ccMutex&) = delete;
  ccMutex& operator=(const ccMutex&) = delete;
  // Releases what the destroying thread still holds.
  virtual ~ccMutex();

  // Waits without time limit until the calling thread holds the mutex.
  void lock();
  // Releases one lock; false (nothing done) when the calling thread does not
  // hold the mutex.
  bool unlock();
  bool heldByCaller() const { return owner_.load() == std::this_thread::get_id(); }

 private:
  std::recursive_mutex mutex_;
  std::atomic<std::thread::id> owner_{};
  int depth_ = 0;  // touched only by the holder
};

// Holds a ccMutex for its lifetime.
class ccMutexLock {
 public:
  explicit ccMutexLock(ccMutex& mutex) : mutex_(mutex) { mutex_.lock(); }
  ~ccMutexLock() { mutex_.unlock(); }
  ccMutexLock(const ccMutexLock&) = delete;
  ccMutexLock& operator=(const ccMutexLock&) = delete;

 private:
  ccMutex& mutex_;
};

class btQueue {
 public:
  class Msg {
   public:
    // Carries out the message; answers whether the queue deletes it
    // afterwards, and may hand back a reply event through reply.
    virtual bool run(ccSignalEvent** reply) = 0;
    // Waits for the reply and answers the result.
    virtual int wait() = 0;
    virtual bool isSync() const = 0;
    virtual ~Msg() = default;
  };

  // A message whose sender keeps it and may wait for it: run calls call(),
  // hands back the reply event and leaves the message to its owner.
  class SyncMsg : public Msg {
   public:
    virtual void call() = 0;
    bool run(ccSignalEvent** reply) override;
    int wait() override;
    bool isSync() const override { return true; }

    uint8_t result = 0;
    ccSignalEvent replyEvent{false};
  };

  // Calls a member function of T without arguments or result.
  template <class T, class B = SyncMsg>
  class CallBack_NoRetArg : public B {
   public:
    CallBack_NoRetArg(void (T::*function)(), T* object) : function_(function), object_(object) {}
    void call() override { (object_->*function_)(); }

   private:
    void (T::*function_)();
    T* object_;
  };

  explicit btQueue(uint32_t capacity);
  btQueue(const btQueue&) = delete;
  btQueue& operator=(const btQueue&) = delete;
  virtual ~btQueue() = default;

  // Runs the message on the calling thread, signals the reply event it hands
  // back, then deletes the message when run asked for it.
  void dispatch(Msg* message);

 protected:
  ccMutex mutex_;
  ccVarArray<Msg*> messages_;  // messages are run at once, never kept
};

// The process-wide queue for calls on the user-interface side.
class guiQueue : public btQueue {
 public:
  // Created on the first call (safe from any thread), never destroyed.
  static guiQueue& instance();

 private:
  guiQueue() : btQueue(512) {}
};
