// The waveguide bends: circular bends by end point or by radius and angle,
// cosine and sine bends, S-bends of two arcs (with or without a straight
// between them) and the sine bend spanning two placed ports, with their
// definitions. Every bend starts at "cin" heading along +x; a positive
// offset or angle turns towards +y (left).
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "num/curves.h"

// The circular arc from the origin along +x through (L, O).
class netBend : public netObj_Ci2CoWF {
 public:
  netBend(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double length, double offset)
      : netObj_Ci2CoWF(cs, def, width), L(length), O(offset) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double L, O;
};

// The arc of radius R through the angle A (radians, signed).
class netBendPolar : public netObj_Ci2CoWF {
 public:
  // angleDegrees is converted to radians.
  netBendPolar(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double radius,
               double angleDegrees);
  // The same for bends other components build: the definition is the
  // network's "BendPolar" ("Element creation failed" without one).
  netBendPolar(mlNetwork* network, const mlCS_Def* cs, const refStdFunction& width, double radius,
               double angleDegrees);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double R, A;
};

// The cosine (sine with the flag) offset bend of length L and offset O; it
// ends heading along +x.
class netBendCosine : public netObj_Ci2CoWF {
 public:
  netBendCosine(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double length, double offset)
      : netObj_Ci2CoWF(cs, def, width), L(length), O(offset) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double L, O;
};

class netBendSine : public netBendCosine {
 public:
  using netBendCosine::netBendCosine;
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
};

// Two opposite arcs that together move by (L, O); the first carries the
// first half of the width profile, the second the second half.
class netSBend : public netBendCosine {
 public:
  netSBend(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double length, double offset);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;

  refStdFunction firstHalf, secondHalf;
};

// Arc, straight, arc, given by offsets: the arcs each cover L/2 along x and
// Xb across, the straight between them moves sideways by Xs (kept >= 0).
class netBendSB : public netObj_Ci2Co_FixedW {
 public:
  netBendSB(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double offsetBend,
            double offsetStraight);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;
  // The length of the straight, infinite when the arcs end parallel to x.
  double straightLength() const;

  double L, Xb, Xs;
};

// Arc, straight of length L, opposite arc, given by radius and angle.
class netBendSBPolar : public netObj_Ci2Co_FixedW {
 public:
  // The angle in degrees.
  netBendSBPolar(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double radius,
                 double angleDegrees);
  // The arcs that together move sideways by offset (angle 0 for offset 0);
  // |offset| must not exceed 4 radius.
  static netBendSBPolar* fromOffset(const mlCS_Def* cs, const mlElmDef* def, double width, double length,
                                    double radius, double offset);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double L, R, A, cosA, sinA;

 private:
  void setAngle(double radians);
};

// The sine bend between the two ports its ends are attached to.
class netSineBendInBetween : public net_dualportWF {
 public:
  // Raises "Element creation failed" without a network.
  netSineBendInBetween(mlNetwork* network, const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
};

// ---- the definitions -----------------------------------------------------------------------------

// The bend definitions: group "Bend", the standard ports, no base type in
// the export line.
ML_PICTURED_DEFINITION(mlDef_Bend);
ML_PICTURED_DEFINITION(mlDef_BendPolar);
ML_PICTURED_DEFINITION(mlDef_BendCosine);
ML_PICTURED_DEFINITION(mlDef_BendSine);
ML_PICTURED_DEFINITION(mlDef_SBend);
ML_PICTURED_DEFINITION(mlDef_BendS);
ML_PICTURED_DEFINITION(mlDef_BendSB);
ML_PICTURED_DEFINITION(mlDef_BendSBPolar);

