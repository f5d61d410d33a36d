// Keeping a long drawing interruptible. The view draws on a worker thread into
// its off-screen image; the drawing polls its DrawControl at the first object
// of every symbol and then at every 50th. A poll hands the picture drawn so far
// to the screen when more than 200 ms have passed since the last hand-over,
// and tells the drawing to stop once the GUI thread has raised the stop flag
// (a key press, a mouse-button press or a wheel event arrived). The GUI thread
// waits for the drawing to end before it handles that input.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace lom {

class DrawControl {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::milliseconds kFlushInterval{200};
  static constexpr int kObjectsPerPoll = 50;

  // Called on the drawing thread with the picture so far (see Poll).
  void SetFlush(std::function<void()> flush) { flush_ = std::move(flush); }

  // The start of a drawing: the stop flag is left as it is (a stop raised
  // before the start still counts); the hand-over clock starts now.
  void Start();
  // Any thread.
  void RequestStop() { stop_.store(true, std::memory_order_release); }
  void ClearStop() { stop_.store(false, std::memory_order_release); }
  bool StopRequested() const { return stop_.load(std::memory_order_acquire); }

  // The test of the drawing thread: hands the picture over when more than
  // 200 ms have passed since the last hand-over, then answers whether to stop.
  bool Poll();
  // Hands the picture over now (the end of a drawing).
  void Flush();

  // The objects the drawing has visited, for progress and tests.
  void CountObject() { objects_.fetch_add(1, std::memory_order_relaxed); }
  int64_t ObjectsVisited() const { return objects_.load(std::memory_order_relaxed); }
  int64_t Flushes() const { return flushes_.load(std::memory_order_relaxed); }
  void ResetCounters() {
    objects_.store(0, std::memory_order_relaxed);
    flushes_.store(0, std::memory_order_relaxed);
  }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> objects_{0};
  std::atomic<int64_t> flushes_{0};
  Clock::time_point lastFlush_{};
  std::function<void()> flush_;
};

// Runs one drawing at a time on a worker thread. The job gets the control
// and must poll it; the GUI thread raises the stop flag and waits.
class DrawThread {
 public:
  DrawThread() = default;
  ~DrawThread() { StopAndWait(); }
  DrawThread(const DrawThread&) = delete;
  DrawThread& operator=(const DrawThread&) = delete;

  // Stops and waits for a drawing still running, then starts the job.
  void Start(std::function<void(DrawControl&)> job);
  // Raises the stop flag and waits until the job has returned.
  void StopAndWait();
  // Waits until the job has returned (it runs to its end).
  void Wait();
  bool Running() const { return running_.load(std::memory_order_acquire); }
  DrawControl& Control() { return control_; }

 private:
  DrawControl control_;
  std::thread thread_;
  std::atomic<bool> running_{false};
  std::mutex startMutex_;
};

}  // namespace lom
