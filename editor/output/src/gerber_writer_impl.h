// The Gerber writer's parts: output primitives, aperture choice, rectangles
// and quadrilaterals (gerber_writer.cpp), the object handlers
// (gerber_writer_objects.cpp) and the warnings (gerber_writer_advice.cpp).
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "buffered_out.h"
#include "database/object_record.h"
#include "database/transform_matrix.h"
#include "output/fracture.h"
#include "output/fracture_batch.h"
#include "output/gerber_writer.h"
#include "output/shape_coverage.h"

namespace lom {

struct GerberJudge;

class GerberWriter : public FlashSink {
 public:
  static constexpr int kSegments = 72;

  GerberWriter(const GerberOptions& options, std::ostream& out);
  ~GerberWriter() override;
  void Header();
  void WriteObject(const ObjectRecord* r, const TransformMatrix& m);
  // A polygon written with the pieces another writer's fracture of it gave
  // first (Counted()'s), in place of its own fracture. It is written as its
  // own fracture would write it when those pieces held a region that
  // replaced them all (PiecesReplaced()): the pieces after it do not
  // matter. Otherwise the writer is not to be used.
  void WriteKnown(const ObjectRecord* r, const TransformMatrix& m, const PieceRecorder& pieces);
  bool PiecesReplaced() const { return piecesReplaced_; }
  // The walk's objects wait for a run; its polygons are fractured on several
  // threads while the run before is written in order (see fracture_batch.h).
  void Queue(const ObjectRecord* r, const TransformMatrix& m);
  void WritePending(bool last);
  void Finish();
  // Also while a shape's strokes are held back beyond kMaxHeld bytes: they
  // stop, and a region takes their place.
  // A region among them ends them too: they are all replaced.
  bool Full() const { return bytes_ > o_.maxBytes || (holding_ && (heldRegions_ || held_.size() > kMaxHeld)); }
  // A region among a shape's held pieces: they are all replaced, so the rest
  // of them (and the verdict on them) no longer matter and are not made.
  bool Replaced() const { return holding_ && heldRegions_; }
  static constexpr size_t kMaxHeld = size_t{16} << 20;
  // Shapes with a region that enclosed no area in output units (left out).
  int64_t ShapesBelowResolution() const { return shapesBelowResolution_; }
  // Shapes drawn with apertures that missed part of them by more than one
  // output step (beyond the rounding of their corners) and more than 1 % of
  // them: only without regions (polygon fill "Never"), where a region would
  // have kept them.
  int64_t ShapesLost() const { return shapesLost_; }
  // Shapes moved by more than a step or whose area the file's grid changes
  // by more than 1 %.
  int64_t ShapesChanged() const { return shapesChanged_; }
  // The shapes counted in those three, the first kMaxTried of them: the
  // settings a warning names are tried on them.
  static constexpr size_t kMaxTried = 32;
  const std::vector<std::pair<const ObjectRecord*, TransformMatrix>>& Counted() const { return counted_; }
  // The pieces its fracture gave first of each polygon counted, up to and
  // with the first that is a region (where the pieces are held, it replaces
  // them when it has an area in the file's units); none for the other
  // shapes and where no region came within PieceRecorder's bound.
  struct Pieces {
    PieceRecorder recorder;
    bool any = false;  // up to a region, within the bound
  };
  const std::vector<Pieces>& CountedPieces() const { return countedPieces_; }
  double Step() const { return factor_; }
  // The text written so far, and the most it has been (with a shape's
  // strokes held back and then dropped).
  int64_t Bytes() const { return bytes_; }
  int64_t PeakBytes() const { return std::max(peakBytes_, bytes_); }

  // FlashSink: the pieces of a fractured polygon.
  void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void OutputFlash(double x, double y, double length, double width, double angle) override;
  bool OutputTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc) override;

 private:
  // Output.
  void Line(std::string_view text);
  void PointLine(std::string_view prefix, int64_t x, int64_t y, char code);
  void CodeLine(std::string_view code);
  // Text of the file: held back while a shape's strokes are judged (polygon
  // fill "Only when necessary"), else written.
  void Put(std::string_view text);
  int64_t Out(double v) const;
  void Select(int row);
  void Move(double x, double y);
  void DrawTo(double x, double y);
  void BeginRegion(double x, double y);
  void RegionLineTo(double x, double y);
  void EndRegion(double x, double y);
  void Region(std::span<const double> points);
  // Polygon mode 1 writes no regions: a shape that would be one is left
  // out, and its outline need not be made.
  bool RegionsWritten() const { return o_.Polygons != GerberRegions::Never; }
  void Stroke(double x1, double y1, double x2, double y2);
  void StrokePolyline(std::span<const double> points);
  void Drawn(int64_t ax, int64_t ay, int64_t bx, int64_t by);

  // Apertures.
  int FindAperture(double size, bool square) const;
  int SmallestAperture(bool preferSquare) const;
  int32_t Size(int row) const { return o_.apertures[row].Size; }
  void PlanApertures();

