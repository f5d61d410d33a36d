/*
 * Places components from the nodes their ports are attached to, makes their mask elements and
 * works out the frames of their ports. tryPlace takes positions from nodes already known and
 * passes them on to the component's other nodes; prepareGeometry combines that placement with
 * freshly made elements for drawing, curves and cuts. The element list is shared working state:
 * port queries refill it too, so nothing may rely on its content across such a call. The last part
 * serves components whose shape follows from two given end frames.
 */
#include "netlist/netobj.h"

#include <cmath>
#include <numbers>
#include <string>

#include "data/messagelevels.h"
#include "mask/crosssection.h"
#include "mask/mask.h"
#include "netlist/elmdef.h"
#include "num/elementary.h"

// The last character sits in the lowest byte, so the text is filled from the right: 0x63696e
// yields 'n', 'i', 'c' in turn and reads "cin". At most four characters fit, and the result lasts
// only until the next call.
const char* mlPortText(uint32_t code) {
  static char text[5];
  char* p = text + 4;
  *p = '\0';
  for (; code != 0 && (code & 0xffu) != 0 && p > text; code >>= 8) *--p = static_cast<char>(code & 0xffu);
  return p;
}

const refStdFunction& mlConstantWidthOne() {
  static const refStdFunction width(new stdLin(0.0, 1.0));
  return width;
}

bool mlNetlistObj::hasPortName(uint32_t code) const {
  if (!definition) return false;
  for (uint32_t declared : definition->portCodes)
    if (declared == code) return true;
  // Definitions with generated port names answer those too.
  return definition->hasPort(mlPortText(code));
}

// ---- placement -------------------------------------------------------------------------------

bool netObj_StdBase::tryPlace(int32_t number, mlNetwork& network) {
  if (placed) return true;
  uint32_t count = 0;
  for (const mlPortRef& port : network.portsOf(number)) {
    const mlNetwork::portInfo* record = network.nodeRecord(port.node);
    if (record && record->state != mlNetwork::stateNone) ++count;
  }
  // With no positioned node there is nothing to start from; placed stays false and a later call
  // tries again.
  if (count == 0) return false;
  mlPortList positioned(count);
  connectedNodes(number, network, positioned, false);
  if (!placeFromPorts(positioned, network, number)) return false;
  // Set before the other nodes are positioned, so that a nested call for this component returns at
  // once.
  placed = true;
  placeOtherPorts(number, network);
  return true;
}

// The first port with a positioned node becomes the reference, and nodes without a position get
// theirs relative to it. Nodes that have a position are left alone, so a conflict between two
// positioned ports is not examined here.
void netObj_StdBase::placeOtherPorts(int32_t number, mlNetwork& network) {
  // Positioning nodes attaches no port: the network's own list serves.
  const mlPortTable::PortList& all = network.portsOf(number);
  const mlPortRef* reference = nullptr;
  for (const mlPortRef& port : all) {
    const mlNetwork::portInfo* record = network.nodeRecord(port.node);
    if (record && record->state != mlNetwork::stateNone) {
      reference = &port;
      break;
    }
  }
  if (!reference || !hasPortName(reference->code)) return;
  for (const mlPortRef& port : all) {
    if (&port == reference || !hasPortName(port.code)) continue;
    const mlNetwork::portInfo* record = network.nodeRecord(port.node);
    if (!record || record->state != mlNetwork::stateNone) continue;
    network.positionNode(reference->node, port.node, portToPort(reference->code, port.code));
  }
}

// Only the node of the first port is looked at; a component without ports counts as not fixed.
bool mlNetlistObj::isFixed(int32_t number, mlNetwork& network) const {
  const mlPortTable::PortList& all = network.portsOf(number);
  if (all.empty()) return false;
  const mlNetwork::portInfo* record = network.nodeRecord(all[0].node);
  return record && record->state == mlNetwork::stateAbsolute;
}

// ---- generation ------------------------------------------------------------------------------

int netObj_StdBase::findPlacement(mlNetwork& network, int32_t number, affineTransform& placement, bool report) {
  // The result isn't needed: what follows reads the nodes, which may have been positioned by other
  // components as well.
  tryPlace(number, network);
  // The component's own frame is that of its input port, so an input node's transform is the
  // placement itself.
  const int32_t input = network.setPort(number, inputPort(), false, false);
  if (input != 0) {
    int32_t state = 0;
    placement = network.nodeTransform(input, state);
    return placementFound;
  }
  mlPortList positioned(8);
  connectedNodes(number, network, positioned, false);
  if (positioned.isEmpty()) {
    if (report) network.message(msgUnconnected, "Unconnected element found", static_cast<int32_t>(sourcePosition));
    return placementNone;
  }
  for (const mlPortRef& port : positioned) {
    const mlNetwork::portInfo* record = network.nodeRecord(port.node);
    if (!record || record->state != mlNetwork::stateAbsolute) continue;
    // The port's frame is the placement followed by the step from input to port, so undoing that
    // step gives the placement. An output node at (10, 0) on a straight component of length 10
    // along x puts the input at (0, 0).
    placement = record->frame.compose(portToPort(inputPort(), port.code).inverse());
    return placementFound;
  }
  if (report) network.message(msgFloating, "Floating element during export", static_cast<int32_t>(sourcePosition));
  // Nodes have positions, but none is absolute, so the component can't be put on the mask.
  return placementFloating;
}

