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

// The guides along a curve of script functions: shift 0 the plain centre
// path, shift 1 the one whose curve is offset by a profile of its own (an
// argument before the width, every later one a place on).
class mlDef_ScriptPath : public mlDef_Pictured {
 public:
  mlDef_ScriptPath(stdError_Interface* errorSink, const char* name, uint32_t shift);
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;

 private:
  uint32_t shift_;
};

class mlDef_CenterPath : public mlDef_ScriptPath {
 public:
  explicit mlDef_CenterPath(stdError_Interface* errorSink) : mlDef_ScriptPath(errorSink, "CenterPath", 0) {}
};

class mlDef_CenterPathW : public mlDef_ScriptPath {
 public:
  explicit mlDef_CenterPathW(stdError_Interface* errorSink) : mlDef_ScriptPath(errorSink, "CenterPathW", 1) {}
};

ML_PICTURED_DEFINITION(mlDef_CurveBoundary);
// The shapes between an upper and a lower curve of script functions; with
// widths, each curve is offset by a profile given after it.
class mlDef_UpDownCurves : public mlDef_Pictured {
 public:
  mlDef_UpDownCurves(stdError_Interface* errorSink, const char* name, bool withWidths);
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;

 private:
  bool withWidths_;
};

class mlDef_CurveUpDown : public mlDef_UpDownCurves {
 public:
  explicit mlDef_CurveUpDown(stdError_Interface* errorSink) : mlDef_UpDownCurves(errorSink, "CurveUpDown", false) {}
};

class mlDef_CurveUpDownW : public mlDef_UpDownCurves {
 public:
  explicit mlDef_CurveUpDownW(stdError_Interface* errorSink) : mlDef_UpDownCurves(errorSink, "CurveUpDownW", true) {}
};
ML_PICTURED_DEFINITION(mlDef_CurveSymmetric);

// The definitions without a demonstration instance.

// The guides along another component's curve or a curve file: their
// default port is "last".
class mlDef_LastPortCurve : public mlDef_Pictured {
 public:
  using mlDef_Pictured::mlDef_Pictured;
  bool defaultPortName(char* buffer) const override;
};

ML_PLACED_DEFINITION(mlDef_CenterPathCC, mlDef_LastPortCurve);

ML_PLACED_DEFINITION(mlDef_CenterPathFile, mlDef_LastPortCurve);

ML_PLACED_DEFINITION(mlDef_Polynom, mlDef_Pictured);

class mlDef_CurveInBetween : public mlDef_Pictured {
 public:
  explicit mlDef_CurveInBetween(stdError_Interface* errorSink);
  ML_OVERRIDE_CREATE;
  bool defaultPortName(char* buffer) const override;
  void writeExample(txtOutput& out) const override;
};

ML_PLACED_DEFINITION(mlDef_CurveUpDownCC, mlDef_LastPortCurve);
