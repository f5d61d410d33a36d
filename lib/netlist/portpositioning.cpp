/*
 * Positions ports without drawing anything: an offset, an absolute override of a frame and a ratio
 * between two positions become transforms from an element's input port to its other ports. The
 * definitions build the elements from script arguments and convert angles to radians. During
 * placement the relator and the divider remember the network and the nodes of their ports, and
 * portTransform later reads the frames of those nodes, so its answer depends on the last placement
 * attempt. The offset needs no such step, because its transform follows from its own three values.
 */
#include "netlist/portpositioning.h"

#include <cmath>
#include <cstring>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "netlist/registry.h"
#include "netlist/shapeargs.h"
#include "platform/angles.h"

namespace {


// Ports are compared by numeric code; ci0, ci1 and cout must agree with the names that
// mlDef_Divider adds.
const uint32_t kCin = mlPortCode("cin");
const uint32_t kCout = mlPortCode("cout");
const uint32_t kCi0 = mlPortCode("ci0");
const uint32_t kCi1 = mlPortCode("ci1");

// Argument i of a call, or the record's default when the call has fewer.
double argumentValue(const mlElmDef& definition, exprValue* arguments, int32_t count, uint32_t i) {
  // A null array leads to the default as well, so i has to be the index of an argument that the
  // constructor added.
  if (arguments && static_cast<int32_t>(i) < count) return arguments[i].asDouble();
  return definition.arguments[i].number;
}

}  // namespace

// ---- the offset ----------------------------------------------------------------------------------

affineTransform netElmOffset::portTransform(uint32_t code) {
  // R is in radians here. Arguments 10, 5 and 90 degrees put cout at (10, 5) in the input's frame,
  // turned by a quarter.
  if (code == kCout) return afTranslateRotate(P, Q, R);
  return boundaryPortTransform(code);
}

// R is written in radians, as it is stored, not in the degrees of the script.
txtOutput& netElmOffset::writeInfo(txtOutput& out) {
  for (const auto& [label, value] : {std::pair{"P", P}, std::pair{"Q", Q}, std::pair{"R", R}}) {
    out.newRow();
    out.cell("");
    out.cell(label);
    out.cellReal("%lg", value);
  }
  return out;
}

// ---- the port relator ----------------------------------------------------------------------------

bool netElmPortRelator::placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t /*number*/) {
  network_ = &network;
  // Reset first, so that a port list without cin does not leave the node of an earlier attempt
  // behind.
  input_ = 0;
  for (const mlPortRef& port : ports)
    if (port.code == kCin) input_ = port.node;
  const mlNetwork::portInfo* record = network.nodeRecord(input_);
  // Absolute X, Y and angle values have a meaning only in an absolute frame, so a floating input
  // is refused.
  return record && record->state == mlNetwork::stateAbsolute;
}

// Replaces the chosen parts of the input's absolute frame and expresses the result relative to the
// input again. With an unrotated input at (10, 5) and only X overridden by 30, the new frame lies
// at (30, 5) and the returned motion is 20 along x.
affineTransform netElmPortRelator::portTransform(uint32_t code) {
  const mlNetwork::portInfo* record = network_ ? network_->nodeRecord(input_) : nullptr;
  if (code != kCout || !record) return boundaryPortTransform(code);
  affineTransform frame = record->frame;
  if (overrideSet & setX) frame.tx = X;
  if (overrideSet & setY) frame.ty = Y;
  if (overrideSet & setAngle) frame.setRotation(A);
  return record->frame.inverse().compose(frame);
}

// ---- the position divider ------------------------------------------------------------------------

uint32_t netElmDivider::inputPort() const { return kCi0; }

// A record in stateNone counts as no position, so callers get null for it just as for a node
// without a record.
const mlNetwork::portInfo* netElmDivider::positioned(int32_t node) const {
  const mlNetwork::portInfo* record = network_ ? network_->nodeRecord(node) : nullptr;
  return record && record->state != mlNetwork::stateNone ? record : nullptr;
}

bool netElmDivider::sameKind(int32_t a, int32_t b) const {
  const mlNetwork::portInfo* x = positioned(a);
  const mlNetwork::portInfo* y = positioned(b);
  return x && y && mlNetwork::sameFrameKind(*x, *y);
}

