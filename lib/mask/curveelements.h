// Curve elements of the mask, made by the netlist expansion: a cubic
// connection between two frames and two tapered bends, each a band whose
// width follows a numeric function.
#pragma once

#include "mask/maskelement.h"
#include "num/shapecurve.h"

// The cubic from the origin along +x to a second frame: with D the second
// frame's position and L = |D|, the start tangent L k0 (1, 0) and the end
// tangent L k1 times the second frame's x axis. The second frame is taken
// relative to the first; the creator's placement puts the curve in place.
class maskBezierCurve : public btMaskElement, public wDef_Function<ccNoObject> {
 public:
  // The centre line P0 + c1 u + c2 u^2 + c3 u^3 over [t0, t1].
  class Interconnect : public btPolynom {
   public:
    Interconnect(const widthBase& width, double t0, double t1, const shapePoint& p0, const shapePoint& c1,
                 const shapePoint& c2, const shapePoint& c3);
  };

  maskBezierCurve(const shapeSettings& settings, const refStdFunction& width, const affineTransform& start,
                  const affineTransform& end, double k0, double k1, double t0, double t1);

  btCurve* makeCurve(const widthBase& w) const override { return new Interconnect(w, tStart, tEnd, p0, c1, c2, c3); }
  const char* typeName() const override { return "CurveInBetween"; }
  txtOutput& writeDescription(txtOutput& out) override;

  shapePoint c3, c2, c1, p0;
  double tStart, tEnd;
};

// A bend of radius R through the angle A whose width follows a function.
class btMaskBendFunTaper : public btMaskElement, public wDef_Function<ccNoObject>, public shBendGeneric<ccNoObject> {
 public:
  btMaskBendFunTaper(const shapeSettings& settings, const refStdFunction& width, double R, double A, double ts,
                     double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        wDef_Function<ccNoObject>(width),
        shBendGeneric<ccNoObject>(R, A, ts, te) {}
  const char* typeName() const override { return "General Bend"; }
};

// The bend from the origin along +x that reaches (x, y), with a width function.
class btMaskC_BendFunTaper : public btMaskElement, public wDef_Function<ccNoObject>, public shC_BendGeneric {
 public:
  btMaskC_BendFunTaper(const shapeSettings& settings, const refStdFunction& width, double x, double y, double ts,
                       double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), wDef_Function<ccNoObject>(width), shC_BendGeneric(x, y, ts, te) {}
  const char* typeName() const override { return "cBendFunTaper"; }
};
