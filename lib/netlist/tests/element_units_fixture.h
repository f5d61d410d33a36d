// A network whose registry holds every unit these tests place elements of
// (waveguides, MEMS, marks and texts), with helpers that place one element
// from numbers the way a script call hands them to its definition, expand
// the network and measure what it drew.
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "result/exprvalue.h"
#include "mask/mask.h"
#include "netlist/marks.h"
#include "netlist/mems.h"
#include "netlist/waveguides.h"
#include "netlist_fixture.h"

struct DrawnPolygon {
  int32_t layer;
  std::vector<shapePoint> points;
  double area() const {
    double twice = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      const shapePoint& a = points[i];
      const shapePoint& b = points[(i + 1) % points.size()];
      twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2;
  }
};

struct UnitsFixture {
  TestOwner owner;
  mlNetwork net{&owner};
  exprValue result;

  UnitsFixture() {
    registerElement_Waveguides(owner.registry, &net);
    registerElement_MEMS(owner.registry, &net);
    registerElement_Markers(owner.registry, &net);
  }

  // The placement's component (none when refused), added to the network
  // with its input port at frame; its number in number.
  mlNetlistObj* place(const char* name, const std::vector<exprValue>& values, const affineTransform& frame = {}) {
    mlElmDef* def = owner.registry.findElement(name, false);
    if (!def) return nullptr;
    std::vector<exprValue> copy = values;
    exprWidthProfiles profiles;
    result = exprValue();
    mlNetlistObj* made = def->create(nullptr, result, copy.empty() ? nullptr : copy.data(), profiles,
                                     static_cast<int32_t>(copy.size()), 7, &net);
    number = made ? net.addComponent(0, made) : 0;
    if (made) net.placePortAbsolute(number, made->inputPort(), frame);
    return made;
  }
  static std::vector<exprValue> numbers(std::initializer_list<double> list) {
    std::vector<exprValue> out;
    for (double v : list) out.emplace_back(v);
    return out;
  }
  mlNetlistObj* place(const char* name, std::initializer_list<double> list, const affineTransform& frame = {}) {
    return place(name, numbers(list), frame);
  }

  // The frame of a port after propagation (absolute expected).
  affineTransform port(int32_t component, const char* name) {
    const int32_t node = net.setPort(component, mlPortCode(name), true, true);
    net.propagate();
    int32_t state = 0;
    const affineTransform frame = net.nodeTransform(node, state);
    EXPECT_EQ(state, mlNetwork::stateAbsolute) << name;
    return frame;
  }

  // Every polygon the expansion draws, in order.
  std::vector<DrawnPolygon> drawn() {
    btMask mask(16);
    net.expandToMask(mask, genSlice, false, 0, nullptr);
    std::vector<DrawnPolygon> out;
    for (auto* node = mask.tree().first(); node; node = node->next) {
      btMaskElement* element = node->value.get();
      if (!element || element->kind() != 0) continue;
      std::unique_ptr<shapeFixPolygon<ccNoObject>> outline(element->toPolygon());
      DrawnPolygon polygon{element->layer(), {}};
      for (const shapePoint& p : *outline) polygon.points.push_back(p);
      out.push_back(polygon);
    }
    return out;
  }
  static double totalArea(const std::vector<DrawnPolygon>& polygons) {
    double sum = 0;
    for (const DrawnPolygon& p : polygons) sum += p.area();
    return sum;
  }
  struct Box {
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
  };
  static Box bounds(const std::vector<DrawnPolygon>& polygons) {
    Box box;
    for (const DrawnPolygon& polygon : polygons)
      for (const shapePoint& p : polygon.points) {
        box.x0 = std::min(box.x0, p.x), box.x1 = std::max(box.x1, p.x);
        box.y0 = std::min(box.y0, p.y), box.y1 = std::max(box.y1, p.y);
      }
    return box;
  }
  double attribute(const char* name) {
    const exprValue* value = result.findAttribute(name);
    return value ? value->asDouble() : std::nan("");
  }

  int32_t number = 0;
};

inline void expectFrameAt(const affineTransform& t, double x, double y, double heading, double tolerance,
                          const std::string& what) {
  EXPECT_NEAR(t.tx, x, tolerance) << what;
  EXPECT_NEAR(t.ty, y, tolerance) << what;
  EXPECT_NEAR(std::remainder(t.angle() - heading, 2 * M_PI), 0, tolerance) << what;
}
