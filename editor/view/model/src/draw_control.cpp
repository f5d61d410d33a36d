/*
 * Runs one drawing job at a time on its own thread and lets it hand over partial results at
 * intervals. The job has to call Poll regularly and return once it gives true, because Start and
 * StopAndWait block until the thread ends.
 */
#include "viewmodel/draw_control.h"

namespace lom {

void DrawControl::Start() { lastFlush_ = Clock::now(); }

bool DrawControl::Poll() {
  if (Clock::now() - lastFlush_ > kFlushInterval) {
    Flush();
    lastFlush_ = Clock::now();  // after the hand-over, so a slow copy never shortens the pause
  }
  return StopRequested();
}

void DrawControl::Flush() {
  if (!flush_) return;
  flush_();
  flushes_.fetch_add(1, std::memory_order_relaxed);
}

void DrawThread::Start(std::function<void(DrawControl&)> job) {
  std::lock_guard<std::mutex> lock(startMutex_);
  control_.RequestStop();
  // Join before clearing the stop flag; otherwise the old job could miss the request and run on
  // beside the new one.
  if (thread_.joinable()) thread_.join();
  control_.ClearStop();
  control_.ResetCounters();
  running_.store(true, std::memory_order_release);
  thread_ = std::thread([this, job = std::move(job)] {
    control_.Start();
    job(control_);
    running_.store(false, std::memory_order_release);
  });
}

void DrawThread::StopAndWait() {
  std::lock_guard<std::mutex> lock(startMutex_);
  control_.RequestStop();
  if (thread_.joinable()) thread_.join();
}

void DrawThread::Wait() {
  std::lock_guard<std::mutex> lock(startMutex_);
  if (thread_.joinable()) thread_.join();
}

}  // namespace lom
