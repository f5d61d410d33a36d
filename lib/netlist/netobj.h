// Placed components: what a definition's create makes and the network owns.
//
// A component knows its definition, its cross section, where each of its
// ports sits relative to the others (portToPort) and how to generate its mask
// elements once one of its ports has a position. Ports are named by port
// codes (mlPortCode: the first four characters packed into 32 bits).
//
// netObj_StdBase holds the generated elements and the shared generation and
// expansion bodies; netObj_Ci2Co is the two-ended component whose every port
// transform is given relative to its input port.
#pragma once

#include <cstdint>
#include <string>

#include "result/materials.h"
#include "data/refptr.h"
#include "data/sorted.h"
#include "data/store.h"
#include "expr/expressionbases.h"
#include "mask/maskelement.h"
#include "netlist/network.h"
#include "num/affine.h"
#include "num/curve.h"
#include "num/functions.h"
#include "num/shapesettings.h"

class btMask;
class mlCS_Def;
class mlElmDef;
class txtOutput;

// The text of a port code, its packed characters in order (up to the first
// zero byte from the low end). The buffer is static: not reentrant.
const char* mlPortText(uint32_t code);

// The width profile of constant width 1, for placements and pictures that name
// none. Components that keep no profile of their own answer the width queries'
// shared profile (mlSharedWidthProfile, "wref(-1)") instead.
const refStdFunction& mlConstantWidthOne();

// Modes of geometry generation.
enum netGenMode : int32_t {
  genQuery = 1,     // curves, positions along the component, side and boundary ports
  genSlice = 2,     // network slicing
  genCrossCut = 3,  // cross-section slicing
  genGds = 4,
  genHost = 5,
  genMsk = 6,
};

class mlNetlistObj : public memNonMoveable {
 public:
  mlNetlistObj(const mlCS_Def* cs, const mlElmDef* def) : crossSection(cs), definition(def) {}
  virtual ~mlNetlistObj() = default;
  mlNetlistObj(const mlNetlistObj&) = delete;
  mlNetlistObj& operator=(const mlNetlistObj&) = delete;

  // Whether the component's own position follows from the positioned ports.
  virtual bool placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) = 0;
  virtual void setNumber(int32_t /*number*/) {}
  // Where port b sits in the frame of port a.
  virtual affineTransform portToPort(uint32_t a, uint32_t b) = 0;
  virtual bool expandIntoMask(mlNetwork* network, btMask& mask, int32_t number, int32_t mode) = 0;
  virtual void renumberNode(int32_t /*oldNode*/, int32_t /*newNode*/) {}
  virtual uint32_t inputPort() const = 0;
  virtual uint32_t outputPort() const = 0;
  // A frame at fraction t along the component; side -1 right edge, 0
  // centre, +1 left edge.
  virtual affineTransform transformAt(double t, int32_t side) = 0;
  // Appends the shapes of the component's cut at x (see netObj_Ci2Co);
  // components that cannot be cut answer false.
  virtual bool sliceCrossSection(mlSliceShapes& /*shapes*/, double /*x*/, double /*x0*/, double /*y0*/, double /*x1*/,
                                 double /*y1*/, int32_t /*number*/, mlNetwork* /*network*/,
                                 const affineTransform& /*t*/) {
    return false;
  }
  // The curve along the component at the width ratio offset (-1 right edge,
  // 0 centre, +1 left edge); an empty reference for components without one.
  virtual ccRefPtr<btCurve> makeCurve(double /*offset*/, mlNetwork* /*network*/, int32_t /*number*/) {
    return ccRefPtr<btCurve>();
  }
  // Widens [angleMin, angleMax] by the directions of the component's
  // curves and [indexMin, indexMax] (by real part) by the refractive
  // indices at 1.55 of its cross section's parts that lie in [1, 4).
  virtual void ranges(double& angleMin, double& angleMax, matComplex& indexMin, matComplex& indexMax);
  // The material the component is made of: the built-in air for every one.
  virtual refMaterial material() const { return refMaterial(findLibraryMaterial("_bt_Air"), "_bt_Air"); }
  virtual bool isLeaf() const { return true; }
  // The group label of grouped expansion; false for components that make none.
  virtual bool labelText(std::string& text) const {
    text.clear();
    return false;
  }
  virtual bool isComposite() const { return false; }
  virtual refStdFunction widthProfile() const = 0;
  virtual void retryPlacement() {}
  virtual txtOutput& writeInfo(txtOutput& out) { return out; }
  // Places the component when it can; true once placed (combiners: never).
  virtual bool tryPlace(int32_t number, mlNetwork& network) = 0;

  // Positions the nodes of ports attached after the component was placed.
  virtual void placePorts(int32_t /*number*/, mlNetwork& /*network*/) {}
  // True when the node of the component's first known port is absolute.
  bool isFixed(int32_t number, mlNetwork& network) const;
  // Whether the definition declares a port of that code.
  virtual bool hasPortName(uint32_t code) const;
  // The component's ports the network knows (see mlNetwork::componentPorts).
  void connectedNodes(int32_t number, mlNetwork& network, mlPortList& out, bool all) const {
    network.componentPorts(number, out, all);
  }

  bool placed = false;
  bool placing = false;  // the network is placing it (see mlNetwork::placeComponent)
  uint32_t sourcePosition = 0;
  int32_t owner = 0;
  shapeSettings settings;
  double t0 = 0.0, t1 = 1.0;
  const mlCS_Def* crossSection;
  const mlElmDef* definition;
};

