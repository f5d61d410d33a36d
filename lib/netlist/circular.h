// The circular shapes: "Circle", "Donut" (a ring) and "Ellipse". The input
// port "C" is the centre; the compass ports sit on the outline facing away
// from the centre, the inner ring ports of the donut facing it.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

// The shared part of the three: the input port "C" at the centre, an
// output port on the outline, the shared default width profile.
class netObj_Centred : public netObj_Ci2Co {
 public:
  netObj_Centred(const mlCS_Def* cs, const mlElmDef* def, const char* output)
      : netObj_Ci2Co(cs, def), outputCode(mlPortCode(output)) {}
  uint32_t inputPort() const override;
  uint32_t outputPort() const override { return outputCode; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }

  uint32_t outputCode;
};

class netCircle : public netObj_Centred {
 public:
  netCircle(const mlCS_Def* cs, const mlElmDef* def, double radius) : netObj_Centred(cs, def, "E"), R(radius) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;

  double R;
};

// The ellipse of semi-axis a along the local x axis and b along y; its
// foci are "F1" and "F2".
class netEllipse2 : public netObj_Centred {
 public:
  netEllipse2(const mlCS_Def* cs, const mlElmDef* def, double semiX, double semiY)
      : netObj_Centred(cs, def, "E"), a(semiX), b(semiY) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;

  double a, b;
};

// The ring between the inner radius Ri and the outer radius Ro, drawn as two
// half rings; the radii are taken as given, in either order.
class netDonut : public netObj_Centred {
 public:
  netDonut(const mlCS_Def* cs, const mlElmDef* def, double outer, double inner)
      : netObj_Centred(cs, def, "Eo"), Ro(outer), Ri(inner) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;

  double Ro, Ri;
};

ML_PICTURED_DEFINITION(mlDef_Circle);
ML_PICTURED_DEFINITION(mlDef_Donut);
ML_PICTURED_DEFINITION(mlDef_Ellipse2);
