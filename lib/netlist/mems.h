// The MEMS structures: straight and curved comb electrodes and comb drives,
// beam springs, folded springs and the perforated moving plate, with their
// definitions and the unit's registration (which also registers the two
// beam-end fillets of the curve unit).
//
// Combs, springs and the plate draw rectangles themselves; the drives, the
// curved comb and the folded spring are combiners that build combs,
// springs, polar bends and straights in the network and tie their ports.
// Counts are at most mlMemsMaxCount: the definitions refuse larger ones.
#pragma once

#include <cstdint>

#include "data/stderror.h"
#include "netlist/elmlimits.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"

// A comb: n teeth of width tw and length tl at pitch p standing on a base of
// height a (none for a = 0) whose centre line is the x axis from 0 to wb.
class netComb : public netObj_Ci2Co {
 public:
  netComb(const mlCS_Def* cs, const mlElmDef* def, double base, double length, double width, double pitch,
          int32_t count);
  // The same for combs other components build (the network's "Comb").
  netComb(mlNetwork& network, const mlCS_Def* cs, double base, double length, double width, double pitch,
          int32_t count);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  uint32_t outputPort() const override;
  refStdFunction widthProfile() const override { return profile; }
  double baseLength() const { return (n - 1) * p + tw; }

  double a, tl, tw, p;
  int32_t n;
  refStdFunction profile;
};

// A ladder: base blocks of lengths hd and hu joined by n beams of width sw
// and length sl at pitch sp.
class netSpring : public netObj_Ci2Co {
 public:
  netSpring(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double pitch, int32_t count,
            double down, double up);
  netSpring(mlNetwork& network, const mlCS_Def* cs, double width, double length, double pitch, int32_t count,
            double down, double up);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  uint32_t outputPort() const override;
  refStdFunction widthProfile() const override { return profile; }
  double span() const { return (n - 1) * sp + sw; }

  double sw, sl, sp, hd, hu;
  int32_t n;
  refStdFunction profile;
};

// A plate of length L and width B perforated by a grid of bars of width bw
// at the pitch bp, kept ov from its edges.
class netMovePane : public netObj_Ci2Co {
 public:
  netMovePane(const mlCS_Def* cs, const mlElmDef* def, double length, double width, double barWidth,
              double barPitch, double overlap)
      : netObj_Ci2Co(cs, def), L(length), B(width), bw(barWidth), bp(barPitch), ov(overlap) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  // The numbers of gaps between the horizontal (rows) and the vertical
  // (columns) bars: at least 1, at most what fits at the pitch.
  static int32_t gaps(double span, double pitch);

  double L, B, bw, bp, ov;
};

// Two combs facing each other with interleaved teeth: the lower one of n
// teeth, the upper one of n - 1 turned by pi, its tips g above the lower base.
class netCombDrive : public netCombiner {
 public:
  netCombDrive(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double baseLower, double baseUpper,
               double length, double width, double pitch, int32_t count, double gap)
      : netCombiner(network, cs, def, "CombDrive"),
        aL(baseLower), aU(baseUpper), tl(length), tw(width), p(pitch), g(gap), n(count) {}
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;

  double aL, aU, tl, tw, p, g;
  int32_t n;
};

// Arc teeth about the own port "C" on an arc base (angles in degrees).
class netCurvedComb : public netCombiner {
 public:
  netCurvedComb(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double baseAngle, double innerRadius,
                double toothAngle, double width, double pitch, int32_t count);
  // The same for the combs of a drive (the network's "CurvedComb").
  netCurvedComb(mlNetwork& network, const mlCS_Def* cs, double baseAngle, double innerRadius, double toothAngle,
                double width, double pitch, int32_t count);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;

  double thetaB, Ri, thetaT, tw, p;
  int32_t n;
};

// Two curved combs about one centre with interleaved teeth that overlap by
// the angle thetaO (degrees).
class netCurvedCombDrive : public netCombiner {
 public:
  netCurvedCombDrive(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double angleLeft,
                     double angleRight, double innerRadius, double toothAngle, double overlapAngle, double width,
                     double pitch, int32_t count)
      : netCombiner(network, cs, def, "CurvedCombDrive"),
        thetaL(angleLeft), thetaR(angleRight), Ri(innerRadius), thetaT(toothAngle), thetaO(overlapAngle),
        tw(width), p(pitch), n(count) {}
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;

  double thetaL, thetaR, Ri, thetaT, thetaO, tw, p;
  int32_t n;
};

// N springs stacked below each other, joined alternately at their right
// and left blocks by connectors of length ts; every second one mirrored.
class netFoldedSpring : public netCombiner {
 public:
  netFoldedSpring(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double width, double length,
                  double pitch, int32_t count, double separation, int32_t turns, double down, double up)
      : netCombiner(network, cs, def, "FoldedSpring"),
        sw(width), sl(length), sp(pitch), ts(separation), hd(down), hu(up), n(count), N(turns) {}
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override;

  double sw, sl, sp, ts, hd, hu;
  int32_t n, N;
};

// ---- the definitions -----------------------------------------------------------------------------

// The MEMS definitions: group "MEMS", the mask base type, a picture of
// dimension marks, a class path in the curve folder of the imported models.
ML_PICTURED_DEFINITION(mlDef_Comb);
ML_PICTURED_DEFINITION(mlDef_CombDrive);
ML_PICTURED_DEFINITION(mlDef_CurvedComb);
ML_PICTURED_DEFINITION(mlDef_CurvedCombDrive);
ML_PICTURED_DEFINITION(mlDef_Spring);
ML_PICTURED_DEFINITION(mlDef_FoldedSpring);
ML_PICTURED_DEFINITION(mlDef_MovePane);
ML_PICTURED_DEFINITION(mlDef_BeamEndSmoother);
ML_PICTURED_DEFINITION(mlDef_DualBeamEndSmoother);

// Appends "Comb", "CombDrive", "Spring", "FoldedSpring", "CurvedComb",
// "CurvedCombDrive", "MovePane", "BeamEndSmoother" and
// "DualBeamEndSmoother"; sink receives their messages.
void registerElement_MEMS(mlElementRegistry& registry, stdError_Interface* sink);
