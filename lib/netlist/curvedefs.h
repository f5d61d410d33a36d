// The definitions of the elements whose shape follows curves: guides along a
// centre curve (from script functions, another component or a curve file),
// the polynomial guide, the connection between two ports, and the shapes
// bounded by curves.
#pragma once

#include <cstdint>

#include "netlist/elmpictured.h"
#include "num/curve.h"

// The demonstration curves of the documentation pictures, over t in [0, 1].
class mlDemoCurve : public btNoIO_Curve {
 public:
  enum Shape { centrePath, boundary, upDown, symmetric };
  // k: the amplitude of the up/down curves.
  explicit mlDemoCurve(Shape shape, double k = 0) : btNoIO_Curve(0, 1, 1e-14), shape(shape), k(k) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;
  shapePoint at(double t) const;
  Shape shape;
  double k;
};

#define ML_CURVE_DEFINITION(Class, extra)                                                                          \
  class Class : public mlDef_Pictured {                                                                            \
   public:                                                                                                         \
    explicit Class(stdError_Interface* errorSink);                                                                 \
    mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles, \
                         int32_t count, uint32_t position, mlNetwork* network) override;                           \
    extra                                                                                                          \
  }

#define ML_DEMO_INSTANCE                                                                          \
  mlNetlistObj* makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs, const refStdFunction& \
                                    width) const override;
#define ML_LAST_PORT bool defaultPortName(char* buffer) const override;

ML_CURVE_DEFINITION(mlDef_CenterPath, ML_DEMO_INSTANCE);
ML_CURVE_DEFINITION(mlDef_CenterPathW, ML_DEMO_INSTANCE);
ML_CURVE_DEFINITION(mlDef_CenterPathCC, ML_LAST_PORT);
ML_CURVE_DEFINITION(mlDef_CenterPathFile, ML_LAST_PORT);
ML_CURVE_DEFINITION(mlDef_Polynom, );
ML_CURVE_DEFINITION(mlDef_CurveInBetween, ML_LAST_PORT void writeExample(txtOutput& out) const override;);
ML_CURVE_DEFINITION(mlDef_CurveBoundary, ML_DEMO_INSTANCE);
ML_CURVE_DEFINITION(mlDef_CurveUpDown, ML_DEMO_INSTANCE);
ML_CURVE_DEFINITION(mlDef_CurveUpDownW, ML_DEMO_INSTANCE);
ML_CURVE_DEFINITION(mlDef_CurveUpDownCC, ML_LAST_PORT);
ML_CURVE_DEFINITION(mlDef_CurveSymmetric, ML_DEMO_INSTANCE);

#undef ML_CURVE_DEFINITION
#undef ML_DEMO_INSTANCE
#undef ML_LAST_PORT
