// The port-positioning elements: components that draw nothing and only place
// ports. "Offset" moves its output forward, sideways and turns it relative to
// its input; "PortRelator" copies its input's absolute frame with chosen
// coordinates replaced by absolute values; "PositionDivider" puts its output
// at a fixed fraction of the rigid motion between its two inputs, and can
// also derive either input from the other one and the output.
#pragma once

#include <cstdint>

#include "netlist/elmdef.h"
#include "netlist/elmpictured.h"
#include "netlist/netobj.h"

class mlElementRegistry;

class netElmOffset : public netObj_Ci2Co {
 public:
  netElmOffset(const mlCS_Def* cs, const mlElmDef* def, double forward, double sideward, double angle)
      : netObj_Ci2Co(cs, def), P(forward), Q(sideward), R(angle) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>&, const shapeSettings&) override { return true; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  affineTransform portTransform(uint32_t code) override;
  txtOutput& writeInfo(txtOutput& out) override;

  double P, Q, R;
};

class netElmPortRelator : public netObj_Ci2Co {
 public:
  enum Override : int32_t { setAngle = 1, setX = 2, setY = 4 };
  netElmPortRelator(const mlCS_Def* cs, const mlElmDef* def, double x, double y, double angle, int32_t overrides)
      : netObj_Ci2Co(cs, def), X(x), Y(y), A(angle), overrideSet(overrides) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>&, const shapeSettings&) override { return true; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  // Placed only from an absolutely placed input.
  bool placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) override;
  affineTransform portTransform(uint32_t code) override;

  double X, Y, A;
  int32_t overrideSet;

 private:
  mlNetwork* network_ = nullptr;
  int32_t input_ = 0;  // the node of "cin" found by the last placement attempt
};

class netElmDivider : public netObj_Ci2Co {
 public:
  netElmDivider(const mlCS_Def* cs, const mlElmDef* def, double ratio) : netObj_Ci2Co(cs, def), r(ratio) {}
  bool makeGeometry(ccVarArray<btMaskElement::Ref>&, const shapeSettings&) override { return true; }
  refStdFunction widthProfile() const override { return mlSharedWidthProfile(); }
  uint32_t inputPort() const override;
  bool placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) override;
  affineTransform portTransform(uint32_t code) override;
  // Relates the missing port to the two known ones; false when it cannot.
  bool derivePorts(mlNetwork& network, int32_t number);

  double r;

 private:
  // The frame of a node found by the last attempt; null when it has none.
  const mlNetwork::portInfo* positioned(int32_t node) const;
  bool sameKind(int32_t a, int32_t b) const;
  bool allPlaced() const { return sameKind(in0_, in1_) && sameKind(in0_, out_); }

  mlNetwork* network_ = nullptr;
  int32_t in0_ = 0, in1_ = 0, out_ = 0;
  bool ratioReported_ = false;  // the ratio's message is written once, not per attempt
};

ML_PLACED_DEFINITION(mlDef_Offset, mlDef_Pictured);

class mlDef_PortRelator : public mlDef_Pictured {
 public:
  explicit mlDef_PortRelator(stdError_Interface* errorSink);
  void writeDescription(txtOutput& out) const override;
  ML_OVERRIDE_CREATE;
  bool defaultPortName(char* buffer) const override;
};

class mlDef_Divider : public mlDef_Pictured {
 public:
  explicit mlDef_Divider(stdError_Interface* errorSink);
  void writeDescription(txtOutput& out) const override;
  ML_OVERRIDE_CREATE;
  bool defaultPortName(char* buffer) const override;
};

// Appends the three definitions, in the order "Offset", "PortRelator",
// "PositionDivider", with the given error sink.
void mlRegisterPortPositioning(mlElementRegistry& registry, stdError_Interface* errorSink);
