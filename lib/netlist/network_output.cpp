// The network's outputs: expansion into the mask with its labels and groups,
// the floating report and the two listings.
#include <cstdio>
#include <string>

#include "data/messagelevels.h"
#include "expr/exprarg_hooks.h"
#include "data/txtoutput.h"
#include "mask/annotations.h"
#include "mask/crosssection.h"
#include "mask/mask.h"
#include "mask/maskgroup.h"
#include "netlist/elmdef.h"
#include "netlist/netobj.h"
#include "netlist/network.h"

// The steps build on one another: propagate() must have spread the positions before the floating
// check and the expansion read them, and the expansion order must stand before expandMembers
// searches it. Earlier mask elements are dropped first, so a second call replaces the result
// instead of adding to it. The reporter may be null. A cancel ends just the member loops; the
// steps after them still run, and the mask keeps what was added up to then.
btMask& mlNetwork::expandToMask(btMask& mask, int32_t mode, bool grouped, int32_t labelLevel,
                                gui_BaseHook* reporter) {
  reporter_ = reporter;
  mask.clearElements();
  if (reporter_) {
    reporter_->pctInit("Netlist expansion", "");
    reporter_->pctSet(5);
  }
  propagate();
  if (reporter_) reporter_->pctSet(15);
  if (owner_)
    if (txtOutput* out = owner_->currentOutput()) reportFloatingElements(*out);
  if (reporter_) reporter_->pctSetText("Element list expansion");
  expansionOrder_.clear();
  // Component numbers start at 1, and an empty entry is skipped. Component 7 owned by 3 is entered
  // as (3, 7) when grouped and as (0, 7) otherwise, so the call with key 0 below meets every
  // component in a flat expansion, but only those without an owner in a grouped one.
  for (uint32_t c = 1; c < components_.count(); ++c)
    if (const mlNetlistObj* component = components_[c].get())
      expansionOrder_.addPair(grouped ? static_cast<uint32_t>(component->owner) : 0u, c);
  expandMembers(mask, 0, mode, grouped, labelLevel, true);
  if (reporter_) {
    reporter_->pctSetText("Element expansion");
    reporter_->pctExit();
  }
  // Comes after the expansion, which can itself raise messages. The line is printed directly
  // because the limit on notes could swallow it if it went through message().
  if (dropped_ > 0 && owner_)
    if (txtOutput* out = owner_->currentOutput())
      out->printf(" == %d further messages of this network were not written ==\n", dropped_);
  changed_ = false;
  reporter_ = nullptr;
  return mask;
}

void mlNetwork::expandMembers(btMask& mask, int32_t ownerKey, int32_t mode, bool grouped, int32_t labelLevel,
                              bool top) {
  // The order is sorted by owner key: the members are one run of it, found
  // by a search (a pass over the whole order per group would make grouped
  // expansion quadratic).
  ccVarArray<int32_t> members(16);
  const auto key = static_cast<uint32_t>(ownerKey);
  uint32_t at = 0;
  // A key without entries leaves the list empty, so a group without members expands to nothing
  // here.
  if (expansionOrder_.locateByMFrom(key, at, nullptr) != ccStoreMN::anyN)
    for (; at < expansionOrder_.count() && expansionOrder_.elementAt(at).m == key; ++at)
      members.append(static_cast<int32_t>(expansionOrder_.elementAt(at).n));
  for (uint32_t i = 0; i < members.count(); ++i) {
    if (reporter_) {
      if (reporter_->isCancelled()) return;
      // Only the outermost loop moves the percentage; a nested group would set it back to its own
      // count. With four members the second one reports 25. A true answer ends the loop just as a
      // cancel does, and a return from a group's loop leads back to expandGroup, which still
      // closes the group.
      if (top && reporter_->pctSet(100.0 * i / members.count())) return;
    }
    expandComponent(mask, members[i], mode, grouped, labelLevel);
  }
}

