// Polygon fracturing for the flash formats: one polygon becomes axis-parallel
// rectangles and rotated rectangle flashes that a pattern generator exposes.
//
// A grid whose lines pass through every vertex x and y is laid over the
// polygon, kept sparse: each row's runs of inside cells and the cells that
// slanted edges cross, so that time and memory grow with the outline and the
// pieces, not with the square of the vertex count. Cells wholly inside are
// merged into runs of rectangles; a flash is
// placed along the inner side of every slanted edge; what is left of the cells
// that slanted edges cross is filled with strips and right triangles (each
// triangle by one or more flashes along its hypotenuse).
//
//   Fracture f(points, n, minimumFlash, 100);
//   f.AddCornerPoints();
//   f.Transform(m);
//   if (f.BuildGrid()) unfilled = f.Write(sink);
//
// The work is bounded: an outline whose slanted edges would cross, and whose
// edges would span, more than kMaxCellEntries cells and rows in all is refused,
// and a fracture that exceeds its work budget stops writing; both report cells
// that could not be filled.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "database/object_record.h"
#include "database/transform_matrix.h"
#include "output/box_tree.h"

namespace lom {

// Receives the pieces of a fractured polygon, in database units.
class FlashSink {
 public:
  virtual ~FlashSink() = default;
  // Opposite corners of an axis-parallel rectangle, in no particular order.
  virtual void OutputRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) = 0;
  // A rotated rectangle: (x, y) is the midpoint of its start side, the length
  // runs along angle (radians), the width lies across it, centred on (x, y).
  virtual void OutputFlash(double x, double y, double length, double width, double angle) = 0;
  // The right triangle left in a cell that one slanted edge crosses:
  // hypotenuse (x1, y1)-(x2, y2) on the edge, right angle at (xc, yc) with
  // axis-parallel legs. A sink that draws it in a way of its own returns
  // true; otherwise the fracture fills it with flashes.
  virtual bool OutputTriangle(int32_t /*x1*/, int32_t /*y1*/, int32_t /*x2*/, int32_t /*y2*/, int32_t /*xc*/,
                              int32_t /*yc*/) {
    return false;
  }
};

class Fracture {
 public:
  static constexpr int kMaxEdgesInCell = 8;
  static constexpr int64_t kMaxCellEntries = 40'000'000;
  static constexpr int64_t kWorkBudget = 3'000'000'000;
  static constexpr double kBaseWork = 20'000'000;

  // The outline of n points (closed or not); repeated consecutive points are
  // dropped and the outline is closed. minimumFlash is raised to at least 1.
  Fracture(const int32_t* points, int n, int32_t minimumFlash, int32_t margin);
  // An empty fracture that Assign fills; a writer keeps one for all its
  // polygons, so the lists keep their storage from one polygon to the next.
  Fracture() = default;
  // Starts over with a new outline, as the constructor above.
  void Assign(const int32_t* points, int n, int32_t minimumFlash, int32_t margin);
  // A polygon record (its points start at word 5).
  Fracture(const ObjectRecord* polygon, int32_t minimumFlash, int32_t margin);

  // Adds points on long slanted edges next to sharp corners, so that the
  // grid separates the two edges of a corner.
  void AddCornerPoints();
  void Transform(const TransformMatrix& m);
  // Moves every edge by d (negative: inwards) with mitred corners, before
  // BuildGrid; the outline stays closed. False, with the outline unchanged,
  // when fewer than 3 points would be left.
  bool Offset(int32_t d);
  // Breakpoints, cells and their classification; false (nothing to write)
  // when the grid would be too large or the outline has fewer than 3 points.
  bool BuildGrid();
  // Writes the pieces; true when some cells could not be filled or a piece
  // of a triangle was left out because its flash would reach outside.
  bool Write(FlashSink& sink);

  // Off: the inside test of a point walks the whole outline, the cells an
  // edge crosses are found by testing every cell of its columns and the
  // segment tests of a small outline go through its buckets (the comparison
  // in the tests; the pieces are the same).
  static void SetFastCellTests(bool on);

  int Count() const { return static_cast<int>(points_.size() / 2); }
  const std::vector<int32_t>& Points() const { return points_; }
  bool WorkLimitReached() const { return Remaining() < 0; }
  // Ends the writing at the next check of the work: a sink whose pieces
  // are no longer wanted calls it (until the next Assign).
  void Stop() { stopped_ = true; }
  int64_t WorkDone() const { return budgetGiven_ - Remaining(); }

 private:
  struct Edge {
    int32_t x0, y0, x1, y1;  // ends ordered by x
    double slope;
  };
  struct Cell {
    int32_t a, b, c, d;  // left, bottom, right, top
  };
  enum class CellFill { Whole, Filled, Unfilled };