// Fills elements without clearing them first. In the modes genGds to genMsk a component with a
// cross-section is made once per part with that part's settings, so three parts give three sets of
// shapes; otherwise it is made once, on the layer of the cross-section's number or 0. A failing
// part leaves the earlier ones in the list.
bool netObj_StdBase::generate(int32_t mode) {
  shapeSettings layerSettings = settings;
  if (singleLayer()) return makeGeometry(elements, layerSettings);
  const bool perPart = mode >= genGds && mode <= genMsk;
  if (!perPart || !crossSection) {
    layerSettings.layer = crossSection ? crossSection->number : 0;
    return makeGeometry(elements, layerSettings);
  }
  for (uint32_t i = 0; i < crossSection->partCount(); ++i)
    if (!makeGeometry(elements, crossSection->part(i)->settings)) return false;
  return true;
}

bool netObj_StdBase::prepareGeometry(mlNetwork* network, int32_t number, affineTransform& placement, int32_t mode,
                                     bool report) {
  elements.clear();
  // Without a network the elements are made in the component's own frame, and placement is left
  // untouched.
  if (!network) return generate(0);
  const int found = findPlacement(*network, number, placement, report);
  if (found == placementNone) return false;
  // Finding the placement can ask for port transforms, which make geometry into this same list;
  // without the second clearing those shapes would appear twice.
  elements.clear();
  if (!generate(mode)) return false;
  // A component that draws nothing succeeds even when floating, as it has no shape to misplace.
  return elements.isEmpty() || found == placementFound;
}

namespace {

// Whether making an outline with these settings can meet the sampling
// limit: outlines sample their curves by the shape's settings, and only the
// adaptive walk (a walk flag, or no positive count) is ever held to it;
// a positive count without flags gives that many evenly spaced points.
bool maySampleToLimit(const shapeSettings& settings) { return settings.flags != 0 || settings.count <= 0; }

}  // namespace

bool netObj_StdBase::expandIntoMask(mlNetwork* network, btMask& mask, int32_t number, int32_t mode) {
  affineTransform placement;
  if (!prepareGeometry(network, number, placement, mode, true)) return false;
  // The counter covers all curves, so only its change across this component's elements tells
  // whether one of them was capped.
  const uint32_t capped = btCurve::cappedSamplings();
  for (btMaskElement::Ref& element : elements) {
    if (network) element->setPlacement(placement.compose(element->placement));
    // The outline now, so that a curve held to the sampling limit is
    // reported with its component. Others are left to the writer, which
    // makes each outline as it writes it and drops it again.
    if (network && element->kind() == 0 && maySampleToLimit(element->settings)) element->sourceShape();
    mask.addElementRef(element);
  }
  // One message per component however many of its curves were capped; the component is drawn all
  // the same.
  if (network && btCurve::cappedSamplings() != capped) {
    const char* name = network->componentName(number);
    network->message(msgFallback, sourcePosition,
                     "%s (comp.ID=%04u%s): its path step needs more than %u points; drawn with %u evenly spaced "
                     "points",
                     definition ? definition->name() : "Component", static_cast<unsigned>(number),
                     name ? (std::string(", name: ") + name).c_str() : "", btCurve::sampleLimit,
                     btCurve::sampleLimit);
  }
  return true;
}

// ---- the two-ended component -------------------------------------------------------------------

uint32_t netObj_Ci2Co::inputPort() const {
  static const uint32_t code = mlPortCode("cin");
  return code;
}

uint32_t netObj_Ci2Co::outputPort() const {
  static const uint32_t code = mlPortCode("cout");
  return code;
}

// portTransform gives frames relative to the input port, so between two other ports the first is
// undone before the second is applied: from cout at (10, 0) to ccen at (5, 0), both unturned, the
// step is (-5, 0). With a different from the input, b may still be the input, so portTransform
// must answer the identity for that code.
affineTransform netObj_Ci2Co::portToPort(uint32_t a, uint32_t b) {
  if (a == inputPort()) return b == inputPort() ? affineTransform() : portTransform(b);
  return portTransform(a).inverse().compose(portTransform(b));
}

// Remakes elements in the component's own frame, dropping what the list held. Anything but exactly
// one element gives the identity, because t refers to a single shape.
affineTransform netObj_Ci2Co::transformAt(double t, int32_t side) {
  affineTransform placement;
  if (!prepareGeometry(nullptr, 0, placement, genQuery, false) || elements.count() != 1) return affineTransform();
  return elements[0]->transformAt(t, side);
}

