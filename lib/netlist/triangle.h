// Triangles: the solver that completes three given values of a triangle
// (angles A, B, C and the sides a, b, c opposite them) to all six, the
// placed triangle and the four definitions "Triangle", "Triangle3L",
// "TriangleL2A" and "Triangle2LA".
//
// Side a lies on the x axis centred on the origin, vertex B at its left
// end, vertex C at its right end and vertex A above. The ports "cia",
// "cib", "cic" sit at the middles of the sides facing into the triangle,
// "coa", "cob", "coc" at the same points facing out; "CG" is the centre of
// the inscribed circle and "Ref" the middle of side a.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

// The six values of a triangle, angles in radians.
struct mlTriangleValues {
  enum Index { A = 0, B, C, a, b, c };
  double v[6] = {0, 0, 0, 0, 0, 0};
  bool set[6] = {false, false, false, false, false, false};

  void give(int i, double value) { v[i] = value, set[i] = true; }
  int setCount() const;
};

// Completes the values from three sides; null, or the refusal's message.
const char* mlSolveTriangleSides(mlTriangleValues& t);
// Completes the values from one angle and two sides or two angles and one
// side. An angle and two sides that enclose it give the third side by the
// law of cosines; an angle opposite one of two given sides is solved by the
// law of sines and, when two triangles fit, the one with the acute angle
// opposite the other given side is taken. Null, or the refusal's message.
const char* mlSolveTriangleGeneral(mlTriangleValues& t);

class netTriangle : public netObj_Ci2Co {
 public:
  netTriangle(const mlCS_Def* cs, const mlElmDef* def, double angleA, double angleB, double angleC, double sideA,
              double sideB, double sideC)
      : netObj_Ci2Co(cs, def), A(angleA), B(angleB), C(angleC), a(sideA), b(sideB), c(sideC) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  txtOutput& writeInfo(txtOutput& out) override;

  double A, B, C, a, b, c;
};

class mlDef_Triangle : public mlDef_Pictured {
 public:
  static constexpr const char* angleRange = "Angle must be between 0.0 and 180.0";
  static constexpr const char* threeAngles = "3 angles is not valid";
  static constexpr const char* lengthNotPositive = "Length cannot be zero or negative";
  static constexpr const char* incompatible = "Lengths are incompatible";
  static constexpr const char* allNeeded = "All parameters must be defined";
  static constexpr const char* onlyThree = "Only 3 parameters may be defined";
  static constexpr const char* beyondRange = "Arguments give a triangle beyond the number range";

  explicit mlDef_Triangle(stdError_Interface* errorSink) : mlDef_Triangle(errorSink, "Triangle", 6, true) {}
  void writeDescription(txtOutput& out) const override;
  ML_OVERRIDE_DEFAULT_INSTANCE;
  void drawDocumentation(drawOutput& out) const override;
  void listReturnValues(ccVarArray<Arg>& list) const override;
  ML_OVERRIDE_CREATE;

 protected:
  mlDef_Triangle(stdError_Interface* errorSink, const char* name, uint32_t argumentCount, bool ownArguments);
  // The solved values handed back to the script and made into a triangle;
  // refusal, when not null, is reported instead.
  mlNetlistObj* finish(const char* refusal, const mlTriangleValues& t, const mlCS_Def* cs, exprValue& result,
                       uint32_t position);
  // The three values of a placement whose fourth argument chooses among
  // three lists of targets: value k goes to targets[choice][k] (an angle
  // target takes degrees); "All parameters must be defined" unless three of
  // the four are given and the choice is one of the three.
  mlNetlistObj* createChosen(const int (&targets)[3][3], const mlCS_Def* cs, exprValue& result,
                             const exprValue* arguments, int32_t count, uint32_t position);
  // The index of a choice argument given as its index or its text.
  int32_t choice(const exprValue* arguments, int32_t count, uint32_t i) const;
};

class mlDef_Triangle3L : public mlDef_Triangle {
 public:
  explicit mlDef_Triangle3L(stdError_Interface* errorSink);
  void writeDescription(txtOutput& out) const override;
  ML_OVERRIDE_CREATE;
};

class mlDef_TriangleL2A : public mlDef_Triangle {
 public:
  explicit mlDef_TriangleL2A(stdError_Interface* errorSink);
  void writeDescription(txtOutput& out) const override;
  ML_OVERRIDE_CREATE;
};

class mlDef_Triangle2LA : public mlDef_Triangle {
 public:
  explicit mlDef_Triangle2LA(stdError_Interface* errorSink);
  void writeDescription(txtOutput& out) const override;
  ML_OVERRIDE_CREATE;
};
