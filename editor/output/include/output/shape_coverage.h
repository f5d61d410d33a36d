// How closely the pieces a writer puts down reproduce one shape, in
// database units. The shape's outline is probed at its corners, along its
// edges (but for edges it runs along there and back, such as a cut line to a
// hole or a spike of no width, which bound nothing) and inside on a coarse
// grid: a probe with no drawn piece within one output step of it is lost; a
// corner of a drawn piece that lies more than a step outside the outline is
// moved (the shape is changed, not lost). The pieces are what the file
// draws after its own rounding: flashes and regions as polygons, aperture
// strokes as segments of a width. Where round strokes draw the outline, the
// rounding their radius gives at a convex corner is no loss: a probe between
// the corner and that arc is judged on the arc, as long as the corners so
// cut off make at most a twentieth of the shape's area. The tip of a corner
// sharper than 29 degrees is probed where a disk of the step fits between
// its edges: a part narrower than two steps is not missed by more than one.
//
//   ShapeCoverage c;
//   c.Begin(outline, step);
//   c.AddPolygon(flash); c.AddStroke(x1, y1, x2, y2, size, square); ...
//   if (c.End() == Coverage::kLost) ++shapesLost;
//
// The area drawn and missing is measured on lines across (every corner's
// height and an even grid); where that puts it near a bound a verdict turns
// on (within a third to three times 1 % or 5 %), an exact sweep of the
// straight-edged pieces settles it (AreaSweep). A shape of parts (a wire, a
// circle, a ring) is lost when more than 5 % of it is missing, or more than
// 1 % and a probe round its parts (the edges of a wire's segments, round
// its disks and bands, the chord of a sixth of a turn allowed on round
// edges) is missed by more than a step: the bend of a wire left out.
//
// The work grows with the outline (n corners) and the pieces (p), about
// (n + p) log(n + p): a few hundred probes and a sample of the pieces'
// corners a shape, each found in a tree of the pieces' boxes or of the
// outline's edges (BoxTree); lines across at the shape's corners' heights
// (and the pieces', where they fit; at most kMaxAreaLines) and more between
// as long as each piece and edge stays on kLineWork of them on average; the
// exact sweep within kExactWork or a bound an edge, the greater. A shape
// whose corners lie within its one convex piece (a rectangle and its flash)
// needs its corners only.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "database/object_record.h"
#include "database/transform_matrix.h"
#include "output/area_sweep.h"
#include "output/box_tree.h"

namespace lom {

// What the file makes of a shape: drawn as it is (within a step), changed
// (moved by more than a step, or its area by more than 1 %), or lost.
enum class Coverage { kKept, kChanged, kLost };

// A shape as the union of simple parts, database units after the matrix:
// filled outlines (even-odd), round-ended bands (a disk when both ends are
// one point) and rings. Wires, circles and rings are judged through it.
struct ShapeParts {
  enum class Kind { kOutline, kBand, kRing };
  struct Part {
    Kind kind;
    size_t first, count;  // its numbers in values
  };
  std::vector<Part> parts;
  std::vector<double> values;  // an outline's x, y pairs; a band's ends and radius; a ring's centre and radii
  void Clear() { parts.clear(), values.clear(); }
  void AddOutline(std::span<const double> points);
  void AddBand(double x1, double y1, double x2, double y2, double radius);
  void AddRing(double cx, double cy, double inner, double outer);
  bool Empty() const { return parts.empty(); }
};

class ShapeCoverage {
 public:
  // The lists that grow with the pieces keep their storage from one shape
  // to the next, and from one check to the next one made (a writer's trial
  // of another setting makes its own): a check takes the storage another
  // left when it ended.
  ShapeCoverage();
  ~ShapeCoverage();
  ShapeCoverage(ShapeCoverage&&) noexcept = default;
  ShapeCoverage& operator=(ShapeCoverage&&) noexcept = default;
  static constexpr int kGrid = 8;             // interior probes per side
  static constexpr size_t kMaxCorners = 512;  // vertices probed
  static constexpr size_t kMaxMovedTests = 2048;
  static constexpr double kMostRounded = 0.05;  // of the area, rounded off at the corners
  static constexpr double kChangedShare = 0.01;  // of the area, missing or drawn beyond
  static constexpr double kLostShare = 0.05;     // of a shape of parts, missing
  static constexpr int kAreaLines = 32;          // even lines across the area judged
  static constexpr size_t kPieceCornerLines = 64;  // pieces' corners that set lines too
  static constexpr int kCircleLines = 16;       // lines across each round edge
  static constexpr size_t kMaxAreaLines = 512;
  static constexpr double kLineWork = 64;  // lines crossing a piece or an edge, on average
  // The sampled measure within these shares of a bound is settled exactly,
  // within a bound of work.
  static constexpr double kDoubtBelow = 1.0 / 3, kDoubtAbove = 3;
  static constexpr size_t kExactWork = size_t(1) << 21;