// Each entry names a position t along the element, a side (1, -1 or 0 for the centre) and an extra
// turn. lcen is taken at t 0.5 on side 1 and turned by a quarter turn, rcen the opposite way.
// Unlisted codes give the identity.
affineTransform netObj_Ci2Co::sidePortTransform(uint32_t code) {
  struct Side {
    const char* name;
    double t;
    int32_t side;
    double turn;
  };
  static const Side kSides[] = {
      {"lin", 0, 1, 0},          {"rin", 0, -1, 0},  {"ccen", 0.5, 0, 0}, {"lcen", 0.5, 1, std::numbers::pi / 2},
      {"rcen", 0.5, -1, -std::numbers::pi / 2}, {"lout", 1, 1, 0}, {"rout", 1, -1, 0},
  };
  for (const Side& s : kSides)
    if (mlPortCode(s.name) == code) return transformAt(s.t, s.side).compose(afRotation(s.turn));
  return affineTransform();
}

// Corners of the bounding box in the component's own frame, all facing angle 0. A box from (0, -1)
// to (10, 1) puts Bil at (0, 1) and Bor at (10, -1).
affineTransform netObj_Ci2Co::boundaryPortTransform(uint32_t code) {
  affineTransform placement;
  if (!prepareGeometry(nullptr, 0, placement, genQuery, false) || elements.isEmpty()) return affineTransform();
  btMask box(4);
  for (btMaskElement::Ref& element : elements) box.addElementRef(element);
  shapePoint low, high;
  box.getBounds(&low, &high);
  if (code == mlPortCode("Bil")) return afTranslation(low.x, high.y);
  if (code == mlPortCode("Bir")) return afTranslation(low.x, low.y);
  if (code == mlPortCode("Bol")) return afTranslation(high.x, high.y);
  if (code == mlPortCode("Bor")) return afTranslation(high.x, low.y);
  return affineTransform();
}

// Choosing by name rather than by result means a side port that happens to be the identity doesn't
// cause the geometry to be made again for the corners.
affineTransform netObj_Ci2Co::standardPortTransform(uint32_t code) {
  static const uint32_t kSideNames[] = {mlPortCode("lin"),  mlPortCode("rin"),  mlPortCode("ccen"), mlPortCode("lcen"),
                                        mlPortCode("rcen"), mlPortCode("lout"), mlPortCode("rout")};
  for (uint32_t side : kSideNames)
    if (side == code) return sidePortTransform(code);
  return boundaryPortTransform(code);
}

// ---- the component between two fixed ends -----------------------------------------------------

void net_dualport::renumberNode(int32_t oldNode, int32_t newNode) {
  // The node numbers are kept between calls, so they must follow when the network replaces a node;
  // otherwise resolveEnds would read the wrong record.
  if (inNode == oldNode) inNode = newNode;
  if (outNode == oldNode) outNode = newNode;
}

void net_dualport::retryPlacement() {
  // network_ is known only after placeFromPorts has run once; before that there is nothing to
  // retry.
  if (network_) tryPlace(ownNumber, *network_);
}

bool net_dualport::placeFromPorts(const mlPortList& ports, mlNetwork& net, int32_t number) {
  network_ = &net;
  ownNumber = number;
  // An end absent from the list keeps the node from an earlier call, so the two ends may become
  // known in separate calls.
  for (const mlPortRef& port : ports) {
    if (port.code == inputPort()) inNode = port.node;
    if (port.code == outputPort()) outNode = port.node;
  }
  if (inNode <= 0 || outNode <= 0) return false;
  bool found = false;
  // Only found matters here: it tells whether the network can relate the two ends. The frames
  // themselves are read by resolveEnds.
  net.portDifference(inNode, outNode, sourcePosition, &found);
  return found && resolveEnds();
}

// Reads both frames anew on each call, so later moves of the nodes are picked up. Frames of
// different kinds have no common origin to compare in, and on failure Fin and Fout keep their
// earlier values.
bool net_dualport::resolveEnds() {
  if (!network_ || inNode == -1 || outNode == -1) return false;
  const mlNetwork::portInfo* in = network_->nodeRecord(inNode);
  const mlNetwork::portInfo* out = network_->nodeRecord(outNode);
  if (!in || !out || !mlNetwork::sameFrameKind(*in, *out)) return false;
  Fin = in->frame;
  Fout = out->frame;
  return true;
}

affineTransform net_dualport::portTransform(uint32_t code) {
  // The output seen from the input: Fin at (100, 50) and Fout at (130, 60), both unturned, give
  // (30, 10).
  if (code == outputPort()) return resolveEnds() ? Fin.inverse().compose(Fout) : affineTransform();
  const affineTransform side = sidePortTransform(code);
  // The identity may mean an unlisted name or a side port lying on the input. Both can go on to
  // the corner lookup, which gives the identity for codes other than its four.
  return side.isIdentity() ? boundaryPortTransform(code) : side;
}
