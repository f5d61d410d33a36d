// The shape handlers that the flash-format writers (EMK, MANN) share: every
// primitive of one layer becomes rectangular flashes of at most the maximum
// flash size, given by centre, size and an angle in tenths of a degree
// (0..899). Axis-parallel rectangles are tiled; rotated rectangles are cut
// into pieces when rounding the angle would displace their far ends by more
// than one output unit; polygons go through the fracturing; wires, circles,
// rings and arc wires become boxes and wedges.
//
// A format derives, sets the conversion and limits, and writes each flash in
// EmitFlash. Output units are the format's coordinate steps.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/object_record.h"
#include "database/transform_matrix.h"
#include "output/fracture.h"
#include "output/fracture_batch.h"
#include "output/job_pool.h"
#include "output/shape_coverage.h"

namespace lom {

class Layout;
struct FileResult;

class FlashWriter : protected FlashSink {
 public:
  static constexpr int32_t kOverlap = 100;  // database units added where pieces meet
  static constexpr int kCircleSegments = 72;

  // Walks the layer; empty when it was written, else why not (no main
  // symbol, more objects than the settings allow, more flashes than the cap).
  std::string WriteLayer(const Layout& layout, int layer);
  bool PolygonsUnfilled() const { return polygonsUnfilled_; }
  // Rectangles, boxes and polygons whose flashes, as the file gives them,
  // lose part of the shape by more than one output unit.
  int64_t ShapesLost() const { return shapesLost_; }
  // The others that the flashes move by more than a unit beyond their
  // outline, or whose area the file's grid changes by more than 1 %.
  int64_t ShapesChanged() const { return shapesChanged_; }
  // The first of the format's other settings (an index of KeptAt) that
  // keeps every shape lost or changed that was tried, each written alone
  // again: one setting for all that both warnings name; -1 when none does,
  // none was tried or no setting keeps one of them.
  int Keep();
  // Shapes tried at other settings in one run, at most, and the flashes a
  // writer of other settings writes for one (a finer unit cuts a turned box
  // into many more pieces): at most kTrialFactor times those the shape took
  // here (at least kTrialFloor), never more than kTrialFlashes; one that
  // needs more keeps nothing. A trial then costs what the shape's own
  // flashes cost, however many steps of the finer grid it covers.
  static constexpr int kMaxTrials = 32;
  static constexpr int64_t kTrialFlashes = 1'000'000;
  static constexpr int64_t kTrialFactor = 100;
  static constexpr int64_t kTrialFloor = 10'000;
  // A shape of this many flashes has its settings tried side by side when
  // few shapes are tried. (Trials side by side each touch fresh memory;
  // trials in turn reuse what the one before touched, at about half the
  // cost: a shape of few flashes is tried in turn however many its points.)
  static constexpr int64_t kSpreadFlashes = 5'000;
  static constexpr int64_t kMostSpreadFlashes = 32'000;
  // What the shapes are judged by, in database units: one output unit, or
  // the overlap of the pieces where that is more.
  double Tolerance() const { return std::max(ToDatabase(1), double(kOverlap)); }
  // The tolerance as a report names it: "one step of the file (1 um)", or
  // "0.1 um (the overlap of the pieces)" where the step is finer.
  std::string ToleranceText() const;

 protected:
  // factor: output units per database unit, applied as a product when at
  // least 1 and as a quotient by its reciprocal otherwise; maxFlash in output
  // units (>= 1); minimumFlash in database units (for the fracturing).
  void SetScale(double factor, int64_t maxFlash, int32_t minimumFlash);
  // At most this many flashes in one file; beyond it the writer stops.
  void SetFlashCap(int64_t cap) { maxFlashes_ = cap; }
  double ToOutput(double v) const { return multiply_ ? v * k_ : v / k_; }
  double ToDatabase(double v) const { return multiply_ ? v / k_ : v * k_; }