void mlNetwork::expandComponent(btMask& mask, int32_t number, int32_t mode, bool grouped, int32_t labelLevel) {
  mlNetlistObj* component = componentAt(number);
  if (!component) return;
  std::string label;
  // A component that supplies a label text becomes a group, and its members are expanded inside
  // that group. Without a text, or in a flat expansion, it is drawn as an element of its own.
  if (grouped && component->labelText(label)) return expandGroup(mask, number, mode, labelLevel, label);
  component->tryPlace(number, *this);
  // The order of the tests matters: tryPlace() has to run before placed is read, and a component
  // that is placed only within a floating sub-network has no absolute coordinates to draw at. Such
  // a component is passed over without a message here; the error is for one that could be drawn
  // but whose expansion failed.
  if (component->placed && component->isFixed(number, *this) &&
      !component->expandIntoMask(this, mask, number, mode)) {
    const char* name = componentName(number);
    message(msgPlacementError, component->sourcePosition, "Error in mask expansion, comp.ID=%04u%s",
            static_cast<unsigned>(number), name ? (std::string(", name: ") + name).c_str() : "");
  }
  placeLabels(mask, number, labelLevel, grouped, false);
}

// The group name is the label text, the script's name with a blank if there is one, and the number
// padded to five digits: label "X ", name "arm" and number 12 give "X arm 00012". Labels and
// members must be added between openGroup and closeGroup to land in this group; the members are
// the entries filed under this component's number.
void mlNetwork::expandGroup(btMask& mask, int32_t number, int32_t mode, int32_t labelLevel,
                            const std::string& label) {
  const mlNetlistObj* component = componentAt(number);
  std::string name = label;
  if (const char* own = componentName(number)) name = name + own + " ";
  char digits[32];
  std::snprintf(digits, sizeof digits, "%05lu", static_cast<unsigned long>(number));
  name += digits;
  mask.openGroup(new btMaskGroupCall(name.c_str(), static_cast<int32_t>(component->sourcePosition)));
  placeLabels(mask, number, labelLevel, true, true);
  expandMembers(mask, number, mode, true, labelLevel, false);
  mask.closeGroup();
}

// Level 0 or 1 writes the name alone, 2 adds the attached ports, and anything above 2 adds the
// definition's ports that have no node. Outside a group call a component without a name gets no
// labels at all, whatever the level.
void mlNetwork::placeLabels(btMask& mask, int32_t number, int32_t labelLevel, bool grouped, bool groupCall) {
  mlNetlistObj* component = componentAt(number);
  const char* name = componentName(number);
  if (!component || (!name && !groupCall)) return;
  mlPortList attached(8);
  componentPorts(number, attached, true);
  // The input port's node is looked up without creating one, so labelling leaves the netlist as it
  // is. If the component is not placed or that port has no node, the first attached port in
  // port-code order serves as the anchor.
  int32_t anchor = component->placed ? setPort(number, component->inputPort(), false, false) : 0;
  if (anchor == 0 && !attached.isEmpty()) anchor = attached[0].node;
  int32_t state = 0;
  const affineTransform frame = nodeTransform(anchor, state);
  if (name && *name) mask.addElement(new btNodeLabel(name, frame.tx, frame.ty, groupCall ? 4 : 3));
  if (labelLevel < 2) return;
  for (const mlPortRef& port : attached) {
    const affineTransform at = nodeTransform(port.node, state);
    mask.addElement(new btNodeLabel(mlPortText(port.code), at.tx, at.ty, grouped ? 2 : 1));
  }
  if (labelLevel <= 2 || !component->definition) return;
  for (const strLabelSize<16>& port : component->definition->ports) {
    const uint32_t code = mlPortCode(port.c_str());
    bool isAttached = false;
    for (const mlPortRef& p : attached) isAttached = isAttached || p.code == code;
    if (isAttached) continue;
    // Every port transform, the box corners' too, is relative to the input port.
    const affineTransform at = frame.compose(component->portToPort(component->inputPort(), code));
    mask.addElement(new btNodeLabel(port.c_str(), at.tx, at.ty, 0));
  }
}

// A leaf that no absolute node reaches floats; so does one that has an
// absolute end but cannot be placed (a connection element whose other end
// never connected), which the expansion would otherwise leave out in silence.
bool mlNetwork::isFloating(int32_t number) {
  mlNetlistObj* component = componentAt(number);
  if (!component || !component->isLeaf()) return false;
  // The cheap answer comes first: without an absolute node there is no need to try a placement. A
  // missing component or one that is not a leaf never counts as floating.
  if (!component->isFixed(number, *this)) return true;
  component->tryPlace(number, *this);
  return !component->placed;
}

