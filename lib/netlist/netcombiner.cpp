/*
 * A component assembled from other components of the same network. The first build() runs
 * makeGeometry, which can add members under ownNumber, string them together with chain and tie
 * their ports to the combiner's own through exportPort or aliasPort. The combiner computes no
 * frames itself: placement seeds the network at one positioned node, and port distances are read
 * back from the network's nodes.
 */
#include <cstdio>

#include "netlist/netobj.h"

// ownNumber is worked out before the object is in the network, so the combiner must be the next
// component added; otherwise its ports are attached under another component's number. Number 7
// with name "mmi" gives the label "mmi.0007".
netCombiner::netCombiner(mlNetwork& net, const mlCS_Def* cs, const mlElmDef* def, const char* name)
    : mlNetlistObj(cs, def), network(net), ownNumber(net.lastComponent() + 1) {
  char number[32];
  std::snprintf(number, sizeof number, ".%04lu", static_cast<unsigned long>(ownNumber));
  nameLabel = name;
  nameLabel += number;
}

uint32_t netCombiner::inputPort() const {
  static const uint32_t code = mlPortCode("ci0");
  return code;
}

uint32_t netCombiner::outputPort() const {
  static const uint32_t code = mlPortCode("co0");
  return code;
}

bool netCombiner::labelText(std::string& text) const {
  text = std::string("Comb<") + nameLabel.c_str() + "> ";
  return true;
}

bool netCombiner::build() {
  if (built) return true;
  // Set before the members are made so that a nested call returns at once instead of building them
  // twice; a failure clears it again and a later call retries.
  built = true;
  if (!makeGeometry(network, crossSection)) built = false;
  return built;
}

bool netCombiner::placeFromPorts(const mlPortList& ports, mlNetwork& net, int32_t /*number*/) {
  if (!build() || ports.isEmpty()) return false;
  // A positioned node stays as it is; the seed only makes the network carry
  // the position into the members.
  net.seedSubnet(ports[0].node, true);
  net.endSeed();
  return false;
}

// The result is false even after seeding, so callers must look at the nodes to learn whether
// positions arrived.
bool netCombiner::tryPlace(int32_t number, mlNetwork& net) {
  mlPortList positioned(8);
  connectedNodes(number, net, positioned, false);
  if (!positioned.isEmpty()) placeFromPorts(positioned, net, number);
  return false;
}

affineTransform netCombiner::portToPort(uint32_t a, uint32_t b) {
  build();
  const int32_t na = network.setPort(ownNumber, a, false, false);
  const int32_t nb = network.setPort(ownNumber, b, false, false);
  // A port without a node gives the identity, which a caller can't tell from two coinciding ports.
  if (na == 0 || nb == 0) return affineTransform();
  return network.portDifference(na, nb, sourcePosition, nullptr);
}

int32_t netCombiner::ownPortNode(const char* name) {
  const uint32_t code = mlPortCode(name);
  const int32_t node = network.setPort(ownNumber, code, false, false);
  return node != 0 ? node : network.setPortNode(ownNumber, code, network.newNodeId());
}

// If the member's port already has a node, the combiner's port joins that node. Otherwise the
// combiner's own node is found or created and handed to the member's port; getting a different
// node back is an error.
int32_t netCombiner::exportPort(int32_t sub, uint32_t code, const char* ownName) {
  const int32_t existing = network.setPort(sub, code, false, false);
  if (existing != 0) return network.setPortNode(ownNumber, mlPortCode(ownName), existing);
  const int32_t own = ownPortNode(ownName);
  if (network.portToNode(sub, code, own, sourcePosition) != own) TR2L_RAISE("Oeps, redef");
  return own;
}

int32_t netCombiner::exportPortByName(int32_t sub, const char* port, const char* ownName) {
  return exportPort(sub, mlPortCode(port), ownName);
}

int32_t netCombiner::aliasPort(const char* ownName, int32_t node) {
  if (node == 0) TR2L_RAISE("Group port fail");
  const uint32_t code = mlPortCode(ownName);
  const int32_t present = network.setPort(ownNumber, code, false, false);
  // An own port that already has a node keeps it, and the two nodes are declared coincident. The
  // result is then 1 or 0 for success, not a node number.
  if (present != 0) return network.relateNodes(present, node, affineTransform(), sourcePosition) ? 1 : 0;
  return network.setPortNode(ownNumber, code, node);
}

int32_t netCombiner::addMember(mlNetlistObj* member) {
  member->sourcePosition = sourcePosition;
  return network.addComponent(ownNumber, member);
}

// On return node is the member's output, ready for the next call: entering with node 5 and a new
// node 9 puts cin on 5 and cout on 9, and the next member starts at 9.
void netCombiner::chain(int32_t member, int32_t& node) {
  static const uint32_t in = mlPortCode("cin"), out = mlPortCode("cout");
  network.setPortNode(member, in, node);
  node = network.setPortNode(member, out, network.newNodeId());
}

const mlElmDef* netCombiner::memberDefinition(const char* typeName) {
  const mlElmDef* found = network.findDefinition(typeName);
  if (!found) TR2L_RAISE("Element creation failed");
  return found;
}
