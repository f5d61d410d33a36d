/*
 * Keeps a network's attachments in two directions that must agree: an attached port has one entry
 * under its component, or among the strays, and one in the list of its node. attach, moveNode and
 * detachComponent change both sides together. The binary searches rely on the orders of byCode and
 * byPort, so entries are inserted at their lower bound.
 */
#include "netlist/porttable.h"

#include <algorithm>

namespace {

bool byCode(const mlPortRef& port, uint32_t code) { return port.code < code; }

// Insertion, removal and the merge in moveNode share this order, and the searches fail if one of
// them departs from it.
bool byPort(const mlPortTable::Attached& a, const mlPortTable::Attached& b) {
  return a.component != b.component ? a.component < b.component : a.code < b.code;
}

const mlPortTable::PortList kNoPorts;
const mlPortTable::NodeList kNoAttached;

}  // namespace

// Growth is by at least half: with 100 entries a limit of 101 gives 150, so the table may cover
// components beyond the limit. It does not shrink here.
void mlPortTable::setComponentLimit(uint32_t limit) {
  if (limit <= byComponent_.size()) return;
  byComponent_.resize(std::max<size_t>(limit, byComponent_.size() + byComponent_.size() / 2));
  if (strays_.empty()) return;
  // Ports named before their component was placed move into the table.
  for (auto port = strays_.begin(); port != strays_.end();) {
    if (!inTable(port->first.first)) {
      ++port;
      continue;
    }
    PortList& ports = byComponent_[port->first.first];
    const mlPortRef* at = std::lower_bound(ports.begin(), ports.end(), port->first.second, byCode);
    // The node lists name a port by component and code, so they stay valid when a stray moves.
    ports.insertAt(static_cast<uint32_t>(at - ports.begin()), mlPortRef{port->second, port->first.second});
    port = strays_.erase(port);
  }
}

int32_t mlPortTable::nodeOf(uint32_t component, uint32_t code) const {
  if (!inTable(component)) {
    const auto port = strays_.find(Key{component, code});
    return port == strays_.end() ? 0 : port->second;
  }
  const PortList& ports = byComponent_[component];
  const mlPortRef* at = std::lower_bound(ports.begin(), ports.end(), code, byCode);
  return at != ports.end() && at->code == code ? at->node : 0;
}

// Growing the table invalidates references returned earlier. The node must not be negative, since
// it becomes the index.
mlPortTable::NodeList& mlPortTable::nodeList(int32_t node) {
  const auto index = static_cast<size_t>(node);
  if (index >= byNode_.size()) byNode_.resize(std::max(index + 1, byNode_.size() + byNode_.size() / 2));
  return byNode_[index];
}

// Does not look for a duplicate: attach calls it only after the port has left its earlier node.
void mlPortTable::attachToNode(uint32_t component, uint32_t code, int32_t node) {
  NodeList& list = nodeList(node);
  const Attached port{component, code};
  const Attached* at = std::lower_bound(list.begin(), list.end(), port, byPort);
  list.insertAt(static_cast<uint32_t>(at - list.begin()), port);
}

void mlPortTable::detachFromNode(uint32_t component, uint32_t code, int32_t node) {
  NodeList& list = nodeList(node);
  const Attached port{component, code};
  const Attached* at = std::lower_bound(list.begin(), list.end(), port, byPort);
  if (at != list.end() && at->component == component && at->code == code)
    list.eraseAt(static_cast<uint32_t>(at - list.begin()));
}

void mlPortTable::attach(uint32_t component, uint32_t code, int32_t node) {
  // Points at the stored node on either path. A new port starts with node 0, which tells it from a
  // moved one below.
  int32_t* slot = nullptr;
  if (inTable(component)) {
    PortList& ports = byComponent_[component];
    mlPortRef* at = std::lower_bound(ports.begin(), ports.end(), code, byCode);
    if (at == ports.end() || at->code != code) {
      const auto index = static_cast<uint32_t>(at - ports.begin());
      ports.insertAt(index, mlPortRef{0, code});
      at = &ports[index];
    }
    slot = &at->node;
  } else {
    slot = &strays_.try_emplace(Key{component, code}, 0).first->second;
  }
  if (*slot == node) return;
  if (*slot != 0) detachFromNode(component, code, *slot);
  else ++count_;
  *slot = node;
  attachToNode(component, code, node);
}

void mlPortTable::moveNode(int32_t from, int32_t to) {
  if (from == to) return;
  // Taken out first, because nodeList(to) may grow the table and invalidate a reference to this
  // list.
  NodeList moving = std::move(nodeList(from));
  nodeList(from).clear();
  for (const Attached& port : moving) {
    if (inTable(port.component)) {
      PortList& ports = byComponent_[port.component];
      // The result needs no check, as a port in a node's list also has its entry under its
      // component.
      std::lower_bound(ports.begin(), ports.end(), port.code, byCode)->node = to;
    } else {
      strays_[Key{port.component, port.code}] = to;
    }
  }
  // Both lists are sorted: one merge, not an insertion per port.
  NodeList& target = nodeList(to);
  NodeList merged;
  merged.reserve(moving.size() + target.size());
  const Attached *a = moving.begin(), *b = target.begin();
  while (a != moving.end() || b != target.end()) {
    // Components 2 and 5 moving to a node that has 3 give 2, 3, 5. Ties do not arise, since a port
    // is on one node at a time.
    const bool fromMoving = b == target.end() || (a != moving.end() && byPort(*a, *b));
    merged.insertAt(merged.size(), fromMoving ? *a++ : *b++);
  }
  target = std::move(merged);
}

// The entry holds the node number, so the port leaves its node's list before the entry goes.
void mlPortTable::detachComponent(uint32_t component) {
  if (!inTable(component)) {
    for (auto port = strays_.lower_bound(Key{component, 0}); port != strays_.end() && port->first.first == component;) {
      detachFromNode(component, port->first.second, port->second);
      --count_;
      port = strays_.erase(port);
    }
    return;
  }
  PortList& ports = byComponent_[component];
  for (const mlPortRef& port : ports) detachFromNode(component, port.code, port.node);
  count_ -= ports.size();
  ports.clear();
}

const mlPortTable::PortList& mlPortTable::portsOf(uint32_t component) const {
  return inTable(component) ? byComponent_[component] : kNoPorts;
}

// Zero, negative and unknown ids give the shared empty list; a lookup does not grow the table.
const mlPortTable::NodeList& mlPortTable::attachedTo(int32_t node) const {
  const auto index = static_cast<size_t>(node);
  return node > 0 && index < byNode_.size() ? byNode_[index] : kNoAttached;
}

mlPortTable::NodeList mlPortTable::attachedCopy(int32_t node) const { return attachedTo(node).copy(); }

// Afterwards ports go to the strays until setComponentLimit is called again.
void mlPortTable::clear() {
  byComponent_.clear();
  byNode_.clear();
  strays_.clear();
  count_ = 0;
}
