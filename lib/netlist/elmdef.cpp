/*
 * Builds the fixed part of an element definition, its port names and counts, and checks the width
 * profiles of a placement. Each constructor sums the room its ports need and passes it down to
 * mlElmDef, because the port array cannot grow; the names are then added from the base class
 * outwards, so the box corners come first. That order is visible outside: portName answers by
 * index, and the documentation recognises the standard runs by their sequence. The export line
 * leaves out the names that follow the standard pattern.
 */
#include "netlist/elmdef.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/messagelevels.h"
#include "num/elementary.h"

namespace {

// Indexed by group code - 1, so the order must follow the enum elementGroup. "Optics" stands
// twice, for codes 9 and 15.
const char* const kGroupNames[] = {
    "Simulate",   "N-side",  "Circular", "Bend",     "Curve",     "Port",     "Splitters", "Mask lib", "Optics",
    "Lens",       "Fluidics", "MEMS",    "RF",       "Basic",     "Optics",   "DRC",       "Position", "Area",
    "Connection", "Company", "<Hidden>", "MMI-1xN",  "MMI-2xN",   "Star-MxN", "Launchers", "Analyses", "Zones",
};

// "cin", "cout", c + i/o + digit, i/o + digit: the names an export line leaves out.
bool isStandardPort(const char* name) {
  auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  auto isIO = [](char c) { return c == 'i' || c == 'o'; };
  if (std::strcmp(name, "cin") == 0 || std::strcmp(name, "cout") == 0) return true;
  // Only the first digit is tested, so "ci12" matches as well as "ci1". The tests run left to
  // right and stop at the terminator of a shorter name.
  if (name[0] == 'c' && isIO(name[1]) && isDigit(name[2])) return true;
  return isIO(name[0]) && isDigit(name[1]);
}

uint32_t centerPortCapacity(uint32_t extra, int32_t flags) {
  // Two for "cin" and "cout", seven for the side ports. With one extra port and all flags this
  // gives 10, and mlBoundBox adds 4 for the corners.
  return extra + ((flags & boundCenter) ? 2 : 0) + ((flags & boundSides) ? 7 : 0);
}

// The index counts from 0. Two inputs are "ci0" and "ci1"; from 101 on the leading c is dropped,
// giving "i0" to "i100".
strLabelSize<16> numberedName(int32_t count, int32_t index, const char* single, const char* small,
                              const char* large) {
  if (count == 1) return strLabelSize<16>(single);
  char text[16];
  std::snprintf(text, sizeof text, count <= 100 ? small : large, static_cast<unsigned>(index));
  return strLabelSize<16>(text);
}

}  // namespace

const char* elementGroupName(int32_t code) {
  // groupNone (29) lies past the table and gives the empty text.
  if (code < 1 || code > static_cast<int32_t>(std::size(kGroupNames))) return "";
  return kGroupNames[code - 1];
}

mlElmDef::mlElmDef(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity,
                   uint32_t portCapacity, int32_t groupCode)
    : stdErrorForwarder(errorSink),
      fallbackWidthProfile(new stdLin(1.0, 0.0)),
      typeName(name),
      group(groupCode),
      arguments(argumentCapacity),
      ports(portCapacity) {}

bool mlElmDef::defaultPortName(char* buffer) const {
  // The five bytes include the terminating zero.
  std::memcpy(buffer, "last", 5);
  return false;
}

void mlElmDef::writeExportLine(std::string& line, std::string& portList) const {
  char text[64];
  std::snprintf(text, sizeof text, ",%d,%d", inputCount, outputCount);
  line = text;
  const uint32_t kinds = kindFlags();
  if (!(kinds & kindNoBaseType))
    line += (kinds & kindMask) || !(kinds & kindFluid) ? ",BaseType.BTMASK" : ",BaseType.BTFLUID";
  portList.clear();
  for (const strLabelSize<16>& port : ports) {
    if (isStandardPort(port.c_str())) continue;
    if (!portList.empty()) portList += ',';
    portList += port.c_str();
  }
}

bool mlElmDef::hasPort(const char* name) const {
  if (!name) return false;
  for (const strLabelSize<16>& port : ports)
    if (std::strcmp(port.c_str(), name) == 0) return true;
  return false;
}

const char* mlElmDef::portName(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= ports.count()) return nullptr;
  return ports[static_cast<uint32_t>(index)].c_str();
}

// ---- mlBoundBox ----------------------------------------------------------------------------

mlBoundBox::mlBoundBox(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity,
                       uint32_t portCapacity, int32_t groupCode, int32_t flags)
    : mlElmDef(errorSink, name, argumentCapacity, portCapacity + ((flags & boundBox) ? 4 : 0), groupCode) {
  // writePortRow in elmdoc.cpp links these four as one run only when they stand in exactly this
  // order.
  if (flags & boundBox)
    for (const char* corner : {"Bil", "Bir", "Bol", "Bor"}) addPort(corner);
}

