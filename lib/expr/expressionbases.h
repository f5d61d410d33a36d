// The bases of the runner that other parts of the engine fill in: thin
// stand-ins with the operations the runner core calls, answering "nothing
// there". Each grows where its own subject is built (the netlist
// environment, the report settings, the class model, materials).
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "expr/exprarg.h"
#include "result/etchresponse.h"
#include "result/materials.h"
#include "expr/exprgen.h"
#include "expr/exprsrc.h"
#include "expr/expressionident.h"
#include "expr/exprtypes.h"
#include "num/affine.h"

class exprRunnerBase;
class mlNetwork;
class mlElmDef;
class mlNetlistObj;

// The code of a port name: its first four characters, the first in the
// highest byte used; each is added to the code shifted by 8 bits as a signed
// byte.
uint32_t mlPortCode(const char* name);

// Port names are coded by at most this many characters; longer ones are
// cut there (and share the code of their first four).
constexpr size_t mlPortNameLimit = 4;

// The width profile a width query answers when it finds no component:
// w(x) = 2 e^x |cos(6 pi x)| + 1, whose text form is "wref(-1)". One shared
// function, handed out by copy.
const refStdFunction& mlSharedWidthProfile();

// One port of an element statement's port list. first: 0 the element's
// "last" connection, 1 a name given as text on the stack, else its string
// index + 2; second: the string index + 1 of the port of the placed element
// that a connection joins, 0 for none; values: how many values the entry
// leaves on the stack.
struct mlPortEntry {
  enum Mode : int32_t { plain = 0, valued = 1, connected = 2 };
  int32_t first = 0;
  int32_t second = 0;
  int32_t mode = plain;
  int32_t values = 0;
};

// The element definitions of the component library as the environment sees
// them: by the handle of a compiled element call, and their names. The
// component library's registry implements it.
class mlDefinitionLookup {
 public:
  virtual ~mlDefinitionLookup() = default;
  // The definition of a handle (low 10 bits the 1-based index, 0 none); the
  // handle / 1024 into count.
  virtual const mlElmDef* definitionFor(int32_t handle, int32_t& count) const = 0;
  virtual const char* nameOf(const mlElmDef* definition) const = 0;
};

// The netlist-element script environment; it is the runner's script sources.
class defML_base : public exprSrc, public virtual exprArgChecker {
 public:
  defML_base(const ccRefOutput& output, mlNetwork* net, exprRunnerBase* owner)
      : exprSrc(output), network(net), ownerRunner(owner) {}
  // The element definition named by a layout-building operand, from the
  // definitions when they are set (none otherwise); the argument count is
  // the operand / 1024.
  virtual const mlElmDef* findDefinition(int32_t operand, int32_t& argumentCount) const {
    argumentCount = operand / 1024;
    return definitions ? definitions->definitionFor(operand, argumentCount) : nullptr;
  }
  // The name of a definition that findDefinition answered.
  virtual const char* definitionName(const mlElmDef* definition) const {
    return definitions ? definitions->nameOf(definition) : nullptr;
  }

  // --- element statements while compiling (netlistenv.cpp)
  // The number (from 1) of a library element definition of that name; 0 when
  // the application has none (the base runner has no definitions).
  virtual int32_t elementDefinitionNumber(const char* /*name*/) const { return 0; }
  // The argument records of definition number; null when they are not known
  // (any arguments are then accepted).
  virtual const exprArgRecord* elementArguments(int32_t /*number*/, uint32_t& count) const {
    count = 0;
    return nullptr;
  }
  // Opens the port list of an element statement.
  void openPortList();
  // Records one port entry of the list being read.
  void addPortEntry(const mlPortEntry& entry);
  // Placement by a built-in element name at its closing parenthesis: closes
  // the argument checking with the count of written arguments, brings the
  // value pushed before the ports above the port values, emits the placement
  // of definition (number) and the connections of the ports; the element id
  // stays.
  void emitPlacement(int32_t definition, int32_t argumentCount);
  // Connections of the collected ports of a layout placement (before its
  // arguments) or of setPort: the element value lies below the ports' values.
  void emitPortDefinitions();
  void emitSetPorts() { emitPortDefinitions(); }
  // The port connections of a list whose element id is on top and whose
  // values lie below it, from the last entry back; closes the list.
  void emitConnections();