  void WriteShape(const ObjectRecord* r, const TransformMatrix& m);
  // One object's output (write()) unless the file is full, its shape state
  // fresh and the shape counted when it fell below the format's resolution,
  // lost more than a step, or was changed: moved by more than a step or its
  // area by more than 1 % on the file's grid.
  template <class F>
  void WriteCounted(const ObjectRecord* r, const TransformMatrix& m, F write) {
    traced_ = preferSquare_ = belowResolution_ = lost_ = changed_ = judged_ = piecesReplaced_ = false;
    recorded_.recorder.Start(true), recorded_.any = regionPiece_ = false;
    if (!Full()) write();
    // A shape judged by what was drawn needs no estimate of the grid's part.
    bool counted = true;
    if (belowResolution_) ++shapesBelowResolution_;
    else if (lost_) ++shapesLost_;
    else if (changed_ || (!judged_ && GridChanges(r, m))) ++shapesChanged_;
    else counted = false;
    if (counted && counted_.size() < kMaxTried) counted_.push_back({r, m}), countedPieces_.push_back(recorded_);
  }
  bool GridChanges(const ObjectRecord* r, const TransformMatrix& m);
  // A fractured polygon: its outline, then its pieces (pieces()), judged
  // against the polygon. With regions allowed, a polygon the strokes miss or
  // move by more than a step is written as one region instead; without, the
  // rounding of the smallest round aperture at its corners is no loss.
  // The region put in their place is of the shape's own outline (without
  // the points the fracturing adds), judged in its turn.
  template <class F>
  void WriteJudged(const std::vector<double>& outline, F pieces) {
    coverage_.Begin(outline, factor_, 0, RegionsWritten() ? 0 : StrokeRounding());
    WriteHeld(pieces, [&] {
      coverage_.Begin(outline, factor_);
      Region(outline);
      Count(coverage_.End());
    });
  }
  // A wire, a circle or a ring (write()) judged against its parts; where
  // strokes miss it and regions are allowed, it is written with regions.
  template <class F>
  void WriteParts(const ObjectRecord* r, const TransformMatrix& m, F write) {
    ShapePartsOf(r, m, parts_);
    coverage_.Begin(parts_, factor_);
    WriteHeld(write, [&] {
      coverage_.Begin(parts_, factor_);
      write();
      Count(coverage_.End());
    });
  }
  // The pieces of the shape begun in coverage_, held back in polygon fill
  // "Only when necessary" and replaced by regions() when they do not draw
  // it, or when some of them are regions already (the strokes miss that
  // part: the shape's own regions are one region a part, not one a piece);
  // otherwise written and their verdict counted.
  template <class F, class G>
  void WriteHeld(F pieces, G regions) {
    holding_ = coverage_.Active() && o_.Polygons == GerberRegions::WhenNecessary;
    heldRegions_ = false;
    const int64_t bytesBefore = bytes_;
    pieces();
    piecesReplaced_ = Replaced();
    const Coverage verdict = coverage_.End();
    if (!holding_) return Count(verdict);
    holding_ = false;
    if (verdict != Coverage::kKept || heldRegions_) {
      peakBytes_ = std::max(peakBytes_, bytes_);
      bytes_ = bytesBefore;
      held_.clear();
      allRegions_ = true;
      regions();
      allRegions_ = false;
    } else {
      out_.Append(held_);
      Count(verdict);  // judged kept: the grid's estimate has no say
    }
    held_.clear();
  }
  // With regions a shape is not lost for want of them: what they miss the
  // file's grid changed (a region of the shape's own outline, or of each of
  // its parts, draws it whole but for the grid).
  void Count(Coverage verdict) {
    judged_ = true;
    if (verdict == Coverage::kLost && RegionsWritten()) verdict = Coverage::kChanged;
    lost_ |= verdict == Coverage::kLost;
    changed_ |= verdict == Coverage::kChanged;
  }
  // Every shape a region: polygon fill "Always", or a shape its strokes
  // would not draw.
  bool RegionsOnly() const { return o_.Polygons == GerberRegions::Always || allRegions_; }
  // Where regions are written where necessary, a round shape that would
  // take more than kMostRings outlines of strokes (reach / half the
  // aperture) is a region: its strokes would cost what its area does, not
  // what its outline does.
  static constexpr double kMostRings = 64;
  bool TooManyRings(double reach, double size) const {
    return o_.Polygons == GerberRegions::WhenNecessary && reach > kMostRings * std::max(1.0, std::trunc(size / 2));
  }
  // Half the smallest round aperture: how far round strokes cut a corner.
  double StrokeRounding() const { return smallest_[0] >= 0 && !o_.apertures[smallest_[0]].Square ? Size(smallest_[0]) / 2.0 : 0; }
  // Shapes, database units after the matrix.
  void WriteRectangle(int64_t x1, int64_t y1, int64_t x2, int64_t y2);
  void WriteQuadrilateral(const double* p);
  void StrokeQuadrilateral(const double* p, int k);
  // What a fractured polygon writes before its pieces, decided from the
  // polygon and the settings alone: the outline traced with an aperture
  // (none when traceAperture < 0) and whether pieces follow.
  struct PolygonPlan {
    bool preferSquare = false;
    int traceAperture = -1;
    std::vector<double> tracePath;
    bool pieces = false;
    std::vector<int32_t> grown, inset;  // TraceOutline's outlines, kept for the next polygon
    std::vector<double> outline;         // the polygon after the matrix
  };
  void WritePolygon(const int32_t* points, int n, const TransformMatrix& m);
  // Polygons that a run's threads fracture.
  bool Fractures(const ObjectRecord* r) const;
  // A polygon fractured on a thread, its plan and pieces written.
  void WriteFractured(const ObjectRun::Object& p, const PolygonPlan& plan, const PieceRecorder& pieces);
  // Every object of a run is judged ahead on the run's threads by a writer
  // of the same settings (a GerberJudge, its text thrown away): its
  // verdicts in order, and the most text its writing held at once. Written
  // in its turn, the object takes those verdicts when no limit of the
  // file's size can have cut it short; it is the same object written the
  // same way, so its verdicts are the same.
  struct Ahead {
    std::vector<ShapeCoverage::Known> verdicts;
    int64_t peak = 0;
  };
  void JudgeAhead(const ObjectRun::Object& p, const PolygonPlan* plan, const PieceRecorder* pieces, Ahead& out);
  void WriteJob(int set, const ObjectRun::Object& p, size_t job);
  // Prepares f (the outline grown back when traced); reads only settings.
  void PlanPolygon(Fracture& f, const int32_t* points, int n, const TransformMatrix& m, PolygonPlan& plan) const;
  void WritePlan(const PolygonPlan& plan);
  int32_t TraceOutline(const std::vector<int32_t>& closed, PolygonPlan& plan) const;
  bool PiecesCanBeStroked(const std::vector<int32_t>& closed) const;
  void WriteWire(const ObjectRecord* r, const TransformMatrix& m);
  void WriteWireSegment(double x1, double y1, double x2, double y2, double hw, bool roundEnds);
  void WriteCircle(double cx, double cy, double r);
  void WriteRing(double cx, double cy, double ri, double ro);

