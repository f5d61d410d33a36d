// The splitters and couplers of integrated optics: the blunt Y-branch, the
// S- and Y-junctions built on it, the directional coupler, the
// multimode-interference couplers with M inputs and N outputs, and the star
// couplers with their free-propagation region, with their definitions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "netlist/elmdef.h"
#include "netlist/elmlimits.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"
#include "num/curve.h"

// The taper from Win at x = 0 to the two end faces at x = L: branch 2 above
// the blunt face (which runs from Off down to Off - Wb), branch 1 below.
class netYblunt : public netObj_Ci2Co {
 public:
  netYblunt(const mlCS_Def* cs, const mlElmDef* def, double Win, double Wo1, double Wo2, double L, double Wb,
            double Off, double alpha1, double alpha2);
  // The same inside other components: the definition is the network's "Yblunt".
  netYblunt(mlNetwork& network, const mlCS_Def* cs, double Win, double Wo1, double Wo2, double L, double Wb,
            double Off, double alpha1, double alpha2);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  uint32_t outputPort() const override { return mlPortCode("co0"); }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  txtOutput& writeInfo(txtOutput& out) override;

  double Win, Wo1, Wo2, Wb, L, Off, a1, a2;
};

// A blunt Y-branch followed by two S-bends whose channel centres end at
// -S/2 ("co0") and +S/2 ("co1").
class netYjunction : public netCombiner {
 public:
  netYjunction(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double Win, double W1, double W2,
               double Wb, double Lt, double Ls, double S);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override { return mlPortCode("cin"); }
  refStdFunction widthProfile() const override;

  double Win, W1, W2, Wb, Lt, Ls, S;
};

// A blunt Y-branch with opening angles followed by two straight branches
// whose centres end S apart.
class netModeSplitter : public netCombiner {
 public:
  netModeSplitter(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double Win, const refStdFunction& w1,
                  const refStdFunction& w2, double Wb, double Lt, double S, double a1Degrees, double a2Degrees);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override { return mlPortCode("cin"); }
  // The length along x of the branches (both end there apart by S).
  double branchRun() const;

  double Win, Wb, Lt, S, a1, a2;
  refStdFunction w1, w2;
};

// Two channels that approach with S-bends, run parallel at the gap g over
// Ldc and part again; inputs "ci0" (lower) and "ci1" Si apart, outputs
// "co0" and "co1" So apart.
class netDirectionalCoupler : public netCombiner {
 public:
  netDirectionalCoupler(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double wL, double wU, double Si,
                        double So, double R, double Ldc, double g);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;

  double wL, wU, Si, So, R, Ldc, g;
};

// The multimode body of W by L with M access guides on its input side and
// N on its output side.
class netMMI_MxN : public netCombiner {
 public:
  netMMI_MxN(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double wi, double wo, double W, double L,
             double La, double gi, double go, int32_t M, int32_t N);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;
  // The lateral position of guide i of count guides of width w at the gap g.
  static double guideOffset(int32_t i, int32_t count, double g, double w);

  double wi, wo, W, L, La, gi, go;
  int32_t M, N;
};

// The outline of a free-propagation region: the input arc of radius r1
// about (r1, 0) from the origin (t to 0.5), the output arc of radius r2
// about (x0, 0) ending at (r2 + x0, 0) (t from 0.5).
class starLocalCurve : public btNoIO_Curve {
 public:
  starLocalCurve(double theta1, double theta2, double radius1, double radius2)
      : btNoIO_Curve(0, 1, 1e-14), t1(theta1), t2(theta2), r1(radius1), r2(radius2) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;

  double t1, t2, r1, r2, x0 = 0;
};

// The free-propagation region between its input arc ("cin" at the origin)
// and its output arc ("cout" at (r2, 0)).
class netStarBase : public netSymmetricCurveBase {
 public:
  netStarBase(const mlCS_Def* cs, const mlElmDef* def, double theta1, double r1, double theta2, double r2);
  affineTransform portTransform(uint32_t code) override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  const starLocalCurve& star() const { return static_cast<const starLocalCurve&>(*curve); }
};

// The region of a star coupler of focal length R for n array guides at the
// pitch P and m channels at the pitch q; Rowland: both arcs of radius R/2.
class netStarCoupler : public netStarBase {
 public:
  netStarCoupler(const mlCS_Def* cs, const mlElmDef* def, double R, double P, int32_t n, double q, int32_t m,
                 bool rowland);
  // Whether the array of n guides at the pitch P fits the focal length R.
  static bool arrayFits(double R, double P, int32_t n);
};

