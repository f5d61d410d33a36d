#include "output/fracture_batch.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace lom {
namespace {

constexpr size_t kMaxThreads = 4;
constexpr size_t kJobsPerThread = 64;  // fewer jobs than this a thread are not worth one
constexpr size_t kChunk = 16;          // jobs a thread takes at a time

size_t ThreadsFor(size_t jobs) {
  const size_t cores = std::max<size_t>(std::thread::hardware_concurrency(), 1);
  return std::clamp<size_t>(jobs / kJobsPerThread, 1, std::min(cores, kMaxThreads));
}

std::atomic<bool> runs{true};

}  // namespace

void ObjectRun::SetRuns(bool on) { runs = on; }
bool ObjectRun::Runs() { return runs; }

bool ObjectRun::Add(const ObjectRecord* r, const TransformMatrix& m, bool fractured) {
  if (fractured) jobs_.push_back(objects_.size());
  objects_.push_back({r, m});
  return objects_.size() >= kSize;
}

void PieceRecorder::Start(bool drawsTriangles) {
  pieces_.clear();
  drawsTriangles_ = drawsTriangles;
  overflowed_ = false;
}

bool PieceRecorder::Room() {
  if (pieces_.size() >= kMaxPieces) {
    overflowed_ = true;
    pieces_.clear();
  }
  return !overflowed_;
}

void PieceRecorder::OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (Room()) pieces_.push_back({Kind::Rectangle, {x1, y1, x2, y2, 0, 0}, {}});
}

void PieceRecorder::OutputFlash(double x, double y, double length, double width, double angle) {
  if (Room()) pieces_.push_back({Kind::Flash, {}, {x, y, length, width, angle}});
}

bool PieceRecorder::OutputTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) {
  if (drawsTriangles_ && Room()) pieces_.push_back({Kind::Triangle, {x1, y1, x2, y2, xc, yc}, {}});
  return drawsTriangles_;
}

void PieceRecorder::Replay(FlashSink& sink) const {
  for (const Piece& p : pieces_) {
    switch (p.kind) {
      case Kind::Rectangle: sink.OutputRectangle(p.n[0], p.n[1], p.n[2], p.n[3]); break;
      case Kind::Flash: sink.OutputFlash(p.d[0], p.d[1], p.d[2], p.d[3], p.d[4]); break;
      case Kind::Triangle: sink.OutputTriangle(p.n[0], p.n[1], p.n[2], p.n[3], p.n[4], p.n[5]); break;
    }
  }
}

FractureBatch::~FractureBatch() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  start_.notify_all();
  for (std::thread& h : helpers_) h.join();
}

// Each thread takes the next jobs not yet taken; every job writes only its
// own recorder and flag, with its thread's own Fracture. The run's values
// are read under the lock: a helper that wakes late may join a later run.
void FractureBatch::Share(size_t thread) {
  for (;;) {
    size_t first, count;
    int set;
    bool drawsTriangles;
    {
      std::lock_guard lock(mutex_);
      if (stop_ || next_ >= count_) return;
      first = next_, count = count_, set = set_, drawsTriangles = drawsTriangles_;
      next_ += kChunk;
      ++active_;
    }
    for (size_t job = first; job < std::min(count, first + kChunk); ++job) {
      recorders_[set][job].Start(drawsTriangles);
      unfilled_[set][job] = work_(job, fractures_[thread], recorders_[set][job]) ? 1 : 0;
    }
    std::lock_guard lock(mutex_);
    if (--active_ == 0) done_.notify_all();
  }
}

void FractureBatch::Help(size_t thread, uint64_t seen) {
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
// woken yet: on a busy machine the run goes on without it. The run's work
// is changed only here, when no job is in hand (the last run finished).
void FractureBatch::Start(int set, size_t count, bool drawsTriangles, Work work) {
  if (recorders_[set].size() < count) recorders_[set].resize(count);
  unfilled_[set].assign(count, 0);
  const size_t threads = ThreadsFor(count);
  const size_t helpers = std::max(threads - 1, helpers_.size());
  if (fractures_.size() < helpers + 1) fractures_.resize(helpers + 1);
  {
    std::lock_guard lock(mutex_);
    work_ = std::move(work), set_ = set, count_ = count, drawsTriangles_ = drawsTriangles, next_ = 0;
    ++generation_;
  }
  if (threads > 1) {
    while (helpers_.size() < helpers) helpers_.emplace_back(&FractureBatch::Help, this, helpers_.size() + 1, generation_ - 1);
    start_.notify_all();
  }
}

void FractureBatch::Finish() {
  Share(0);
  std::unique_lock lock(mutex_);
  done_.wait(lock, [&] { return active_ == 0; });
}

void FractureBatch::Run(int set, size_t count, bool drawsTriangles, Work work) {
  Start(set, count, drawsTriangles, std::move(work));
  Finish();
}

}  // namespace lom
