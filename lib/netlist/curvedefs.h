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

ML_PICTURED_DEFINITION(mlDef_CenterPath);
ML_PICTURED_DEFINITION(mlDef_CenterPathW);
ML_PICTURED_DEFINITION(mlDef_CurveBoundary);
ML_PICTURED_DEFINITION(mlDef_CurveUpDown);
ML_PICTURED_DEFINITION(mlDef_CurveUpDownW);
ML_PICTURED_DEFINITION(mlDef_CurveSymmetric);

// The definitions without a demonstration instance.

// The guides along another component's curve or a curve file: their
// default port is "last".
class mlDef_LastPortCurve : public mlDef_Pictured {
 public:
  using mlDef_Pictured::mlDef_Pictured;
  bool defaultPortName(char* buffer) const override;
};

class mlDef_CenterPathCC : public mlDef_LastPortCurve {
 public:
  explicit mlDef_CenterPathCC(stdError_Interface* errorSink);
  mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles,
                       int32_t count, uint32_t position, mlNetwork* network) override;
};

class mlDef_CenterPathFile : public mlDef_LastPortCurve {
 public:
  explicit mlDef_CenterPathFile(stdError_Interface* errorSink);
  mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles,
                       int32_t count, uint32_t position, mlNetwork* network) override;
};

class mlDef_Polynom : public mlDef_Pictured {
 public:
  explicit mlDef_Polynom(stdError_Interface* errorSink);
  mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles,
                       int32_t count, uint32_t position, mlNetwork* network) override;
};

class mlDef_CurveInBetween : public mlDef_Pictured {
 public:
  explicit mlDef_CurveInBetween(stdError_Interface* errorSink);
  mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles,
                       int32_t count, uint32_t position, mlNetwork* network) override;
  bool defaultPortName(char* buffer) const override;
  void writeExample(txtOutput& out) const override;
};

class mlDef_CurveUpDownCC : public mlDef_LastPortCurve {
 public:
  explicit mlDef_CurveUpDownCC(stdError_Interface* errorSink);
  mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles,
                       int32_t count, uint32_t position, mlNetwork* network) override;
};
