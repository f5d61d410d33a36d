// Curve elements of the mask, made by the netlist expansion: each joins a
// mask element to a curve shape, so the shape answers the geometry (outline,
// bounds, point tests, frames along the band, width curves). Every
// constructor takes the shape settings first (they carry the layer); width
// profiles are counted functions, curves counted curve references shared
// with the component that made them.
#pragma once

#include "mask/maskelement.h"
#include "num/shapecurve.h"
#include "num/shapesymmetric.h"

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

// A straight taper of length L and offset h whose width follows a function;
// a constant or linear width is drawn from its four corners (count 2).
class btMaskFunTaper : public shTaperGeneric<ccNoObject>, public btMaskElement, public wDef_Function<ccNoObject> {
 public:
  btMaskFunTaper(const shapeSettings& settings, const refStdFunction& width, double L, double h, double ts,
                 double te);
  const char* typeName() const override { return "FunTaper"; }
};

// The raised-cosine S-bend of length L and offset h, width from a function.
class btMaskCosBendFunTaper : public shCosBendGeneric<ccNoObject>,
                              public btMaskElement,
                              public wDef_Function<ccNoObject> {
 public:
  btMaskCosBendFunTaper(const shapeSettings& settings, const refStdFunction& width, double L, double h, double ts,
                        double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        shCosBendGeneric<ccNoObject>(L, h, ts, te),
        wDef_Function<ccNoObject>(width) {}
  const char* typeName() const override { return "General CosBend"; }
};

// The sine S-bend of length L and offset h, width from a function.
class btMaskSinBendFunTaper : public shSinBendGeneric<ccNoObject>,
                              public btMaskElement,
                              public wDef_Function<ccNoObject> {
 public:
  btMaskSinBendFunTaper(const shapeSettings& settings, const refStdFunction& width, double L, double h, double ts,
                        double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        shSinBendGeneric<ccNoObject>(L, h, ts, te),
        wDef_Function<ccNoObject>(width) {}
  const char* typeName() const override { return "General SinBend"; }
};

// The polynomial path sum P_i (s t)^i (a copy of the points), width from a function.
class btMaskPolynomFunTaper : public shPolynomGeneric<ccNoObject>,
                              public btMaskElement,
                              public wDef_Function<ccNoObject> {
 public:
  btMaskPolynomFunTaper(const shapeSettings& settings, const refStdFunction& width,
                        const ccGenericStore<shapePoint>& points, double s, double ts, double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        shPolynomGeneric<ccNoObject>(points, s, ts, te),
        wDef_Function<ccNoObject>(width) {}
  const char* typeName() const override { return "General Polynom"; }
};

// A bend of radius R through the angle A (radians) whose width follows a function.
class btMaskBendFunTaper : public shBendGeneric<ccNoObject>, public btMaskElement, public wDef_Function<ccNoObject> {
 public:
  btMaskBendFunTaper(const shapeSettings& settings, const refStdFunction& width, double R, double A, double ts,
                     double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        shBendGeneric<ccNoObject>(R, A, ts, te),
        wDef_Function<ccNoObject>(width) {}
  const char* typeName() const override { return "General Bend"; }
};

// The bend from the origin along +x that reaches (x, y), with a width function
// (radius from the chord, see shC_BendGeneric; y = 0 is refused).
class btMaskC_BendFunTaper : public shC_BendGeneric, public btMaskElement, public wDef_Function<ccNoObject> {
 public:
  btMaskC_BendFunTaper(const shapeSettings& settings, const refStdFunction& width, double x, double y, double ts,
                       double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), shC_BendGeneric(x, y, ts, te), wDef_Function<ccNoObject>(width) {}
  const char* typeName() const override { return "cBendFunTaper"; }
};

// A bend of radius R through the angle A with the constant width W.
class btMaskBend : public shBendGeneric<ccNoObject>, public btMaskElement, public wDef_Con<ccNoObject> {
 public:
  btMaskBend(const shapeSettings& settings, double W, double R, double A, double ts, double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), shBendGeneric<ccNoObject>(R, A, ts, te), wDef_Con<ccNoObject>(W) {}
  const char* typeName() const override { return "Bend"; }
};

// The rectangle of width W from (0, 0) to (L, h).
class btMaskRect : public shRect<ccNoObject>, public btMaskElement {
 public:
  btMaskRect(const shapeSettings& settings, double W, double L, double h, double ts, double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        shTaperGeneric<ccNoObject>(L, h, ts, te),
        shRect<ccNoObject>(W, L, h, ts, te, ccNoObject{}, settings) {}
};

// A band along a centre line given by curves: the position and, each may be
// empty, the curves of the first three derivatives (an empty one is taken
// from the curve below it).
class btMaskCenterPath : public wDef_Function<ccNoObject>, public btMaskElement {
 public:
  btMaskCenterPath(const shapeSettings& settings, const ccRefPtr<btCurve>& main, const ccRefPtr<btCurve>& first,
                   const ccRefPtr<btCurve>& second, const ccRefPtr<btCurve>& third, const refStdFunction& width,
                   double ts, double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        wDef_Function<ccNoObject>(width),
        curves{main, first, second, third},
        tStart(ts),
        tEnd(te) {}
  btCurve* makeCurve(const widthBase& w) const override {
    return new btCenterPath(w, curves[0], curves[1], curves[2], curves[3], tStart, tEnd);
  }
  const char* typeName() const override { return "CenterPath"; }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("CenterPath "); }

  ccRefPtr<btCurve> curves[4];
  double tStart, tEnd;
};

// The region inside a closed curve K: K from tStart to 0.5, then on from 0.5
// to tEnd (sampled as two halves).
class btMaskCurveBoundary : public btMaskElement, public shapeCurve<ccNoObject> {
 public:
  btMaskCurveBoundary(const shapeSettings& settings, const ccRefPtr<btCurve>& K, double ts, double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), curve(K), tStart(ts), tEnd(te) {}
  btCurve* firstBoundary() const override { return path(tStart, 0.5); }
  // Runs from tEnd down to 0.5, so that the outline takes it back up.
  btCurve* secondBoundary() const override { return path(tEnd, 0.5); }
  const char* typeName() const override { return "CurveBoundary"; }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("CurveBoundary "); }

  ccRefPtr<btCurve> curve;
  double tStart, tEnd;
  widthNone none;

 private:
  btCurve* path(double from, double to) const { return new btCenterPath(none, curve, {}, {}, {}, from, to); }
};

// The region between an upper curve U and a lower curve D over [tStart, tEnd].
class btMaskCurveUpDown : public btMaskElement, public shapeCurve<ccNoObject> {
 public:
  btMaskCurveUpDown(const shapeSettings& settings, const ccRefPtr<btCurve>& U, const ccRefPtr<btCurve>& D, double ts,
                    double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), up(U), down(D), tStart(ts), tEnd(te) {}
  btCurve* firstBoundary() const override { return new btCenterPath(none, up, {}, {}, {}, tStart, tEnd); }
  btCurve* secondBoundary() const override { return new btCenterPath(none, down, {}, {}, {}, tStart, tEnd); }
  const char* typeName() const override { return "CurveUpDown"; }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("CurveUpDown "); }

  ccRefPtr<btCurve> up, down;
  double tStart, tEnd;
  widthNone none;
};

// The region between a curve K and its mirror image in the x axis.
class btMaskCurveSymmetric : public btMaskElement, public shapeCurve<ccNoObject> {
 public:
  // K, or K with every output's y negated (mirror on).
  class btExprCurvePath : public btNoIO_Curve {
   public:
    btExprCurvePath(const ccRefPtr<btCurve>& K, bool mirrored, double ts, double te)
        : btNoIO_Curve(ts, te, 1e-14), curve(K), mirror(mirrored) {}
    void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
    ccRefPtr<btCurve> curve;
    uint8_t mirror;
  };

  btMaskCurveSymmetric(const shapeSettings& settings, const ccRefPtr<btCurve>& K, double ts, double te)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true), curve(K), tStart(ts), tEnd(te) {}
  btCurve* firstBoundary() const override { return new btExprCurvePath(curve, false, tStart, tEnd); }
  btCurve* secondBoundary() const override { return new btExprCurvePath(curve, true, tStart, tEnd); }
  const char* typeName() const override { return "CurveSymmetric"; }
  txtOutput& writeDescription(txtOutput& out) override { return out.write("CurveSymmetric "); }

  ccRefPtr<btCurve> curve;
  double tStart, tEnd;
};

// The ellipse of semi-axes a (x) and b (y) over [tMin, tMax] (0 to 1: whole).
class btMaskEllipse : public shapeEllipse<ccNoObject>, public btMaskElement {
 public:
  btMaskEllipse(const shapeSettings& settings, double a, double b, double tMin, double tMax)
      : shapes2d<ccNoObject>(ccNoObject{}, settings, true),
        shapeFunction<ccNoObject>(tMin, tMax),
        shapeSymmetric<ccNoObject>(tMin, tMax),
        shapeEllipse<ccNoObject>(a, b, tMin, tMax, ccNoObject{}, settings) {}
  using shapes2d<ccNoObject>::getTypeName;
};
