// Typed views over object records: one small value type per kind that names
// the words of that kind (object_record.h holds the positions). A view holds
// only the record's address; the words stay the storage, so a view is as
// cheap as the pointer and valid as long as the pointer is.
//
// VisitRecord(r, visitor) calls the visitor with the view of r's kind
// (RectangleView, BoxView, ... ScriptView, or UnknownView for a kind the
// format does not know) and returns what the visitor returns; every call must
// return the same type. The visitor is usually an Overloaded set of lambdas;
// a generic lambda (`[](const auto&)`) takes the kinds not named:
//
//   VisitRecord(r, Overloaded{
//       [](const CircleView& c) { return c.Radius(); },
//       [](const auto&) { return 0; }});
//
// EditRecord(r, visitor) does the same for a writable record: the views are
// the Edit types (RectangleEdit, ...), whose accessors return references to
// the words (`c.Radius() *= 2;`) and whose setters write doubles, matrices
// and boxes.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>

#include "database/bounding_box.h"
#include "database/logfont.h"
#include "database/object_record.h"
#include "database/transform_matrix.h"

namespace lom {

// The lambdas of a visitor as one overload set.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// What every view has: the header fields. W is ObjectRecord for an editing
// view and const ObjectRecord for a reading one.
template <typename W>
class RecordViewBase {
 public:
  explicit RecordViewBase(W* r) : r_(r) {}
  W* Words() const { return r_; }
  uint32_t Length() const { return RecordLength(r_); }
  int Layer() const { return RecordLayer(r_); }
  ObjectType Type() const { return RecordType(r_); }
  bool Member() const { return IsMember(r_); }
  bool Selected() const { return IsSelected(r_); }

 protected:
  // The word as a signed value; a reference into the record.
  decltype(auto) I(int word) const { return Int(r_, word); }
  W* r_;
};

// Words 1-4 of polygons, wires, references and arrays hold their box.
template <typename W>
class StoredBoxView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  BoundingBox StoredBox() const {
    return {this->I(kBoxXmin), this->I(kBoxYmin), this->I(kBoxXmax), this->I(kBoxYmax)};
  }
  void SetStoredBox(const BoundingBox& b) const {
    this->I(kBoxXmin) = b.xmin, this->I(kBoxYmin) = b.ymin;
    this->I(kBoxXmax) = b.xmax, this->I(kBoxYmax) = b.ymax;
  }
};

// Rectangles store two corners (in order once inserted); measurements two ends.
template <typename W>
class BasicTwoPointView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  decltype(auto) X1() const { return this->I(1); }
  decltype(auto) Y1() const { return this->I(2); }
  decltype(auto) X2() const { return this->I(3); }
  decltype(auto) Y2() const { return this->I(4); }
};
template <typename W>
struct BasicRectangleView : BasicTwoPointView<W> {
  using BasicTwoPointView<W>::BasicTwoPointView;
};
template <typename W>
struct BasicMeasurementView : BasicTwoPointView<W> {
  using BasicTwoPointView<W>::BasicTwoPointView;
};

// A rotated box: centre, length along its angle, width across it.
template <typename W>
class BasicBoxView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  decltype(auto) Cx() const { return this->I(kBoxCx); }
  decltype(auto) Cy() const { return this->I(kBoxCy); }
  decltype(auto) BoxLength() const { return this->I(kBoxLength); }
  decltype(auto) Width() const { return this->I(kBoxWidth); }
  // In thousandths of a degree.
  decltype(auto) Angle() const { return this->I(kBoxAngle); }
};

// Polygons and wires: their points as consecutive (x, y) pairs.
template <typename W, int kFirstPoint>
class PointListView : public StoredBoxView<W> {
 public:
  using StoredBoxView<W>::StoredBoxView;
  int PointCount() const { return (static_cast<int>(this->Length()) - kFirstPoint) / 2; }
  auto* Points() const { return &this->I(kFirstPoint); }
  decltype(auto) X(int i) const { return this->I(kFirstPoint + 2 * i); }
  decltype(auto) Y(int i) const { return this->I(kFirstPoint + 2 * i + 1); }
};
template <typename W>
struct BasicPolygonView : PointListView<W, kPolygonPoints> {
  using PointListView<W, kPolygonPoints>::PointListView;
};
template <typename W>
struct BasicWireView : PointListView<W, kWirePoints> {
  using PointListView<W, kWirePoints>::PointListView;
  // The width word: width in bits 0-27, end style in bits 28-31.
  decltype(auto) WidthWord() const { return this->r_[kWireWidth]; }
  int32_t Width() const { return WidthOf(WidthWord()); }
  int EndStyle() const { return WireEndStyle(WidthWord()); }
};

