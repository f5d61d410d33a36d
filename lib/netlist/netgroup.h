// Groups: a layout routine placed like one element. The run's one group
// definition makes a group instance for every such placement; the components
// the routine places get the instance as owner, and connections to the
// instance's ports while the routine runs attach nodes to it. Grouped
// expansion turns an instance into a named group of the mask.
#pragma once

#include <cstdint>

#include "data/label.h"
#include "netlist/elmdef.h"
#include "netlist/netobj.h"

class netGroup : public mlElmDef {
 public:
  explicit netGroup(stdError_Interface* errorSink);
  // A new instance named by instanceLabel, on network.
  mlNetlistObj* create(const mlCS_Def* crossSection, exprValue& result, exprValue* arguments,
                       exprWidthProfiles& profiles, int32_t count, uint32_t position, mlNetwork* network) override;
  // Set to the group's name before each instance is made (cut to 127 characters).
  void setInstanceLabel(const char* name);

  strLabelSize<128> instanceLabel;
};

class netGrpInstance : public mlNetlistObj {
 public:
  netGrpInstance(const mlCS_Def* cs, const mlElmDef* def, const char* instanceName, mlNetwork* net)
      : mlNetlistObj(cs, def), name(instanceName), network(net) {}

  bool placeFromPorts(const mlPortList&, mlNetwork&, int32_t) override { return false; }
  void setNumber(int32_t number) override { ownNumber = number; }
  affineTransform portToPort(uint32_t, uint32_t) override { return affineTransform(); }
  // The members are expanded themselves.
  bool expandIntoMask(mlNetwork*, btMask&, int32_t, int32_t) override { return true; }
  // The known port whose name is smallest in byte order ("inp" without ports).
  uint32_t inputPort() const override;
  // The known port whose name is largest ("out" without ports).
  uint32_t outputPort() const override;
  affineTransform transformAt(double, int32_t) override { return affineTransform(); }
  bool isLeaf() const override { return false; }
  bool labelText(std::string& text) const override;
  // While the routine runs every name; afterwards only the ports known.
  bool hasPortName(uint32_t code) const override;
  refStdFunction widthProfile() const override;
  // The element statement that placed the instance has ended: it closes.
  void retryPlacement() override { closed = true; }
  txtOutput& writeInfo(txtOutput& out) override;
  bool tryPlace(int32_t, mlNetwork&) override { return false; }

  strLabelSize<128> name;
  mlNetwork* network;
  int32_t ownNumber = 0;
  bool closed = false;

 private:
  // The known port whose name comes first (largest: last) in byte order; 0 for none.
  uint32_t extremePort(bool largest) const;
};
