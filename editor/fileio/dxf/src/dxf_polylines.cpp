// POLYLINE with its VERTEX entities and LWPOLYLINE: vertices, bulge arcs, and
// the polygon or wire they make.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "database/layout.h"
#include "database/units.h"
#include "dxf/dxf_reader.h"
#include "dxf_reader.h"
#include "platform/cnumber.h"

namespace lom::dxf {
namespace {


int Flags(const std::vector<Group>& groups) {
  for (const Group& g : groups)
    if (g.code == 70) return static_cast<int>(std::fmod(g.number, 65536));
  return 0;
}

int32_t ClampWidth(int64_t w) {
  return static_cast<int32_t>(std::clamp<int64_t>(w, 0, kWidthMask));
}

// The points of the arc that a bulge b makes of the segment p0-p1 (not p0 nor
// p1), or none when the point array cannot take them.
void BulgeArc(std::vector<double>& out, double x0, double y0, double x1, double y1, double b,
              int halfTurnSegments, size_t pointsSoFar) {
  const double theta = 4 * std::atan(b);
  const double n = std::trunc(std::fabs(theta) / (std::numbers::pi / halfTurnSegments));
  if (b == 0 || !(pointsSoFar + n < LoadDxfFile::kMaxPoints - 1)) return;
  const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2, t = std::tan(theta / 2);
  const double cx = mx - (y1 - my) / t, cy = my + (x1 - mx) / t;
  const double r = std::hypot(x1 - cx, y1 - cy), phi0 = std::atan2(y0 - cy, x0 - cx);
  for (int k = 1; k <= static_cast<int>(n) + 1; ++k) {
    const double phi = phi0 + k * theta / (n + 2);
    out.push_back(std::trunc(cx + r * std::cos(phi)));
    out.push_back(std::trunc(cy + r * std::sin(phi)));
  }
}

}  // namespace

// xy: the vertices in database units; bulges: one per vertex. closed: a
// polygon unless wide; wide: a wire of `width` (round ends when closed).
void DxfReader::PolyShape(const Entity& e, std::vector<double>& xy,
                          const std::vector<double>& bulges, bool closed, bool wide, int32_t width,
                          bool light) {
  const size_t count = xy.size() / 2;
  std::vector<double>& pts = shapePoints_;
  pts.clear();
  for (size_t i = 0; i < count; ++i) {
    pts.push_back(xy[2 * i]), pts.push_back(xy[2 * i + 1]);
    const size_t next = i + 1 < count ? i + 1 : 0;
    if (bulges[i] == 0 || (next == 0 && count < 2)) continue;
    if (next == 0 && light && (!closed || (xy[0] == xy[2 * i] && xy[1] == xy[2 * i + 1]))) continue;
    BulgeArc(pts, xy[2 * i], xy[2 * i + 1], xy[2 * next], xy[2 * next + 1], bulges[i],
             options_.halfTurnSegments, pts.size() / 2);
  }
  std::vector<int32_t>& p = shapeCoordinates_;
  p.resize(pts.size());
  std::transform(pts.begin(), pts.end(), p.begin(),
                 [this](double v) { return coordinateLimit_.Truncated(v); });
  int n = static_cast<int>(p.size() / 2);
  const auto layer = static_cast<uint8_t>(e.layer);
  if (closed && !wide) {
    while (n > 2 && p[2 * n - 2] == p[0] && p[2 * n - 1] == p[1]) --n;
    if (n < 3)
      return Warning(CFormat(light ? "LWPOLYLINE with %d points in line %ld will be ignored"
                                   : "Polygon with %d points in line %ld will be ignored",
                             n, e.line));
    return Inserted(symbol_->InsertPolygon(p.data(), n, layer));
  }
  // A closed outline drawn as a wide line runs back to its first point.
  if (closed && n > 1 && (p[2 * n - 2] != p[0] || p[2 * n - 1] != p[1]))
    p.push_back(p[0]), p.push_back(p[1]), ++n;
  if (n < 2)
    return Warning(CFormat("Polyline with %d points in line %ld will be ignored", n, e.line));
  Inserted(symbol_->InsertWire(p.data(), n, ClampWidth(width), wide && closed ? 0 : 1, layer));
}

void DxfReader::Polyline(const Entity& header) {
  const int flags = Flags(header.groups);
  double startWidth = 0;
  for (const Group& g : header.groups)
    if (g.code == 40) startWidth = g.number;
  std::vector<double>& xy = vertexXy_;
  std::vector<double>& bulges = vertexBulges_;
  xy.clear(), bulges.clear();
  while (in_->Is("VERTEX")) {
    Entity& v = vertex_;
    ReadEntity(v);
    double x = 0, y = 0, bulge = 0;
    int vertexFlags = 0;
    for (const Group& g : v.groups) {
      if (g.code == 10) x = g.number;
      if (g.code == 20) y = g.number;
      if (g.code == 42) bulge = g.number;
    }
    vertexFlags = Flags(v.groups);
    if ((vertexFlags & 0x10) || xy.size() / 2 >= LoadDxfFile::kMaxPoints) continue;
    xy.push_back(Coord(x)), xy.push_back(Coord(y)), bulges.push_back(bulge);
  }
  if (in_->Is("SEQEND")) ReadEntity(vertex_);
  const int64_t width = Coord(startWidth);
  const bool closed = flags & 1;
  PolyShape(header, xy, bulges, closed, false, width >= 1 ? width : options_.defaultWidth, false);
}

// LWPOLYLINE: vertices, widths and bulges in one entity. Without group 70 it
// is open, as DXF defines.
void DxfReader::LwPolyline(const Entity& e) {
  const int flags = Flags(e.groups);
  double startWidth = 0, endWidth = 0;
  std::vector<double>& xy = vertexXy_;
  std::vector<double>& bulges = vertexBulges_;
  xy.clear(), bulges.clear();
  bool taking = false;  // the vertex fits in the point array
  for (const Group& g : e.groups) {
    switch (g.code) {
      case 10:
        taking = xy.size() / 2 < LoadDxfFile::kMaxPoints;
        if (taking) xy.push_back(Coord(g.number)), xy.push_back(0), bulges.push_back(0);
        break;
      case 20:
        if (taking) xy.back() = Coord(g.number);
        break;
      case 42:
        if (taking) bulges.back() = g.number;
        break;
      case 40:
        startWidth = g.number;
        break;
      case 41:
        endWidth = g.number;
        break;
      case 43:
        startWidth = endWidth = g.number;
        break;
    }
  }
  const bool closed = flags & 1, wide = startWidth != 0 && endWidth != 0;
  PolyShape(e, xy, bulges, closed, wide, wide ? Coord(startWidth) : options_.defaultWidth, true);
}

}  // namespace lom::dxf
