// A network whose registry holds the units in the runner's order (the
// waveguides first, then couplers, lenses, spirals and the customer unit),
// with helpers that place one element at the origin, propagate and read
// the frames of its ports and the pieces it was built from.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "result/exprvalue.h"
#include "mask/mask.h"
#include "netlist/couplers.h"
#include "netlist/lenses.h"
#include "netlist/netobj.h"
#include "netlist/spirals.h"
#include "netlist/waveguides.h"
#include "netlist_fixture.h"
#include "num/width.h"

struct PhotonicFixture {
  TestOwner owner;
  mlNetwork net{&owner};
  exprValue result;
  int32_t number = 0;
  const mlCS_Def* cs = nullptr;  // the cross section of the next placements

  PhotonicFixture() {
    registerElement_Waveguides(owner.registry, &net);
    registerElement_Couplers(owner.registry, &net);
    registerElement_Lenses(owner.registry, &net);
    registerElement_Spirals(owner.registry, &net);
    registerElement_Customer(owner.registry, &net);
  }

  // One placement from numbers (NaN: a value left out) and constant width
  // profiles; null after a refusal.
  mlNetlistObj* make(const char* name, const std::vector<double>& args, const std::vector<double>& widths = {}) {
    mlElmDef* def = owner.registry.findElement(name, false);
    if (!def) return nullptr;
    std::vector<exprValue> values;
    for (double a : args) values.push_back(std::isnan(a) ? exprValue() : exprValue(a));
    exprWidthProfiles profiles;
    for (double w : widths) profiles.append(refStdFunction(new widthConstant(w)));
    result = exprValue();
    mlNetlistObj* made = def->create(cs, result, values.data(), profiles, static_cast<int32_t>(values.size()), 3,
                                     &net);
    number = made ? net.addComponent(0, made) : 0;
    return made;
  }
  // The placement with its input port at the origin (or the named port),
  // propagated.
  int32_t place(const char* name, const std::vector<double>& args, const std::vector<double>& widths = {},
                const char* anchor = nullptr, const affineTransform& frame = {}) {
    mlNetlistObj* c = make(name, args, widths);
    if (!c) return 0;
    const uint32_t at = anchor ? mlPortCode(anchor) : c->inputPort();
    net.setAbsolute(net.setPort(number, at, true, true), frame, 0);
    net.propagate();
    return number;
  }
  // The absolute frame of a port; state 0 when it has none.
  affineTransform port(int32_t component, const char* name, int32_t& state) {
    int32_t node = net.setPort(component, mlPortCode(name), false, false);
    // A leaf's ports get their nodes when asked for.
    mlNetlistObj* c = net.componentAt(component);
    if (node == 0 && c && c->isLeaf()) {
      node = net.setPort(component, mlPortCode(name), true, true);
      net.propagate();
    }
    state = 0;
    return node ? net.nodeTransform(node, state) : affineTransform();
  }
  affineTransform port(int32_t component, const char* name) {
    int32_t state = 0;
    return port(component, name, state);
  }
  // Whether component belongs to root (directly or through members).
  bool within(int32_t component, int32_t root) {
    for (int32_t c = component; c > 0;) {
      if (c == root) return true;
      mlNetlistObj* o = net.componentAt(c);
      c = o ? o->owner : 0;
    }
    return false;
  }
  // Every leaf piece built for root, in the order they were made.
  std::vector<mlNetlistObj*> pieces(int32_t root) {
    std::vector<mlNetlistObj*> out;
    for (int32_t c = root + 1; c <= net.lastComponent(); ++c) {
      mlNetlistObj* o = net.componentAt(c);
      if (o && o->isLeaf() && within(c, root)) out.push_back(o);
    }
    return out;
  }
  std::string dump() {
    btMask mask(16);
    net.expandToMask(mask, genSlice, false, 0, nullptr);
    return maskOutlineDump(mask);
  }
};

inline void expectFrame(const affineTransform& t, double x, double y, double heading, double tolerance,
                        const std::string& what) {
  EXPECT_NEAR(t.tx, x, tolerance) << what;
  EXPECT_NEAR(t.ty, y, tolerance) << what;
  EXPECT_NEAR(std::remainder(t.angle() - heading, 2 * M_PI), 0, tolerance) << what;
}
