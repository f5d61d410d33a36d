// Geometry elements with a fixed outline: the fixed polygon. Its points are in
// its own coordinates; the creator sets the layer (in the settings) and the
// placement.
#pragma once

#include <cstdint>

#include "mask/maskelement.h"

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
