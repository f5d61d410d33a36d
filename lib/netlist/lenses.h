// The slab lenses: a slice of an ellipse, a slice of a disc between two
// cuts, a circular cap whose focus is a port, and the plano-convex lens of
// a straight part and a cap. Each runs from "cin" at the origin along +x to
// "cout".
#pragma once

#include <cstdint>

#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"

// The part of the ellipse of radii rx (along x) and rz (across) between
// the parameters t0 and t1 (0 the left vertex, 1 the right one), shifted so
// that it starts at x = 0.
class netEllipse : public netObj_Ci2Co {
 public:
  netEllipse(const mlCS_Def* cs, const mlElmDef* def, double radiusAlong, double radiusAcross, double start,
             double end)
      : netObj_Ci2Co(cs, def), rx(radiusAlong), rz(radiusAcross), ts(start), te(end) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  // x of the ellipse point at parameter t.
  double xAt(double t) const;

  double rx, rz, ts, te;
};

// The disc of radius R cut d left of its centre and c - d right of it.
class netArcLens : public netEllipse {
 public:
  netArcLens(const mlCS_Def* cs, const mlElmDef* def, double radius, double length, double leftCut);
  affineTransform portTransform(uint32_t code) override;

  double c;
};

// The cap of width c of a disc of radius R; "foc" lies R from "cin".
class netHyperbolicLens : public netEllipse {
 public:
  netHyperbolicLens(const mlCS_Def* cs, const mlElmDef* def, double radius, double effectiveLength);
  affineTransform portTransform(uint32_t code) override;

  double c;
};

// A straight part of length F - E as high as the cap of width E of a disc
// of radius R that follows it up to x = F.
class netEllipticalLens : public netObj_Ci2Co {
 public:
  netEllipticalLens(const mlCS_Def* cs, const mlElmDef* def, double radius, double focus, double effectiveLength)
      : netObj_Ci2Co(cs, def), R(radius), F(focus), E(effectiveLength) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }

  double R, F, E;
};

ML_PICTURED_DEFINITION(mlDef_Ellipse);
ML_PICTURED_DEFINITION(mlDef_LensArc);
ML_PICTURED_DEFINITION(mlDef_LensElliptic);
ML_PICTURED_DEFINITION(mlDef_LensHyperbol);

// Appends "EllipseSliced", "ArcLens", "EllipticalLens", "HyperbolicLens".
void registerElement_Lenses(mlElementRegistry& registry, stdError_Interface* sink);