  // One flash in output units; angle in tenths of a degree, 0..899.
  virtual void EmitFlash(int64_t x, int64_t y, int64_t w, int64_t h, int angle) = 0;
  // The format's other settings (finer steps, smaller flashes, another
  // format), from the least change: how many, and whether a writer of
  // setting k keeps a shape that this one changes or loses (through
  // KeptAlone, writing at most maxFlashes; false when the setting does not
  // apply).
  virtual int Settings() const { return 0; }
  // A shape to try: written alone, at most maxFlashes, with the storage of
  // the thread that tries it (scratch, kept from one trial to the next).
  // The pool's threads try several at once: KeptAt reads only the writer's
  // settings. A trial whose answer is no longer wanted (once another thread
  // has set *wanted below `setting`) stops where it is.
  struct Scratch;
  struct Trial {
    const ObjectRecord* r;
    TransformMatrix m;
    int64_t maxFlashes;
    Scratch* scratch;
    const std::atomic<size_t>* wanted;
    size_t setting;
  };
  virtual bool KeptAt(int, const Trial&) const { return false; }
  // The smallest flash written, in output units: smaller ones are raised.
  virtual int64_t MinimumFlash() const { return 0; }
  // Whether every whole output unit is written as it is (not rounded or cut
  // to the file's own digits).
  virtual bool WholeUnitsExact() const { return true; }
  // Whether this writer, at its settings, keeps the shape written alone
  // (it tries nothing further itself).
  bool KeptAlone(const Trial& t);
  // The flash as the file finally gives it (enlarged, its angle rounded; not
  // mirrored): what the shape being written is judged by. w runs along the
  // angle, h across it.
  void Drawn(double x, double y, double w, double h, int angle);

  // Database units: an axis-parallel rectangle by two corners; a rotated one
  // by the midpoint of its start side, its length along theta and its width.
  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void OutputFlash(double x, double y, double length, double width, double theta) override;

 private:
  void WriteObject(const ObjectRecord* r, const TransformMatrix& m);
  // write() judged against the shape's outline when it has one: the
  // flashes drawn are kept, and the shape waits to be judged with the rest
  // of its run (at once when no run is being written).
  template <class F>
  void Judged(const ObjectRecord* r, const TransformMatrix& m, F write);
  // A shape written, waiting: its flashes as drawn, count corners from
  // first (x, y pairs in drawn).
  struct Pending {
    const ObjectRecord* r;
    TransformMatrix m;
    size_t first, count;
  };
  // The corners of the flashes drawn, four x, y pairs a flash, in blocks
  // that never move: a shape of many flashes grows the list without
  // copying it, and the blocks stay for the shapes after it.
  class DrawnCorners {
   public:
    static constexpr size_t kBlock = size_t(1) << 15;  // values a block: whole flashes
    size_t size() const { return size_; }
    void clear() { size_ = 0; }
    // Room for the 8 values of the next flash.
    double* Add() {
      if (size_ / kBlock == blocks_.size()) blocks_.emplace_back(new double[kBlock]);
      double* at = blocks_[size_ / kBlock].get() + size_ % kBlock;
      size_ += 8;
      return at;
    }
    // The values of a flash from value `first` on (a multiple of 8).
    const double* At(size_t first) const { return blocks_[first / kBlock].get() + first % kBlock; }

   private:
    std::vector<std::unique_ptr<double[]>> blocks_;
    size_t size_ = 0;
  };
  struct Waiting {
    std::vector<Pending> pending;
    DrawnCorners drawn;
    std::vector<Coverage> verdicts;
  };
  // What a thread judges with.
  struct Judge {
    ShapeCoverage coverage;
    std::vector<double> outline;
    ShapeParts parts;  // of a wire, a circle or a ring
  };

 protected:
  // What a trial writer borrows from the writer that tries: the lists that
  // its fracture, judge and shape waiting grow, kept for the next trial.
  struct Scratch {
    Fracture fracture;
    Judge judge;
    Waiting waiting;
  };