refStdFunction mlBoundBox::widthProfile(exprWidthProfiles& profiles, uint32_t index) {
  const refStdFunction& entry = profiles[index];
  if (entry) return entry;
  message(msgStop, "No width function", 0);
  // The caller gets a usable profile instead of an empty reference when message returns.
  return fallbackWidthProfile;
}

bool mlBoundBox::checkWidthProfile(exprWidthProfiles& profiles, uint32_t index) {
  // The index is tested first because reading an entry past the list raises "Out of bound".
  if (index >= profiles.count()) {
    message(msgPlacementError, "Too little width arguments", 0);
    return true;
  }
  const refStdFunction& width = profiles[index];
  if (!width) {
    message(msgPlacementError, "No width function", 0);
    return true;
  }
  // A straight line has its extremes at the ends: no search (most widths
  // are constant, and a layout places them by the hundred thousand).
  const bool line = width.isLinear();
  const double start = width.value(0.0), end = width.value(1.0);
  double at = 0.0;
  const double lowest = line ? std::min(start, end) : width.minimum(0.0, 1.0, at, 0.001);
  // The negated comparisons also refuse NaN, and a width of exactly 0. A line from 2 to -1 has its
  // lowest value -1 at the end and is refused here.
  if (!(start > 0.0) || !(end > 0.0) || !(lowest > 0.0)) {
    message(msgError, "Width is below 0 in range t=[0,1]", 0);
    return true;
  }
  // An infinite width would give edges of NaN.
  const double highest = line ? std::max(start, end) : width.maximumBrentLimited(0.0, 1.0, at, 0.001);
  // Positive infinity passes the test above, so finiteness needs this second one.
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(highest)) {
    message(msgError, "Width is not finite in range t=[0,1]", 0);
    return true;
  }
  return false;
}

// ---- mlBoundCenter, mlBound_MN ---------------------------------------------------------------

mlBoundCenter::mlBoundCenter(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity,
                             uint32_t extraPorts, int32_t groupCode, int32_t flags)
    : mlBoundBox(errorSink, name, argumentCapacity, centerPortCapacity(extraPorts, flags), groupCode, flags) {
  // Without boundCenter both counts stay 0. With boundCenter and boundSides the nine names form
  // the run that writePortRow links, so "cout" has to stay between "rcen" and "lout". Ports of a
  // derived class follow after these.
  if (flags & boundCenter) {
    inputCount = outputCount = 1;
    addPort("cin");
  }
  if (flags & boundSides)
    for (const char* side : {"lin", "rin", "ccen", "lcen", "rcen"}) addPort(side);
  if (flags & boundCenter) addPort("cout");
  if (flags & boundSides)
    for (const char* side : {"lout", "rout"}) addPort(side);
}

mlBound_MN::mlBound_MN(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity, int32_t inputs,
                       int32_t outputs, int32_t groupCode, uint32_t extraPorts, int32_t flags)
    : mlBoundBox(errorSink, name, argumentCapacity, numberedPortCount(inputs, outputs, flags) + extraPorts,
                 groupCode, flags) {
  addNumberedPorts(inputs, outputs, flags);
}

uint32_t mlBoundBox::numberedPortCount(int32_t inputs, int32_t outputs, int32_t flags) {
  // This is room for the largest case: a side with exactly one guide leaves its extra place
  // unused. One input and two outputs with boundCenter reserve 5 places and fill 4.
  return static_cast<uint32_t>(inputs + outputs) + ((flags & boundCenter) ? 2 : 0);
}

// "cin" and "cout" (flag boundCenter) for a side without exactly one guide.
void mlBoundBox::addNumberedPorts(int32_t inputs, int32_t outputs, int32_t flags) {
  inputCount = inputs;
  outputCount = outputs;
  if (flags & boundCenter) {
    // A single guide already takes the name "cin" or "cout" from the loops below, so adding it
    // here too would declare it twice. One input and two outputs give "cout", "cin", "co0", "co1".
    if (inputs != 1) addPort("cin");
    if (outputs != 1) addPort("cout");
  }
  for (int32_t i = 0; i < inputs; ++i) addPort(mlBound_MN::inputName(inputs, i).c_str());
  for (int32_t i = 0; i < outputs; ++i) addPort(mlBound_MN::outputName(outputs, i).c_str());
}

// Being static, this and outputName give the same names to code that looks up a port without a
// definition at hand; count must be the element's full number of guides, since it selects the
// pattern.
strLabelSize<16> mlBound_MN::inputName(int32_t count, int32_t index) {
  return numberedName(count, index, "cin", "ci%u", "i%u");
}

strLabelSize<16> mlBound_MN::outputName(int32_t count, int32_t index) {
  return numberedName(count, index, "cout", "co%u", "o%u");
}
