// Pieces the MEMS and mark components share: rectangles appended by their
// corner placement and port tables of fixed frames.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mask/maskelement.h"
#include "netlist/elmlimits.h"
#include "num/affine.h"
#include "num/shapesettings.h"

// A port at (x, y) facing angle (radians).
struct mlPortAt {
  const char* name;
  double x, y, angle;
};

// Appends the rectangle of width across and length along x whose left edge
// is centred on (x, y).
void mlAppendRect(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings, double width, double length,
                  double x, double y);
// The frame of the port of that code in the table; false when it has none.
bool mlFindPort(const mlPortAt* ports, size_t count, uint32_t port, affineTransform& at);

class exprValue;
class mlElmDef;

// True after "Values must lie within -1e9 and 1e9" when a given number
// argument is larger in magnitude (texts pass).
bool mlRefuseHuge(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position);
// The shared start of the MEMS and mark placements: true after its
// message when a declared value is missing, not finite or too large.
bool mlRefuseValues(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position);