// Circles and rings: centre and radius; a ring adds the width of its band.
// (Siblings, so that a visitor's circle overload never takes a ring.)
template <typename W>
class RoundView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  decltype(auto) Cx() const { return this->I(kCircleCx); }
  decltype(auto) Cy() const { return this->I(kCircleCy); }
  decltype(auto) Radius() const { return this->I(kCircleRadius); }
};
template <typename W>
struct BasicCircleView : RoundView<W> {
  using RoundView<W>::RoundView;
};
template <typename W>
struct BasicRingView : RoundView<W> {
  using RoundView<W>::RoundView;
  decltype(auto) Width() const { return this->I(kRingWidth); }
};

template <typename W>
class BasicArcWireView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  decltype(auto) StartX() const { return this->I(kArcStartX); }
  decltype(auto) StartY() const { return this->I(kArcStartY); }
  decltype(auto) CentreX() const { return this->I(kArcCentreX); }
  decltype(auto) CentreY() const { return this->I(kArcCentreY); }
  decltype(auto) StopX() const { return this->I(kArcStopX); }
  decltype(auto) StopY() const { return this->I(kArcStopY); }
  // Start, centre and stop as three (x, y) pairs.
  auto* Points() const { return &this->I(kArcStartX); }
  // The width word: width in bits 0-27, end style in bits 28-30, bit 31 clockwise.
  decltype(auto) WidthWord() const { return this->r_[kArcWidth]; }
  int32_t Width() const { return WidthOf(WidthWord()); }
  int EndStyle() const { return ArcEndStyle(WidthWord()); }
  bool Clockwise() const { return ArcClockwise(WidthWord()); }
};

template <typename W>
class BasicNodeView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  decltype(auto) X() const { return this->I(kNodeX); }
  decltype(auto) Y() const { return this->I(kNodeY); }
  // In thousandths of a degree.
  decltype(auto) Angle() const { return this->I(kNodeAngle); }
};

// Texts, groups and script objects own the records that follow them: word 3
// counts those member records (nested ones included).
template <typename W>
class OwnerView : public RecordViewBase<W> {
 public:
  using RecordViewBase<W>::RecordViewBase;
  decltype(auto) X() const { return this->I(1); }
  decltype(auto) Y() const { return this->I(2); }
  decltype(auto) MemberRecords() const { return this->I(kOwnerMembers); }
};

// Texts and script objects carry a matrix, a font and their characters.
template <typename W, int kHeight, int kMatrix, int kFont>
class LabelView : public OwnerView<W> {
 public:
  using OwnerView<W>::OwnerView;
  decltype(auto) Height() const { return this->I(kHeight); }
  TransformMatrix Matrix() const { return ReadMatrix(this->r_, kMatrix); }
  void SetMatrix(const TransformMatrix& m) const { WriteMatrix(this->r_, kMatrix, m); }
  LOGFONTA Font() const { return ReadFont(this->r_, kFont); }
  std::string Text() const { return RecordText(this->r_); }
};
template <typename W>
struct BasicTextView : LabelView<W, kTextHeight, kTextMatrix, kTextFont> {
  using LabelView<W, kTextHeight, kTextMatrix, kTextFont>::LabelView;
};
// The four script kinds (C, MATLAB, Trellis, Lua); Type() tells them apart.
template <typename W>
struct BasicScriptView : LabelView<W, kScriptHeight, kScriptMatrix, kScriptFont> {
  using LabelView<W, kScriptHeight, kScriptMatrix, kScriptFont>::LabelView;
  decltype(auto) GeneratedObjects() const { return this->I(kScriptObjects); }
  decltype(auto) MaxObjects() const { return this->I(kScriptMaxObjects); }
};
template <typename W>
struct BasicGroupView : OwnerView<W> {
  using OwnerView<W>::OwnerView;
  // The group's direct members (word 3 counts nested records as well).
  decltype(auto) DirectMembers() const { return this->I(kGroupObjects); }
};

