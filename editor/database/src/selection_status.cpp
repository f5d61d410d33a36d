// The status text that describes the selection: one object by its kind and
// numbers in micrometres, or the count and box of several.
#include <cmath>
#include <string>

#include "database/layout.h"
#include "database/record_views.h"
#include "database/symbol.h"
#include "database/units.h"

namespace lom {
namespace {

// Builds the status text of the selection. DescribeSelection chooses by selectedCount_: a fixed
// text for none, the text of the current object for one, and the count with the common box for
// several. ObjectDescription picks the wording by the record's kind and adds the layer where the
// kind shows one. Numbers pass through Um, which saturates to 32 bits, so differences can be
// handed over in 64 bits.
std::string Um(int64_t units) { return DbUnitsToString(SaturateToInt32(units)); }

std::string Point(int32_t x, int32_t y) { return "(" + Um(x) + "," + Um(y) + ")"; }

// "1 object", "0 objects", "12 objects".
std::string Objects(int64_t n) { return std::to_string(n) + (n == 1 ? " object" : " objects"); }

// "(xmin,ymin),(xmax,ymax), width: w, height: h".
std::string BoxText(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The sides are subtracted in 64 bits: from -2000000000 to 2000000000 is 4000000000, which Um
  // limits to the largest 32-bit value instead of letting it wrap to a negative width.
  return Point(x1, y1) + "," + Point(x2, y2) + ", width: " + Um(static_cast<int64_t>(x2) - x1) +
         ", height: " + Um(static_cast<int64_t>(y2) - y1);
}
std::string BoxText(const BoundingBox& b) { return BoxText(b.xmin, b.ymin, b.xmax, b.ymax); }

// The result starts with a comma so that it can be appended directly. For layer 3 it names
// "invalid layer 3" when the layout or the layer is absent, "Layer 3" when the layer has no name,
// and otherwise the layer's own name.
std::string LayerText(const Layout* layout, int layer) {
  const LayerDescription* l = layout ? layout->Layer(layer) : nullptr;
  std::string name;
  if (!l)
    name = "invalid layer " + std::to_string(layer);
  else
    name = l->name.empty() ? "Layer " + std::to_string(layer) : l->name;
  return ", \"" + name + "\"";
}

std::string MeasurementText(const MeasurementView& v) {
  const int64_t dx = static_cast<int64_t>(v.X2()) - v.X1();
  const int64_t dy = static_cast<int64_t>(v.Y2()) - v.Y1();
  std::string text = "Measurement, " + Point(v.X1(), v.Y1()) + "," + Point(v.X2(), v.Y2()) +
                     ", dx: " + Um(dx) + ", dy: " + Um(dy);
  // The distance is added only for a slanted measurement; along one axis it would repeat the size
  // of dx or dy. For dx = 3000 and dy = 4000 it is 5000 units.
  if (dx != 0 && dy != 0)
    text += " dist: " + Um(dtoi(std::hypot(static_cast<double>(dx), static_cast<double>(dy))));
  return text;
}

// Serves references and arrays alike; a Placement needs only StoredBox() and Symbol().
template <typename Placement>
std::string PlacementText(const Layout* layout, const Placement& v, const char* kind) {
  std::string text = std::string(kind) + BoxText(v.StoredBox());
  const SymbolDescription* s = layout ? layout->FindSymbolByNumber(v.Symbol()) : nullptr;
  // Without a layout, or when no symbol has that number, the text ends after the box.
  if (s) text += ", " + s->Name();
  return text;
}

// The text leaves its parenthesis open; ObjectDescription adds the coordinates and closes it.
const char* ScriptKindText(ObjectType t) {
  switch (t) {
    case ObjectType::CScript: return "C script at (";
    case ObjectType::MatlabScript: return "MatLab script at (";
    case ObjectType::TrellisScript: return "Trellis script at (";
    default: return "Lua script at (";
  }
}

}  // namespace

// The status text of one record; the empty text for kinds without one.
// Shapes, texts and scripts end with their layer.
std::string ObjectDescription(const Layout* layout, const ObjectRecord* r) {
  // A null record gives the empty text, so DescribeObject can be called without a current object.
  if (!r) return {};
  const std::string layer = LayerText(layout, RecordLayer(r));
  return VisitRecord(r, Overloaded{
      [&](const RectangleView& v) {
        return "Rectangle, " + BoxText(v.X1(), v.Y1(), v.X2(), v.Y2()) + layer;
      },
      [&](const BoxView& v) {
        return "Box, length: " + Um(v.BoxLength()) + ", width: " + Um(v.Width()) +
               ", center: " + Point(v.Cx(), v.Cy()) + ", angle: " + Um(v.Angle()) + layer;
      },
      [&](const PolygonView& v) { return "Polygon, " + BoxText(v.StoredBox()) + layer; },
      [&](const WireView& v) {
        return "Wire, " + BoxText(v.StoredBox()) + ", thickness: " + Um(v.Width()) + layer;
      },
      [&](const CircleView& v) {
        // The diameter is doubled in 64 bits, so a radius above half the 32-bit range is limited
        // by Um and does not overflow.
        return "Circle, center: " + Point(v.Cx(), v.Cy()) + ", radius: " + Um(v.Radius()) +
               ", diameter: " + Um(2 * static_cast<int64_t>(v.Radius())) + layer;
      },
      [&](const RingView& v) {
        return "Ring, center: " + Point(v.Cx(), v.Cy()) + ", radius: " + Um(v.Radius()) +
               ", thickness: " + Um(v.Width()) + layer;
      },
      [&](const ArcWireView& v) {
        return "Arc wire, center: " + Point(v.CentreX(), v.CentreY()) +
               ", start: " + Point(v.StartX(), v.StartY()) +
               ", stop: " + Point(v.StopX(), v.StopY()) + layer;
      },
      [&](const TextView& v) {
        return "Text, (" + Um(v.X()) + "," + Um(v.Y()) + "), \"" + v.Text() + "\"" + layer;
      },
      [&](const ScriptView& v) {
        return ScriptKindText(v.Type()) + Um(v.X()) + "," + Um(v.Y()) + ") generating " +
               Objects(v.GeneratedObjects()) + layer;
      },
      [](const MeasurementView& v) { return MeasurementText(v); },
      [](const GroupView& v) {
        return "Group of " + Objects(v.DirectMembers());
      },
      [&](const ReferenceView& v) { return PlacementText(layout, v, "Symbol, "); },
      [&](const ArrayView& v) { return PlacementText(layout, v, "Array of symbols, "); },
      [](const NodeView&) { return std::string(); },
      [](const UnknownView&) { return std::string(); }});
}

void SymbolSelection::DescribeObject(const ObjectRecord* r) {
  StatusText() = ObjectDescription(layout_, r);
}

void SymbolSelection::DescribeSelection() {
  ObjectRecord* current = CurrentObject();
  // The count decides, not the current object: one that is still set while nothing is selected is
  // not described.
  if (selectedCount_ <= 0) {
    StatusText() = "No selected objects";
  } else if (selectedCount_ == 1) {
    DescribeObject(current);
  } else {
    // The box is read as it stands and not computed here, so it must have been brought up to date
    // before this call.
    const BoundingBox& b = selectionBox_;
    StatusText() = std::to_string(selectedCount_) + " selected objects, " + Point(b.xmin, b.ymin) +
                   "," + Point(b.xmax, b.ymax) +
                   ", width: " + Um(static_cast<int64_t>(b.xmax) - b.xmin) +
                   ", height: " + Um(static_cast<int64_t>(b.ymax) - b.ymin);
  }
}

}  // namespace lom
