// Geometry elements with a fixed outline: the fixed polygon and the fixed
// wire. Their points are in their own coordinates; the creator sets the layer
// (in the settings) and the placement.
#pragma once

#include <cstdint>

#include "mask/maskelement.h"
#include "num/shapewire.h"

class btMaskFixPolygon : public btMaskElement, public shapeFixPolygon<ccNoObject> {
 public:
  // Empty, with room for capacity points, appended in order afterwards.
  btMaskFixPolygon(const shapeSettings& settings, uint32_t capacity)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), shapeFixPolygon<ccNoObject>(capacity) {}
  // A copy of the polygon's points.
  btMaskFixPolygon(const shapeFixPolygon<ccNoObject>& polygon, const shapeSettings& settings)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), shapeFixPolygon<ccNoObject>(polygon.count()) {
    for (const shapePoint& p : polygon) append(p);
  }
};

class btMaskFixWire : public btMaskElement, public shapeFixWire<ccNoObject> {
 public:
  // A wire of the width profile along a copy of the points, with the two end
  // directions ((0, 0): the end segment's direction).
  btMaskFixWire(const shapeSettings& settings, const refStdFunction& width, const shapePoint& start,
                const shapePoint& end, const ccGenericStore<shapePoint>& points)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), shapeFixWire<ccNoObject>(points.count(), width, start, end) {
    for (uint32_t i = 0; i < points.count(); ++i) append(points.get(i));
  }
};
