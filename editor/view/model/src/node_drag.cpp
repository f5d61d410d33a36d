/*
 * Finds the handle or segment under the pointer and turns a drag into changes of the object's
 * record words. ApplyHandleDrag takes the handle index and the handle positions from before the
 * drag; handle 0 moves the object, the others go to a helper for the shape. Polygon and wire nodes
 * are edited through WithNodeInserted and MoveNodes, which also update the stored bounding box.
 * SegmentsNextToNodes lists the segments that touch selected nodes. Records are edited in place,
 * except that WithNodeInserted returns a new one.
 */
#include "viewmodel/node_drag.h"

#include <algorithm>
#include <cstdlib>
#include <cmath>

#include "database/geometry.h"
#include "database/symbol.h"
#include "database/units.h"
#include "platform/angles.h"

namespace lom {
namespace {

int32_t& W(std::vector<uint32_t>& r, int word) { return Int(r.data(), word); }

void Add(std::vector<uint32_t>& r, int word, int32_t d) {
  // Added in 64 bits and clamped, so a coordinate at the end of the range stops there instead of
  // wrapping round.
  W(r, word) = SaturateToInt32(int64_t{W(r, word)} + d);
}

// Both -180 and 180 are left as they are; -270 becomes 90.
double IntoHalfTurn(double a) {
  while (a > 180) a -= 360;
  while (a < -180) a += 360;
  return a;
}

// The side opposite the handle stays put: the centre moves by half the drag, and the size is twice
// the distance from the new centre to the handle. For a level 100 x 40 box at the origin, dragging
// corner (50, 20) by (20, 10) puts the centre at (10, 5) and makes it 120 x 50, with the far
// corner still at (-50, -20).
void DragBox(std::vector<uint32_t>& r, int k, double px, double py, int32_t dx, int32_t dy) {
  Add(r, kBoxCx, dx / 2);
  Add(r, kBoxCy, dy / 2);
  const double vx = px - W(r, kBoxCx), vy = py - W(r, kBoxCy);
  // Handles 1 to 4 change both dimensions and keep the angle; the later ones change one dimension
  // and turn the box.
  if (k <= 4) {
    const double radius = std::hypot(vx, vy);
    // For a level offset to the left, 0 stands in for half a turn. That only flips the signs
    // below, which fabs removes.
    const double a = vy == 0 ? 0 : std::atan2(vy, vx);
    const double phi = DegreesToRadians(W(r, kBoxAngle) / 1000.0);
    W(r, kBoxLength) = dtoi(std::fabs(2 * radius * std::cos(a - phi)));
    W(r, kBoxWidth) = dtoi(std::fabs(2 * radius * std::sin(a - phi)));
    return;
  }
  double angle = vy == 0 ? 0 : RadiansToDegrees(std::atan2(vy, vx));
  if (vy != 0) angle += k == 5 ? -180 : k == 6 ? 90 : k == 8 ? -90 : 0;
  // The turns added above leave the angle between -360 and 270, so one correction is enough.
  if (angle > 180) angle -= 360;
  if (angle < -180) angle += 360;
  (k == 5 || k == 7 ? W(r, kBoxLength) : W(r, kBoxWidth)) = dtoi(2 * std::hypot(vx, vy));
  // The record holds the angle in thousandths of a degree, so 45 degrees is 45000.
  W(r, kBoxAngle) = dtoi(angle * 1000);
}

void DragRing(std::vector<uint32_t>& r, int k, double px, double py) {
  const double d = std::hypot(px - W(r, kRingCx), py - W(r, kRingCy));
  if (k == 1) {
    W(r, kRingRadius) = dtoi(d);
    return;
  }
  const double radius = W(r, kRingRadius), half = W(r, kRingWidth) / 2.0;
  // Handle 2 moves the outer edge and later handles the inner one, while the opposite edge is
  // held. For radius 100 and width 20, pulling the outer edge from 110 to 130 keeps 90 inside and
  // gives radius 110, width 40.
  const double inner = k == 2 ? radius - half : d, outer = k == 2 ? d : radius + half;
  W(r, kRingRadius) = dtoi((inner + outer) / 2);
  // fabs keeps the width positive when one edge is dragged across the other.
  W(r, kRingWidth) = dtoi(std::fabs(outer - inner));
}

void PutPolar(std::vector<uint32_t>& r, int word, int32_t cx, int32_t cy, double radius, double a) {
  W(r, word) = dtoi(cx + radius * std::cos(a));
  W(r, word + 1) = dtoi(cy + radius * std::sin(a));
}

// Handle 1 (start) or 2 (stop): the end moves, the other end keeps its ray
// at the new radius; the width is at most twice the radius.
bool DragArcEnd(std::vector<uint32_t>& r, bool start, int32_t dx, int32_t dy) {
  const int moved = start ? kArcStartX : kArcStopX, other = start ? kArcStopX : kArcStartX;
  const int32_t cx = W(r, kArcCentreX), cy = W(r, kArcCentreY);
  const int32_t nx = SaturateToInt32(int64_t{W(r, moved)} + dx);
  const int32_t ny = SaturateToInt32(int64_t{W(r, moved + 1)} + dy);
  // An end on the centre has no direction, so the drag is refused before anything is written.
  if (nx == cx && ny == cy) return false;
  // Taken while the record still holds both old ends, because the helper reads its angle from
  // there.
  const double otherAngle = start ? ArcStopAngle(r.data()) : ArcStartAngle(r.data());
  W(r, moved) = nx, W(r, moved + 1) = ny;
  const double radius = std::hypot(double(nx) - cx, double(ny) - cy);
  PutPolar(r, other, cx, cy, radius, otherAngle);
  // The width occupies the low 28 bits; the top four bits must survive every write to this word.
  const uint32_t width = r[kArcWidth] & 0x0FFFFFFFu;
  // Keeps the inner edge from passing the centre: with radius 30, a width of 100 is cut to 60.
  if (radius < width / 2.0)
    r[kArcWidth] = (r[kArcWidth] & 0xF0000000u) | (static_cast<uint32_t>(dtoi(2 * radius)) & 0x0FFFFFFFu);
  return true;
}

// Handles 3-6: an edge of one end follows p; the other edge comes from the
// other end's radius.
void DragArcEdge(std::vector<uint32_t>& r, int k, double px, double py) {
  const bool atStart = k == 3 || k == 4, inner = k == 3 || k == 5;
  const int32_t cx = W(r, kArcCentreX), cy = W(r, kArcCentreY);
  const double vx = px - cx, vy = py - cy;
  double a1 = ArcStartAngle(r.data()), a2 = ArcStopAngle(r.data());
  const double edge = std::hypot(vx, vy);
  double& moved = atStart ? a1 : a2;
  // With the pointer exactly on the centre there is no angle to take, so the old one is kept.
  if (edge > 0) moved = std::atan2(vy, vx);
  const int otherEnd = atStart ? kArcStopX : kArcStartX;
  const double R = std::hypot(double(W(r, otherEnd)) - cx, double(W(r, otherEnd + 1)) - cy);
  const double half = (r[kArcWidth] & 0x0FFFFFFFu) / 2.0;
  // With radius 100 and width 20, dragging an inner edge to 70 leaves the outer edge at 110,
  // giving radius 90 and width 40.
  const double innerR = inner ? edge : R - half, outerR = inner ? R + half : edge;
  const double mid = (innerR + outerR) / 2;
  // Both ends are rewritten, since they must lie at the same distance from the centre.
  PutPolar(r, kArcStartX, cx, cy, mid, a1);
  PutPolar(r, kArcStopX, cx, cy, mid, a2);
  r[kArcWidth] = (r[kArcWidth] & 0xF0000000u) |
                 (static_cast<uint32_t>(dtoi(std::fabs(outerR - innerR))) & 0x0FFFFFFFu);
}

// Handle 1 drags the column end, otherwise the row end moves. The dragged end sets the rotation;
// the other end keeps its distance from the origin and is placed at a right angle again.
void DragArray(std::vector<uint32_t>& r, int k, int32_t dx, int32_t dy) {
  const int32_t ox = W(r, kArrayOriginX), oy = W(r, kArrayOriginY);
  const double m = ReadDouble(r.data(), kArrayMagnification);
  const int end = k == 1 ? kArrayColumnEndX : kArrayRowEndX;
  Add(r, end, dx);
  Add(r, end + 1, dy);
  const double ex = double(W(r, end)) - ox, ey = double(W(r, end + 1)) - oy;
  // An end dropped on the origin gives no direction, so the rotation and the other end stay as
  // they were.
  if (ex == 0 && ey == 0) return;
  double rho = RadiansToDegrees(std::atan2(ey, ex));
  // The row axis lies a quarter turn ahead of the column axis, or behind it when the magnification
  // is negative. A row end straight above the origin thus means rotation 0 or 180.
  if (k == 2) rho += m >= 0 ? -90 : 90;
  rho = IntoHalfTurn(rho);
  WriteDouble(r.data(), kArrayRotation, rho);
  int32_t x, y;
  if (k == 1) {
    const double len = std::hypot(double(W(r, kArrayRowEndX)) - ox, double(W(r, kArrayRowEndY)) - oy);
    // The row end is first laid on the unrotated vertical axis at its old length, then turned
    // about the origin by the new rotation.
    x = ox, y = SaturateToInt32(int64_t{oy} + (m < 0 ? -dtoi(len) : dtoi(len)));
    SymbolDescription::RotatePoint(x, y, ox, oy, rho);
    W(r, kArrayRowEndX) = x, W(r, kArrayRowEndY) = y;
  } else {
    const double len = std::hypot(double(W(r, kArrayColumnEndX)) - ox, double(W(r, kArrayColumnEndY)) - oy);
    x = SaturateToInt32(int64_t{ox} + dtoi(len)), y = oy;
    SymbolDescription::RotatePoint(x, y, ox, oy, rho);
    W(r, kArrayColumnEndX) = x, W(r, kArrayColumnEndY) = y;
  }
}

void MoveWhole(std::vector<uint32_t>& r, ObjectType type, int32_t dx, int32_t dy) {
  auto shift = [&](int word) { Add(r, word, dx), Add(r, word + 1, dy); };
  switch (type) {
    case ObjectType::Rectangle: shift(1), shift(3); break;
    case ObjectType::Box: case ObjectType::Circle: case ObjectType::Ring: shift(1); break;
    // The centre moves with both ends; shifting the ends alone would change the radius and the
    // angles.
    case ObjectType::ArcWire: shift(kArcStartX), shift(kArcCentreX), shift(kArcStopX); break;
    case ObjectType::Measurement: shift(kMeasureX1); break;
    case ObjectType::Array: shift(kArrayOriginX), shift(kArrayColumnEndX), shift(kArrayRowEndX); break;
    default: break;
  }
}

}  // namespace

// Returns a handle index or, for polygons and wires, the index of a segment's first node with
// *segment set to true; -1 means nothing was hit. Handles are tested first, so a node wins over
// the segments that meet in it. The handle test is a square reaching less than t each way, and the
// first match is taken.
int FindHandleAt(ObjectType type, const std::vector<int32_t>& h, int32_t x, int32_t y, int64_t t,
                 bool* segment) {
  if (segment) *segment = false;
  const int n = static_cast<int>(h.size() / 2);
  for (int i = 0; i < n; ++i)
    if (std::abs(int64_t{x} - h[2 * i]) < t && std::abs(int64_t{y} - h[2 * i + 1]) < t) return i;
  if (type != ObjectType::Polygon && type != ObjectType::Wire) return -1;
  // A polygon has one more segment than a wire, from the last node back to the first.
  const int segments = type == ObjectType::Polygon ? n : n - 1;
  for (int i = 0; i < segments; ++i) {
    const int j = (i + 1) % n;
    const double d = DistanceToSegment(h[2 * i], h[2 * i + 1], h[2 * j], h[2 * j + 1], x, y);
    if (d >= 0 && d < t) {
      if (segment) *segment = true;
      return i;
    }
  }
  return -1;
}

bool ApplyHandleDrag(std::vector<uint32_t>& r, int k, const std::vector<int32_t>& handles,
                     int32_t dx, int32_t dy) {
  // Both coordinates of the handle must exist: k = 3 needs at least 8 values.
  if (r.empty() || k < 0 || 2 * static_cast<size_t>(k) + 1 >= handles.size()) return false;
  const ObjectType type = RecordType(r.data());
  if (k == 0) {
    MoveWhole(r, type, dx, dy);
    return true;
  }
  // The point the dragged handle should reach; most shapes are fitted to it rather than to the
  // drag distance.
  const double px = double(handles[2 * k]) + dx, py = double(handles[2 * k + 1]) + dy;
  switch (type) {
    case ObjectType::Rectangle:
      // Handles 1 to 4 each move one x and one y word, 5 to 8 a single word. Handle 1 changes
      // words 1 and 2, handle 5 only word 2.
      if (k == 1 || k == 4 || k == 8) Add(r, 1, dx);
      if (k == 2 || k == 3 || k == 6) Add(r, 3, dx);
      if (k == 1 || k == 2 || k == 5) Add(r, 2, dy);
      if (k == 3 || k == 4 || k == 7) Add(r, 4, dy);
      return true;
    case ObjectType::Box: DragBox(r, k, px, py, dx, dy); return true;
    case ObjectType::Circle:
      W(r, kCircleRadius) = dtoi(std::hypot(px - W(r, kCircleCx), py - W(r, kCircleCy)));
      return true;
    case ObjectType::Ring: DragRing(r, k, px, py); return true;
    case ObjectType::ArcWire:
      if (k <= 2) return DragArcEnd(r, k == 1, dx, dy);
      DragArcEdge(r, k, px, py);
      return true;
    case ObjectType::Measurement:
      Add(r, kMeasureX2, dx), Add(r, kMeasureY2, dy);
      return true;
    case ObjectType::Array: DragArray(r, k, dx, dy); return true;
    default: return false;
  }
}

// Puts the new node after node i, matching the segment index from FindHandleAt. An empty result
// means refusal: wrong type, i out of range, or a record that would exceed kMaxRecordWords.
std::vector<uint32_t> WithNodeInserted(const ObjectRecord* r, int i, int32_t x, int32_t y) {
  const ObjectType type = RecordType(r);
  if (type != ObjectType::Polygon && type != ObjectType::Wire) return {};
  const int first = type == ObjectType::Polygon ? kPolygonPoints : kWirePoints;
  const int n = (static_cast<int>(RecordLength(r)) - first) / 2;
  if (i < 0 || i >= n || RecordLength(r) + 2 > static_cast<uint32_t>(kMaxRecordWords)) return {};
  // Copies the header and nodes 0 to i. With i = 2 of 5 nodes, the new node becomes number 3 and
  // the old 3 and 4 move up by one.
  std::vector<uint32_t> out(r, r + first + 2 * (i + 1));
  out.push_back(static_cast<uint32_t>(x));
  out.push_back(static_cast<uint32_t>(y));
  out.insert(out.end(), r + first + 2 * (i + 1), r + RecordLength(r));
  // Only the length bits change; the other bits of the first word are carried over.
  out[0] = (out[0] & ~kLengthMask) | static_cast<uint32_t>(out.size());
  // Adding a node can only enlarge the box, so stretching it to the new point is enough.
  Int(out.data(), kBoxXmin) = std::min(Int(out.data(), kBoxXmin), x);
  Int(out.data(), kBoxYmin) = std::min(Int(out.data(), kBoxYmin), y);
  Int(out.data(), kBoxXmax) = std::max(Int(out.data(), kBoxXmax), x);
  Int(out.data(), kBoxYmax) = std::max(Int(out.data(), kBoxYmax), y);
  return out;
}

void MoveNodes(ObjectRecord* r, const std::vector<int32_t>& selected, int32_t dx, int32_t dy) {
  const ObjectType type = RecordType(r);
  if (type != ObjectType::Polygon && type != ObjectType::Wire) return;
  const int first = type == ObjectType::Polygon ? kPolygonPoints : kWirePoints;
  const int n = (static_cast<int>(RecordLength(r)) - first) / 2;
  // Each entry is applied as it comes, so a node listed twice moves twice. Indices outside the
  // record are skipped.
  for (int32_t k : selected) {
    if (k < 0 || k >= n) continue;
    Int(r, first + 2 * k) = SaturateToInt32(int64_t{Int(r, first + 2 * k)} + dx);
    Int(r, first + 2 * k + 1) = SaturateToInt32(int64_t{Int(r, first + 2 * k + 1)} + dy);
  }
  if (n <= 0) return;
  // Rebuilt from all nodes, because the box may shrink when a node that defined its border moves
  // inwards.
  BoundingBox b = BoundingBox::Point(Int(r, first), Int(r, first + 1));
  for (int k = 1; k < n; ++k) b.Extend(BoundingBox::Point(Int(r, first + 2 * k), Int(r, first + 2 * k + 1)));
  Int(r, kBoxXmin) = b.xmin, Int(r, kBoxYmin) = b.ymin, Int(r, kBoxXmax) = b.xmax, Int(r, kBoxYmax) = b.ymax;
}

std::vector<std::pair<int, int>> SegmentsNextToNodes(int count, const std::vector<int32_t>& selected,
                                                     bool closed) {
  std::vector<std::pair<int, int>> segments;
  if (count < 2) return segments;
  // Flags make the order of the selection and repeated entries irrelevant.
  std::vector<bool> chosen(static_cast<size_t>(count), false);
  for (int32_t i : selected)
    if (i >= 0 && i < count) chosen[static_cast<size_t>(i)] = true;
  for (int i = 0; i < count; ++i) {
    if (!chosen[static_cast<size_t>(i)]) continue;
    // An open outline has no neighbour beyond its ends, marked by -1; a closed one wraps round.
    const int before = i > 0 ? i - 1 : closed ? count - 1 : -1;
    const int after = i + 1 < count ? i + 1 : closed ? 0 : -1;
    // A segment between two chosen nodes is added with its first end.
    if (before >= 0 && !chosen[static_cast<size_t>(before)]) segments.emplace_back(before, i);
    // In a closed outline of 4 nodes with 1 and 2 chosen, node 1 adds (0, 1) and (1, 2), and node
    // 2 adds just (2, 3).
    if (after >= 0) segments.emplace_back(i, after);
  }
  return segments;
}

}  // namespace lom
