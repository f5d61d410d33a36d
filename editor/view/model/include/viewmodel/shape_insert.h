// The object under construction in the shape insert modes (3 rectangle,
// 4 polygon, 5 wire, 6 circle, 7 arc wire or ring): a small word record in
// the layout of the object record it becomes, the clicks and moves that
// build it, its status text, and the insert that ends it. A record that the
// pointer took out of the view is parked and taken back when it returns over
// the same symbol. The view feeds snapped layout points and draws the record
// in invert mode; nothing here touches a widget.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "database/object_record.h"

namespace lom {

class SymbolDescription;

// The most points a polygon or wire under construction holds (its record
// has 1024 words).
inline constexpr int kMaxConstructionPoints = 509;

// Keeps a radius vector horizontal, vertical or diagonal: 2|vy| < |vx| drops
// vy, |vy| <= 2|vx| makes both the larger one, else vx is dropped (signs kept).
void SnapOrthoVector(int64_t& vx, int64_t& vy);

class ShapeInsert {
 public:
  // What a handler asks the view to do next.
  enum class Step { None, Redraw, Finish, Cancel };

  uint32_t mode = 0;
  bool inserting = false;
  std::vector<uint32_t> record;  // empty: nothing under construction
  int pointIndex = 0;            // polygon and wire: the rubber point
  bool snapOrtho = false;
  int32_t wireWidth = 100000;    // WireThickness
  int wireStyle = 0;             // WireStyle

  // Starts an object of the mode at the snapped press point.
  void Start(uint32_t insertMode, int32_t x, int32_t y);
  Step Press(int32_t x, int32_t y);
  Step Move(int32_t x, int32_t y);
  Step Release();
  // The right-button release while inserting.
  Step RightClick();
  // The double click of modes 4 and 5.
  Step DoubleClick();
  // Clears the record and the flag.
  void Clear();

  // The record as it is drawn: polygon and wire bounding boxes cover the
  // rubber point too.
  std::vector<uint32_t> FeedbackRecord() const;
  // The status text of the latest move ("Insert polygon..." when idle).
  std::string StatusText() const;
  // Set when a click was refused (a polygon or wire is full).
  std::string refusal;

  // Whether the finished record makes an object.
  bool Valid() const;
  // A finished wire whose points all lie on one point (the grid took every
  // click there): it would make an invisible object.
  bool AtOnePoint() const;
  // Inserts the finished object on the layer as one undo step; the new
  // record, selected and current, or null. The record is cleared.
  ObjectRecord* Insert(SymbolDescription& symbol, int layer);

  // Parking while the pointer is outside the view.
  void Suspend(int32_t symbolNumber);
  // Takes the parked record back when it has the mode's type and belongs to
  // the symbol; a parked record of another symbol is dropped. True when
  // resumed.
  bool Resume(uint32_t insertMode, int32_t symbolNumber);
  bool HasParked() const { return !parked_.empty(); }
  const std::vector<uint32_t>& Parked() const { return parked_; }
  void DiscardParked();

 private:
  int FirstPoint() const { return mode == 5 ? kWirePoints : kPolygonPoints; }
  int32_t& P(int i, int axis) { return Int(record.data(), FirstPoint() + 2 * i + axis); }
  int32_t P(int i, int axis) const { return Int(record.data(), FirstPoint() + 2 * i + axis); }
  void ExtendBox(int i);

  std::vector<uint32_t> parked_;
  int32_t parkedSymbol_ = -1;
  int parkedIndex_ = 0;
};

// The modes' record type: 3 rectangle ... 7 arc wire; None for other modes.
ObjectType InsertModeType(uint32_t mode);

// The measuring line's status: "(0,0)->(3,4) dx: 3 dy: 4 angle: 53.13".
std::string MeasureStatusText(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The direction of (dx, dy) in degrees as micrometre text of the degrees x
// 1000 (three decimals at most).
std::string DirectionText(int64_t dx, int64_t dy);

}  // namespace lom
