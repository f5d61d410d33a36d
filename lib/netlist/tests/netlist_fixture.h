// A run owner for network tests: messages and reports go to a string output,
// source positions read " line N", definitions come from a registry.
#pragma once

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "netlist/network.h"
#include "netlist/registry.h"

struct TestOwner : mlNetworkOwner {
  txtStringOutput out{4096};
  mlElementRegistry registry;

  txtOutput* currentOutput() override { return &out; }
  std::string positionText(uint32_t position) override {
    return position ? " line " + std::to_string(position) : std::string();
  }
  const mlElmDef* findElement(const char* typeName, bool prepare) override {
    return registry.findElement(typeName, prepare);
  }
  std::string text() const { return out.text(); }
  // What was written since the last mark.
  void mark() { marked = out.length(); }
  std::string recent() const { return text().substr(marked); }
  size_t marked = 0;
  // Lines of the output that contain piece.
  int count(const std::string& piece) const {
    int n = 0;
    const std::string all = text();
    for (size_t at = all.find(piece); at != std::string::npos; at = all.find(piece, at + 1)) ++n;
    return n;
  }
};

// A sink that records every message with its level.
struct RecordingSink : stdError_Interface {
  struct Entry {
    int32_t level;
    std::string text;
  };
  std::vector<Entry> entries;
  void message(int32_t level, const char* text, int32_t) override { entries.push_back({level, text ? text : ""}); }
};

#include "mask/fixelements.h"
#include "mask/mask.h"
#include "netlist/netobj.h"
#include "netlist/portpositioning.h"

// A definition with the centre and side ports and the box corners (flags 7).
struct RectDef : mlBoundCenter {
  explicit RectDef(stdError_Interface* sink) : mlBoundCenter(sink, "TestRect", 0, 0, groupBasic, 7) {}
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
};

// The beam-end fillets find their definition by name; this one, with the
// fillet's ports, stands in for the one the MEMS unit registers.
struct BeamEndDef : mlBoundCenter {
  explicit BeamEndDef(stdError_Interface* sink) : mlBoundCenter(sink, "BeamEndSmoother", 0, 7, groupHidden, 0) {
    for (const char* port : {"C", "Cper", "Coff", "Cof2", "Crot", "Lbs", "Rbs"}) addPort(port);
  }
  mlNetlistObj* create(const mlCS_Def*, exprValue&, exprValue*, exprWidthProfiles&, int32_t, uint32_t,
                       mlNetwork*) override {
    return nullptr;
  }
};

// A test component that draws one rectangle of length L and width W along
// its centre line from "cin" to "cout"; it counts its generations.
class RectComponent : public netObj_Ci2Co {
 public:
  RectComponent(const mlCS_Def* cs, const mlElmDef* def, double length, double width)
      : netObj_Ci2Co(cs, def), L(length), W(width) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& s) override {
    ++generations;
    layers.push_back(s.layer);
    auto* box = new btMaskFixPolygon(s, 4);
    for (const shapePoint& p : {shapePoint{0, -W / 2}, shapePoint{L, -W / 2}, shapePoint{L, W / 2}, shapePoint{0, W / 2}})
      box->append(p);
    list.append(maskElementRef(box, affineTransform()));
    return !failGeneration;
  }
  refStdFunction widthProfile() const override { return mlConstantWidthOne(); }
  affineTransform portTransform(uint32_t code) override {
    if (code == mlPortCode("cout")) return afTranslation(L, 0);
    const affineTransform side = sidePortTransform(code);
    return side.isIdentity() ? boundaryPortTransform(code) : side;
  }
  double L, W;
  int generations = 0;
  std::vector<int32_t> layers;
  bool failGeneration = false;
};

// An owner, a network and the three port-positioning definitions, with
// helpers that add components.
struct NetFixture {
  TestOwner owner;
  mlNetwork net{&owner};
  mlDef_Offset offsetDef{&net};
  mlDef_Divider dividerDef{&net};
  mlDef_PortRelator relatorDef{&net};
  RectDef rectDef{&net};

  const uint32_t cin = mlPortCode("cin");
  const uint32_t cout = mlPortCode("cout");

  int32_t offset(double p, double q, double r, uint32_t position = 0, int32_t ownerNumber = 0) {
    auto* c = new netElmOffset(nullptr, &offsetDef, p, q, r);
    c->sourcePosition = position;
    return net.addComponent(ownerNumber, c);
  }
  RectComponent* rect(int32_t& number, const mlCS_Def* cs, double length, double width, uint32_t position = 0) {
    auto* c = new RectComponent(cs, &rectDef, length, width);
    c->sourcePosition = position;
    number = net.addComponent(0, c);
    return c;
  }
  affineTransform frameOf(int32_t component, uint32_t code, int32_t& state) {
    return net.nodeTransform(net.setPort(component, code, true, true), state);
  }
};
