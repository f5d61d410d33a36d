// Jobs 0 .. count - 1 shared among a few threads: helpers started with the
// first run that has jobs enough for them and kept until the pool ends,
// and the caller, who takes part when it waits for the run.
//
//   pool.Start(count, [&](size_t job, size_t thread) { ... });
//   ... other work on the calling thread ...
//   pool.Finish();  // every job done
//
// thread (0 .. kMaxThreads - 1) tells the job which of the caller's per-
// thread state it may use; 0 is the caller's.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace lom {

class JobPool {
 public:
  static constexpr size_t kMaxThreads = 8;
  using Work = std::function<void(size_t job, size_t thread)>;

  JobPool() = default;
  JobPool(const JobPool&) = delete;
  JobPool& operator=(const JobPool&) = delete;
  // Ends the helper threads.
  ~JobPool();

  // Starts the jobs on the helpers and returns. The work is changed only
  // here: the run before must be finished.
  void Start(size_t count, Work work);
  // The same for a few long jobs (trials of whole shapes): a thread for
  // each job, up to the pool's, each taking one job at a time.
  void StartLong(size_t count, Work work);
  // Takes part in the run on the calling thread and returns when every job
  // is done.
  void Finish();
  void Run(size_t count, Work work) { Start(count, std::move(work)), Finish(); }
  void RunLong(size_t count, Work work) { StartLong(count, std::move(work)), Finish(); }
  // The threads a run of `jobs` jobs takes, the caller's among them.
  static size_t ThreadsFor(size_t jobs);
  // Lowers a bound the jobs share (the first of something found) to value,
  // unless another job has lowered it further already.
  static void Lower(std::atomic<size_t>& bound, size_t value) {
    size_t known = bound;
    while (value < known && !bound.compare_exchange_weak(known, value)) {
    }
  }

 private:
  void Begin(size_t count, Work work, size_t threads, size_t chunk);
  void Help(size_t thread, uint64_t seen);
  void Share(size_t thread);

  // The run the helpers share: its work, jobs and the next job not taken.
  Work work_;
  size_t count_ = 0;
  size_t next_ = 0;
  size_t chunk_ = 1;         // jobs a thread takes at a time in this run
  size_t active_ = 0;        // threads inside a piece of the run
  uint64_t generation_ = 0;  // counts the runs; a helper waits for the next
  bool stop_ = false;
  std::mutex mutex_;
  std::condition_variable start_, done_;
  std::vector<std::thread> helpers_;
};

}  // namespace lom
