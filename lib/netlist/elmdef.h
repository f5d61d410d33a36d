// Element definitions: one object per element type of the component library.
//
// A definition knows the element's script name, its argument records, its
// port names and its documentation group, and makes a placed component from
// the values of one script call (create). Every message of a definition goes
// to its error sink, the run's network for the definitions of the registry.
//
// The three port-declaring refinements fix the port names most elements use:
// mlBoundBox adds the bounding-box corners, mlBoundCenter the centre and edge
// ports of a two-ended element, mlBound_MN numbered inputs and outputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "expr/exprarg.h"
#include "expr/exprarg_record.h"
#include "expr/expressionbases.h"
#include "data/label.h"
#include "data/stderror.h"
#include "data/store.h"
#include "num/functions.h"

class btExprCurve;
class btExprWidthCurve;
class drawOutput;
class exprValue;
class mlCS_Def;
class mlNetlistObj;
class mlNetwork;
class txtOutput;

// Documentation groups of the element library.
enum elementGroup : int32_t {
  groupSimulate = 1,
  groupNSide = 2,
  groupCircular = 3,
  groupBend = 4,
  groupCurve = 5,
  groupPort = 6,
  groupSplitters = 7,
  groupMaskLib = 8,
  groupOptics = 9,
  groupLens = 10,
  groupFluidics = 11,
  groupMEMS = 12,
  groupRF = 13,
  groupBasic = 14,
  groupOptics2 = 15,
  groupDRC = 16,
  groupPosition = 17,
  groupArea = 18,
  groupConnection = 19,
  groupCompany = 20,
  groupHidden = 21,
  groupMMI1xN = 22,
  groupMMI2xN = 23,
  groupStarMxN = 24,
  groupLaunchers = 25,
  groupAnalyses = 26,
  groupZones = 27,
  // No group of the documentation: the layout groups, and the family code
  // of a definition that heads no family.
  groupNone = 29,
};
// The name of a group code; the empty text for codes outside 1 to 27.
const char* elementGroupName(int32_t code);

// The kind bits of mlElmDef::kindFlags.
enum elementKind : uint32_t { kindNoBaseType = 1, kindFluid = 2, kindMask = 4 };

class mlElmDef : public stdErrorForwarder, public memNonMoveable {
 public:
  using Arg = exprArgRecord;
  // The size a defaultPortName buffer must have.
  static constexpr size_t defaultPortNameSize = 26;

  mlElmDef(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity, uint32_t portCapacity,
           int32_t groupCode);
  ~mlElmDef() override = default;
  mlElmDef(const mlElmDef&) = delete;
  mlElmDef& operator=(const mlElmDef&) = delete;

  // --- documentation (the base writes nothing)
  virtual void writeDescription(txtOutput& /*out*/) const {}
  virtual void writeExample(txtOutput& /*out*/) const {}
  virtual void writeExtraDocumentation(txtOutput& /*out*/) const {}
  // A component of fixed default dimensions for the documentation picture.
  virtual mlNetlistObj* makeDefaultInstance(mlNetwork* /*network*/, const mlCS_Def* /*crossSection*/,
                                            const refStdFunction& /*width*/) const {
    return nullptr;
  }
  virtual void drawDocumentation(drawOutput& /*out*/) const {}
  // Appends the records of the values the element returns to the script.
  virtual void listReturnValues(ccVarArray<Arg>& /*list*/) const {}

  // --- the documentation section (elmdoc.cpp)
  // The element's section: heading of depth level, argument and return
  // lists, description, the preview picture of kind (through the output's
  // picture factory), the table of arguments, ports and return values, the
  // example. Hidden definitions write nothing, variants only when full.
  // network places composite previews; the caller empties it between
  // definitions (null: composite previews are left out). True when a
  // section was written.
  bool writeDocumentation(mlNetwork* network, txtOutput& out, bool full, int32_t kind, int32_t level) const;
  // The preview of a default instance with the dimension lines (annotate)
  // or the type name, and an arrow per drawn port (arrows); mirror turns it
  // over in y. False when there is no default instance.
  bool drawPicture(mlNetwork* network, txtOutput& out, int32_t kind, int32_t width, int32_t height,
                   const refStdFunction& profile, bool annotate, bool arrows, bool mirror) const;

  // A new placed component (owned by the caller) from the values of one
  // script call, or none after a message when it must not be placed.
  virtual mlNetlistObj* create(const mlCS_Def* crossSection, exprValue& result, exprValue* arguments,
                               exprWidthProfiles& profiles, int32_t count, uint32_t position,
                               mlNetwork* network) = 0;

  virtual int familyCode() const { return groupNone; }
  virtual bool isVariant() const { return false; }
  virtual bool isHidden() const { return false; }
  // Writes the name its ports take by default into buffer (defaultPortNameSize bytes).
  virtual bool defaultPortName(char* buffer) const;
  virtual uint32_t kindFlags() const { return 0; }
  virtual void pictureSize(int32_t& width, int32_t& height) const { width = height = 150; }
  // ",M,N" and the base type into line; the non-standard port names joined
  // by "," into ports.
  virtual void writeExportLine(std::string& line, std::string& ports) const;
  // Exact, case-sensitive comparison with every declared port name.
  virtual bool hasPort(const char* name) const;