// Needs propagated positions, as isFloating() judges by them. Each floating component raises the
// message count, with or without a row, and the table is opened only at the first find, so nothing
// is written when none floats.
bool mlNetwork::reportFloatingElements(txtOutput& out) {
  int32_t found = 0;
  for (int32_t c = 1; c <= lastComponent_; ++c) {
    if (!isFloating(c)) continue;
    ++messages_;
    if (found++ == 0) {
      out.write("Floating elements found\n");
      out.tableOpenWidths(0, 6, 30, 30, 0);
      out.headerRow("Comp.", "Defined at ..", "Element", nullptr);
    }
    const mlNetlistObj* component = componentAt(c);
    // The counter already includes this component, so the 100th find still gets a row and the
    // 101st does not; 130 finds end with "... 30 more floating elements". A component without a
    // source position is counted but not listed.
    if (component->sourcePosition == 0 || found > floatingRows) continue;
    std::string element = component->definition ? component->definition->name() : "";
    if (const char* name = componentName(c)) element += std::string(" [") + name + "]";
    out.newRow();
    out.cellInt(c);
    out.cell(owner_ ? owner_->positionText(component->sourcePosition).c_str() : "");
    out.cell(element.c_str());
  }
  floating_ = found;
  if (found == 0) return false;
  out.tableClose();
  if (found > floatingRows) out.printf("... %d more floating elements\n", found - floatingRows);
  return true;
}

void mlNetwork::writeNode(txtOutput& out, int32_t id) {
  // Indexed by the node state: none, absolute, floating. A new state needs a mark here, or the
  // lookup runs past the table.
  static const char kMarks[] = {'-', '+', 'r'};
  const portInfo* record = nodeRecord(id);
  // An id the network does not know is written like a node without position, with the frame of a
  // fresh record, so a listing does not stop at it.
  const portInfo none;
  if (!record) record = &none;
  out.printf("%04d %c@", id, kMarks[record->state]);
  record->frame.write(out);
  if (record->state == stateFloating) out.printf("  subnet#=%d", record->subnet);
}

// The listing follows the map's order, by A and then by B. The transform on the third line leads
// from A's frame to B's: frame(B) = frame(A) after t.
void mlNetwork::printRelations(txtOutput& out) {
  for (const auto& [nodes, t] : relations_) {
    out.write(" A    ");
    writeNode(out, static_cast<int32_t>(nodes.first));
    out.newLine();
    out.write(" `->B ");
    writeNode(out, static_cast<int32_t>(nodes.second));
    out.newLine();
    out.write("     `-- :=  ");
    t.write(out);
    out.newLine();
  }
}

void mlNetwork::printComponents(txtOutput& out, int32_t number, bool details) {
  // A negative number lists all components from 1 to the last; any other narrows both bounds to
  // itself, so 7 runs from 7 to 7. Numbers without a component are skipped.
  for (int32_t c = number < 0 ? 1 : number; c <= (number < 0 ? lastComponent_ : number); ++c) {
    mlNetlistObj* component = componentAt(c);
    if (!component) continue;
    out.printf("%04d cmp%04d : %s in %s", component->owner, c,
               component->definition ? component->definition->name() : "",
               component->crossSection ? component->crossSection->name.c_str() : "-x-");
    if (const char* name = componentName(c)) out.printf(" [%s]", name);
    out.printf(" @ %s", owner_ ? owner_->positionText(component->sourcePosition).c_str() : "");
    out.newLine();
    if (details) {
      out.tableOpenWidths(0, 3, 10, 40, 0);
      component->writeInfo(out);
      out.tableClose();
    }
    mlPortList ports(8);
    // Asks for all ports, so those whose node has no position yet are listed too, marked '-'.
    componentPorts(c, ports, true);
    for (const mlPortRef& port : ports) {
      out.printf("   %-4s ", mlPortText(port.code));
      writeNode(out, port.node);
      out.newLine();
    }
  }
  out.newLine();
}