class netObj_StdBase : public mlNetlistObj {
 public:
  // Room for one element: most components make one, and every component
  // holds its list until the network goes.
  netObj_StdBase(const mlCS_Def* cs, const mlElmDef* def) : mlNetlistObj(cs, def), elements(1) {}

  // Appends the component's mask elements for one set of settings.
  virtual bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) = 0;
  virtual bool singleLayer() const { return false; }

  bool tryPlace(int32_t number, mlNetwork& network) override;
  // Positions the nodes of the ports that have none from the first
  // positioned port.
  void placeOtherPorts(int32_t number, mlNetwork& network);
  void placePorts(int32_t number, mlNetwork& network) override { placeOtherPorts(number, network); }
  // Rebuilds the element list for a mode; placement receives where the input
  // port sits.
  bool prepareGeometry(mlNetwork* network, int32_t number, affineTransform& placement, int32_t mode, bool report);
  bool expandIntoMask(mlNetwork* network, btMask& mask, int32_t number, int32_t mode) override;

  ccVarArray<btMaskElement::Ref> elements;

 private:
  enum { placementNone, placementFound, placementFloating };
  int findPlacement(mlNetwork& network, int32_t number, affineTransform& placement, bool report);
  bool generate(int32_t mode);
};

class netObj_Ci2Co : public netObj_StdBase {
 public:
  using netObj_StdBase::netObj_StdBase;

  // Where the port sits in the frame of the input port.
  virtual affineTransform portTransform(uint32_t code) = 0;

  bool placeFromPorts(const mlPortList&, mlNetwork&, int32_t) override { return true; }
  affineTransform portToPort(uint32_t a, uint32_t b) override;
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;
  affineTransform transformAt(double t, int32_t side) override;
  ccRefPtr<btCurve> makeCurve(double offset, mlNetwork* network, int32_t number) override;
  // Cuts every generated element (placed by t after its placement) at x;
  // each interval (a, b) it crosses, cut to the window's x range (the ends
  // of the cut), gives one rectangle per cross-section part, from min(a, b)
  // along x, |b - a| long, carrying the part's material. Intervals outside
  // the cut's ends give nothing.
  bool sliceCrossSection(mlSliceShapes& shapes, double x, double x0, double y0, double x1, double y1, int32_t number,
                         mlNetwork* network, const affineTransform& t) override;

 protected:
  // "lin" ... "rout" from the generated element; the identity otherwise.
  affineTransform sidePortTransform(uint32_t code);
  // "Bil" ... "Bor" at the corners of the generated geometry's box.
  affineTransform boundaryPortTransform(uint32_t code);
  // The side placements for the side names, the boundary placements for
  // every other name.
  affineTransform standardPortTransform(uint32_t code);
};

// The shared bodies of components bounded by a stored curve and its mirror
// image in the x axis: one symmetric-curve element, the curve itself as the
// component's curve whatever the offset, and frames along the curve.
class netSymmetricCurveBase : public netObj_Ci2Co {
 public:
  netSymmetricCurveBase(const mlCS_Def* cs, const mlElmDef* def, const ccRefPtr<btCurve>& K)
      : netObj_Ci2Co(cs, def), curve(K) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) override;
  ccRefPtr<btCurve> makeCurve(double, mlNetwork*, int32_t) override { return curve; }
  // The frame at fraction a between the curve's points at |b|/2 and
  // 1 - |b|/2 (mirrored for b < 0), turned by +90 degrees for b > 0 and by
  // -90 degrees for b < 0.
  affineTransform transformAt(double a, int32_t b) override { return frameBetween(a, b); }
  affineTransform frameBetween(double a, double b) const;

  ccRefPtr<btCurve> curve;
};