  // --- the netlist at run time: what a runner without network answers
  // (the component library's runners override them)
  virtual bool hasNetwork() const { return network != nullptr; }
  // Places definition (null: "Element unknown") with count arguments; the
  // new element's id goes into result. Answers the placed element or null.
  virtual mlNetlistObj* placeElement(const mlElmDef* definition, exprValue* arguments, exprWidthProfiles& profiles,
                                     int32_t count, exprValue& result, uint32_t position);
  // Places the layout group named name; the id goes into result.
  virtual mlNetlistObj* placeLayoutGroup(const char* name, exprValue& result, exprWidthProfiles& profiles,
                                         uint32_t position);
  // The first and last port code of a placed element.
  virtual uint32_t firstPort(const mlNetlistObj* /*element*/) const { return 0; }
  virtual uint32_t lastPort(const mlNetlistObj* /*element*/) const { return 0; }
  // The node of port code of element id, made when missing; -1 without network.
  virtual int32_t portNodeOf(int32_t /*elementId*/, uint32_t /*portCode*/) { return -1; }
  int32_t portNode(const exprValue& element, const char* port);
  // Writes the node's position into value (a point with attribute "a", the
  // angle in degrees); false when it has none.
  virtual bool portPosition(exprValue& /*value*/, int32_t /*node*/) { return false; }
  // The transform leading from port a to port b; false when unknown.
  virtual bool portDifference(int32_t /*a*/, int32_t /*b*/, uint32_t /*position*/, affineTransform& /*out*/) {
    return false;
  }
  virtual void fixNode(int32_t /*node*/, const affineTransform& /*at*/, uint32_t /*position*/) {}
  virtual void relateNodes(int32_t /*a*/, int32_t /*b*/, const affineTransform& /*t*/, uint32_t /*position*/) {}
  // The transform of a new port made of (a, b, c); node, when 0, receives a
  // new node id.
  virtual affineTransform newPortNode(int32_t a, double b, double c, int32_t& node);
  // Gives port name of element id the node (placed at the transform when one
  // is given); false when that fails.
  virtual bool assignPort(int32_t /*elementId*/, const char* /*name*/, int32_t /*node*/,
                          const affineTransform* /*at*/, uint32_t /*position*/) {
    return false;
  }
  virtual int32_t newNodeId() { return -1; }
  // The width function of the component the value names; the default of
  // width queries (mlSharedWidthProfile) after a warning when there is none.
  virtual refStdFunction widthOfValue(const exprValue& value);
  virtual void completeElement(const exprValue& /*element*/) {}
  virtual void nameElement(const exprValue& /*element*/, const char* /*name*/) {}
  // Element counter onto the parent stack / off it (answers the popped id).
  virtual void pushNetworkPosition() {}
  virtual int32_t popNetworkPosition() { return 0; }

  // The element registers of a run: the element placed last and the one
  // before it, saved and restored by ml::Push and ml::Pop.
  struct ElementRegisters {
    mlNetlistObj* current = nullptr;
    int32_t currentId = 0;
    mlNetlistObj* previous = nullptr;
    int32_t previousId = 0;
  };
  ElementRegisters elements;
  std::vector<ElementRegisters> savedElements;
  // The open port lists of the element statements being compiled.
  std::vector<std::vector<mlPortEntry>> portLists;

  mlNetwork* network;  // not owned; may be null
  // The component library's definitions (not owned; may be null).
  const mlDefinitionLookup* definitions = nullptr;
  // The width profiles collected for the next built-in call; emptied after
  // every call.
  exprWidthProfiles widthProfiles;
  // The profile of the constant width collected last and that width: the
  // placements of one width share one profile (profiles are immutable).
  refStdFunction constantWidth;
  double constantWidthValue = 0;
  // The where clause of the next built-in call (its values are that
  // argument); emptied after every call.
  varAttr whereSelection;
  exprRunnerBase* ownerRunner;
};

