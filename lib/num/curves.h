// The parametric curves that component geometry and the curve shapes are
// built from. The parameter runs over [0, 1]: an evaluation outside it writes
// nothing (the outputs keep what the caller put there), except where a class
// says otherwise. Width curves (btWCurve) evaluate their centre line in
// evaluateCentre and their edge in evaluate.
#pragma once

#include <cstdint>

#include "data/refptr.h"
#include "data/store.h"
#include "num/affine.h"
#include "num/curve.h"
#include "num/functions.h"
#include "num/width.h"

class FitCurve;
class FitbtInterConnect;

// A straight taper from (0, 0) to (L, h); its edge is shifted in y by half
// the width (not along the normal).
class btTaper : public btWCurve {
 public:
  btTaper(const widthBase& width, double L, double h, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  // With a linear width the edge is straight: no deviation, the whole rest
  // in one step.
  double maxDeviation(double t, double dt) const override;
  double maxDeviationAt(double t, double dt) const override;
  double pathStep(double t, double tEnd, double tol) const override;
  double angleStep(double t, double tEnd, double angle) const override;
  double L, h;
};

struct btRA {
  double R, A;  // radius, signed turning angle (radians; positive turns left)
};

// A circular bend from the origin heading along +x. Its edge lies on the
// left of travel for a positive width in both turning senses (radius
// R - s w/2, s the turning sign); its derivatives are numerical.
class btBend : public btWCurve, public btRA {
 public:
  btBend(const widthBase& width, double R, double A, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  // Closed forms on the centre arc when the width is constant.
  double maxDeviation(double t, double dt) const override;
  double maxDeviationAt(double t, double dt) const override;
  double pathStep(double t, double tEnd, double tol) const override;
};

// (L t, (h/2)(1 - cos pi t)).
class btCosBend : public btWCurve {
 public:
  btCosBend(const widthBase& width, double L, double h, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  double L, h;
};

// (L t, h (t - sin(2 pi t)/(2 pi))).
class btSinBend : public btWCurve {
 public:
  btSinBend(const widthBase& width, double L, double h, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  double L, h;
};

// Sum of P_i u^i with u = s t; missing coefficients count as (0, 0).
class btPolynom : public btWCurve {
 public:
  btPolynom(const widthBase& width, const ccGenericStore<shapePoint>& coefficients, double s, double ts = 0,
            double te = 1);
  btPolynom(const widthBase& width, uint32_t capacity, double s, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  ccVarArray<shapePoint> coefficients;
  double s;
};

// A centre line assembled from curves: the position curve, and optionally
// curves whose positions are the first, second and third derivative. A
// derivative without its own curve comes from the nearest lower curve.
class btCenterPath : public btWCurve {
 public:
  btCenterPath(const widthBase& width, const ccRefPtr<btCurve>& position, const ccRefPtr<btCurve>& first,
               const ccRefPtr<btCurve>& second, const ccRefPtr<btCurve>& third, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  ccRefPtr<btCurve> curves[4];
};

// C2 + (C1 - C2)(r + 1)/2: C1 at r = 1, C2 at r = -1.
class btCurveRatio : public btNoIO_Curve {
 public:
  btCurveRatio(const ccRefPtr<btCurve>& c1, const ccRefPtr<btCurve>& c2, double r, double ts = 0, double te = 1);
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  ccRefPtr<btCurve> c1, c2;
  double r;
};

// One side of a wire along a base curve (not owned): the base is the centre
// line, the width w1 + (w2 - w1)(r + 1)/2.
class btWratio : public widthRatio, public btWCurve {
 public:
  btWratio(const widthBase& w1, const widthBase& w2, double r, const btCurve* base);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  const btCurve* base;
};

// a0 t^3 + a1 t^2 + a2 t + a3 in the global parameter; stored as "Curve_Bezier".
class btInterconnect : public btCurve {
 public:
  btInterconnect();
  // The cubic Hermite interpolant of the source's positions and slopes at a and b.
  btInterconnect(const btCurve& source, double a, double b);
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  // The exact step after which the tangent has turned by angle.
  double angleStep(double t, double tEnd, double angle) const override;
  char* getTypeName(char* buffer) const override;
  int declareTags(Parse_IO_Object& tags) override;
  shapePoint a0, a1, a2, a3;
};

// n curves side by side over [ts, te], member k placed by transform k.
// Users fill members and transforms (index k for member k).
class btCurveSeries : public btCurve {
 public:
  btCurveSeries(uint32_t n, double ts, double te, double eps);
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  char* getTypeName(char* buffer) const override;  // "Curve_Series"
  uint32_t n;
  ccVarArray<ccRefPtr<btCurve>> members;
  ccFixArray<affineTransform> transforms{32};
};

// A curve given by a complex-valued function (x = real part, y = imaginary
// part), or by a curve put in its place. Its steps come from its own fits
// (tolerance 0.001), made on first use.
class btExprCurve : public btNoIO_Curve {
 public:
  btExprCurve(const refStdFunction& f, double ts = 0, double te = 1);
  ~btExprCurve() override;
  btExprCurve(const btExprCurve&) = delete;
  btExprCurve& operator=(const btExprCurve&) = delete;
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  double maxDeviationAt(double t, double dt) const override;
  double pathStep(double t, double tEnd, double tol) const override;
  double angleStep(double t, double tEnd, double angle) const override;
  refStdFunction f;
  ccRefPtr<btCurve> curve;

 private:
  FitCurve& ownParabolicFit() const;
  FitbtInterConnect& ownBezierFit() const;
  mutable FitCurve* parabolic_ = nullptr;
  mutable FitbtInterConnect* bezier_ = nullptr;
};

// A width curve whose centre line is a complex-valued function.
class btExprWidthCurve : public btWCurve {
 public:
  btExprWidthCurve(const widthBase& width, const refStdFunction& f, double ts = 0, double te = 1);
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  refStdFunction f;
};