 private:
  // Reads only the writer's settings and the shape: the pool's threads
  // judge several at once.
  Coverage JudgeShape(Judge& judge, const Pending& p, const DrawnCorners& drawn) const;
  // The shapes waiting go to the pool's threads to be judged while the
  // writer goes on (those handed over before are counted first); Finish
  // waits for them and counts them in the order they came.
  void StartJudging();
  void FinishJudging();
  // flashes: those the shape took here. A shape to try waits in toTry_.
  void Count(Coverage verdict, const ObjectRecord* r, const TransformMatrix& m, int64_t flashes);
  // Tries the shapes waiting at the settings, on the pool's threads.
  void TryShapes();
  void LendStorage();
  bool RectangleOnGrid(const ObjectRecord* r, const TransformMatrix& m) const;
  void WriteShape(const ObjectRecord* r, const TransformMatrix& m);
  // The walk's objects wait in runs until a run of them is complete; the
  // polygons among them (of at most kMaxBatchedPoints, their pieces at most
  // kBatchedPiecesPerPoint a point) are fractured on several threads while
  // the run before is written in order (see fracture_batch.h). A larger
  // polygon is fractured where it comes: nothing else waits beside it.
  static constexpr int kMaxBatchedPoints = 4'096;
  static constexpr size_t kBatchedPiecesPerPoint = 16;
  void Queue(const ObjectRecord* r, const TransformMatrix& m);
  void WritePending(bool last);
  bool FracturePolygon(Fracture& f, const int32_t* points, int n, const TransformMatrix& m, FlashSink& sink) const;
  bool Full() const { return flashes_ > maxFlashes_; }
  // A trial that needs write no more: too many flashes, or its answer
  // is no longer wanted.
  bool TrialOver() const { return Full() || (wanted_ && *wanted_ < setting_); }
  void Emit(int64_t x, int64_t y, int64_t w, int64_t h, int angle);
  void RotatedFlashes(double x, double y, double length, double width, int angle);
  int64_t TileStep(int64_t extent) const;
  void ThreePointBox(const int32_t* p);
  void Wedge(double ax, double ay, double bx, double by, double cx, double cy, const TransformMatrix& m);
  void WriteRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, const TransformMatrix& m);
  void WritePolygon(const int32_t* points, int n, const TransformMatrix& m);
  void WriteWire(const ObjectRecord* r, const TransformMatrix& m);
  void WriteRing(int32_t cx, int32_t cy, int32_t radius, int32_t width, const TransformMatrix& m);

  double k_ = 1;
  bool multiply_ = true;
  int64_t maxFlash_ = 1;
  int32_t minimumFlash_ = 1;
  bool polygonsUnfilled_ = false;
  int64_t flashes_ = 0;
  int64_t shapesLost_ = 0;
  int64_t shapesChanged_ = 0;
  // Shapes lost or changed that a setting keeps: the first that does.
  struct Tried {
    const ObjectRecord* r;
    TransformMatrix m;
    int first;
    int64_t maxFlashes;  // a trial's flashes for it, at most
  };
  std::vector<Tried> tried_;
  std::vector<Trial> toTry_;
  std::vector<int64_t> toTryFlashes_;  // the flashes each took here
  bool keptByNone_ = false;  // a shape tried that no setting keeps
  int trials_ = 0;
  bool trial_ = false;  // a writer that only tells whether it keeps a shape
  const std::atomic<size_t>* wanted_ = nullptr;  // a trial's, see Trial
  size_t setting_ = 0;
  // Shapes waiting to be judged while runs are written (deferring_): those
  // being written (filling_) and those the threads judge (the other, when
  // inFlight_); the flashes drawn for them while recording_.
  static constexpr size_t kMaxWaitingValues = size_t(1) << 20;
  static constexpr size_t kLongJudgeValues = 8 * 256;  // of a shape, on average: judged a thread each
  bool deferring_ = false, recording_ = false, inFlight_ = false;
  Waiting waiting_[2];
  int filling_ = 0;
  std::vector<Judge> judges_ = std::vector<Judge>(JobPool::kMaxThreads);
  std::vector<Scratch> scratch_;  // a thread's, made when first tried
  int64_t maxFlashes_ = 200'000'000;
  Fracture fracture_;  // reused for every polygon
  ObjectRuns runs_;
  FractureBatch batch_;  // after runs_: its threads end before the runs go
  JobPool judging_;      // last: its threads end before the shapes waiting go
};

}  // namespace lom