  int32_t X(int i) const { return points_[2 * i]; }
  int32_t Y(int i) const { return points_[2 * i + 1]; }
  bool Slanted(int i) const { return X(i) != X(i + 1) && Y(i) != Y(i + 1); }
  Edge OrderedEdge(int i) const;
  int64_t CellIndex(int j, int i) const { return j + static_cast<int64_t>(i) * nx_; }
  Cell CellBox(int j, int i) const { return {xs_[j - 1], ys_[i - 1], xs_[j], ys_[i]}; }
  // The work counted (Charge) or counted and checked against the budget
  // (Spend). The budget is kept as if every test owed counted its most: while
  // that stays within it, so does the exact count; beyond, the work owed is
  // counted exactly (Settle) and decides.
  void Charge(int64_t units) { budget_ -= units; }
  bool Spend(int64_t units) {
    budget_ -= units;
    return Within();
  }
  bool Within() { return !stopped_ && (budget_ >= 0 || Settled()); }
  bool Settled() {
    Settle();
    return budget_ >= 0;
  }
  void Owe(double x1, double y1, double x2, double y2) {
    if (owed_.size() >= kMaxOwed) return OweBeyondList(x1, y1, x2, y2);
    owed_.push_back({x1, y1, x2, y2});
    owedMost_ += smallTestMost_;
    budget_ -= smallTestMost_;
  }
  void OweBeyondList(double x1, double y1, double x2, double y2);
  void Settle();
  int64_t Remaining() const;  // the budget left, the work owed counted

  // Calls f(j, i) for every cell that slanted edge e crosses.
  template <class F>
  void ForEachCrossedCell(int e, F f) const;
  // The same cells from the lists ClassifyCells keeps, with their words:
  // f(j, i, word).
  template <class F>
  void ForEachKeptCrossedCell(int e, F f);
  int64_t CellEntries() const;  // what ClassifyCells and BuildRowIndex would store, at most
  void ClassifyCells();
  void KeepCrossedCells();
  // The word of a cell that slanted edges cross (counter, covered, done);
  // null for any other cell.
  uint16_t* CrossedWord(int j, int i);
  // crossed: a place in crossedKeys_ not beyond the cell's, moved up to it.
  void MarkCovered(int j, int i, size_t& crossed);
  void MarkInsideCells();
  void RowCrossings(int i);
  void AddInsideSpans(const int64_t* crossed, const int64_t* crossedEnd);
  bool Inside(int64_t x, int64_t y, int row = 0);
  void BuildEdgeIndex();
  template <class F>
  void EachBucket(int e, F f) const;  // f(k) for every bucket k of edge e
  void FillBuckets();
  void BuildRowIndex();
  struct BucketRange {
    int j0, j1, i0, i1;  // columns and rows of buckets, inclusive
  };
  BucketRange BucketsOf(double x0, double y0, double x1, double y1) const;
  bool SegmentHitsOutline(double x1, double y1, double x2, double y2);
  // The work a walk of the buckets under the segment's box counts.
  int64_t BucketWork(double x1, double y1, double x2, double y2) const;
  void BuildEdgeTree();
  bool QuadHitsOutline(const double (&x)[4], const double (&y)[4]);
  bool QuadHitsLongOutline(const double (&x)[4], const double (&y)[4]);