  // outline: x, y pairs, closed or not; step > 0. A writer whose pieces
  // overlap by design may allow that much more (slack); one whose round
  // strokes draw the outline rounds its convex corners by their radius.
  void Begin(std::span<const double> outline, double step, double slack = 0, double rounding = 0);
  // A shape of several parts (a wire, a circle, a ring): judged by the area
  // drawn alone.
  void Begin(const ShapeParts& shape, double step, double slack = 0);
  bool Active() const { return active_; }
  // A filled polygon (a region, a flash) of x, y pairs; convex when the
  // caller knows it is (a flash).
  void AddPolygon(std::span<const double> points, bool convex = false);
  // Room for that many more polygons of that many x, y values in all, when
  // the caller knows them (the pieces' lists then grow once, not by
  // doubling and copying).
  void Reserve(size_t polygons, size_t values);
  // An aperture of the given size (diameter or side) drawn from one point to
  // another; a flash when both are the same.
  void AddStroke(double x1, double y1, double x2, double y2, double size, bool square);
  // Lost when a probe is missed by more than the step (beyond the rounding
  // of round strokes at convex corners) and more than 1 % of the area is
  // missing, else changed when a piece reaches more than the step beyond
  // the outline, a probe is missed or the area drawn differs from the
  // shape's by more than 1 %; ends the shape.
  Coverage End();
  // A check that only tells whether shapes are kept (a writer's trial of
  // other settings) answers kChanged for some it would find lost: what
  // tells the two apart is left out.
  void KeptOnly(bool only) { keptOnly_ = only; }
  // Of the shape last ended: the area missing and drawn beyond it, as
  // shares of its area (zero when it needed no measuring), measured to the
  // end when first asked (a verdict may need only part of it).
  double Missing() { return Finish(), missing_; }
  double Excess() { return Finish(), excess_; }
  // What moving every edge of the shape last begun by a step could change
  // of its area, as a share of it: off by less, a finer unit keeps it.
  double StepShare(double step) const;

  // Verdicts judged beforehand, shape by shape in the same order, by a
  // writer of the same settings on another thread. Record gathers them:
  // each End adds its verdict and whether the shape was judged at all.
  // Replay hands them back: each Begin takes the next, and its End gives
  // it without judging; past the last, shapes are judged again.
  struct Known {
    bool active;
    Coverage verdict;
  };
  void Record(std::vector<Known>* into) { record_ = into; }
  void Replay(std::span<const Known> known) { replay_ = known, nextKnown_ = 0; }

