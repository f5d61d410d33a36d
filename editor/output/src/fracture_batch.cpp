/*
 * Gathers objects into a run until it is full, and spreads fracture work over a thread pool while
 * keeping the pieces for later. Each job fills its own PieceRecorder, and Replay then hands that
 * recorder's pieces to another sink in the order they came. A recorder that overflows gives up all
 * its pieces, so a replay never sends only part of them.
 */
#include "output/fracture_batch.h"

#include <atomic>

namespace lom {
namespace {

std::atomic<bool> runs{true};

}  // namespace

void ObjectRun::SetRuns(bool on) { runs = on; }
bool ObjectRun::Runs() { return runs; }

bool ObjectRun::Add(const ObjectRecord* r, const TransformMatrix& m, bool fractured, int points) {
  if (fractured) {
    // Taken before the push below, so it is the index this object is about to get.
    jobs_.push_back(objects_.size());
    points_ += points;
    long_ |= points > kMaxFracturedPoints;
  }
  objects_.push_back({r, m});
  // True means the run is full; the object just passed in is already part of it.
  return objects_.size() >= kSize || points_ >= kMostPoints;
}

void PieceRecorder::Start(bool drawsTriangles) {
  pieces_.clear();
  drawsTriangles_ = drawsTriangles;
  most_ = kMaxPieces;
  overflowed_ = false;
}

bool PieceRecorder::Room() {
  if (pieces_.size() >= most_) {
    // The flag must outlive the clear: the emptied list has room again, and only the flag keeps
    // later pieces out until Start.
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

// Every job writes only its own recorder and flag, with its thread's own
// Fracture.
void FractureBatch::Start(int set, size_t count, bool drawsTriangles, Work work, bool longJobs) {
  if (recorders_[set].size() < count) recorders_[set].resize(count);
  unfilled_[set].assign(count, 0);
  // Holds its values by copy or move, since jobs may still run after Start has returned.
  JobPool::Work each = [this, set, drawsTriangles, work = std::move(work)](size_t job, size_t thread) {
    recorders_[set][job].Start(drawsTriangles);
    unfilled_[set][job] = work(job, thread, fractures_[thread], recorders_[set][job]) ? 1 : 0;
  };
  if (longJobs)
    pool_.StartLong(count, std::move(each));
  else
    pool_.Start(count, std::move(each));
}

void FractureBatch::Run(int set, size_t count, bool drawsTriangles, Work work) {
  Start(set, count, drawsTriangles, std::move(work));
  Finish();
}

}  // namespace lom
