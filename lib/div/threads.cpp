#include "div/threads.h"

#include <chrono>
#include <system_error>

#include "data/stderror.h"

int ccSleep(int32_t milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  return 0;
}

// ---------------------------------------------------------------------------
// btThread

btThread::~btThread() {
  if (thread_.joinable()) thread_.detach();
}

bool btThread::start() {
  if (started_) return false;
  auto code = std::make_shared<int>(0);
  try {
    // The exit code goes to shared storage, so the thread touches the object
    // no more once its body has returned.
    thread_ = std::thread([this, code] { *code = run(); });
  } catch (const std::system_error&) {
    return false;
  }
  exitCode_ = std::move(code);
  started_ = true;
  return true;
}

bool btThread::join(int* exitCode) {
  if (!thread_.joinable()) return false;
  thread_.join();
  if (exitCode) *exitCode = *exitCode_;
  return true;
}

// ---------------------------------------------------------------------------
// ccSignalEvent

ccSignalEvent::ccSignalEvent(bool signalled) : set_(signalled), count_(signalled ? 1 : 0) {}

// Notifies under the lock: a waiter that owns the event may destroy it as soon
// as its wait returns, which cannot happen before the lock is released.
void ccSignalEvent::signal() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
  set_ = true;
  changed_.notify_one();
}

void ccSignalEvent::reset() {
  std::lock_guard<std::mutex> lock(mutex_);
  count_ = 0;
  set_ = false;
}

bool ccSignalEvent::wait(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  auto isSet = [this] { return set_; };
  if (milliseconds == 0 || milliseconds == ccInfinite) {
    changed_.wait(lock, isSet);
  } else if (!changed_.wait_for(lock, std::chrono::milliseconds(milliseconds), isSet)) {
    return false;
  }
  set_ = false;
  return true;
}

int ccSignalEvent::count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return count_;
}

bool ccSignalEvent::isSet() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return set_;
}

// ---------------------------------------------------------------------------
// ccMutex

ccMutex::ccMutex(bool owned) {
  if (owned) lock();
}

ccMutex::~ccMutex() {
  while (heldByCaller()) unlock();
}

void ccMutex::lock() {
  try {
    mutex_.lock();
  } catch (const std::system_error& failure) {
    TR2L_RAISE_FORMAT("Fail on mutex, undef error %lu", static_cast<unsigned long>(failure.code().value()));
  }
  if (depth_++ == 0) owner_.store(std::this_thread::get_id());
}

bool ccMutex::unlock() {
  if (!heldByCaller()) return false;
  if (--depth_ == 0) owner_.store(std::thread::id());
  mutex_.unlock();
  return true;
}

// ---------------------------------------------------------------------------
// btQueue

bool btQueue::SyncMsg::run(ccSignalEvent** reply) {
  call();
  *reply = &replyEvent;
  return false;
}

int btQueue::SyncMsg::wait() {
  replyEvent.wait(ccInfinite);
  return result;
}

btQueue::btQueue(uint32_t capacity) : messages_(capacity) {}

void btQueue::dispatch(Msg* message) {
  ccSignalEvent* reply = nullptr;
  bool remove = message->run(&reply);
  // Signalled before the message goes: the event may be part of it.
  if (reply) reply->signal();
  if (remove) delete message;
}

guiQueue& guiQueue::instance() {
  static guiQueue* queue = new guiQueue;
  return *queue;
}
