// The straight waveguides: "Rectangle" and "Straight" (one definition class,
// two objects that differ in their documentation group) and
// "StraightOffset". With a length a straight is a piece of that length
// whose far end may be moved sideways (a shear, the direction is kept);
// without one it spans the two ports it is connected between.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

// The straight of length L whose centre line runs from (0, 0) to (L, O).
class netRectangle : public netObj_Ci2CoWF {
 public:
  netRectangle(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double length, double offset)
      : netObj_Ci2CoWF(cs, def, width), L(length), O(offset) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double L, O;
};

// The straight between the two nodes its "cin" and "cout" are attached to:
// along the chord from the near end to the far end, or, with the offset
// flag, sheared sideways so that it keeps the near end's direction.
class netStraightInBetween : public net_dualportWF {
 public:
  // Raises "Element creation failed" without a network.
  netStraightInBetween(mlNetwork* network, const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width,
                       uint8_t offsetFlag);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;

  uint8_t offset;
};

class mlDef_Block : public mlDef_Pictured {
 public:
  mlDef_Block(stdError_Interface* errorSink, const char* name, int32_t groupCode);
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;
};

ML_PICTURED_DEFINITION(mlDef_StraightOffset);