 private:
  struct Piece {
    bool stroke;        // else a polygon (or a ring, when inner > 0)
    bool convex;
    bool upright;       // a polygon of four corners and edges along the axes
    double radius;      // of a round stroke
    size_t first, count;  // its points in points_ (a stroke: its two ends)
    double xmin, ymin, xmax, ymax;
    double inner = 0;   // of a ring: centre at first, outer radius in radius
  };
  using Spans = std::vector<std::pair<double, double>>;
  // The arc a round stroke leaves at a convex corner: centre, unit vector
  // towards the corner, and the sine of half the corner's angle.
  struct Rounded {
    double cx, cy, ux, uy, sinHalf, reach;
  };
  struct Storage;
  struct StoragePool;
  static StoragePool& Pool();
  void TakeStorage();
  void LeaveStorage();
  bool TakeKnown();
  Coverage Judge();
  void AddPiece(const Piece& piece);
  void FindRoundedCorners(double rounding);
  bool ProbeCovered(double x, double y) const;
  void IndexPieces();
  const Piece* CoveredByOnePiece() const;
  void MeasureOnePiece(const Piece& p);
  bool Within(const Piece& p, double x, double y, double limit) const;
  bool Covered(double x, double y, double limit) const;
  bool Lost() const;
  static constexpr double kSharpReach = 4;
  void SharpCornerProbe(size_t corner, double& x, double& y) const;
  static constexpr size_t kMostProbedCorners = 8;
  bool PartsLost() const;
  bool Moved();
  // The area judge: the shape's parts and the pieces drawn, cut by lines
  // across at every corner's height and on a fine even grid between.
  // A set of pieces met by lines that rise: each joins when a line reaches
  // its bottom and leaves once they are past its top.
  class LineSweep {
   public:
    void Reset(const std::vector<Piece>& pieces, const std::vector<double>& points);
    // The stretches the set covers of the line at height y, no lower than
    // the last line's.
    void Cover(double y, Spans& out);

   private:
    // A polygon's edge from the point (x, y) by (dx, dy): it meets the
    // lines from its lower end up to, not at, its upper one.
    struct Edge {
      double ylo, yhi, x, y, dx, dy;
    };
    enum class Kind : uint8_t { kUpright, kMonotone, kPolygon, kRound };
    struct Item {
      const Piece* piece;
      const double* points;  // the piece's
      const double* chain;   // the corners its sides rise by: its own, or its band's
      double ymin, ymax;  // the piece's
      // A polygon's edges by their lower ends (first, count), a cursor in
      // them (next) and how many the line meets (active). Of a polygon
      // that rises on both sides from its bottom to its top: its corners
      // (count), the corner each side's edge starts from (next going
      // forwards, active going backwards) and the top corner (first).
      uint32_t first, count, next, active;
      Kind kind;
      bool band;   // a stroke of a length (its band's sides as a polygon's)
      bool sides;  // the band's sides found as they rise
    };
    static Edge EdgeTo(const double* points, size_t count, size_t k);
    static bool Chains(Item& item, const double* points, size_t count);
    // The edges the line meets on each side (false when it meets none).
    // An item the lines meet, with the edge each of its sides met last
    // (while the line stays below its top).
    struct Met {
      uint32_t item;
      Edge sides[2] = {{0, -INFINITY, 0, 0, 0, 0}, {0, -INFINITY, 0, 0, 0, 0}};
    };
    static bool SidesAt(Item& item, Edge (&sides)[2], double y, double& xa, double& xb);
    void MonotoneCover(Met& met, double y, Spans& out);
    void PolygonCover(Item& item, double y, Spans& out);
    void RoundCover(Met& met, double y, Spans& out);
    std::vector<double> many_;  // the crossings of a polygon of many
    std::vector<Item> items_;  // by their bottoms
    std::vector<double> bands_;  // the corners of the strokes' bands
    std::vector<Met> active_;
    std::vector<Edge> edges_;
    std::vector<uint32_t> activeEdges_;  // each polygon's, where its edges are
    size_t next_ = 0;
  };
  // The area missing and beyond measured exactly, where the pieces have
  // straight edges and the work stays within its bound.
  void Settle();
  bool MeasureExactly();
  static void Chords(const Piece& p, const double* q, double radius, double width, std::vector<double>& out);
  AreaSweep sweep_;
  std::vector<double> chords_;
  // The shape's stretches on every line first (its area), then what is
  // drawn on them, line by line until the part missing so far exceeds a
  // limit (the rest when asked).
  void BeginArea();
  void MeasureLines(double missingLimit);
  void Finish();
  bool MissingMoreThan(double share);
  bool MissingOver(double share);
  void LineHeights();
  size_t MostLines(double height) const;
  LineSweep shapeLines_, drawnLines_;
  std::vector<double> lines_, corners_;
  Spans shapeSpans_, drawnSpans_;
  struct Slice {
    double at, h, length;  // its middle line, its height, the shape's length across
    size_t first, count;   // its stretches of the shape in shapeSpans_
  };
  std::vector<Slice> slices_;
  size_t nextSlice_ = 0;
  double area_ = 0, missingSum_ = 0, excessSum_ = 0;
  bool measuring_ = false;  // lines left to measure
  bool areaDeferred_ = false;  // a verdict that needed no area: measured when asked
  bool thinned_ = false;    // fewer lines than corners' heights

