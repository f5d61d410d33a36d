// Alignment marks and test structures: the arrow, the crosses (plain,
// Maltese and the narrowed-arm cross) with their inverse marks that fill a
// box around a cross-shaped hole, the mark set of the EV620 mask aligner
// on five layers, the vernier scale and the resolution target, with their
// definitions and the marker unit's registration (which also registers the
// two mask texts).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "data/stderror.h"
#include "netlist/elmlimits.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"
#include "netlist/registry.h"

// An arrow along +x: a shaft of width W to L - W and a head of base 2W
// with its tip at (L, 0).
class netArrow : public netObj_Ci2Co_FixedW {
 public:
  netArrow(const mlCS_Def* cs, const mlElmDef* def, double width, double length);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t code) override;

  double W, L;
};

// The shared ports of the crosses: "C" the centre, "No", "Eo", "So", "Wo"
// the outer ends facing out, "Ni", "Ei", "Si", "Wi" the inner ones facing
// the centre.
class netCrossBase : public netObj_Ci2Co_FixedW {
 public:
  netCrossBase(const mlCS_Def* cs, const mlElmDef* def, double width);
  affineTransform portTransform(uint32_t code) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;
  // Where the outer and inner ports lie on the x and y axes.
  virtual void extents(double& xOut, double& xIn, double& yOut, double& yIn) const = 0;

  double W;
};

class netCross : public netCrossBase {
 public:
  netCross(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double bar)
      : netCrossBase(cs, def, width), H(length), B(bar) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  void extents(double& xo, double& xi, double& yo, double& yi) const override;
  double H, B;
};

class netICross : public netCrossBase {
 public:
  netICross(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double bar, double boxWidth,
            double boxLength)
      : netCrossBase(cs, def, width), L(length), B(bar), BW(boxWidth), BL(boxLength) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  void extents(double& xo, double& xi, double& yo, double& yi) const override;
  double L, B, BW, BL;
};

class netMaltese : public netCrossBase {
 public:
  using netCrossBase::netCrossBase;
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  void extents(double& xo, double& xi, double& yo, double& yi) const override;
};

class netIMaltese : public netCrossBase {
 public:
  netIMaltese(const mlCS_Def* cs, const mlElmDef* def, double width, double boxWidth)
      : netCrossBase(cs, def, width), BW(boxWidth) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  void extents(double& xo, double& xi, double& yo, double& yi) const override;
  double BW;
};

class netBrantelCross : public netMaltese {
 public:
  using netMaltese::netMaltese;
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
};

class netIBrantelCross : public netIMaltese {
 public:
  using netIMaltese::netIMaltese;
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
};

// The aligner's mark set: group k (1 to 5) on mask layer k when that is not 0.
class netAlignEVG620 : public netObj_Ci2Co {
 public:
  netAlignEVG620(const mlCS_Def* cs, const mlElmDef* def, std::initializer_list<int32_t> maskLayers);
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  affineTransform portTransform(uint32_t) override { return affineTransform(); }
  uint32_t inputPort() const override;
  uint32_t outputPort() const override { return inputPort(); }
  bool singleLayer() const override { return true; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }

  int32_t layers[5] = {0, 0, 0, 0, 0};
};

// One scale of a vernier pair: 2n + 1 ticks of base W at the pitch
// 1.25 W (+ r for the measuring scale) on a base bar; "cin" and "cout" face
// each other, the apexes 0.5 from "cin".
class netVernier : public netCombiner_FixedW {
 public:
  netVernier(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double width, double resolution,
             double stroke, bool reference);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  // n: the ticks on each side of the centre, S / r truncated (a stroke
  // that is a decimal multiple of r keeps its last tick) plus 1.
  static int32_t ticks(double stroke, double resolution);
  double pitch() const { return 1.25 * W + (reference ? 0 : r); }

  double W, r, S;
  uint8_t reference;
};

// A 5 x 5 grid of squares of side w, lines continuing its rows and columns,
// and a label "<w> UM"; nothing for w <= 0.001.
class netResolutionTarget : public netCombiner {
 public:
  netResolutionTarget(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double size);
  bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override { return inputPort(); }
  refStdFunction widthProfile() const override { return profile; }

  double w;
  refStdFunction profile;
};

// ---- the definitions -----------------------------------------------------------------------------

// The crosses: group "Mask lib", the corners and the nine ports of
// netCrossBase, a class path, and a description that links to the inverse
// (or plain) mark.
class mlDef_CrossMark : public mlDef_Pictured {
 public:
  // classFile: in the curve folder of the imported models; inverse: the
  // element the description links to, shown as inverseTitle.
  mlDef_CrossMark(stdError_Interface* errorSink, const char* name, const char* classFile, const Mark* marks,
                  uint32_t markCount, const char* what, const char* inverse, const char* inverseTitle);
  void writeDescription(txtOutput& out) const override;

 private:
  const char* what_;
  const char* inverse_;
  const char* inverseTitle_;
};

ML_PICTURED_DEFINITION(mlDef_Arrow);
ML_PICTURED_DEFINITION(mlDef_Cross, mlDef_CrossMark);
ML_PICTURED_DEFINITION(mlDef_ICross, mlDef_CrossMark);

// The one factory of the crosses made from a width (withBox: and the width
// of the box around it): create checks the values and makes Component,
// makeDefaultInstance makes it 50 wide (in a box 100 wide).
template <class Component, bool withBox>
class mlCrossFactory : public mlDef_CrossMark {
 public:
  using mlDef_CrossMark::mlDef_CrossMark;
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;
};

#define ML_CROSS_DEFINITION(Class, Component, withBox)      \
  class Class : public mlCrossFactory<Component, withBox> { \
   public:                                                  \
    explicit Class(stdError_Interface* errorSink);          \
  }
ML_CROSS_DEFINITION(mlDef_Maltese, netMaltese, false);
ML_CROSS_DEFINITION(mlDef_IMaltese, netIMaltese, true);
ML_CROSS_DEFINITION(mlDef_BrantelCross, netBrantelCross, false);
ML_CROSS_DEFINITION(mlDef_IBrantelCross, netIBrantelCross, true);

ML_PICTURED_DEFINITION(mlDef_AlignEVG620);
ML_PICTURED_DEFINITION(mlDef_ResolutionTarget);

// The vernier also shows an example: a reference scale and a measuring one.
class mlDef_Vernier : public mlDef_Pictured {
 public:
  explicit mlDef_Vernier(stdError_Interface* errorSink);
  ML_OVERRIDE_DEFAULT_INSTANCE;
  ML_OVERRIDE_CREATE;
  void writeExample(txtOutput& out) const override;
};

// Appends "Arrow", "Text", "SysText", "Cross", "ICross", "Maltese",
// "IMaltese", "BrantelCross", "IBrantelCross", "Vernier", "AlignEVG620" and
// "ResolutionTarget"; sink receives their messages.
void registerElement_Markers(mlElementRegistry& registry, stdError_Interface* sink);
