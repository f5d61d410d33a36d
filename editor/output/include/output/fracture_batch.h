// Polygons fractured on several threads, their pieces handed to a writer in
// the order the polygons came.
//
// A writer gathers the objects of its walk; for a run of them it lets
// FractureBatch fracture the polygons among its threads, each polygon's pieces
// recorded, then replays the run in order: an object that was fractured gives
// its recorded pieces to the writer's own sink, any other is written as
// before. The sink receives the same calls with the same values as when each
// polygon is fractured where it comes, so the file is the same.
//
//   batch.Run(0, count, false, [&](size_t job, size_t thread, Fracture& f, PieceRecorder& out) {
//     ... f.Assign(...), f.BuildGrid() ...; return f.Write(out);
//   });
//   for each job in order: if (!batch.Pieces(0, job).Overflowed()) batch.Pieces(0, job).Replay(sink);
//                          else fracture it again into sink itself.
//
// A recorder keeps at most a bounded number of pieces: a polygon that yields
// more is marked overflowed (its pieces are dropped) and the writer
// fractures it again straight into its sink, so the memory of a run stays
// bounded whatever the polygons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "output/fracture.h"
#include "output/job_pool.h"

namespace lom {

class PieceRecorder final : public FlashSink {
 public:
  static constexpr size_t kMaxPieces = 256;

  // drawsTriangles: what the sink that the pieces go to answers to
  // OutputTriangle (whether it draws triangles itself). The bound is
  // kMaxPieces until Allow raises it for this polygon.
  void Start(bool drawsTriangles);
  void Allow(size_t most) { most_ = most; }
  bool Overflowed() const { return overflowed_; }
  // Gives the recorded pieces to sink, in order.
  void Replay(FlashSink& sink) const;

  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void OutputFlash(double x, double y, double length, double width, double angle) override;
  bool OutputTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) override;

 private:
  enum class Kind : uint8_t { Rectangle, Flash, Triangle };
  struct Piece {
    Kind kind;
    int32_t n[6];  // rectangle and triangle corners
    double d[5];   // flash
  };
  bool Room();

  std::vector<Piece> pieces_;
  size_t most_ = kMaxPieces;
  bool drawsTriangles_ = false;
  bool overflowed_ = false;
};

// The objects of a walk held back for one run, in order; the polygons to
// fracture in the run are jobs 0, 1, ... among them.
class ObjectRun {
 public:
  static constexpr size_t kSize = 2048;  // objects in a full run
  // Larger polygons are fractured where they come (their work is large
  // enough on its own and their pieces many), unless a writer takes them
  // into its runs by their points (see Add) and lets their recorders hold
  // more pieces.
  static constexpr int kMaxFracturedPoints = 64;

  struct Object {
    const ObjectRecord* record;
    TransformMatrix m;
  };
  // Polygons of more points (a writer's choice) fill a run by their points
  // as well: a run is full at this many.
  static constexpr int64_t kMostPoints = 32'768;
  // Adds an object, a job when fractured (of `points` counted against
  // kMostPoints); true when the run is full.
  bool Add(const ObjectRecord* r, const TransformMatrix& m, bool fractured, int points = 0);
  size_t Jobs() const { return jobs_.size(); }
  // Whether a job has more points than kMaxFracturedPoints.
  bool Long() const { return long_; }
  const Object& Job(size_t job) const { return objects_[jobs_[job]]; }
  // f(object, job) for every object in order; job is -1 for one that is no job.
  template <class F>
  void ForEach(F f) const {
    size_t job = 0;
    for (size_t k = 0; k < objects_.size(); ++k) {
      const bool isJob = job < jobs_.size() && jobs_[job] == k;
      f(objects_[k], isJob ? static_cast<ptrdiff_t>(job++) : ptrdiff_t(-1));
    }
  }
  void Clear() { objects_.clear(), jobs_.clear(), points_ = 0, long_ = false; }

  // Off: the writers write every object where it comes, fracturing its
  // polygon there (the comparison in the tests; the file is the same).
  static void SetRuns(bool on);
  static bool Runs();

 private:
  std::vector<Object> objects_;
  std::vector<size_t> jobs_;
  int64_t points_ = 0;
  bool long_ = false;
};

class FractureBatch {
 public:
  // Fractures job `job` with f into out on `thread` (as JobPool numbers
  // them: f is that thread's); returns what Fracture::Write (or the refusal
  // of BuildGrid) says about unfilled pieces.
  using Work = std::function<bool(size_t job, size_t thread, Fracture& f, PieceRecorder& out)>;

  // Starts work for jobs 0 .. count - 1 on the pool's helpers and returns;
  // their pieces go to set 0 or 1. Finish takes part in the run on the
  // calling thread and returns when every job is done. While a run goes
  // on, the caller may replay the pieces of the other set: a writer writes
  // one run while the next is fractured. Long jobs (polygons of many
  // points) take a thread each, as many at once as the pool has.
  void Start(int set, size_t count, bool drawsTriangles, Work work, bool longJobs = false);
  void Finish() { pool_.Finish(); }
  // Start and Finish.
  void Run(int set, size_t count, bool drawsTriangles, Work work);
  const PieceRecorder& Pieces(int set, size_t job) const { return recorders_[set][job]; }
  bool Unfilled(int set, size_t job) const { return unfilled_[set][job] != 0; }

 private:
  std::vector<PieceRecorder> recorders_[2];
  std::vector<char> unfilled_[2];
  std::vector<Fracture> fractures_ = std::vector<Fracture>(JobPool::kMaxThreads);  // one a thread, kept
  JobPool pool_;  // last: its threads end before what they use goes
};

// Two runs of objects: one is written while the next is fractured.
class ObjectRuns {
 public:
  ObjectRun& Filling() { return runs_[filling_]; }
  const ObjectRun& Run(int set) const { return runs_[set]; }
  // The filling run is complete, or the walk has ended (last): start(set)
  // starts its fracturing, then the run before it, fractured meanwhile, is
  // written by write(set); the last run is waited for and written too.
  template <class S, class W>
  void Advance(FractureBatch& batch, bool last, S start, W write) {
    const int current = filling_, previous = 1 - current;
    if (inFlight_) batch.Finish();
    start(current);
    if (inFlight_) write(previous), runs_[previous].Clear();
    inFlight_ = true, filling_ = previous;
    if (!last) return;
    batch.Finish();
    write(current), runs_[current].Clear();
    inFlight_ = false;
  }

 private:
  ObjectRun runs_[2];
  int filling_ = 0;
  bool inFlight_ = false;
};

}  // namespace lom
