// The spirals and meanders: long folded waveguides of constant width built
// as chains of straights ("Rectangle") and circular bends ("BendPolar") that
// the network expands; and the customer's double spiral along its built-in
// curve.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmlimits.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"
#include "num/curve.h"

// The values of a spiral: inner radius, pitch, turns and direction.
class netSpiralBase : public netCombiner_FixedW {
 public:
  netSpiralBase(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, const char* name, double width,
                double innerRadius, double pitch, double turns, bool clockwise);

  double R0, P, T;
  int32_t clockwise;
};

// Semicircles whose radius grows by P/2 per half turn, then the rest bend
// of the fractional half turn. Own ports "cin", "cout" and the centre "C".
class netSpiralSegment : public netSpiralBase {
 public:
  netSpiralSegment(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double width, double innerRadius,
                   double pitch, double turns, bool cw)
      : netSpiralBase(net, cs, def, "SpiralSegment", width, innerRadius, pitch, turns, cw) {}
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
};

// Two interleaved spirals from the centre outwards: the path from "cin"
// winds in along one of them and out along the other to "cout".
class netSpiralSegmentInOut : public netSpiralBase {
 public:
  netSpiralSegmentInOut(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double width, double innerRadius,
                        double pitch, double turns, bool cw)
      : netSpiralBase(net, cs, def, "SpiralSegmentInOut", width, innerRadius, pitch, turns, cw) {}
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
};

// The folded channel: input straight, quarter bend, riser, N semicircles
// joined by straights of the height, riser, quarter bend, output straight.
class netMeander : public netCombiner_FixedW {
 public:
  netMeander(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, double width, double height, double radius,
             int32_t turns, double inputLength, double inputOffset, double outputLength, double outputOffset);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  // The length of the path through the pieces.
  static double pathLength(double H, double R, int32_t N, double Li, double oi, double Lo, double oo);

  double H, R, Li, oi, Lo, oo;
  int32_t N;
};

// "SpiralSegment", or with inOut "SpiralSegmentInOut".
class mlDef_SpiralSegment : public mlDef_Pictured {
 public:
  mlDef_SpiralSegment(stdError_Interface* errorSink, bool inOut);
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;

  bool inOut;
};

ML_PICTURED_DEFINITION(mlDef_Meander);

// The double spiral of the customer unit: winds in Ntr turns from the
// radius Rs + 2 d Ntr to Rs, crosses the centre with an S and winds out
// again; t runs from 0 to 1.
class funcOrvel_Spiral : public btNoIO_Curve {
 public:
  funcOrvel_Spiral(double Rs, double d, double Ntr, double baseAngle);
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override;

  double Rs, d, Ntr, Ab, thetaN, phiE, T, c0, X0, c1;
};

class mlOrvel_Spiral : public mlDef_Pictured {
 public:
  explicit mlOrvel_Spiral(stdError_Interface* errorSink);
  ML_OVERRIDE_CREATE;
  bool isHidden() const override { return true; }
};

// Appends "SpiralSegment", "SpiralSegmentInOut" and "Meander".
void registerElement_Spirals(mlElementRegistry& registry, stdError_Interface* sink);
// Appends "Orvel_Spiral".
void registerElement_Customer(mlElementRegistry& registry, stdError_Interface* sink);