  const GerberOptions& o_;
  BufferedOut out_;
  double factor_ = 1;  // database units per output unit
  int64_t bytes_ = 0;
  int64_t peakBytes_ = 0;  // of a shape's strokes held back and dropped
  bool traced_ = false, preferSquare_ = false;
  int64_t curX_ = 0, curY_ = 0;
  std::vector<int64_t> region_;  // the open region's points, output units
  std::vector<double> drawn_;    // a region's points as judged, database units
  bool belowResolution_ = false;
  int64_t shapesBelowResolution_ = 0;
  bool lost_ = false, changed_ = false;
  int64_t shapesLost_ = 0, shapesChanged_ = 0;
  std::vector<std::pair<const ObjectRecord*, TransformMatrix>> counted_;
  std::vector<Pieces> countedPieces_;
  // The pieces of the polygon written (while recording_), until they are
  // replaced; known_: the pieces written in place of the fracture's.
  Pieces recorded_;
  bool recording_ = false;
  bool regionPiece_ = false;  // a piece went to Region()
  // Ends the recording after the first region.
  void RecordedPiece();
  void WriteTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc);
  const PieceRecorder* known_ = nullptr;
  bool piecesReplaced_ = false;  // the shape's held pieces, by a region among them
  bool allRegions_ = false;
  bool judged_ = false;  // the shape's verdict came from what was drawn
  ShapeParts parts_;  // of the wire, circle or ring judged
  std::vector<double> wirePoints_, segmentOutline_;  // of the wire being written
  std::vector<double> shapeOutline_;  // of the shape judged on the grid
  ShapeCoverage coverage_;  // of the polygon being written
  int current_ = -1;        // the aperture selected
  bool holding_ = false;
  bool heldRegions_ = false;  // a region among the pieces held
  std::string held_;
  Fracture fracture_;  // reused for every polygon
  PolygonPlan plan_;   // of the polygon written where it comes
  ObjectRuns runs_;
  std::vector<PolygonPlan> plans_[2];  // of each run's jobs
  std::vector<Ahead> ahead_[2];        // of each run's jobs
  bool judgedAhead_[2] = {false, false};
  std::vector<std::unique_ptr<GerberJudge>> judges_;  // one a thread, made there
  FractureBatch batch_;  // last: its threads end before the runs go
  std::vector<std::pair<int32_t, int>> bySize_[2];  // (size, row) of the round and the square apertures
  int smallest_[2] = {-1, -1};                      // SmallestAperture(false), SmallestAperture(true)
  int smallestOfAll_ = -1;
};

// The writer that judges a run's objects ahead on one of its threads; its
// text goes nowhere.
struct GerberJudge {
  explicit GerberJudge(const GerberOptions& options) : writer(options, none) {}
  std::ostream none{nullptr};
  GerberWriter writer;
};

// The warnings of the shapes left out or lost, once each.
void ReportLosses(const GerberWriter& writer, const GerberOptions& options, FileResult& result);

// Points of a circle of radius r about (cx, cy), n points from -90 degrees
// in steps of 360 / steps degrees.
std::vector<double> CirclePoints(double cx, double cy, double r, int n, int steps);

}  // namespace lom
