// Rounding the corners of polygons and wires with the rounding radius: all
// corners of the selection, or the selected nodes of the current object.
#include <algorithm>
#include <vector>

#include "database/geometry.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "record_convert.h"

namespace lom {

namespace {

// The words of a polygon or wire with the flagged corners rounded; false
// when nothing changes or the points would not fit a record.
bool RoundedWords(const ObjectRecord* r, const std::vector<bool>& nodes,
                  std::vector<uint32_t>& out) {
  const bool wire = RecordType(r) == ObjectType::Wire;
  const int n = wire ? WirePointCount(r) : PolygonPointCount(r);
  const DatabaseSettings& db = DbSettings();
  const std::vector<int32_t> p =
      RoundCornerPoints(wire ? WirePoints(r) : PolygonPoints(r), n, !wire, nodes, db.roundingRadius,
                        wire ? db.ringNumSegments : db.circleNumSegments);
  const int m = static_cast<int>(p.size() / 2);
  const int64_t length = wire ? WireRecordWords(m) : PolygonRecordWords(m);
  if (m == n || length > kMaxRecordWords) return false;
  out.assign(r, r + (wire ? kWirePoints : kPolygonPoints));
  out.insert(out.end(), p.begin(), p.end());
  SetRecordLength(out.data(), static_cast<uint32_t>(length));
  if (wire)
    UpdateWireBounds(out.data());
  else
    UpdatePolygonBounds(out.data());
  return true;
}

bool IsPolygonOrWire(const ObjectRecord* r) {
  return RecordType(r) == ObjectType::Polygon || RecordType(r) == ObjectType::Wire;
}

int NodeCount(const ObjectRecord* r) {
  return RecordType(r) == ObjectType::Wire ? WirePointCount(r) : PolygonPointCount(r);
}

}  // namespace

ObjectRecord* SymbolOutlines::RoundCorners(ObjectRecord* r, bool allNodes) {
  if (!IsPolygonOrWire(r)) return r;
  const int n = std::max(NodeCount(r), 0);
  std::vector<bool> nodes(static_cast<size_t>(n), allNodes);
  if (!allNodes) {
    if (selectedCount_ != 1 || selectedHandles_.empty()) return r;
    for (int32_t h : selectedHandles_)
      if (h >= 0 && h < n) nodes[static_cast<size_t>(h)] = true;
  }
  std::vector<uint32_t> words;
  return RoundedWords(r, nodes, words) ? ReplaceObject(r, words.data()) : r;
}

// Every corner of the selection in one pass over the buffer; rectangles and
// boxes take part as their polygons (one undo entry with their old words).
void SymbolOutlines::RoundNodes(bool allCorners) {
  if (!allCorners) {
    ObjectRecord* current = CurrentObject();
    if (current && IsPolygonOrWire(current) && !selectedHandles_.empty())
      RoundCorners(current, false);
    UpdateSelection();
    MakeHandles();
    return;
  }
  std::vector<uint32_t> at;
  for (ObjectRecord* r = FirstSelected(); r; r = NextSelected(r))
    if (!IsMember(r)) at.push_back(IndexOf(r));
  std::vector<uint32_t> polygon;
  RewriteRecordsOnce(at, [&](const ObjectRecord* r, std::vector<uint32_t>& out) {
    const ObjectType t = RecordType(r);
    const bool quad = t == ObjectType::Rectangle || t == ObjectType::Box;
    if (quad && !PolygonWordsOf(r, polygon)) return false;
    const ObjectRecord* shape = quad ? polygon.data() : r;
    if (!IsPolygonOrWire(shape)) return false;
    const std::vector<bool> nodes(static_cast<size_t>(std::max(NodeCount(shape), 0)), true);
    if (RoundedWords(shape, nodes, out)) return true;
    if (quad) out = polygon;  // no corner could be rounded: the polygon all the same
    return quad;
  });
  InvalidateBounds();
  UpdateSelection();
}

}  // namespace lom
