// Fuzzes the network with random sequences of relations, absolute
// placements, joins, port placements, deletions and seeds on offsets,
// dividers and relators, with ids the network made and ids it never made.
// After every step: node states only move from none to floating to absolute
// (an id freed by a merge is unreachable until it is handed out again, then
// without position), and no port entry names a freed or foreign node.
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "netlist/network.h"
#include "netlist/portpositioning.h"
#include "netlist/tests/fuzz_bytes.h"

namespace {

[[noreturn]] void fail(const char* what, int32_t id) {
  std::fprintf(stderr, "network invariant broken: %s (%d)\n", what, id);
  std::abort();
}

using Input = FuzzBytes;

const uint32_t kPorts[] = {0x63696E /*cin*/, 0x636F7574 /*cout*/, 0x636930 /*ci0*/, 0x636931 /*ci1*/, 0x42696C};

int rank(int32_t state) { return state == mlNetwork::stateNone ? 0 : state == mlNetwork::stateFloating ? 1 : 2; }

struct Harness {
  mlNetwork net{nullptr};
  mlDef_Offset offset{&net};
  mlDef_Divider divider{&net};
  mlDef_PortRelator relator{&net};
  std::vector<int> ranks;
  int32_t lastNode = 0;

  int32_t node(Input& in) {
    switch (in.small(8)) {
      case 0: return 0;
      case 1: return -1 - in.small(3);
      case 2: return 1000000000;
      case 3: return lastNode + 1 + in.small(3);
      default: return lastNode > 0 ? 1 + in.small(lastNode) : 0;
    }
  }
  int32_t component(Input& in) { return in.small(net.lastComponent() + 3) - 1; }
  uint32_t port(Input& in) { return kPorts[in.small(5)]; }
  affineTransform transform(Input& in) {
    if (in.small(3) == 0) return affineTransform();
    return afTranslateRotate(in.value(), in.value(), in.value());
  }
  void add(Input& in) {
    mlNetlistObj* c = nullptr;
    switch (in.small(3)) {
      case 0: c = new netElmOffset(nullptr, &offset, in.value(), in.value(), in.value()); break;
      case 1: c = new netElmDivider(nullptr, &divider, in.value() / 4); break;
      default: c = new netElmPortRelator(nullptr, &relator, in.value(), in.value(), in.value(), in.small(8)); break;
    }
    net.addComponent(in.small(4) == 0 ? component(in) : 0, c);
  }
  void step(Input& in) {
    switch (in.small(9)) {
      case 0: add(in); break;
      case 1: net.relateNodes(node(in), node(in), transform(in), 0); break;
      case 2: net.setAbsolute(node(in), transform(in), 0); break;
      case 3: net.joinPorts(component(in), port(in), component(in), port(in), transform(in), 0); break;
      case 4: net.placePort(component(in), port(in), node(in), transform(in), 0); break;
      case 5: net.deleteComponent(component(in)); break;
      case 6: net.seedSubnet(node(in), in.small(2) == 0); break;
      case 7: net.endSeed(); break;
      default: {
        const int32_t id = net.newNodeId();
        if (id > lastNode) lastNode = id;
        break;
      }
    }
  }
  void check() {
    for (int32_t id = 1; id < static_cast<int32_t>(net.nodeTableSize()); ++id) {
      if (static_cast<size_t>(id) >= ranks.size()) ranks.resize(static_cast<size_t>(id) + 1, 0);
      if (net.isFreeNode(id)) {
        // Taken back by a merge: nothing from outside reaches it until it is handed out again.
        if (net.nodeRecord(id)) fail("a freed node is still reachable", id);
        ranks[static_cast<size_t>(id)] = 0;
        continue;
      }
      if (!net.isNodeId(id)) break;
      if (id > lastNode) lastNode = id;
      const int now = rank(net.nodeRecord(id)->state);
      if (now < ranks[static_cast<size_t>(id)]) fail("a node went back in state", id);
      ranks[static_cast<size_t>(id)] = now;
    }
    for (int32_t c = 0; c <= net.lastComponent() + 1; ++c) {
      mlPortList ports;
      net.componentPorts(c, ports, true);
      for (const mlPortRef& p : ports)
        if (!net.isNodeId(p.node) || net.isFreeNode(p.node)) fail("a port names a freed or foreign node", p.node);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  Harness h;
  Input in{data, size};
  try {
    while (in.at < in.size) {
      h.step(in);
      h.check();
    }
    h.net.propagate();
    h.check();
  } catch (stdError_Range) {
    // a singular transform refused by its inverse ends the run like a script error
  }
  return 0;
}