// References place a symbol through a matrix.
template <typename W>
class BasicReferenceView : public StoredBoxView<W> {
 public:
  using StoredBoxView<W>::StoredBoxView;
  decltype(auto) Symbol() const { return this->I(kRefSymbol); }
  TransformMatrix Matrix() const { return ReadMatrix(this->r_, kRefMatrix); }
  void SetMatrix(const TransformMatrix& m) const { WriteMatrix(this->r_, kRefMatrix, m); }
};

// Arrays place a symbol columns x rows times from an origin; the column and
// row ends lie one step beyond the last element.
template <typename W>
class BasicArrayView : public StoredBoxView<W> {
 public:
  using StoredBoxView<W>::StoredBoxView;
  decltype(auto) Symbol() const { return this->I(kArraySymbol); }
  decltype(auto) Columns() const { return this->I(kArrayColumns); }
  decltype(auto) Rows() const { return this->I(kArrayRows); }
  decltype(auto) OriginX() const { return this->I(kArrayOriginX); }
  decltype(auto) OriginY() const { return this->I(kArrayOriginY); }
  decltype(auto) ColumnEndX() const { return this->I(kArrayColumnEndX); }
  decltype(auto) ColumnEndY() const { return this->I(kArrayColumnEndY); }
  decltype(auto) RowEndX() const { return this->I(kArrayRowEndX); }
  decltype(auto) RowEndY() const { return this->I(kArrayRowEndY); }
  // Origin, column end and row end as three (x, y) pairs.
  auto* Points() const { return &this->I(kArrayOriginX); }
  double Magnification() const { return ReadDouble(this->r_, kArrayMagnification); }
  void SetMagnification(double m) const { WriteDouble(this->r_, kArrayMagnification, m); }
  // In degrees.
  double Rotation() const { return ReadDouble(this->r_, kArrayRotation); }
  void SetRotation(double degrees) const { WriteDouble(this->r_, kArrayRotation, degrees); }
};

// A record of a kind the format does not know.
template <typename W>
struct BasicUnknownView : RecordViewBase<W> {
  using RecordViewBase<W>::RecordViewBase;
};

// Reading views.
using RectangleView = BasicRectangleView<const ObjectRecord>;
using BoxView = BasicBoxView<const ObjectRecord>;
using PolygonView = BasicPolygonView<const ObjectRecord>;
using WireView = BasicWireView<const ObjectRecord>;
using CircleView = BasicCircleView<const ObjectRecord>;
using RingView = BasicRingView<const ObjectRecord>;
using ArcWireView = BasicArcWireView<const ObjectRecord>;
using TextView = BasicTextView<const ObjectRecord>;
using MeasurementView = BasicMeasurementView<const ObjectRecord>;
using NodeView = BasicNodeView<const ObjectRecord>;
using GroupView = BasicGroupView<const ObjectRecord>;
using ReferenceView = BasicReferenceView<const ObjectRecord>;
using ArrayView = BasicArrayView<const ObjectRecord>;
using ScriptView = BasicScriptView<const ObjectRecord>;
using UnknownView = BasicUnknownView<const ObjectRecord>;

// Editing views: the accessors return references to the words.
using RectangleEdit = BasicRectangleView<ObjectRecord>;
using BoxEdit = BasicBoxView<ObjectRecord>;
using PolygonEdit = BasicPolygonView<ObjectRecord>;
using WireEdit = BasicWireView<ObjectRecord>;
using CircleEdit = BasicCircleView<ObjectRecord>;
using RingEdit = BasicRingView<ObjectRecord>;
using ArcWireEdit = BasicArcWireView<ObjectRecord>;
using TextEdit = BasicTextView<ObjectRecord>;
using MeasurementEdit = BasicMeasurementView<ObjectRecord>;
using NodeEdit = BasicNodeView<ObjectRecord>;
using GroupEdit = BasicGroupView<ObjectRecord>;
using ReferenceEdit = BasicReferenceView<ObjectRecord>;
using ArrayEdit = BasicArrayView<ObjectRecord>;
using ScriptEdit = BasicScriptView<ObjectRecord>;
using UnknownEdit = BasicUnknownView<ObjectRecord>;

