// The fixed polygon ("Polygon"): points given by the script in the
// element's own coordinates. Its input and output are the port "C" at the
// origin of those coordinates; the boundary ports sit at the corners of the
// points' box, and a polygon may be placed through any of them.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

class netPolygon : public netObj_StdBase {
 public:
  netPolygon(const mlCS_Def* cs, const mlElmDef* def, const ccGenericStore<shapePoint>& points);

  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  // Placed when "C" has a position, or through the first positioned
  // boundary port: absolutely from an absolute node, relative to a floating
  // node inside its sub-network.
  bool placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) override;
  affineTransform portToPort(uint32_t a, uint32_t b) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override { return inputPort(); }
  affineTransform transformAt(double, int32_t) override { return affineTransform(); }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  // Where a port sits relative to "C": the boundary ports at the corners of
  // the points' box, every other name (and any name of a polygon of fewer
  // than two points) at "C" itself.
  affineTransform portPlacement(uint32_t code);

  shapeFixPolygon<ccNoObject> polygon;
};

ML_PLACED_DEFINITION(mlDef_Polygon, mlDef_Pictured);

// The points of an array value, each element read as (x, y) from its point
// or complex value.
void mlPointsOfArray(const exprValue& array, ccVarArray<shapePoint>& points);