  void FlashSlantedEdge(int e);
  double WantedWidth(int e, double slope);
  double FlashAlongEdge(int e, double h, double& vx, double& vy);
  bool StripFits(int e, double len, double t, double nx, double ny);
  void MarkCoveredCells(int e, double vx, double vy);
  void FinishCrossedCells(int e, double h, double vx, double vy, double slope);
  bool FlashFits(double x, double y, double length, double width, double angle);
  void FillTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc,
                    int depth = 0);
  void EdgeCellTriangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t xc, int32_t yc);
  // Columns first .. last (inclusive) of one row.
  struct Span {
    int first, last;
  };
  void MergeInsideCells();
  void CountRuns(int64_t& rowRuns, int64_t& columnRuns) const;
  void OpenSpans(int i, size_t& covered, std::vector<Span>& out) const;
  void WriteRowRuns();
  void WriteColumnRuns();
  bool FillEdgeCells();
  void FillEdgeCell(int j, int i, int e, bool done);
  struct CellEdges {
    int count;
    int edge[kMaxEdgesInCell];
  };
  CellFill FillCellBetweenEdges(const Cell& cell, const CellEdges& edges);
  bool FillStrip(const Cell& cell, const CellEdges& edges, int32_t u, int32_t v, int depth);

  std::vector<int32_t> points_;  // closed: the last point equals the first
  std::vector<int32_t> spare_;   // the next outline is built here, then swapped in
  int32_t minimumFlash_ = 1;
  int32_t margin_ = 0;
  bool edgeCells_ = false;
  bool droppedPieces_ = false;
  bool stopped_ = false;  // a triangle's last piece would have reached outside
  bool counterClockwise_ = true;
  std::vector<int32_t> xs_, ys_;
  int nx_ = 0, ny_ = 0;
  std::vector<int> columnOf_, rowOf_;  // each point's place in xs_ and ys_
  bool gridBuilt_ = false;
  std::vector<int32_t> xMid_;  // the centre of each column (xMid_[j] for column j >= 1)
  // A cell that a slanted edge crosses, the edge and the cell's place in
  // crossedCells_ (when kept).
  struct CellEdge {
    int64_t cell;
    int edge;
    uint32_t kept;
    bool operator<(const CellEdge& o) const { return cell != o.cell ? cell < o.cell : edge < o.edge; }
  };
  std::vector<CellEdge> cellEdges_;  // sorted by cell, edges in order
  // The cells that slanted edges cross, sorted, and their words.
  std::vector<int64_t> crossedKeys_;
  std::vector<uint16_t> crossedWords_;
  // The other cells that a flash covers (some may lie outside), sorted
  // before the inside cells are merged.
  std::vector<int64_t> coveredKeys_;
  // The inside cells of row i: insideSpans_[insideStart_[i] .. insideStart_[i + 1]),
  // maximal and from left to right.
  std::vector<Span> insideSpans_;
  std::vector<uint32_t> insideStart_;
  // The cells (column, row) of edge e: crossedCells_[crossedStart_[e] .. crossedStart_[e + 1]),
  // and the place of each one's word in crossedWords_.
  std::vector<std::pair<int, int>> crossedCells_;
  std::vector<uint32_t> crossedSlots_;
  std::vector<uint32_t> crossedStart_;
  bool crossedKept_ = false;
  int bucketsPerSide_ = 0;
  double bucketOrigin_[2] = {0, 0}, bucketSize_[2] = {1, 1};
  // The edges of bucket k are bucketEdges_[bucketStart_[k] .. bucketStart_[k + 1]).
  std::vector<uint32_t> bucketStart_;
  std::vector<int> bucketEdges_;
  // An outline of at most kSmallOutline edges has its segment tests made
  // over all its edges; its buckets are filled only for a test that needs
  // them. bucketSums_ holds, for each bucket corner (i, j) in rows of
  // bucketsPerSide_ + 1, the edge entries of the buckets below and left of it.
  static constexpr int kSmallOutline = 32;
  bool bucketsFilled_ = false;
  struct EdgeBox {
    double ax, ay, bx, by;          // the edge's ends
    double xmin, xmax, ymin, ymax;  // its box
  };
  std::vector<EdgeBox> edgeBoxes_;  // the edges of a small outline
  std::vector<uint32_t> bucketSums_;
  // A long outline's segment tests find the edges whose boxes meet the
  // segment's in a tree, made at the first test: the same edges as the
  // walk of its buckets tests (each edge lies in every bucket its box
  // touches), whatever the number of edges per bucket a thin curve leaves;
  // the work counted is the walk's.
  static constexpr int kTreeOutline = 256;
  BoxTree edgeTree_;
  bool treeBuilt_ = false;
  std::vector<int> nearEdges_;  // a quadrilateral's, while its sides are tested
  // A small outline's segment tests owe their work, counted (Settle) only
  // when the budget could run out with it, or when WorkDone asks: the count
  // needs the buckets under each segment, which normally nobody asks for.
  struct OwedTest {
    double x1, y1, x2, y2;
  };
  static constexpr size_t kMaxOwed = 4096;
  std::vector<OwedTest> owed_;
  int64_t owedMost_ = 0;       // the most the tests owed may count, already taken from budget_
  int64_t smallTestMost_ = 0;  // the most one small outline's test counts
  std::vector<double> crossings_;  // one row's crossings while marking inside cells
  std::vector<char> sharp_;        // the sharp corners while corner points are added
  std::vector<BucketRange> bucketRanges_;         // each edge's buckets while the index is built
  std::vector<std::pair<int, int>> edgeRanges_;  // each edge's rows while the row index is built
  std::vector<uint32_t> fill_;     // next free place of each list while the indexes are built
  // An edge as the inside test computes its crossing.
  struct RowEdge {
    double x1, y1, dx, dy;  // the edge's first end and its extent
    int32_t xmin, xmax;
  };
  // The edges that span each grid row (row i: ys[i - 1] .. ys[i]), row by
  // row: a point whose y lies in the row is crossed only by these.
  std::vector<uint32_t> rowStart_;
  std::vector<RowEdge> rowEdges_;
  std::vector<uint32_t> stamps_;
  uint32_t stamp_ = 0;
  FlashSink* sink_ = nullptr;
  int64_t budget_ = kWorkBudget;
  int64_t budgetGiven_ = kWorkBudget;
};

}  // namespace lom