// A star coupler with M input guides on its input arc and N output guides
// on its output arc.
class netStarCouplerMxN : public netCombiner {
 public:
  netStarCouplerMxN(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double F, double p, int32_t N,
                    double q, int32_t M, bool rowland, double Li, const refStdFunction& wI, double Lo,
                    const refStdFunction& wO);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override { return mlPortCode("cin"); }
  uint32_t outputPort() const override { return mlPortCode("cout"); }

  double F, q, Lo, p, Li;
  int32_t N, M;
  uint8_t rowland;
  refStdFunction wI, wO;

 private:
  void addOutputs(mlNetwork& net, const mlCS_Def* cs, int32_t coupler, double rho);
  void addInputs(mlNetwork& net, const mlCS_Def* cs, int32_t coupler, double rho);
};

// ---- the definitions -----------------------------------------------------------------------------

// The definitions with numbered inputs and outputs (the ports of
// mlBound_MN), a fixed description and a picture of dimension marks.
class mlDef_CouplerMN : public mlDef_Pictured {
 public:
  using mlDef_Pictured::mlDef_Pictured;

 protected:
  // The class paths and first five arguments of the MMIs with M (1 or 2)
  // inputs and N outputs (0: open); bodies lengthOfBody long by default.
  void addMMIArguments(int32_t M, int32_t N, double lengthOfBody);
};

ML_PICTURED_DEFINITION(mlDef_Yblunt, mlDef_CouplerMN);
ML_PICTURED_DEFINITION(mlDef_DirCoupler, mlDef_CouplerMN);
ML_PICTURED_DEFINITION(mlDef_StarBase);
ML_PICTURED_DEFINITION(mlDef_StarCoupler);

// "Sjunction" in the group given (the one of the fluidics a variant).
class mlDef_Sjunction : public mlDef_CouplerMN {
 public:
  mlDef_Sjunction(stdError_Interface* errorSink, int32_t group);
  bool isVariant() const override { return group == groupFluidics; }
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;
};

// "Yjunction" and "ModeSplitter": the same element under two names.
class mlDef_Yjunction : public mlDef_CouplerMN {
 public:
  mlDef_Yjunction(stdError_Interface* errorSink, const char* name, int32_t group);
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;
};

// The MMIs with one input: N = 0 the open "MMI1xN" with its "Outputs"
// argument, otherwise "MMI1x<N>".
class mlDef_MMI1xN : public mlDef_CouplerMN {
 public:
  mlDef_MMI1xN(stdError_Interface* errorSink, int32_t outputs);
  int familyCode() const override { return N == 0 ? groupMMI1xN : groupNone; }
  bool isVariant() const override { return N != 0; }
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;

  int32_t N;
};

// The MMIs with two inputs: outputs = 0 open, with "Outputs"; inputs = 0
// (open only) "MMI_MxN", with "Inputs" too.
class mlDef_MMI2xN : public mlDef_CouplerMN {
 public:
  mlDef_MMI2xN(stdError_Interface* errorSink, int32_t inputs, int32_t outputs);
  static std::string nameFor(int32_t inputs, int32_t outputs);
  int familyCode() const override { return N == 0 && M == 2 ? groupMMI2xN : groupNone; }
  bool isVariant() const override { return N != 0; }
  bool defaultPortName(char* buffer) const override;
  // The open ones also answer every generated guide name.
  bool hasPort(const char* name) const override;
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;

  int32_t M, N;
};

// The star couplers with M inputs and N outputs; M or N 0: that side's
// count is an argument.
class mlDef_StarCouplerMxN : public mlDef_CouplerMN {
 public:
  mlDef_StarCouplerMxN(stdError_Interface* errorSink, int32_t inputs, int32_t outputs);
  static std::string nameFor(int32_t inputs, int32_t outputs);
  int familyCode() const override { return M == 0 && N == 0 ? groupStarMxN : groupNone; }
  bool isVariant() const override { return M != 0 || N != 0; }
  bool defaultPortName(char* buffer) const override;
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;

  int32_t M, N;
};

// Appends the 132 definitions of the unit.
void registerElement_Couplers(mlElementRegistry& registry, stdError_Interface* sink);