// A two-ended component placed only when both of its ends have positions of
// one frame kind (a connection between two fixed ports); its output port is
// wherever the node at "cout" sits relative to the node at "cin".
class net_dualport : public netObj_Ci2Co {
 public:
  using netObj_Ci2Co::netObj_Ci2Co;
  void setNumber(int32_t number) override { ownNumber = number; }
  void renumberNode(int32_t oldNode, int32_t newNode) override;
  void retryPlacement() override;
  bool placeFromPorts(const mlPortList& ports, mlNetwork& net, int32_t number) override;
  affineTransform portTransform(uint32_t code) override;
  // Looks the two end nodes up; true when both have positions of one frame
  // kind (their frames are then in Fin and Fout).
  bool resolveEnds();

  int32_t ownNumber = 0;
  int32_t inNode = -1, outNode = -1;  // -1: that end is not connected
  affineTransform Fin, Fout;

 protected:
  mlNetwork* network_ = nullptr;
};

// A two-ended component of kind Base with a width profile of its own: fixed
// by the element, or given with the placement.
template <class Base>
class netOwnWidth : public Base {
 public:
  netOwnWidth(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& profile)
      : Base(cs, def), width(profile) {}
  refStdFunction widthProfile() const override { return width; }
  refStdFunction width;
};

using netObj_Ci2Co_FixedW = netOwnWidth<netObj_Ci2Co>;
using netObj_Ci2CoWF = netObj_Ci2Co_FixedW;
using net_dualportWF = netOwnWidth<net_dualport>;

// A cache of port transforms by port code for components whose ports are
// costly to compute (each computation regenerates the geometry). Entries
// are never dropped or replaced during the component's life.
class netObj_CachePort {
 public:
  netObj_CachePort() : cache_(6) {}
  virtual ~netObj_CachePort() = default;
  // Computes the transform of a port (called once per code).
  virtual affineTransform computePortTransform(uint32_t code) = 0;
  // The cached transform, computed and kept on a miss.
  affineTransform cachedPortTransform(uint32_t code) {
    if (const affineTransform* hit = cache_.lookup(code)) return *hit;
    const affineTransform computed = computePortTransform(code);
    cache_.add(code, computed);
    return computed;
  }

 private:
  ccGenLookup<uint32_t, affineTransform> cache_;
};

// A component made of sub-components that it builds in the network the
// first time it is asked to place itself; its ports are ports of its members
// (exportPort) or nodes of their own (aliasPort). It draws nothing itself.
class netCombiner : public mlNetlistObj {
 public:
  netCombiner(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, const char* name);

  // Builds the sub-components in the network; false when that failed.
  virtual bool makeGeometry(mlNetwork& net, const mlCS_Def* cs) = 0;

  bool placeFromPorts(const mlPortList& ports, mlNetwork& net, int32_t number) override;
  bool tryPlace(int32_t number, mlNetwork& net) override;
  affineTransform portToPort(uint32_t a, uint32_t b) override;
  bool expandIntoMask(mlNetwork*, btMask&, int32_t, int32_t) override { return true; }
  uint32_t inputPort() const override;
  uint32_t outputPort() const override;
  affineTransform transformAt(double, int32_t) override { return affineTransform(); }
  bool isLeaf() const override { return false; }
  bool labelText(std::string& text) const override;
  bool isComposite() const override { return true; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }

  // The node of an own port, a new one attached when it has none.
  int32_t ownPortNode(const char* name);
  // Makes port code of member sub a port of the combiner named ownName.
  int32_t exportPort(int32_t sub, uint32_t code, const char* ownName);
  int32_t exportPortByName(int32_t sub, const char* port, const char* ownName);
  // Makes node an own port named ownName (related by the identity to the
  // node it has already); answers the node, or the relation's answer.
  int32_t aliasPort(const char* ownName, int32_t node);
  // Adds a member built by the combiner (its source position is the
  // combiner's); answers its number.
  int32_t addMember(mlNetlistObj* member);
  // Puts member's "cin" on node and its "cout" on a new node, which node
  // then becomes: the next piece of a chain.
  void chain(int32_t member, int32_t& node);
  // The network's definition of a member's type; "Element creation failed"
  // without one.
  const mlElmDef* memberDefinition(const char* typeName);

  mlNetwork& network;
  int32_t ownNumber;
  bool built = false;
  strLabelSize<768> nameLabel;

 private:
  bool build();
};

// A combiner with a fixed width profile whose ports are "cin" and "cout".
class netCombiner_FixedW : public netCombiner {
 public:
  netCombiner_FixedW(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, const char* name,
                     const refStdFunction& profile)
      : netCombiner(net, cs, def, name), width(profile) {}
  uint32_t inputPort() const override { return mlPortCode("cin"); }
  uint32_t outputPort() const override { return mlPortCode("cout"); }
  refStdFunction widthProfile() const override { return width; }
  refStdFunction width;
};
