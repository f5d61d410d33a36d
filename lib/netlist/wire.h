// The wire ("Wire"): a band of a width profile along a list of points, with
// optional directions at its two ends.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

class netWire : public netObj_Ci2CoWF {
 public:
  // A zero direction leaves the end square to its end segment.
  netWire(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, const ccGenericStore<shapePoint>& xy,
          const shapePoint& startDirection, const shapePoint& endDirection)
      : netObj_Ci2CoWF(cs, def, width), points(xy), start(startDirection), end(endDirection) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  // "cout" at the last point facing the end direction (no turn without one).
  affineTransform portTransform(uint32_t code) override;

  ccVarArray<shapePoint> points;
  shapePoint start, end;
};

ML_PLACED_DEFINITION(mlDef_Wire, mlDef_Pictured);