namespace detail {

template <typename Visitor, typename W>
inline constexpr bool kTakesEveryKind =
    std::is_invocable_v<Visitor, BasicRectangleView<W>> &&
    std::is_invocable_v<Visitor, BasicBoxView<W>> &&
    std::is_invocable_v<Visitor, BasicPolygonView<W>> &&
    std::is_invocable_v<Visitor, BasicWireView<W>> &&
    std::is_invocable_v<Visitor, BasicCircleView<W>> &&
    std::is_invocable_v<Visitor, BasicRingView<W>> &&
    std::is_invocable_v<Visitor, BasicArcWireView<W>> &&
    std::is_invocable_v<Visitor, BasicTextView<W>> &&
    std::is_invocable_v<Visitor, BasicMeasurementView<W>> &&
    std::is_invocable_v<Visitor, BasicNodeView<W>> &&
    std::is_invocable_v<Visitor, BasicGroupView<W>> &&
    std::is_invocable_v<Visitor, BasicReferenceView<W>> &&
    std::is_invocable_v<Visitor, BasicArrayView<W>> &&
    std::is_invocable_v<Visitor, BasicScriptView<W>> &&
    std::is_invocable_v<Visitor, BasicUnknownView<W>>;

// Always inlined: the visitor's lambdas then work on the caller's variables
// directly, as a switch written in place would.
template <typename W, typename Visitor>
[[gnu::always_inline]] inline auto DispatchRecord(W* r, Visitor&& v)
    -> std::invoke_result_t<Visitor, BasicUnknownView<W>> {
  static_assert(kTakesEveryKind<Visitor, W>,
                "a record visitor takes every kind (add a generic lambda for the rest)");
  switch (RecordType(r)) {
    case ObjectType::Rectangle: return v(BasicRectangleView<W>(r));
    case ObjectType::Box: return v(BasicBoxView<W>(r));
    case ObjectType::Polygon: return v(BasicPolygonView<W>(r));
    case ObjectType::Wire: return v(BasicWireView<W>(r));
    case ObjectType::Circle: return v(BasicCircleView<W>(r));
    case ObjectType::Ring: return v(BasicRingView<W>(r));
    case ObjectType::ArcWire: return v(BasicArcWireView<W>(r));
    case ObjectType::Text: return v(BasicTextView<W>(r));
    case ObjectType::Measurement: return v(BasicMeasurementView<W>(r));
    case ObjectType::Node: return v(BasicNodeView<W>(r));
    case ObjectType::Group: return v(BasicGroupView<W>(r));
    case ObjectType::Reference: return v(BasicReferenceView<W>(r));
    case ObjectType::Array: return v(BasicArrayView<W>(r));
    case ObjectType::CScript:
    case ObjectType::MatlabScript:
    case ObjectType::TrellisScript:
    case ObjectType::LuaScript: return v(BasicScriptView<W>(r));
    default: return v(BasicUnknownView<W>(r));
  }
}

}  // namespace detail

// Calls the visitor with the reading view of the record's kind.
template <typename Visitor>
[[gnu::always_inline]] inline decltype(auto) VisitRecord(const ObjectRecord* r, Visitor&& v) {
  return detail::DispatchRecord(r, v);
}

// Calls the visitor with the editing view of the record's kind.
template <typename Visitor>
[[gnu::always_inline]] inline decltype(auto) EditRecord(ObjectRecord* r, Visitor&& v) {
  return detail::DispatchRecord(r, v);
}

// The reference point of a record, where its selection marker is drawn and
// where a group made from it is anchored: the first point of polygons and
// wires, the origin of arrays, words 1 and 2 of every other kind (references
// included). False for a polygon or wire without points.
inline bool ObjectReferencePoint(const ObjectRecord* r, int32_t& x, int32_t& y) {
  auto first = [&](const auto& v) {
    if (v.PointCount() < 1) return false;
    x = v.X(0), y = v.Y(0);
    return true;
  };
  return VisitRecord(r, Overloaded{
      [&](const PolygonView& v) { return first(v); },
      [&](const WireView& v) { return first(v); },
      [&](const ArrayView& v) { return x = v.OriginX(), y = v.OriginY(), true; },
      [&](const auto& v) { return x = Int(v.Words(), 1), y = Int(v.Words(), 2), true; }});
}

}  // namespace lom
