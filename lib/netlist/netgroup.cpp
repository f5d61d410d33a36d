/*
 * Makes the instances that stand for a placed layout routine and answers questions about their
 * ports. An instance has no fixed port table: its input and output are picked by name from the
 * ports the network holds for its number, so the answers can change while ports are still being
 * attached. Once the instance is closed, only those ports are accepted.
 */
#include "netlist/netgroup.h"

#include <cstring>
#include <string>

#include "data/txtoutput.h"

netGroup::netGroup(stdError_Interface* errorSink) : mlElmDef(errorSink, "group", 0, 0, groupNone), instanceLabel("--") {}

void netGroup::setInstanceLabel(const char* name) {
  std::string text = name ? name : "?";
  // Cutting at 127 leaves room for the terminating zero in the 128-byte label.
  instanceLabel = strLabelSize<128>(text.substr(0, 127).c_str());
}

mlNetlistObj* netGroup::create(const mlCS_Def* crossSection, exprValue& /*result*/, exprValue* /*arguments*/,
                               exprWidthProfiles& /*profiles*/, int32_t /*count*/, uint32_t /*position*/,
                               mlNetwork* network) {
  return new netGrpInstance(crossSection, this, instanceLabel.c_str(), network);
}

// Ports "in", "out" and "aux" give "aux" as smallest and "out" as largest; upper case sorts before
// lower case. With a single port both searches return it, so input and output coincide.
uint32_t netGrpInstance::extremePort(bool largest) const {
  if (!network || ownNumber == 0) return 0;
  mlPortList ports(8);
  network->componentPorts(ownNumber, ports, true);
  uint32_t best = 0;
  std::string bestName;
  for (const mlPortRef& port : ports) {
    // The copy is needed because mlPortText returns one static buffer that the next call
    // overwrites.
    const std::string text = mlPortText(port.code);
    if (best == 0 || (largest ? text > bestName : text < bestName)) {
      best = port.code;
      bestName = text;
    }
  }
  return best;
}

uint32_t netGrpInstance::inputPort() const {
  const uint32_t code = extremePort(false);
  return code != 0 ? code : mlPortCode("inp");
}

uint32_t netGrpInstance::outputPort() const {
  const uint32_t code = extremePort(true);
  return code != 0 ? code : mlPortCode("out");
}

bool netGrpInstance::labelText(std::string& text) const {
  text = std::string("Layout<") + name.c_str() + "> ";
  return true;
}

bool netGrpInstance::hasPortName(uint32_t code) const {
  // An open instance accepts unknown names, since a connection made by the routine may be what
  // creates the port.
  if (!closed) return true;
  if (!network || ownNumber == 0) return false;
  mlPortList ports(8);
  network->componentPorts(ownNumber, ports, true);
  for (const mlPortRef& port : ports)
    if (port.code == code) return true;
  return false;
}

refStdFunction netGrpInstance::widthProfile() const { return mlSharedWidthProfile(); }

txtOutput& netGrpInstance::writeInfo(txtOutput& out) {
  out.newRow();
  out.cell("");
  out.cell("Name");
  out.cell(name.c_str());
  return out;
}