// With three related ports nothing is left to do, and with both inputs known the output follows.
// Otherwise the output must be attached, and after an input has been derived all three ports must
// share a frame kind before the element counts as placed.
bool netElmDivider::placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) {
  if (ports.isEmpty()) return false;
  network_ = &network;
  in0_ = in1_ = out_ = 0;
  for (const mlPortRef& port : ports) {
    if (port.code == kCi0) in0_ = port.node;
    else if (port.code == kCi1) in1_ = port.node;
    else if (port.code == kCout) out_ = port.node;
  }
  if (allPlaced()) return true;
  if (sameKind(in0_, in1_)) return derivePorts(network, number);
  if (out_ == 0) return false;
  return derivePorts(network, number) && allPlaced();
}

// Works forward from the inputs or, failing that, backward from the output. With ratio 0.25 and
// ci1 lying 40 ahead of ci0, cout comes to lie 10 ahead; with cout known at 10 and ci1 missing,
// the factor 1 / 0.25 = 4 gives the 40 back.
bool netElmDivider::derivePorts(mlNetwork& network, int32_t number) {
  network_ = &network;
  const int32_t n0 = network.setPort(number, kCi0, false, false);
  const int32_t n1 = network.setPort(number, kCi1, false, false);
  const int32_t nc = network.setPort(number, kCout, false, false);
  if (n0 == 0 || n1 == 0 || nc == 0) return false;
  bool found = false;
  const affineTransform d = network.portDifference(n0, n1, sourcePosition, &found);
  // The tests below and portTransform go by these members, so they take the nodes just obtained
  // from the network.
  in0_ = n0, in1_ = n1, out_ = nc;
  if (found) return network.relateNodes(n0, nc, d.fraction(r), sourcePosition);
  const bool fromIn0 = sameKind(in0_, out_);
  if (!fromIn0 && !sameKind(in1_, out_)) return false;
  // The missing input lies at 1/r (or 1/(1 - r)) of the known motion: a ratio
  // that makes the factor infinite places nothing.
  const double divisor = fromIn0 ? r : 1.0 - r;
  // At ratio 0 cout coincides with ci0, and at ratio 1 with ci1, so it tells nothing about the
  // other input.
  if (divisor == 0.0) {
    if (!ratioReported_)
      network.message(msgNetworkError, sourcePosition, "Position divider with ratio %lg can not place '%s'", r,
                      fromIn0 ? "ci1" : "ci0");
    ratioReported_ = true;
    return false;
  }
  // Seen from ci1, the motion to cout is the part 1 - r of the way to ci0, which is why the
  // divisor depends on the known input.
  const int32_t from = fromIn0 ? n0 : n1;
  const affineTransform e = network.portDifference(from, nc, sourcePosition, &found);
  if (!found) return false;
  return network.relateNodes(from, fromIn0 ? n1 : n0, e.fraction(1.0 / divisor), sourcePosition);
}

// Motions are measured from ci0, the input port. Until both inputs have a frame, the base class
// answers.
affineTransform netElmDivider::portTransform(uint32_t code) {
  const mlNetwork::portInfo* a = positioned(in0_);
  const mlNetwork::portInfo* b = positioned(in1_);
  if ((code != kCi1 && code != kCout) || !a || !b) return boundaryPortTransform(code);
  const affineTransform d = a->frame.inverse().compose(b->frame);
  return code == kCi1 ? d : d.fraction(r);
}

// ---- the definitions -----------------------------------------------------------------------------

mlDef_Offset::mlDef_Offset(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink, {.name = "Offset", .group = groupPort, .ports = boundCenter, .kind = kindNoBaseType}) {
  // create reads the arguments by index, so this order must stay: forward, sideward, rotation in
  // degrees.
  addArgument(mlShapeArgs::lengthArgument("Forward", 0));
  addArgument(mlShapeArgs::lengthArgument("Sideward", 0));
  addArgument(mlShapeArgs::angleArgument("Rotation", 0));
}

