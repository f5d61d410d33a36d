// A network whose registry holds the run's straights, bends, curves and
// basic shapes (the registry a script run has), taken by name, with a helper that places one element from numbers, points and a width profile
// the way a script call hands them to its definition.
#pragma once

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "result/exprvalue.h"
#include "mask/mask.h"
#include "netlist/netobj.h"
#include "netlist/waveguides.h"
#include "netlist_fixture.h"
#include "num/width.h"
#include "result/resultfactory.h"

// One argument of a placement: unset, a number or a list of points.
struct ShapeArg {
  enum Kind { unset, number, points, point, word } kind = unset;
  double value = 0;
  std::vector<shapePoint> xy;
  const char* label = "";
  ShapeArg() = default;
  ShapeArg(double v) : kind(number), value(v) {}  // NOLINT: tables of numbers
  ShapeArg(std::vector<shapePoint> p) : kind(points), xy(std::move(p)) {}  // NOLINT
  static ShapeArg text(const char* t) {
    ShapeArg a;
    a.kind = word;
    a.label = t;
    return a;
  }
  static ShapeArg at(double x, double y) {
    ShapeArg a;
    a.kind = point;
    a.xy = {{x, y}};
    return a;
  }
  exprValue make() const {
    switch (kind) {
      case number:
        return exprValue(value);
      case point:
        return exprValue(xy[0]);
      case word:
        return exprValue(label);
      case points: {
        exprValue array(createResult(4, static_cast<int32_t>(xy.size()), 0));
        for (uint32_t i = 0; i < xy.size(); ++i) array.setElement(exprValue(xy[i]), i);
        return array;
      }
      default:
        return exprValue();
    }
  }
};

struct ShapeFixture {
  TestOwner owner;
  mlNetwork net{&owner};
  exprValue result;
  int32_t number = 0;
  const mlCS_Def* cs = nullptr;  // the cross section of the next placements

  ShapeFixture() { registerElement_Waveguides(owner.registry, &net); }

  mlElmDef* definition(const char* name) { return owner.registry.findElement(name, false); }

  // The component of one placement, added to the network (its number in
  // number); a width profile of width when width > 0, none when 0.
  mlNetlistObj* make(const char* name, const std::vector<ShapeArg>& args, double width = 1.0) {
    mlElmDef* def = definition(name);
    if (!def) return nullptr;
    std::vector<exprValue> values;
    for (const ShapeArg& a : args) values.push_back(a.make());
    exprWidthProfiles profiles;
    if (width > 0) profiles.append(refStdFunction(new widthConstant(width)));
    result = exprValue();
    mlNetlistObj* made = def->create(cs, result, values.empty() ? nullptr : values.data(), profiles,
                                     static_cast<int32_t>(values.size()), 7, &net);
    number = made ? net.addComponent(0, made) : 0;
    return made;
  }
  // The placement added to the network with its input port at frame.
  int32_t place(const char* name, const std::vector<ShapeArg>& args, const affineTransform& frame = {},
                double width = 1.0) {
    mlNetlistObj* c = make(name, args, width);
    if (!c) return 0;
    net.placePortAbsolute(number, c->inputPort(), frame);
    return number;
  }
  affineTransform port(int32_t component, const char* name, int32_t& state) {
    return net.nodeTransform(net.setPort(component, mlPortCode(name), true, true), state);
  }
  std::string dump() {
    btMask mask(16);
    net.expandToMask(mask, genSlice, false, 0, nullptr);
    return maskOutlineDump(mask);
  }
};
