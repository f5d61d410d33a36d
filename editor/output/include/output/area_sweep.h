// The area a shape and the pieces drawn for it share, measured without
// sampling: both are closed loops of straight edges (round parts cut into
// chords first). Every height where an edge begins or ends, and every
// height where two edges cross, cuts the plane into slices; inside a slice
// every length across is linear in the height, so one line across its
// middle measures it exactly.
//
//   AreaSweep sweep;
//   sweep.AddLoop(shapePoints, n, AreaSweep::kShape, 0);
//   sweep.AddLoop(flash, 4, AreaSweep::kDrawn, 0); ...
//   AreaSweep::Areas a;
//   if (sweep.Measure(budget, a)) ...  // a.shape, a.missing, a.beyond
//
// A point lies in the shape when it lies inside (even-odd) any one of its
// owners' loops, and is drawn when it lies inside any piece's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lom {

class AreaSweep {
 public:
  enum Side : uint8_t { kShape, kDrawn };
  struct Areas {
    double shape = 0, missing = 0, beyond = 0;
  };
  void Clear();
  void Reserve(size_t corners) { edges_.reserve(corners); }
  // A closed loop of n x, y pairs of one owner (a part of the shape or a
  // piece drawn); loops of one owner are taken together, even-odd.
  void AddLoop(const double* xy, size_t n, Side side, uint32_t owner);
  // The edges AddLoop takes of such a loop (those not level).
  static size_t Edges(const double* xy, size_t n);
  // The shape's area, its part nothing drawn covers and what is drawn
  // beyond it; false, measuring nothing, when the work would pass the budget
  // (a unit an edge met by a line, or crossing found).
  bool Measure(size_t budget, Areas& out);

 private:
  struct Edge {
    double ylo, yhi, xlo, xhi;  // x at its lower and its upper end
    double slope;               // x by y
    uint32_t owner;
  };
  struct Crossing {
    double x;
    uint32_t owner;
  };
  size_t LeastWork() const;
  bool Slice(double y0, double y1, size_t& work, size_t budget);
  void Line(double t, double h);

  std::vector<Edge> edges_;  // owner: twice the caller's, plus one when drawn
  // The sweep's state.
  std::vector<double> heights_;  // where edges begin or end
  // An edge met by the slice, with its x at the slice's bottom and top.
  struct Active {
    Edge edge;
    double x0, x1;
  };
  std::vector<Active> active_;     // by x at the slice's bottom, then at its top
  std::vector<double> cuts_;       // crossings' heights in the slice, 0..1
  std::vector<Crossing> line_;
  std::vector<uint8_t> parity_;    // by owner, along a line
  Areas sum_;
};

}  // namespace lom
