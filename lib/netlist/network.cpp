/*
 * Keeps the components of a network, the nodes their ports are attached to and the relations
 * between nodes, and works out where each node sits. A node has no position, an absolute one, or a
 * floating one that holds only within its subnet. Attaching or relating nodes fills in frames and
 * puts the nodes on the changed list; propagate empties that list, carrying positions across
 * relations and letting unplaced components place themselves, which can position further nodes. An
 * identity relation merges two nodes into one, while other relations are stored. When a floating
 * subnet meets a positioned node, the whole subnet moves. A call to seedSubnet must be paired with
 * endSeed, which starts the propagation.
 */
#include "netlist/network.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "data/messagelevels.h"
#include "expr/exprarg_hooks.h"
#include "data/txtoutput.h"
#include "mask/mask.h"
#include "netlist/elmdef.h"
#include "netlist/netobj.h"

mlNetwork::mlNetwork(mlNetworkOwner* runOwner, uint32_t componentCapacity, uint32_t nodeCapacity)
    : owner_(runOwner),
      nodes_(nodeCapacity),
      components_(componentCapacity),
      freeIds_(256) {}

// Defined here because destroying the component references needs the complete mlNetlistObj, which
// netobj.h supplies; network.h cannot, as netobj.h itself includes it.
mlNetwork::~mlNetwork() = default;

// ---- messages ------------------------------------------------------------------------------------

void mlNetwork::writeLine(int32_t level, const char* text, int32_t position) {
  txtOutput* out = owner_ ? owner_->currentOutput() : nullptr;
  if (!out) return;
  const std::string where = owner_->positionText(static_cast<uint32_t>(position));
  out->printf(" == err @ %d : %s ==%s\n", level, text, where.c_str());
}

// The owner is told of every message, even one that is not printed. The limit counts messages of
// all levels but silences only those below msgError, so errors still reach the output after a
// flood of lesser ones.
void mlNetwork::message(int32_t level, const char* text, int32_t position) {
  if (!owner_) return;
  owner_->noteMessage(level, text ? text : "", position);
  ++messages_;
  if (level < msgError && messages_ > messageLimit) {
    ++dropped_;
    return;
  }
  writeLine(level, text ? text : "", position);
}

