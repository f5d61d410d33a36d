#include "output/job_pool.h"

#include <algorithm>

#include "platform/process.h"

namespace lom {
namespace {

constexpr size_t kJobsPerThread = 64;  // fewer jobs than this a thread are not worth one
constexpr size_t kChunk = 16;          // jobs a thread takes at a time

}  // namespace

size_t JobPool::ThreadsFor(size_t jobs) {
  const size_t cores = UsableProcessors();
  return std::clamp<size_t>(jobs / kJobsPerThread, 1, std::min(cores, kMaxThreads));
}

JobPool::~JobPool() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& h : helpers_) h.join();
}

// Each thread takes the next jobs not yet taken. The run's values are read
// under the lock: a helper that wakes late may join a later run.
void JobPool::Share(size_t thread) {
  for (;;) {
    size_t first, count, chunk;
    {
      std::lock_guard lock(mutex_);
      if (stop_ || next_ >= count_) return;
      first = next_, count = count_, chunk = chunk_;
      next_ += chunk;
      ++active_;
    }
    for (size_t job = first; job < std::min(count, first + chunk); ++job) work_(job, thread);
    std::lock_guard lock(mutex_);
    if (--active_ == 0) done_.notify_all();
  }
}

void JobPool::Help(size_t thread, uint64_t seen) {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      start_.wait(lock, [&] { return stop_ || generation_ != seen; });
      if (stop_) return;
      seen = generation_;
    }
    Share(thread);
  }
}

// The caller waits only for the jobs taken, never for a helper that has not
// woken yet: on a busy machine the run goes on without it.
void JobPool::Start(size_t count, Work work) { Begin(count, std::move(work), ThreadsFor(count), kChunk); }

void JobPool::StartLong(size_t count, Work work) {
  const size_t threads = std::clamp<size_t>(count, 1, std::min<size_t>(UsableProcessors(), kMaxThreads));
  Begin(count, std::move(work), threads, 1);
}

void JobPool::Begin(size_t count, Work work, size_t threads, size_t chunk) {
  {
    std::lock_guard lock(mutex_);
    work_ = std::move(work), count_ = count, next_ = 0, chunk_ = chunk;
    ++generation_;
  }
  if (threads > 1) {
    while (helpers_.size() < threads - 1) helpers_.emplace_back(&JobPool::Help, this, helpers_.size() + 1, generation_ - 1);
    start_.notify_all();
  }
}

void JobPool::Finish() {
  Share(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return active_ == 0; });
}

}  // namespace lom
