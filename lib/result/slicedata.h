// The payload of shapes that the mask slicer cuts: an integer and the
// material of the shape. Every polygon such a shape makes (its outline, its
// polygon copy, its clipped part) carries a copy, so a slice knows the
// material of each interval it reports.
#pragma once

#include <cstdint>

#include "result/materials.h"

struct slice2DobjData {
  int32_t index = 0;
  refMaterial material;  // "-none-" until one is given
};