void mlNetwork::message(int32_t level, uint32_t position, const char* format, ...) {
  // vsnprintf cuts the text at 2047 characters. Texts that may be longer, or may contain percent
  // signs of their own, should go to the overload without a format, as reportMismatch does.
  char text[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  message(level, text, static_cast<int32_t>(position));
}

// ---- components ----------------------------------------------------------------------------------

int32_t mlNetwork::addComponent(int32_t ownerNumber, mlNetlistObj* component) {
  // Numbers count up from 1 and are not handed out again after a deletion, so an old number finds
  // an empty slot rather than another component. Only clear restarts them.
  const int32_t number = ++lastComponent_;
  while (components_.count() <= static_cast<uint32_t>(number)) components_.append(ccRefPtr<mlNetlistObj>());
  ports_.setComponentLimit(static_cast<uint32_t>(number) + 1);
  ccRefPtr<mlNetlistObj>& slot = components_[static_cast<uint32_t>(number)];
  if (slot && slot.get() != component) message(msgNetworkError, "Oeps", 0);
  slot = ccRefPtr<mlNetlistObj>(component);
  if (component) {
    component->owner = ownerNumber;
    // Comes after the slot is filled, so a component that looks itself up by its number from
    // setNumber finds itself.
    component->setNumber(number);
  }
  changed_ = true;
  return number;
}

// Deletes the component and, through the owner numbers, its members at any depth: with 5 owned by
// 3 and 7 owned by 5, deleting 3 removes all three. The nodes stay, with their positions and
// relations; only the port attachments and names go.
bool mlNetwork::deleteComponent(int32_t number) {
  if (number < 0 || static_cast<uint32_t>(number) >= components_.count()) return false;
  // Members of members are found through a stack, not by recursion: an owner
  // chain as deep as the script makes it cannot exhaust the call stack.
  ccVarStack<int32_t> pending(8);
  pending.push(number);
  while (!pending.isEmpty()) {
    const int32_t owner = pending.pop();
    // Emptied before the scan for members, so a component that is already gone cannot be pushed
    // again.
    components_[static_cast<uint32_t>(owner)].release();
    detachComponent(owner);
    names_.erase(owner);
    for (uint32_t c = components_.count() - 1; c >= 1; --c) {
      const mlNetlistObj* member = components_[c].get();
      if (member && member->owner == owner) pending.push(static_cast<int32_t>(c));
    }
  }
  changed_ = true;
  return true;
}

void mlNetwork::nameComponent(int32_t number, const char* name) { names_[number] = name ? name : ""; }

// The pointer belongs to the stored name and holds until that component is renamed or deleted or
// the network is cleared. Null means that no name was given, which differs from an empty name.
const char* mlNetwork::componentName(int32_t number) const {
  auto it = names_.find(number);
  return it == names_.end() ? nullptr : it->second.c_str();
}

mlNetlistObj* mlNetwork::componentAt(int32_t number) const {
  if (number < 0 || static_cast<uint32_t>(number) >= components_.count()) return nullptr;
  return components_[static_cast<uint32_t>(number)].get();
}

// Numbering of components, nodes and subnets starts over, so numbers kept from before the call
// must not be used afterwards: they will soon denote something else.
void mlNetwork::clear() {
  baseTransform = affineTransform();
  nodes_.clear();
  components_.clear();
  changedNodes_.clear();
  ports_.clear();
  relations_.clear();
  relationsByB_.clear();
  names_.clear();
  freeIds_.clear();
  lastComponent_ = lastNode_ = lastSubnet_ = seeds_ = messages_ = dropped_ = 0;
  changed_ = true;
}

uint32_t mlNetwork::componentCount() const {
  uint32_t held = 0;
  // Slot 0 is skipped because numbering starts at 1; it exists only so that numbers can index the
  // list directly.
  for (uint32_t c = 1; c < components_.count(); ++c)
    if (components_[c].get()) ++held;
  return held;
}

void mlNetwork::retryPlacement(int32_t number) {
  if (mlNetlistObj* component = componentAt(number)) component->retryPlacement();
}

const mlElmDef* mlNetwork::findDefinition(const char* typeName) {
  if (!owner_) TR2L_RAISE("fail on element find");
  return owner_->findElement(typeName, false);
}

// ---- the port table ------------------------------------------------------------------------------

void mlNetwork::attach(int32_t component, uint32_t code, int32_t node) {
  ports_.attach(static_cast<uint32_t>(component), code, node);
}

void mlNetwork::detachComponent(int32_t component) { ports_.detachComponent(static_cast<uint32_t>(component)); }

void mlNetwork::componentPorts(int32_t component, mlPortList& out, bool all) {
  ports_.forEachPort(static_cast<uint32_t>(component), [&](const mlPortRef& port) {
    // Without all, ports whose node has no position yet are left out, which is what a component
    // needs when it looks for a port to place itself from.
    const portInfo* record = nodeRecord(port.node);
    if (all || (record && record->state != stateNone)) out.append(port);
  });
}

// ---- nodes ---------------------------------------------------------------------------------------

int32_t mlNetwork::newNodeId() {
  // Ids released by mergeNodes are used first. Their records were reset at release, so a reused id
  // starts without a position, like a new one.
  if (freeIds_.isEmpty()) return ++lastNode_;
  const int32_t id = freeIds_.pop();
  nodes_[static_cast<uint32_t>(id)].freed = false;
  return id;
}

// The table grows on demand, with 2048 records of headroom: asking for id 5000 in a table of 3000
// makes it 7048 long. Growth may move the records, so a pointer or reference taken earlier must
// not be used after a call that can grow the table. Code that needs two records asks for the
// larger id first.
mlNetwork::portInfo* mlNetwork::nodeRecord(int32_t id) {
  if (!isNodeId(id)) return nullptr;
  const uint32_t index = static_cast<uint32_t>(id);
  if (index >= nodes_.count()) {
    const uint32_t wanted = index + 2048;
    nodes_.expand(wanted - nodes_.count());
    while (nodes_.count() < wanted) nodes_.append(portInfo());
  }
  return &nodes_[index];
}

void mlNetwork::markChanged(int32_t node) { changedNodes_.push(node); }

void mlNetwork::takePosition(int32_t id, portInfo& target, const portInfo& from, const affineTransform& frame) {
  target.state = from.state;
  target.subnet = from.subnet;
  target.frame = frame;
  markChanged(id);
}

// Gives to the position t in the frame of from. It only fills gaps: a target that already has a
// position is left alone and the answer is false, as it is when the source has none.
bool mlNetwork::positionNode(int32_t from, int32_t to, const affineTransform& t) {
  nodeRecord(std::max(from, to));
  portInfo* source = nodeRecord(from);
  portInfo* target = nodeRecord(to);
  if (!source || !target || source->state == stateNone || target->state != stateNone) return false;
  takePosition(to, *target, *source, source->frame.compose(t));
  return true;
}

namespace {

// Marks a component as being placed for the guard's life: placing it again
// from within (through the nodes its placement positions) is skipped.
struct PlacingGuard {
  explicit PlacingGuard(mlNetlistObj& c) : component(c) { component.placing = true; }
  // Clears the flag instead of restoring its former value, so a guard may be made only after
  // checking that placing is false; a nested guard would end the outer protection early.
  ~PlacingGuard() { component.placing = false; }
  PlacingGuard(const PlacingGuard&) = delete;
  PlacingGuard& operator=(const PlacingGuard&) = delete;
  mlNetlistObj& component;
};

}  // namespace

// placePorts also runs for a component that was placed earlier if its tryPlace answers true again,
// and this is how the node of a port attached late gets its position.
void mlNetwork::placeComponent(int32_t component) {
  mlNetlistObj* c = componentAt(component);
  if (!c || c->placing) return;
  const PlacingGuard guard(*c);
  if (c->tryPlace(component, *this)) c->placePorts(component, *this);
}

int32_t mlNetwork::setPortNode(int32_t component, uint32_t code, int32_t node) {
  if (!isNodeId(node)) return 0;
  // The port has to be in the table before placeComponent runs, since the component looks there
  // for positioned ports.
  attach(component, code, node);
  changed_ = true;
  placeComponent(component);
  return node;
}

int32_t mlNetwork::bindPort(int32_t component, const char* portName, int32_t node) {
  return setPortNode(component, mlPortCode(portName), node);
}

// Answers the node of the port, or 0 if it has none and create is false. The messages do not stop
// the creation: a port that is unknown, or whose component does not exist, still gets a node, so
// the caller has a valid id to go on with. check only governs the message about an undeclared
// port.
int32_t mlNetwork::setPort(int32_t component, uint32_t code, bool create, bool check) {
  if (const int32_t node = ports_.nodeOf(static_cast<uint32_t>(component), code)) return node;
  if (!create) return 0;
  const mlNetlistObj* c = componentAt(component);
  if (!c) {
    message(msgIgnored, 0, "Element %d is not existent; can not set port %s.", component, mlPortText(code));
  } else if (check && !c->hasPortName(code)) {
    message(msgMissingPort, c->sourcePosition, "Port '%s' does not exist for this element: %s", mlPortText(code),
            c->definition ? c->definition->name() : "");
  }
  return setPortNode(component, code, newNodeId());
}

int32_t mlNetwork::portToNode(int32_t component, uint32_t code, int32_t node, uint32_t position) {
  if (node != 0 && !isNodeId(node)) return 0;
  const int32_t existing = setPort(component, code, false, false);
  if (existing == 0) return setPortNode(component, code, node != 0 ? node : newNodeId());
  if (node != 0 && node != existing) {
    // The given node comes second so that it survives the merge when it has
    // a position: the caller keeps a valid id.
    relateNodes(existing, node, affineTransform(), position);
    placeComponent(component);
  }
  // Looked up again because the merge may have moved the port to the other node. If both nodes
  // already had positions nothing was merged, and the port keeps its former node.
  return setPort(component, code, false, false);
}

// t is where node sits in the frame of the port. Node 0 stands for the network's origin, so the
// port then lands at the inverse of t: a shift of 5 along x puts it at x = -5.
bool mlNetwork::placePort(int32_t component, uint32_t code, int32_t node, const affineTransform& t,
                          uint32_t position) {
  if (node != 0 && !isNodeId(node)) return false;
  int32_t own = setPort(component, code, false, false);
  // A port without a node can share the given one when nothing lies between them, which saves
  // creating a node just to merge it away.
  if (own == 0 && node != 0 && t.isIdentity()) return setPortNode(component, code, node) != 0;
  if (own == 0) own = setPortNode(component, code, newNodeId());
  if (!relateNodes(own, node, t, position)) return false;
  // setPortNode may have tried the placement before the node had a position; relateNodes can have
  // supplied one since, so it is tried again.
  placeComponent(component);
  return true;
}

bool mlNetwork::placeAtNode(int32_t node, int32_t component, uint32_t code, const affineTransform& t,
                            uint32_t position) {
  // Here t is where the port sits in the frame of the node, the opposite view to placePort, hence
  // the inverse. With node 0 the two inversions cancel and the port lands at t itself.
  return placePort(component, code, node, t.inverse(), position);
}

bool mlNetwork::joinPorts(int32_t c1, uint32_t p1, int32_t c2, uint32_t p2, const affineTransform& t,
                          uint32_t position) {
  const int32_t n1 = setPort(c1, p1, false, false);
  const int32_t n2 = setPort(c2, p2, false, false);
  // Ports that coincide share one node: an existing one is extended to the other port, and two
  // existing ones are related and thereby merged where possible. With a real offset each port
  // needs its own node, because a relation links two different nodes.
  if (t.isIdentity()) {
    if (n1 != 0 && n2 != 0) return relateNodes(n1, n2, t, position);
    if (n1 != 0) return setPortNode(c2, p2, n1) != 0;
    if (n2 != 0) return setPortNode(c1, p1, n2) != 0;
    const int32_t node = newNodeId();
    setPortNode(c1, p1, node);
    return setPortNode(c2, p2, node) != 0;
  }
  const int32_t a = n1 != 0 ? n1 : setPort(c1, p1, true, true);
  const int32_t b = n2 != 0 ? n2 : setPort(c2, p2, true, true);
  return relateNodes(a, b, t, position);
}

bool mlNetwork::placePortAbsolute(int32_t component, uint32_t code, const affineTransform& t) {
  return setAbsolute(setPort(component, code, true, true), t, 0) != 0;
}

// ---- relations -------------------------------------------------------------------------------------

bool mlNetwork::relateNodes(int32_t a, int32_t b, const affineTransform& t, uint32_t position) {
  changed_ = true;
  if (a == 0 && b == 0) return true;
  if ((a != 0 && !isNodeId(a)) || (b != 0 && !isNodeId(b))) return false;
  if (a == 0) return setAbsolute(b, t, position) != 0;
  if (b == 0) return setAbsolute(a, t.inverse(), position) != 0;
  if (a == b) {
    if (t.isIdentity()) return true;
    message(msgNetworkError, "Redef on other location", static_cast<int32_t>(position));
    return false;
  }
  // A second relation for the same ordered pair is refused even if its transform is the same. The
  // pair in reverse order has a different key and is not caught here.
  if (relations_.count(Key{static_cast<uint32_t>(a), static_cast<uint32_t>(b)}) != 0) {
    message(msgNetworkError, position, "Redefined relation between ports %04u and %04u ignored",
            static_cast<unsigned>(a), static_cast<unsigned>(b));
    return false;
  }
  nodeRecord(std::max(a, b));
  portInfo& A = *nodeRecord(a);
  portInfo& B = *nodeRecord(b);
  if (A.state == stateNone && B.state != stateNone) {
    // Solves B = A t for A. With B at x = 10 and t a shift of 3, A lands at x = 7.
    takePosition(a, A, B, B.frame.compose(t.inverse()));
  } else if (A.state != stateNone && B.state != stateNone) {
    return relatePositioned(A, B, t, position);
  } else if (A.state != stateNone) {
    takePosition(b, B, A, A.frame.compose(t));
  }
  if (!t.isIdentity()) {
    // Stored even when one end has just received its position from the other, so that propagate
    // can check the pair again whenever either end changes.
    addRelation(Relation{static_cast<uint32_t>(a), static_cast<uint32_t>(b), t});
    return true;
  }
  mergeNodes(a, b);
  return true;
}

// Both nodes have positions, so no relation is stored and no nodes are merged: either the frames
// agree, or one subnet moves as a whole until they do. While a seed is open such moves are
// refused.
bool mlNetwork::relatePositioned(portInfo& A, portInfo& B, const affineTransform& t, uint32_t position) {
  const affineTransform wanted = A.frame.compose(t);  // where B should sit
  if (sameFrameKind(A, B)) {
    if (wanted.equals(B.frame)) return true;
    message(msgNetworkError, "Redef on other location", static_cast<int32_t>(position));
    return false;
  }
  if (A.state != B.state) {
    if (seeds_ > 0) {
      message(msgNetworkError, "Mixing network types (float/abs)", static_cast<int32_t>(position));
      return false;
    }
    // The motion that takes B to its wanted place is applied to its whole subnet, which keeps the
    // distances within it. With A absolute at x = 10, t a shift of 5 and B floating at x = 2, B
    // should be at 15, so its subnet shifts by 13. The other branch does the same for the subnet
    // of A.
    if (A.state == stateAbsolute) moveSubnet(B.subnet, wanted.compose(B.frame.inverse()));
    else moveSubnet(A.subnet, B.frame.compose(wanted.inverse()));
    return true;
  }
  if (seeds_ > 0) {
    message(msgNetworkError, "Sub-networks can not be connected", static_cast<int32_t>(position));
    return false;
  }
  // Only two different floating subnets are left at this point. B's is re-expressed in the frame
  // of A's and takes over its number; both remain floating.
  mergeSubnet(B.subnet, A.subnet, wanted.compose(B.frame.inverse()));
  return true;
}

void mlNetwork::mergeNodes(int32_t a, int32_t b) {
  const portInfo& A = *nodeRecord(a);
  const portInfo& B = *nodeRecord(b);
  // relateNodes copies a known position to the other node before merging, so on its calls b
  // survives whenever either node had a position. If neither had one, the lower id survives.
  const int32_t survivor = B.state != stateNone ? b : A.state != stateNone ? a : std::min(a, b);
  const int32_t other = survivor == a ? b : a;
  // Has to come before moveNode, which empties the list of ports at the old node. Components that
  // keep node numbers themselves, such as net_dualport, would otherwise hold a released id.
  for (const Attached& port : ports_.attachedTo(other))
    if (mlNetlistObj* c = componentAt(static_cast<int32_t>(port.component))) c->renumberNode(other, survivor);
  ports_.moveNode(other, survivor);
  // Node ids are part of the keys, so the relations are taken out and entered again under the
  // survivor. When 9 merges into 4, (9,12) becomes (4,12), and (9,4) becomes a relation of 4 with
  // itself and is dropped.
  ccVarArray<Relation> moved = relationsOf(other);
  for (const Relation& r : moved) {
    relations_.erase(Key{r.a, r.b});
    relationsByB_.erase(Key{r.b, r.a});
  }
  for (Relation r : moved) {
    if (r.a == static_cast<uint32_t>(other)) r.a = static_cast<uint32_t>(survivor);
    if (r.b == static_cast<uint32_t>(other)) r.b = static_cast<uint32_t>(survivor);
    if (r.a != r.b) addRelation(r);
  }
  // The survivor may have gained ports and relations that have not seen its position yet, so it
  // has to be visited again.
  if (nodeRecord(survivor)->state != stateNone) markChanged(survivor);
  // A pending change of the released id must go before the id is reused, or it would be applied to
  // an unrelated node.
  changedNodes_.remove(other);
  portInfo& released = *nodeRecord(other);
  released = portInfo();
  released.freed = true;
  freeIds_.push(other);
}

void mlNetwork::moveSubnet(int32_t subnet, const affineTransform& m) {
  for (uint32_t id = 1; id < nodes_.count(); ++id) {
    portInfo& node = nodes_[id];
    // Nodes made absolute keep their old subnet number, so the state must be tested too; comparing
    // numbers alone would move them a second time.
    if (node.state != stateFloating || node.subnet != subnet) continue;
    node.frame = m.compose(node.frame);
    node.state = stateAbsolute;
    markChanged(static_cast<int32_t>(id));
  }
}

void mlNetwork::mergeSubnet(int32_t from, int32_t to, const affineTransform& m) {
  for (uint32_t id = 1; id < nodes_.count(); ++id) {
    portInfo& node = nodes_[id];
    if (node.state == stateNone || node.subnet != from) continue;
    node.subnet = to;
    if (node.state == stateFloating) node.frame = m.compose(node.frame);
    markChanged(static_cast<int32_t>(id));
  }
}

// relationsByB_ mirrors the keys with the nodes swapped, so arriving relations can be found
// without a full scan. The two must change together: relationsOf reads each mirrored key back with
// at, which throws if the relation is gone. If the pair exists already, its first transform stays.
bool mlNetwork::addRelation(const Relation& r) {
  if (!relations_.try_emplace(Key{r.a, r.b}, r.t).second) return false;
  relationsByB_.insert(Key{r.b, r.a});
  return true;
}

// Those leaving the node by their second node, then those arriving by their first.
ccVarArray<mlNetwork::Relation> mlNetwork::relationsOf(int32_t node) {
  // The answer is a copy, so callers may erase relations or place components while walking it.
  // Key{n, 0} sorts before every key of n with a real node, which makes it the start of the range.
  ccVarArray<Relation> list(relations_.empty() ? 0 : 4);
  const uint32_t n = static_cast<uint32_t>(node);
  for (auto r = relations_.lower_bound(Key{n, 0}); r != relations_.end() && r->first.first == n; ++r)
    list.append(Relation{n, r->first.second, r->second});
  for (auto r = relationsByB_.lower_bound(Key{n, 0}); r != relationsByB_.end() && r->first == n; ++r)
    if (r->second != n) list.append(Relation{r->second, n, relations_.at(Key{r->second, n})});
  return list;
}

// Only zero or nonzero matters in the answer: a node that had no position answers its id, while an
// equal position or a moved subnet answers 1.
int32_t mlNetwork::setAbsolute(int32_t node, const affineTransform& t, uint32_t position) {
  changed_ = true;
  portInfo* record = nodeRecord(node);
  if (!record) return 0;
  if (record->state == stateNone) {
    record->state = stateAbsolute;
    record->subnet = 0;
    record->frame = t;
    markChanged(node);
    return node;
  }
  if (record->state == stateAbsolute) {
    if (record->frame.equals(t)) return 1;
    message(msgConflict, "Port set twice, but at different position", static_cast<int32_t>(position));
    return 0;
  }
  // Fixing one floating node fixes its whole subnet: the motion that brings this node to t is
  // applied to all of its nodes.
  moveSubnet(record->subnet, t.compose(record->frame.inverse()));
  return 1;
}

int32_t mlNetwork::seedSubnet(int32_t node, bool force) {
  // Counted before any test, so a call that answers 0 has opened a seed as well and needs its
  // endSeed.
  ++seeds_;
  portInfo* record = nodeRecord(node);
  if (!record) return 0;
  if (record->state != stateNone) {
    if (force) return 0;
    if (record->state == stateFloating) return record->subnet;
    message(msgNetworkError, "Port allready set", 0);
    return 0;
  }
  record->state = stateFloating;
  record->subnet = ++lastSubnet_;
  // The seed is the origin of its new subnet; the nodes reached from it get frames relative to it.
  record->frame = affineTransform();
  markChanged(node);
  return lastSubnet_;
}

void mlNetwork::endSeed() {
  // Lowered before propagating, so that once the last seed is closed, components placed during the
  // propagation may join subnets through relateNodes again.
  if (seeds_ > 0) --seeds_;
  propagate();
}

// ---- propagation -----------------------------------------------------------------------------------

void mlNetwork::reportMismatch(const Relation& r) {
  std::string text = "Port mismatch";
  for (uint32_t node : {r.a, r.b}) {
    for (const Attached& port : ports_.attachedTo(static_cast<int32_t>(node))) {
      const int32_t number = static_cast<int32_t>(port.component);
      char line[256];
      if (const char* name = componentName(number))
        std::snprintf(line, sizeof line, "\n %s@%s", name, mlPortText(port.code));
      else
        std::snprintf(line, sizeof line, "\n cmp%u@%s", port.component, mlPortText(port.code));
      text += line;
      if (const mlNetlistObj* c = componentAt(number))
        text += " (at: " + (owner_ ? owner_->positionText(c->sourcePosition) : std::string()) + ")";
    }
  }
  message(msgNetworkError, text.c_str(), 0);
}

// Brings the two ends of a stored relation into agreement. Nodes that get or change a position
// here are marked as changed, and that is how it travels on along a chain. If both ends are
// already fixed in one frame and disagree, the mismatch is reported and neither moves.
void mlNetwork::checkRelation(const Relation& r) {
  portInfo& A = *nodeRecord(static_cast<int32_t>(r.a));
  portInfo& B = *nodeRecord(static_cast<int32_t>(r.b));
  if (A.state == stateNone && B.state == stateNone) return;
  if (A.state == stateNone) return takePosition(static_cast<int32_t>(r.a), A, B, B.frame.compose(r.t.inverse()));
  if (B.state == stateNone) return takePosition(static_cast<int32_t>(r.b), B, A, A.frame.compose(r.t));
  const affineTransform wanted = A.frame.compose(r.t);
  if (sameFrameKind(A, B)) {
    if (wanted.differs(B.frame)) reportMismatch(r);
  } else if (A.state != B.state) {
    if (A.state == stateAbsolute) moveSubnet(B.subnet, wanted.compose(B.frame.inverse()));
    else moveSubnet(A.subnet, B.frame.compose(wanted.inverse()));
  } else {
    mergeSubnet(B.subnet, A.subnet, wanted.compose(B.frame.inverse()));
  }
}

void mlNetwork::propagate() {
  int32_t node = 0;
  // Nodes marked while the loop runs are handled in the same call, so on return the list is empty.
  while (changedNodes_.pop(node)) {
    for (const Relation& r : relationsOf(node)) checkRelation(r);
    // A copy: placing a component can attach ports (a combiner builds its members).
    const mlPortTable::NodeList attached = ports_.attachedCopy(node);
    for (const Attached& port : attached) {
      const int32_t number = static_cast<int32_t>(port.component);
      mlNetlistObj* c = componentAt(number);
      // Placed components are skipped, so a node that changes again does not place them twice;
      // ports attached later are served by placeComponent.
      if (!c || c->placed || c->placing) continue;
      const PlacingGuard guard(*c);
      c->tryPlace(number, *this);
    }
  }
}

affineTransform mlNetwork::nodeTransform(int32_t node, int32_t& state) {
  state = stateNone;
  const portInfo* record = nodeRecord(node);
  if (!record) return baseTransform;
  if (record->state != stateAbsolute) propagate();
  // Fetched again, since propagation can place components that add nodes and make the table grow.
  // The caller has to look at state: a floating frame holds only within its subnet, and
  // baseTransform is the answer for a node without a position.
  record = nodeRecord(node);
  state = record->state;
  return state == stateNone ? baseTransform : record->frame;
}

// Answers where b sits in the frame of a: with a at x = 4 and b at x = 10, a shift of 6. For two
// unplaced ports of one component, the first round propagates in vain, the second seeds a,
// whereupon the component is placed and positions b, and the third finds both in one subnet. The
// nodes keep these floating positions afterwards.
affineTransform mlNetwork::portDifference(int32_t a, int32_t b, uint32_t position, bool* success) {
  if (success) *success = true;
  for (int round = 0; isNodeId(a) && isNodeId(b) && round < 4; ++round) {
    nodeRecord(std::max(a, b));
    // Copies, because the propagation below can change the records or make the table grow.
    const portInfo A = *nodeRecord(a);
    const portInfo B = *nodeRecord(b);
    if (sameFrameKind(A, B)) return A.frame.inverse().compose(B.frame);
    if (A.state != stateNone && B.state != stateNone) continue;
    if (round > 0) {
      seedSubnet(A.state == stateNone ? a : b, false);
      endSeed();
    } else {
      propagate();
    }
  }
  // A caller that passes success handles the failure itself, so the message appears only without
  // it.
  if (success) *success = false;
  else message(msgNetworkError, position, "Port difference can not be obtained %04d->%04d", a, b);
  return affineTransform();
}

// The frame is relative to the component, not to the network; node and port tell the caller what
// to combine it with. Nothing is created, so node stays 0 if the input port is not attached.
affineTransform mlNetwork::transformAtOnComponent(int32_t component, double t, int32_t side, int32_t& node,
                                                  uint32_t& port) {
  node = 0;
  port = 0;
  mlNetlistObj* c = componentAt(component);
  if (!c) return affineTransform();
  port = c->inputPort();
  node = setPort(component, port, false, false);
  return c->transformAt(t, side);
}

affineTransform mlNetwork::absolutePortTransform(int32_t component, int32_t& node, uint32_t& port) {
  node = 0;
  port = 0;
  mlNetlistObj* c = componentAt(component);
  if (!c) return affineTransform();
  port = c->inputPort();
  // Unlike transformAtOnComponent, this attaches a node to the input port if it has none, so the
  // query can change the network. Without an absolute position the answer is the identity.
  node = setPort(component, port, true, true);
  int32_t state = 0;
  const affineTransform frame = nodeTransform(node, state);
  return state == stateAbsolute ? frame : affineTransform();
}