mlNetlistObj* mlDef_Offset::create(const mlCS_Def* cs, exprValue& /*result*/, exprValue* arguments,
                                   exprWidthProfiles& /*profiles*/, int32_t count, uint32_t position,
                                   mlNetwork* /*network*/) {
  auto* offset = new netElmOffset(cs, this, argumentValue(*this, arguments, count, 0),
                                  argumentValue(*this, arguments, count, 1),
                                  lom::DegreesToRadians(argumentValue(*this, arguments, count, 2)));
  offset->sourcePosition = position;
  return offset;
}

mlDef_PortRelator::mlDef_PortRelator(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink, {.name = "PortRelator", .group = groupPort, .ports = boundCenter}) {
  // The flags take indices 0 to 2 and the values 3 to 5, as create expects.
  for (const char* flag : {"setX", "setY", "setA"}) addArgument(exprArgRecord::makeBoolean(flag, 0, 0));
  addArgument(mlShapeArgs::lengthArgument("X", 0));
  addArgument(mlShapeArgs::lengthArgument("Y", 0));
  addArgument(mlShapeArgs::angleArgument("A", 0));
}

void mlDef_PortRelator::writeDescription(txtOutput& out) const {
  out.write("The output port is related to the input port; you can adjust the X, Y or A to another absolute "
            "value.\nSee manual and FAQ for some examples.\n");
}

mlNetlistObj* mlDef_PortRelator::create(const mlCS_Def* cs, exprValue& /*result*/, exprValue* arguments,
                                        exprWidthProfiles& /*profiles*/, int32_t count, uint32_t position,
                                        mlNetwork* /*network*/) {
  // Flags arrive as numbers and are truncated first: 0.5 counts as off, 1 and -1 as on.
  auto flag = [&](uint32_t i) { return std::trunc(argumentValue(*this, arguments, count, i)) != 0.0; };
  // The bits do not follow the argument order: setX and setA together give 2 | 1 = 3.
  const int32_t overrides = (flag(2) ? netElmPortRelator::setAngle : 0) | (flag(0) ? netElmPortRelator::setX : 0) |
                            (flag(1) ? netElmPortRelator::setY : 0);
  auto* relator = new netElmPortRelator(cs, this, argumentValue(*this, arguments, count, 3),
                                        argumentValue(*this, arguments, count, 4),
                                        lom::DegreesToRadians(argumentValue(*this, arguments, count, 5)), overrides);
  relator->sourcePosition = position;
  return relator;
}

bool mlDef_PortRelator::defaultPortName(char* buffer) const {
  // The five bytes include the terminator, so the buffer must hold at least that many.
  std::memcpy(buffer, "last", 5);
  return true;
}

mlDef_Divider::mlDef_Divider(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink, {.name = "PositionDivider", .group = groupPort, .ports = 0, .extraPorts = 3}) {
  addArgument(exprArgRecord::makeExpression("Ratio", 0.5, 0));
  for (const char* port : {"ci0", "ci1", "cout"}) addPort(port);
}

void mlDef_Divider::writeDescription(txtOutput& out) const {
  out.write("The output port is a defined ratio between the input ports.\nThis can be used for alignment "
            "purposes; see manual and FAQ for some examples.\n");
}

mlNetlistObj* mlDef_Divider::create(const mlCS_Def* cs, exprValue& /*result*/, exprValue* arguments,
                                    exprWidthProfiles& /*profiles*/, int32_t count, uint32_t position,
                                    mlNetwork* /*network*/) {
  auto* divider = new netElmDivider(cs, this, argumentValue(*this, arguments, count, 0));
  // derivePorts passes this position to the network with its message and relations, so it is set
  // before the divider is handed out.
  divider->sourcePosition = position;
  return divider;
}

bool mlDef_Divider::defaultPortName(char* buffer) const {
  // The text has 25 characters and a terminator; the count must change along with the text.
  std::memcpy(buffer, "ci0->[20,20],ci1->[30,20]", 26);
  return false;
}

void mlRegisterPortPositioning(mlElementRegistry& registry, stdError_Interface* errorSink) {
  registry.add(new mlDef_Offset(errorSink));
  registry.add(new mlDef_PortRelator(errorSink));
  registry.add(new mlDef_Divider(errorSink));
}
