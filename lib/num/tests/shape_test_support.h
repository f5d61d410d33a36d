// Polygons for the shape tests: made from a list of points, and read back.
#pragma once

#include <memory>
#include <vector>

#include "num/shapes2d.h"

namespace shapetest {

using Points = std::vector<shapePoint>;
using Polygon = shapeFixPolygon<ccNoObject>;

inline std::unique_ptr<Polygon> polygon(const Points& points, const affineTransform& placement = affineTransform()) {
  auto p = std::make_unique<Polygon>(static_cast<uint32_t>(points.size()), placement, ccNoObject{}, shapeSettings());
  for (const shapePoint& q : points) p->append(q);
  return p;
}

inline Points pointsOf(const ccGenericStore<shapePoint>& store) {
  Points out;
  for (uint32_t i = 0; i < store.count(); ++i) out.push_back(store.get(i));
  return out;
}

}  // namespace shapetest
