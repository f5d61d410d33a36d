// The rectangle with rounded corners ("RectangleRounded"): the upper half of
// its outline is a curve (two quarter circles joined by the top edge), the
// lower half that curve's mirror image in the x axis.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "num/curve.h"

// The upper half outline of the rounded rectangle of length l, width w and
// corner radius r, over [0, 1]: the left upper corner up to t = 0.49, the
// right upper corner from t = 0.51, the middle of the top edge between.
class rectRound : public btNoIO_Curve {
 public:
  rectRound(double length, double width, double radius)
      : btNoIO_Curve(0.0, 1.0, 1e-14), l(length), w(width), r(radius) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  shapePoint position(double t) const;

  double l, w, r;
};

class netRectangleRounded : public netObj_Ci2Co_FixedW {
 public:
  netRectangleRounded(const mlCS_Def* cs, const mlElmDef* def, double length, double width, double radius);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double W, l, r;
  ccRefPtr<btCurve> outline;
};

ML_PICTURED_DEFINITION(mlDef_StraightRounded);