  bool parts_ = false;  // judged from exact_ by area alone
  std::vector<double> exactPoints_;
  std::vector<Piece> exact_;  // the shape's parts (the outline, when one)
  double missing_ = 0, excess_ = 0;

  bool active_ = false;
  bool keptOnly_ = false;
  std::vector<Known>* record_ = nullptr;
  std::span<const Known> replay_;
  size_t nextKnown_ = 0;
  bool known_ = false;  // the shape begun has a verdict from replay_
  Coverage knownVerdict_ = Coverage::kKept;
  double tolerance_ = 2;  // the step (or the slack) and a unit of rounding
  std::vector<double> outline_;  // closed
  double box_[4] = {0, 0, 0, 0};  // xmin, ymin, xmax, ymax of the outline
  double rounding_ = 0;
  std::vector<Rounded> rounded_;
  std::vector<double> points_;
  std::vector<Piece> pieces_;
  BoxTree pieceTree_;  // the pieces' boxes
  // Of pieces of many corners (a region of a whole outline), their edges,
  // made when first probed.
  static constexpr size_t kIndexedCorners = 32;
  mutable std::vector<std::unique_ptr<OutlineIndex>> pieceEdges_;
  OutlineIndex outlineEdges_;  // of outline_, for the pieces' corners
  mutable size_t lastCover_ = 0;  // the piece that covered the last probe
  mutable std::vector<double> crossings_;
  void FindBareEdges() const;
  mutable std::vector<double> probed_;  // the outline without spikes of no width
  mutable std::vector<bool> bare_;      // by edge of probed_
  mutable std::vector<std::pair<std::array<double, 4>, uint32_t>> edgeKeys_;
};

// Twice the signed area of a closed or open outline of x, y pairs.
double TwiceArea(std::span<const double> points);
// Even-odd inside test.
bool PointInOutline(std::span<const double> points, double x, double y);
// Whether the file's grid (points at multiples of step) changes a closed or
// open outline's area by more than 1 %: the area between each edge and the
// edge between its points on the grid, against the outline's area.
bool GridChangesArea(std::span<const double> outline, double step);
// The same for a shape of parts.
bool GridChangesArea(const ShapeParts& shape, double step);
// The area between an outline's edges and their ends' places on the grid.
double GridSweptArea(std::span<const double> outline, double step);
// The outline of a rectangle, a box, a polygon or an arc wire (kArcSegments
// a turn) after the matrix; empty for the other kinds.
inline constexpr int kArcSegments = 1440;
void ShapeOutline(const ObjectRecord* r, const TransformMatrix& m, std::vector<double>& out);
// The parts of a wire (its segment bands, round joints and ends as its end
// style gives them), a circle, a ring or an arc wire with round ends (its
// sides and a disk at each end) after the matrix; false for the other kinds.
bool ShapePartsOf(const ObjectRecord* r, const TransformMatrix& m, ShapeParts& out);

}  // namespace lom