  // The port name at index; none for a negative index or one past the end.
  const char* portName(int32_t index) const;
  uint32_t portCount() const { return ports.count(); }
  const char* name() const { return typeName.c_str(); }

  // What a definition answers, after its "No width function" message, for a width argument
  // that holds no profile: w(x) = x.
  refStdFunction fallbackWidthProfile;
  strLabelSize<768> typeName;
  int32_t group;
  int32_t inputCount = 0;
  int32_t outputCount = 0;
  // Grows with every addArgument: the capacity a constructor gives is only the room made first.
  ccVarArray<Arg> arguments;
  ccFixArray<strLabelSize<16>> ports;
  // The port codes of ports, in the same order.
  std::vector<uint32_t> portCodes;

 protected:
  // Declares the next port ("Array full" past the capacity).
  void addPort(const char* portName) {
    ports.append(strLabelSize<16>(portName));
    portCodes.push_back(mlPortCode(portName));
  }
  void addArgument(const Arg& record) { arguments.append(record); }
};

// The declarations of a definition's overrides of create and of
// makeDefaultInstance, as every definition class spells them.
#define ML_OVERRIDE_CREATE                                                                                       \
  mlNetlistObj* create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles& profiles, \
                       int32_t count, uint32_t position, mlNetwork* network) override
#define ML_OVERRIDE_DEFAULT_INSTANCE \
  mlNetlistObj* makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs, const refStdFunction& width) const override

// The declaration of a definition that has no demonstration instance: its
// constructor names the element and its arguments, create places it.
#define ML_PLACED_DEFINITION(Class, Base)          \
  class Class : public Base {                      \
   public:                                         \
    explicit Class(stdError_Interface* errorSink); \
    ML_OVERRIDE_CREATE;                            \
  }

// Flag bits of the refinements.
enum boundFlags : int32_t { boundBox = 1, boundSides = 2, boundCenter = 4, boundAll = boundBox | boundSides | boundCenter };

class mlBoundBox : public mlElmDef {
 public:
  // With flag boundBox the ports "Bil", "Bir", "Bol", "Bor" come first.
  mlBoundBox(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity, uint32_t portCapacity,
             int32_t groupCode, int32_t flags);
  // Entry index of the placement's profiles; without a function, "No width
  // function" at level 250 and the default profile. "Out of bound" past the list.
  refStdFunction widthProfile(exprWidthProfiles& profiles, uint32_t index);
  // True when the profile is missing or not above 0 over t in [0, 1].
  bool checkWidthProfile(exprWidthProfiles& profiles, uint32_t index);

  // The actor class paths of imported models that map onto this element, in order.
  ccVarArray<strLabelSize<128>> classPaths{1};

 protected:
  void addClassPath(const char* path) { classPaths.append(strLabelSize<128>(path)); }
  // The ports of numbered inputs and outputs (see mlBound_MN) after the
  // corners, with the counts.
  void addNumberedPorts(int32_t inputs, int32_t outputs, int32_t flags);

 public:
  // How many ports addNumberedPorts declares.
  static uint32_t numberedPortCount(int32_t inputs, int32_t outputs, int32_t flags);
};

class mlBoundCenter : public mlBoundBox {
 public:
  mlBoundCenter(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity, uint32_t extraPorts,
                int32_t groupCode, int32_t flags);
  // The curve of function entry index of a placement over [a, b]; an entry
  // without function gives "No function" at level 250 and the default width
  // profile in its place; "Out of bound" past the list (exprcurves.cpp).
  ccRefPtr<btExprCurve> exprCurve(exprWidthProfiles& functions, uint32_t index, double a, double b);
  // The same with entry index + 1 as its width profile (see widthProfile).
  ccRefPtr<btExprWidthCurve> exprWidthCurve(exprWidthProfiles& functions, uint32_t index, double a, double b);
  // The same two curves new, owned by the caller (for references to btCurve).
  btExprCurve* newExprCurve(exprWidthProfiles& functions, uint32_t index, double a, double b);
  btExprWidthCurve* newExprWidthCurve(exprWidthProfiles& functions, uint32_t index, double a, double b);

 private:
  refStdFunction pathFunction(exprWidthProfiles& functions, uint32_t index);
};

class mlBound_MN : public mlBoundBox {
 public:
  mlBound_MN(stdError_Interface* errorSink, const char* name, uint32_t argumentCapacity, int32_t inputs,
             int32_t outputs, int32_t groupCode, uint32_t extraPorts, int32_t flags);
  // The name of input or output number index of an element with count of them.
  static strLabelSize<16> inputName(int32_t count, int32_t index);
  static strLabelSize<16> outputName(int32_t count, int32_t index);
};
