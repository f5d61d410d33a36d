// Components whose shape follows curves: a guide along a centre curve or a
// polynomial, the cubic connection between two placed ports, and the closed
// shapes between two curves, inside one curve, between a curve and its
// mirror image, and the corner fillet.
#pragma once

#include <cstdint>

#include "netlist/netobj.h"
#include "num/curve.h"

// The guide of width profile w along a main curve, with optional curves of
// its first three derivatives; drawn with n view points. Its input port is
// "Ref", the origin of the curve's coordinates.
class netCenterPath : public netObj_Ci2CoWF, public netObj_CachePort {
 public:
  netCenterPath(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& main, const refStdFunction& width,
                int32_t viewPoints);
  netCenterPath(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& main,
                const ccRefPtr<btCurve>& first, const ccRefPtr<btCurve>& second, const ccRefPtr<btCurve>& third,
                const refStdFunction& width, int32_t viewPoints);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override { return cachedPortTransform(code); }
  affineTransform computePortTransform(uint32_t code) override;
  uint32_t inputPort() const override;
  txtOutput& writeInfo(txtOutput& out) override;

  ccRefPtr<btCurve> curves[4];
  int32_t n;
  // How many port transforms were computed (the cache's misses).
  int32_t computed = 0;
};

// The guide along sum P_i (s t)^i.
class netElmPolynom : public netObj_Ci2CoWF {
 public:
  // Point i is (x[i], y[i]); the shorter list counts as 0 past its end.
  netElmPolynom(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, const exprValue& x,
                const exprValue& y, double scale);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  ccVarArray<shapePoint> points{4};
  double s;
};

// The cubic from the frame at "cin" to the frame at "cout", leaving and
// arriving along their x axes with tangents L0 d and L1 d (d the distance).
class netCurveInBetween : public net_dualportWF {
 public:
  // Raises "Element creation failed" without a network.
  netCurveInBetween(mlNetwork* network, const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width,
                    double l0, double l1);
  // False (after a note) while an end is not placed: nothing is drawn for
  // a connection that is missing.
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;

  double L0, L1;
};

// The region between an upper and a lower curve.
class netCurveUpDown : public netObj_Ci2Co, public netObj_CachePort {
 public:
  netCurveUpDown(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& upper,
                 const ccRefPtr<btCurve>& lower)
      : netObj_Ci2Co(cs, def), up(upper), down(lower) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override { return cachedPortTransform(code); }
  affineTransform computePortTransform(uint32_t code) override;
  // The curve at ratio offset between them: 1 the upper, -1 the lower.
  ccRefPtr<btCurve> makeCurve(double offset, mlNetwork* network, int32_t number) override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }

  ccRefPtr<btCurve> up, down;
};

// The fillet in the corner between the x axis and a wall through the origin
// at pi/2 + phi: the region between an arc of radius R tangent to both and
// the x axis. W is the width of the beam whose end it smooths.
class netCornerPiece : public netCurveUpDown {
 public:
  netCornerPiece(const mlCS_Def* cs, const mlElmDef* def, double radius, double angle, double width);
  // The same for fillets other components build: the definition is the
  // network's "BeamEndSmoother" ("Element creation failed" without one).
  netCornerPiece(mlNetwork* network, const mlCS_Def* cs, double radius, double angle, double width);
  // A fillet of radius 0 (a sharp corner) has no area: nothing is drawn.
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;
  // (1 - cos phi + tan phi (1 - sin phi)) R: R - k is where the arc meets
  // the x axis.
  double k() const;

  double R, phi, W;
};

// The two fillets where a beam of width W ends on a wall at pi/2 + phi: the
// one of radius R2 (R1 when phi <= 0) in the upper corner, turned by -phi,
// and its mirror image of the other radius in the lower corner. Its ports
// are nodes of its members: "C" the middle of the beam end, "Coff" and
// "Crot" beside it, "Lbs" and "Rbs" where the arcs meet the wall.
class netDualCornerPiece : public netCombiner {
 public:
  netDualCornerPiece(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double radius1, double angle,
                     double width, double radius2);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;

  double R1, phi, W, R2;
};

// The arc of a corner fillet, from (R - k, 0) along the x axis to the wall.
class netCP_up : public btNoIO_Curve {
 public:
  netCP_up(double radius, double angle);
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  char* getTypeName(char* buffer) const override;
  double R, phi, k, sweep;
};

// The floor of a corner fillet, from (R - k, 0) to the origin.
class netCP_down : public btNoIO_Curve {
 public:
  netCP_down(double radius, double angle);
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  char* getTypeName(char* buffer) const override;
  double R, phi, k;
};

// The region inside one closed curve; "cout" sits at its middle.
class netCurveBoundary : public netObj_Ci2Co {
 public:
  netCurveBoundary(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& K)
      : netObj_Ci2Co(cs, def), curve(K) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  ccRefPtr<btCurve> makeCurve(double, mlNetwork*, int32_t) override { return curve; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }

  ccRefPtr<btCurve> curve;
};

// The region between a curve and its mirror image in the x axis.
class netCurveSymmetric : public netSymmetricCurveBase {
 public:
  using netSymmetricCurveBase::netSymmetricCurveBase;
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
};

// The frame at t on a curve: its point, facing along its tangent.
affineTransform mlCurveFrame(const btCurve& curve, double t);

// True when the outlines of the elements from index first on hold only
// finite points; otherwise false after "Curve gives a point that is not
// finite" to the component's definition (a script function that answers NaN
// or an infinity fails the generation instead of drawing it).
bool mlFiniteOutlines(const mlNetlistObj& component, ccVarArray<btMaskElement::Ref>& list, uint32_t first);
