// The status text that describes the selection: one object by its kind and
// numbers in micrometres, or the count and box of several.
#include <cmath>
#include <string>

#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"

namespace lom {
namespace {

std::string Um(int64_t units) { return DbUnitsToString(SaturateToInt32(units)); }

std::string Point(int32_t x, int32_t y) { return "(" + Um(x) + "," + Um(y) + ")"; }

// "(xmin,ymin),(xmax,ymax), width: w, height: h" of words 1-4.
std::string BoxText(const ObjectRecord* r) {
  const int64_t x1 = Int(r, 1), y1 = Int(r, 2), x2 = Int(r, 3), y2 = Int(r, 4);
  return Point(Int(r, 1), Int(r, 2)) + "," + Point(Int(r, 3), Int(r, 4)) +
         ", width: " + Um(x2 - x1) + ", height: " + Um(y2 - y1);
}

std::string LayerText(const Layout* layout, int layer) {
  const LayerDescription* l = layout ? layout->Layer(layer) : nullptr;
  std::string name;
  if (!l)
    name = "invalid layer " + std::to_string(layer);
  else
    name = l->name.empty() ? "Layer " + std::to_string(layer) : l->name;
  return ", \"" + name + "\"";
}

std::string MeasurementText(const ObjectRecord* r) {
  const int64_t dx = static_cast<int64_t>(Int(r, kMeasureX2)) - Int(r, kMeasureX1);
  const int64_t dy = static_cast<int64_t>(Int(r, kMeasureY2)) - Int(r, kMeasureY1);
  std::string text = "Measurement, " + Point(Int(r, kMeasureX1), Int(r, kMeasureY1)) + "," +
                     Point(Int(r, kMeasureX2), Int(r, kMeasureY2)) + ", dx: " + Um(dx) +
                     ", dy: " + Um(dy);
  if (dx != 0 && dy != 0)
    text += " dist: " + Um(dtoi(std::hypot(static_cast<double>(dx), static_cast<double>(dy))));
  return text;
}

std::string PlacementText(const Layout* layout, const ObjectRecord* r, const char* kind) {
  std::string text = std::string(kind) + BoxText(r);
  const SymbolDescription* s = layout ? layout->FindSymbolByNumber(Int(r, kRefSymbol)) : nullptr;
  if (s) text += ", " + s->Name();
  return text;
}

const char* ScriptKindText(ObjectType t) {
  switch (t) {
    case ObjectType::CScript: return "C script at (";
    case ObjectType::MatlabScript: return "MatLab script at (";
    case ObjectType::TrellisScript: return "Trellis script at (";
    default: return "Lua script at (";
  }
}

// The text of the kinds that end with their layer, without the layer.
std::string ShapeText(const ObjectRecord* r) {
  switch (RecordType(r)) {
    case ObjectType::Rectangle: return "Rectangle, " + BoxText(r);
    case ObjectType::Box:
      return "Box, length: " + Um(Int(r, kBoxLength)) + ", width: " + Um(Int(r, kBoxWidth)) +
             ", center: " + Point(Int(r, kBoxCx), Int(r, kBoxCy)) +
             ", angle: " + Um(Int(r, kBoxAngle));
    case ObjectType::Polygon: return "Polygon, " + BoxText(r);
    case ObjectType::Wire:
      return "Wire, " + BoxText(r) + ", thickness: " + Um(WidthOf(r[kWireWidth]));
    case ObjectType::Circle:
      return "Circle, center: " + Point(Int(r, kCircleCx), Int(r, kCircleCy)) +
             ", radius: " + Um(Int(r, kCircleRadius)) +
             ", diameter: " + Um(2 * static_cast<int64_t>(Int(r, kCircleRadius)));
    case ObjectType::Ring:
      return "Ring, center: " + Point(Int(r, kRingCx), Int(r, kRingCy)) +
             ", radius: " + Um(Int(r, kRingRadius)) + ", thickness: " + Um(Int(r, kRingWidth));
    case ObjectType::ArcWire:
      return "Arc wire, center: " + Point(Int(r, kArcCentreX), Int(r, kArcCentreY)) +
             ", start: " + Point(Int(r, kArcStartX), Int(r, kArcStartY)) +
             ", stop: " + Point(Int(r, kArcStopX), Int(r, kArcStopY));
    case ObjectType::Text:
      return "Text, (" + Um(Int(r, kTextX)) + "," + Um(Int(r, kTextY)) + "), \"" + RecordText(r) +
             "\"";
    default:
      return ScriptKindText(RecordType(r)) + Um(Int(r, kScriptX)) + "," + Um(Int(r, kScriptY)) +
             ") generating " + std::to_string(Int(r, kScriptObjects)) + " objects";
  }
}

}  // namespace

// The status text of one record; the empty text for kinds without one.
std::string ObjectDescription(const Layout* layout, const ObjectRecord* r) {
  if (!r) return {};
  const ObjectType t = RecordType(r);
  switch (t) {
    case ObjectType::Measurement: return MeasurementText(r);
    case ObjectType::Group: return "Group of " + std::to_string(Int(r, kGroupObjects)) + " objects";
    case ObjectType::Reference: return PlacementText(layout, r, "Symbol, ");
    case ObjectType::Array: return PlacementText(layout, r, "Array of symbols, ");
    case ObjectType::Node:
    case ObjectType::None: return {};
    default:
      if (!IsKnownType(t)) return {};
      return ShapeText(r) + LayerText(layout, RecordLayer(r));
  }
}

void SymbolDescription::DescribeObject(const ObjectRecord* r) {
  StatusText() = ObjectDescription(layout_, r);
}

void SymbolDescription::DescribeSelection() {
  ObjectRecord* current = CurrentObject();
  if (selectedCount_ <= 0) {
    StatusText() = "No selected objects";
  } else if (selectedCount_ == 1) {
    DescribeObject(current);
  } else {
    const BoundingBox& b = selectionBox_;
    StatusText() = std::to_string(selectedCount_) + " selected objects, " + Point(b.xmin, b.ymin) +
                   "," + Point(b.xmax, b.ymax) +
                   ", width: " + Um(static_cast<int64_t>(b.xmax) - b.xmin) +
                   ", height: " + Um(static_cast<int64_t>(b.ymax) - b.ymin);
  }
}

}  // namespace lom
