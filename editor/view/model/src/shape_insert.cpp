/*
 * Builds one shape at a time from mouse events, keeping it as a raw object record whose layout
 * depends on the mode. Press starts the record, Move rewrites its loose point, and Release fixes
 * that point or reports that the shape is complete. The returned Step only tells the caller what
 * to do next: after Finish the record stays until Insert copies it into a symbol or Clear drops
 * it. A half-built shape can be parked with Suspend and taken up again with Resume, for the same
 * symbol and type.
 */
#include "viewmodel/shape_insert.h"

#include <algorithm>
#include <cmath>

#include "database/symbol.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "viewmodel/snapping.h"
#include "platform/angles.h"

namespace lom {
namespace {

constexpr size_t kLongRecordWords = 1024;
constexpr uint32_t kSweepBit = 0x80000000u;

std::string Um(int64_t v) { return DbUnitsToString(SaturateToInt32(v)); }

std::string Pair(int32_t x, int32_t y) { return "(" + Um(x) + "," + Um(y) + ")"; }

}  // namespace

ObjectType InsertModeType(uint32_t mode) {
  switch (mode) {
    case 3: return ObjectType::Rectangle;
    case 4: return ObjectType::Polygon;
    case 5: return ObjectType::Wire;
    case 6: return ObjectType::Circle;
    case 7: return ObjectType::ArcWire;
    default: return ObjectType::None;
  }
}

// Works on magnitudes and puts the signs back at the end. A side less than half the other drops to
// zero, otherwise both take the larger one: (100, 40) becomes (100, 0) and (100, -60) becomes
// (100, -100).
void SnapOrthoVector(int64_t& vx, int64_t& vy) {
  const int64_t ax = vx < 0 ? -vx : vx, ay = vy < 0 ? -vy : vy;
  int64_t nx = ax, ny = ay;
  if (2 * ay < ax) ny = 0;
  else if (ay <= 2 * ax) nx = ny = std::max(ax, ay);
  else nx = 0;
  vx = vx < 0 ? -nx : nx;
  vy = vy < 0 ? -ny : ny;
}

std::string DirectionText(int64_t dx, int64_t dy) {
  const double degrees = RadiansToDegrees(std::atan2(double(dy), double(dx)));
  // The unit formatter takes thousandths, so 45 degrees is passed as 45000.
  return DbUnitsToString(dtoi(degrees * 1000));
}

std::string MeasureStatusText(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The differences are taken in 64 bits because two int32 coordinates can lie further apart than
  // an int32 holds.
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  std::string s = Pair(x1, y1) + "->" + Pair(x2, y2) + " dx: " + Um(dx < 0 ? -dx : dx) +
                  " dy: " + Um(dy < 0 ? -dy : dy);
  if (dx != 0 || dy != 0) s += " angle: " + DirectionText(dx, dy);
  return s;
}

void ShapeInsert::Clear() {
  record.clear();
  inserting = false;
  pointIndex = 0;
}

// Starting a new shape gives up a parked one. A mode without a shape leaves the record empty,
// which the other methods treat as nothing to work on.
void ShapeInsert::Start(uint32_t insertMode, int32_t x, int32_t y) {
  DiscardParked();
  mode = insertMode;
  refusal.clear();
  pointIndex = 0;
  const auto xy = [](int32_t v) { return static_cast<uint32_t>(v); };
  switch (mode) {
    case 3:
      record = {MakeHeader(kRectangleWords, 0, ObjectType::Rectangle), xy(x), xy(y), xy(x), xy(y)};
      break;
    case 4:
    case 5: {
      // Polygons and wires get their full buffer at once, so adding a point needs no resizing. The
      // length in the header covers only the words in use, 7 for a new polygon and 8 for a new
      // wire, which also stores a width word.
      record.assign(kLongRecordWords, 0);
      const bool wire = mode == 5;
      record[0] = MakeHeader(wire ? 8 : 7, 0, wire ? ObjectType::Wire : ObjectType::Polygon);
      Int(record.data(), kBoxXmin) = Int(record.data(), kBoxXmax) = x;
      Int(record.data(), kBoxYmin) = Int(record.data(), kBoxYmax) = y;
      // Width takes the low 28 bits and style the top 4: width 500 with style 2 is stored as
      // 0x200001F4.
      if (wire)
        record[kWireWidth] = (static_cast<uint32_t>(wireWidth) & 0x0FFFFFFFu) |
                             (static_cast<uint32_t>(wireStyle & 0xF) << 28);
      P(0, 0) = x, P(0, 1) = y;
      break;
    }
    case 6:
      record = {MakeHeader(kCircleWords, 0, ObjectType::Circle), xy(x), xy(y), 0, 0};
      break;
    case 7:
      record = {MakeHeader(kArcWireWords, 0, ObjectType::ArcWire), xy(x), xy(y), xy(x), xy(y),
                xy(x), xy(y), static_cast<uint32_t>(wireWidth) & 0x0FFFFFFFu, 0};
      break;
    default:
      record.clear();
      return;
  }
  inserting = true;
}

// The first press starts the shape. A later one moves the rectangle's second corner, or for a
// circle counts in word 4, which Release reads to recognise a second click; the other modes take
// their points from Move.
ShapeInsert::Step ShapeInsert::Press(int32_t x, int32_t y) {
  if (!inserting || record.empty()) {
    Start(mode, x, y);
    return inserting ? Step::Redraw : Step::None;
  }
  if (mode == 3) {
    Int(record.data(), 3) = x, Int(record.data(), 4) = y;
    return Step::Redraw;
  }
  if (mode == 6) ++record[4];
  return Step::None;
}

void ShapeInsert::ExtendBox(int i) {
  int32_t* r = reinterpret_cast<int32_t*>(record.data());
  r[kBoxXmin] = std::min(r[kBoxXmin], P(i, 0));
  r[kBoxYmin] = std::min(r[kBoxYmin], P(i, 1));
  r[kBoxXmax] = std::max(r[kBoxXmax], P(i, 0));
  r[kBoxYmax] = std::max(r[kBoxYmax], P(i, 1));
}

ShapeInsert::Step ShapeInsert::Move(int32_t x, int32_t y) {
  if (!inserting || record.empty()) return Step::None;
  int32_t* r = reinterpret_cast<int32_t*>(record.data());
  switch (mode) {
    case 3: r[3] = x, r[4] = y; break;
    case 4:
    case 5:
      // The loose point is aligned to the last fixed one, so the first point is never snapped.
      // SnapOrthogonal takes y before x.
      if (pointIndex > 0 && snapOrtho) SnapOrthogonal(P(pointIndex - 1, 0), P(pointIndex - 1, 1), y, x);
      P(pointIndex, 0) = x, P(pointIndex, 1) = y;
      break;
    case 6: {
      int64_t dx = std::abs(int64_t{x} - r[1]), dy = std::abs(int64_t{y} - r[2]);
      // Snapping changes the radius too: a cursor offset of (100, 40) gives 100 instead of 108,
      // and (100, 60) gives 141.
      if (snapOrtho) SnapOrthoVector(dx, dy);
      r[3] = SaturateToInt32(dtoi(std::sqrt(double(dx) * dx + double(dy) * dy)));
      break;
    }
    case 7: {
      const int32_t cx = r[kArcCentreX], cy = r[kArcCentreY];
      int64_t vx = int64_t{x} - cx, vy = int64_t{y} - cy;
      if (snapOrtho) SnapOrthoVector(vx, vy);
      // Word 8 is the arc's stage. Above 1 the start point is fixed and only the stop point
      // follows the cursor; before that both move together.
      if (record[8] > 1) {
        // A cursor on the centre has no direction and would divide by zero below, so the stop
        // point falls back to the start point.
        if (vx == 0 && vy == 0) {
          r[kArcStopX] = r[kArcStartX], r[kArcStopY] = r[kArcStartY];
        } else {
          // The cursor only gives a direction; the stop point is scaled onto the circle through
          // the start point. With R = 1000, an offset of (300, 400) has length 500 and becomes
          // (600, 800).
          const double R = std::hypot(double(r[kArcStartX]) - cx, double(r[kArcStartY]) - cy);
          const double len = std::hypot(double(vx), double(vy));
          r[kArcStopX] = SaturateToInt32(int64_t{cx} + dtoi(vx * R / len));
          r[kArcStopY] = SaturateToInt32(int64_t{cy} + dtoi(vy * R / len));
        }
      } else {
        r[kArcStartX] = r[kArcStopX] = SaturateToInt32(cx + vx);
        r[kArcStartY] = r[kArcStopY] = SaturateToInt32(cy + vy);
      }
      break;
    }
    default: return Step::None;
  }
  return Step::Redraw;
}

ShapeInsert::Step ShapeInsert::Release() {
  if (!inserting) return Step::None;
  if (record.empty()) {
    inserting = false;
    return Step::None;
  }
  int32_t* r = reinterpret_cast<int32_t*>(record.data());
  switch (mode) {
    case 3:
      // A release on the first corner keeps the shape open, so it can be drawn by dragging or by
      // two clicks.
      return r[1] == r[3] && r[2] == r[4] ? Step::None : Step::Finish;
    case 4:
    case 5: {
      // At the limit the point is not fixed; the refusal text is left for StatusText to show.
      if (pointIndex + 1 >= kMaxConstructionPoints) {
        refusal = std::string("A ") + (mode == 4 ? "polygon" : "wire") + " can have at most " +
                  std::to_string(kMaxConstructionPoints) + " points";
        return Step::None;
      }
      // The box takes in the point before the index moves on. The header then grows by the two
      // words of a new loose point, which starts on top of the one just fixed, so pointIndex is
      // both the number of fixed points and the index of the loose one.
      ExtendBox(pointIndex);
      ++pointIndex;
      record[0] += 2;
      P(pointIndex, 0) = P(pointIndex - 1, 0);
      P(pointIndex, 1) = P(pointIndex - 1, 1);
      return Step::Redraw;
    }
    case 6:
      // A drag finishes on its first release because the radius is set. A plain click leaves
      // radius and press count at zero, so the circle waits for a second press; if that still
      // gives no radius, Valid rejects it.
      return r[3] == 0 && record[4] == 0 ? Step::None : Step::Finish;
    case 7: {
      const bool away = r[kArcStartX] != r[kArcCentreX] || r[kArcStartY] != r[kArcCentreY];
      // The start point is fixed only once it lies off the centre. Until then the stage stays at 1
      // and Move keeps carrying it along.
      if (record[8] == 0) record[8] = away ? 2 : 1;
      else if (record[8] == 1) record[8] = away ? 2 : 1;
      else return Step::Finish;
      return Step::None;
    }
    default: return Step::None;
  }
}

ShapeInsert::Step ShapeInsert::RightClick() {
  if (!inserting || record.empty()) return Step::None;
  switch (mode) {
    case 4:
    case 5: return Step::Finish;
    case 7:
      if (record[8] > 1) {
        // The sweep flag shares the width word. Start masks the width to 28 bits, so the flag
        // begins clear, and each further right click toggles it.
        record[kArcWidth] ^= kSweepBit;
        return Step::Redraw;
      }
      return Step::Cancel;
    default: return Step::Cancel;
  }
}

ShapeInsert::Step ShapeInsert::DoubleClick() {
  return inserting && !record.empty() && (mode == 4 || mode == 5) ? Step::Finish : Step::None;
}

// Copies just the words the header counts and widens the copy's box by the loose point. The live
// record's box stays as it is, since that point may still move.
std::vector<uint32_t> ShapeInsert::FeedbackRecord() const {
  if (record.empty()) return {};
  std::vector<uint32_t> out(record.begin(), record.begin() + std::min<size_t>(record.size(), RecordLength(record.data())));
  if (mode == 4 || mode == 5) {
    int32_t* r = reinterpret_cast<int32_t*>(out.data());
    const int i = pointIndex;
    r[kBoxXmin] = std::min(r[kBoxXmin], P(i, 0));
    r[kBoxYmin] = std::min(r[kBoxYmin], P(i, 1));
    r[kBoxXmax] = std::max(r[kBoxXmax], P(i, 0));
    r[kBoxYmax] = std::max(r[kBoxYmax], P(i, 1));
  }
  return out;
}

std::string ShapeInsert::StatusText() const {
  static const char* const idle[] = {"Insert rectangle...", "Insert polygon...", "Insert wire...",
                                     "Insert circle...", "Insert arc-wire..."};
  if (!inserting || record.empty()) return mode >= 3 && mode <= 7 ? idle[mode - 3] : "";
  if (!refusal.empty()) return refusal;
  const int32_t* r = reinterpret_cast<const int32_t*>(record.data());
  const std::string ortho = snapOrtho ? " (snap orthogonal)" : "";
  switch (mode) {
    case 3:
      return Pair(r[1], r[2]) + "->" + Pair(r[3], r[4]) + ", width: " + Um(std::abs(int64_t{r[3]} - r[1])) +
             ", height: " + Um(std::abs(int64_t{r[4]} - r[2]));
    case 4:
    case 5: {
      const std::vector<uint32_t> f = FeedbackRecord();
      const int32_t* b = reinterpret_cast<const int32_t*>(f.data());
      std::string s = Pair(b[kBoxXmin], b[kBoxYmin]) + "," + Pair(b[kBoxXmax], b[kBoxYmax]);
      // Offsets run from the last fixed point to the loose one and keep their sign, unlike those
      // in MeasureStatusText.
      if (pointIndex > 0) {
        const int64_t dx = int64_t{P(pointIndex, 0)} - P(pointIndex - 1, 0);
        const int64_t dy = int64_t{P(pointIndex, 1)} - P(pointIndex - 1, 1);
        if (dx != 0 || dy != 0)
          s += " dx: " + Um(dx) + " dy: " + Um(dy) + " angle: " + DirectionText(dx, dy);
      }
      return s;
    }
    case 6:
      return "Center: " + Um(r[1]) + "," + Um(r[2]) + ", radius: " + Um(r[3]) +
             ", diameter: " + Um(2 * int64_t{r[3]}) + ortho;
    case 7: {
      std::string s = "Center: " + Pair(r[kArcCentreX], r[kArcCentreY]) + ", start: " +
                      Pair(r[kArcStartX], r[kArcStartY]);
      if (record[8] > 1) s += ", end: " + Pair(r[kArcStopX], r[kArcStopY]);
      return s + ortho;
    }
    default: return "";
  }
}

// Counts fixed points only, so a polygon needs three and a wire two, whatever the loose point
// does.
bool ShapeInsert::Valid() const {
  if (record.empty()) return false;
  const int32_t* r = reinterpret_cast<const int32_t*>(record.data());
  switch (mode) {
    case 3: return r[1] != r[3] && r[2] != r[4];
    case 4: return pointIndex > 2;
    case 5: return pointIndex > 1;
    case 6: return r[3] > 0;
    case 7:
      return (r[kArcStartX] != r[kArcCentreX] || r[kArcStartY] != r[kArcCentreY]) &&
             (r[kArcStopX] != r[kArcCentreX] || r[kArcStopY] != r[kArcCentreY]);
    default: return false;
  }
}

// True for a wire whose fixed points all coincide, including one with a single fixed point; the
// loose point is ignored.
bool ShapeInsert::AtOnePoint() const {
  if (mode != 5 || record.empty() || pointIndex < 1) return false;
  for (int i = 1; i < pointIndex; ++i)
    if (P(i, 0) != P(0, 0) || P(i, 1) != P(0, 1)) return false;
  return true;
}

ObjectRecord* ShapeInsert::Insert(SymbolDescription& symbol, int layer) {
  // Layers outside 0 to 255 would wrap in the cast to uint8_t below. A rejected shape is dropped
  // before an undo step is opened.
  if (!Valid() || layer < 0 || layer > 255) {
    Clear();
    return nullptr;
  }
  const int32_t* r = reinterpret_cast<const int32_t*>(record.data());
  const uint8_t l = static_cast<uint8_t>(layer);
  symbol.UndoList().BeginStep();
  ObjectRecord* made = nullptr;
  switch (mode) {
    case 3: made = symbol.InsertRectangle(r[1], r[2], r[3], r[4], l); break;
    case 4: made = symbol.InsertPolygon(r + kPolygonPoints, pointIndex, l); break;
    case 5: made = symbol.InsertWire(r + kWirePoints, pointIndex, wireWidth, wireStyle, l); break;
    case 6: made = symbol.InsertCircle(r[1], r[2], r[3], l); break;
    case 7:
      made = symbol.InsertArcWire(r[kArcCentreX], r[kArcCentreY], r[kArcStartX], r[kArcStartY],
                                  r[kArcStopX], r[kArcStopY], record[kArcWidth], l);
      break;
    default: break;
  }
  // Clear empties the record that r points into, so r must not be used from here on.
  Clear();
  if (!made) return nullptr;
  symbol.DeselectAll();
  symbol.SelectObject(made);
  symbol.SetCurrentObject(made);
  symbol.UpdateSelection();
  return symbol.CurrentObject();
}

// The mode is not saved, because Resume checks the requested one against the type in the parked
// header. With no shape in progress, an earlier parked one is kept.
void ShapeInsert::Suspend(int32_t symbolNumber) {
  if (!inserting || record.empty()) return;
  parked_ = std::move(record);
  parkedSymbol_ = symbolNumber;
  parkedIndex_ = pointIndex;
  Clear();
}

// Another mode leaves the parked shape waiting, while the right mode in a different symbol
// discards it.
bool ShapeInsert::Resume(uint32_t insertMode, int32_t symbolNumber) {
  if (parked_.empty() || RecordType(parked_.data()) != InsertModeType(insertMode)) return false;
  if (parkedSymbol_ != symbolNumber) {
    DiscardParked();
    return false;
  }
  record = std::move(parked_);
  parked_.clear();
  pointIndex = parkedIndex_;
  parkedSymbol_ = -1;
  mode = insertMode;
  inserting = true;
  return true;
}

void ShapeInsert::DiscardParked() {
  parked_.clear();
  parkedSymbol_ = -1;
}

}  // namespace lom