// Report built-ins, argument defaults and the run level.
class exprGeneralSettings : public virtual exprArgChecker {
 public:
  explicit exprGeneralSettings(const ccRefOutput& /*output*/) {}
  ~exprGeneralSettings() override = default;
  void resetGeneral() {}
  // Emits the default of a left-out argument (expression_defaults.cpp):
  // the undefined value (code 3) for a record without one; false without a
  // runner.
  bool pushArgumentDefault(const Arg& record, exprRunnerBase* runner) override;
  // An empty argument position: the default of the record it names, else an
  // empty value.
  void emptyArgument();
  // The standard maths table (kind 0 functions, 1 constants).
  bool findStdFunction(const char* identifier, int32_t kind, int32_t& row) override;
  // "sim::general": sets and answers the refractive-index settings
  // (material_builtins.cpp).
  bool general(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // The report functions "dsp::tableOpen" ... "dsp::setCellIndex" on the
  // current output; nothing without one (report_builtins.cpp).
#define EXPR_GENERAL_REPORT_BODY(body) \
  bool body(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  EXPR_GENERAL_REPORT_BODY(tableOpen) EXPR_GENERAL_REPORT_BODY(tableClose) EXPR_GENERAL_REPORT_BODY(Row)
  EXPR_GENERAL_REPORT_BODY(Cell) EXPR_GENERAL_REPORT_BODY(CellOpen) EXPR_GENERAL_REPORT_BODY(CellClose)
  EXPR_GENERAL_REPORT_BODY(Hdr) EXPR_GENERAL_REPORT_BODY(HdrOpen) EXPR_GENERAL_REPORT_BODY(HdrClose)
  EXPR_GENERAL_REPORT_BODY(Header) EXPR_GENERAL_REPORT_BODY(Link) EXPR_GENERAL_REPORT_BODY(Line)
  EXPR_GENERAL_REPORT_BODY(TextAttr) EXPR_GENERAL_REPORT_BODY(Anchor) EXPR_GENERAL_REPORT_BODY(HiddenField)
  EXPR_GENERAL_REPORT_BODY(MenuBarOpen) EXPR_GENERAL_REPORT_BODY(MenuItem) EXPR_GENERAL_REPORT_BODY(MenuSubOpen)
  EXPR_GENERAL_REPORT_BODY(MenuClose) EXPR_GENERAL_REPORT_BODY(MenuSubMenu) EXPR_GENERAL_REPORT_BODY(xmlOpen)
  EXPR_GENERAL_REPORT_BODY(xmlClose) EXPR_GENERAL_REPORT_BODY(setCellIndex)
#undef EXPR_GENERAL_REPORT_BODY
  int32_t runLevel = 0;
  // The integer 0 with the attributes "wavelength" (1.55), "polarization"
  // ("te") and "IndexMode" (2, Average); made on first use.
  exprValue& indexSettings();

 private:
  exprValue indexSettings_;
};

// Material settings: the display records of materials, the tree of the
// material definitions and the materials handed to a built-in call
// (material_builtins.cpp).
class exprMatSettings : public virtual exprArgChecker, public virtual exprTypeSettings {
 public:
  // One material definition: its packed source position, name and depth.
  struct MaterialNode {
    uint32_t position = 0;
    std::string name;
    int32_t depth = 0;
  };
  void resetMaterials() {
    displayMaterials.clear();
    materialTree.clear();
    nextLayerIndex = 10000;
    currentProperty = 0;
    argumentMaterial = 0;
    definedMaterials.clear();
    materialVariables.clear();
  }
  // Called for every new display record; nothing here (the mask settings
  // add a mask layer).
  virtual void addMaterialLayer(const TCSMaterial& /*record*/) {}
  bool AddMaterial(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool SetMaterialDisplayProperties(exprValue& result, exprValue* args, exprWidthProfiles& profiles,
                                    int32_t count) override;
  bool showMaterialTable(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // The text of the two tables of showMaterialTable.
  void writeMaterialTable(txtOutput& out);
  // A new display record for material under number, with the next layer.
  TCSMaterial& addDisplayRecord(uint32_t number, const ccRefPtr<defMaterial>& material, uint8_t red, uint8_t green,
                                uint8_t blue);

  std::vector<ccRefPtr<defMaterial>> materialArgs;
  // The material made last by the run, and the background of the cross
  // section (codes 1101, 1118).
  ccRefPtr<defMaterial> currentMaterial;
  ccRefPtr<defMaterial> backgroundMaterial;
  std::map<uint32_t, TCSMaterial> displayMaterials;
  int32_t nextLayerIndex = 10000;
  std::vector<MaterialNode> materialTree;
  int32_t argumentMaterial = 0;
  uint32_t currentProperty = 0;
  // Code 1117, emitted before the arguments of every built-in call: empties
  // the run's material list.
  void clearMaterialList() { materialArgs.clear(); }
  // The material code shown for a material operand: the property's index
  // above the material's identifier number (16 bits); an operand that names
  // no operand triple is shown as it is (expr_interp_material.cpp).
  virtual int32_t decodeProperty(int32_t operand) const;
  // The material made last from each script material definition, by the
  // definition's identifier number (codes 1036 and 1109).
  std::map<int32_t, ccRefPtr<defMaterial>> definedMaterials;
  // Property runs now nested in one another.
  int32_t propertyNesting = 0;
  // Material variables: their identifier numbers and those of the
  // definitions they were declared with.
  std::map<int32_t, int32_t> materialVariables;
  // The third number of the operand of code 1036: a material made from the
  // values its definition's constructor left (as many as the definition's
  // size, known once the definition is complete: a material may be made in
  // its own body); the material bound to a variable made the current one;
  // the current one bound to a variable.
  static constexpr int32_t constructedMaterial = 0;
  static constexpr int32_t useMaterial = -1;
  static constexpr int32_t bindMaterial = -2;
  // The material a material argument or use names: its identifier number,
  // or 0 after the compile error "Undefined material: " (no such name) or
  // "Not a material: " (a name of another kind). argumentMaterial becomes
  // the number of an external material, else 0.
  int32_t checkMaterialArgument(const char* name);
  // The definition of a material variable; a definition's number as it is.
  int32_t materialDefinition(int32_t number) const {
    auto found = materialVariables.find(number);
    return found == materialVariables.end() ? number : found->second;
  }

  // --- active materials (active_builtins.cpp)
  // The mat:: functions: each builds on activeMaterial; a refused step is
  // reported as a run-time error and fails the call.
  bool addIon(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool setIonConcentration(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool addMultiplet(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool addStarkLevel(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool setFluorescentLifetime(exprValue& result, exprValue* args, exprWidthProfiles& profiles,
                              int32_t count) override;
  bool setNonRadiativeFraction(exprValue& result, exprValue* args, exprWidthProfiles& profiles,
                               int32_t count) override;
  bool setBranchingRatio(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool addQuadraticProcess(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool addPumpProcess(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  bool addLaserProcess(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // Validates activeMaterial when there is one; a fault becomes the run-time
  // error "ActiveMaterial is not defined correctly" and the run goes on.
  void validateActiveMaterial();
  // A new material instance takes over activeMaterial (validated first),
  // which is then empty until the next mat::addIon.
  void handOverActiveMaterial(defMaterial& material);
  // The active material the mat:: functions build; not cleared by a compile.
  ccRefPtr<ActiveMaterial> activeMaterial;

 private:
  // The current ion, after "Please use a mat::addIon() first" when there is
  // none (withIon false: only the active material is needed).
  bool ionCheck(bool withIon);
  // The ion check and then "Please use a mat::addMultiplet() first".
  bool multipletCheck();
  // The body of addPumpProcess and addLaserProcess: the checked transition
  // goes to add.
  bool addTransition(const exprValue* args, int32_t count, void (ActiveMaterial::*add)(const TransitionProcess&));
};

// Etch settings: the etchants the script declares and how each etchant acts
// on each material (etch_builtins.cpp).
class exprEtchSettings : public virtual exprMatSettings {
 public:
  virtual bool isEtchant(int32_t number) const;
  // Declares an etchant named name (completed at once); answers its number.
  int32_t declareEtchant(const char* name);
  // Identifier numbers change with every compile: the responses go with them.
  void resetEtchants() {
    etchants.clear();
    responses.clear();
  }
  // "sim::SetResponse": stores a response for a pair, for a material with
  // every etchant or for an etchant with every material.
  bool SetResponse(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // "sim::GetResponse": the speed with the attributes "Angle" and "Type"; an
  // unknown pair is warned about once and stored as the default response.
  bool GetResponse(exprValue& result, exprValue* args, exprWidthProfiles& profiles, int32_t count) override;
  // The identifier numbers of the materials the script defines.
  std::vector<int32_t> declaredMaterials() const;
  // Identifier numbers of the declared etchants, in declaration order.
  std::vector<int32_t> etchants;
  // By (material number, etchant number).
  TCSEtchResponses responses{512};
};
