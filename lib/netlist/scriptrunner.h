// The script runner of the component library: an interpreter whose element
// statements build a netlist. It owns the run's network, the element
// registry (filled at construction, every definition reporting to the
// network), the run's group definition, the cross sections and the stack of
// owner numbers, and answers the netlist hooks of the interpreter's
// netlist-element environment from them.
//
// Compiled element calls name definitions by registry handle; a placement
// goes to the definition's create with the current cross section and is
// added to the network under the owner on top of the owner stack
// ("ml::Push" pushes the component placed last, "ml::Pop" pops it).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "expr/expression.h"
#include "mask/crosssection.h"
#include "netlist/netgroup.h"
#include "netlist/network.h"
#include "netlist/registry.h"

class mlScriptRunner : public exprRunnerBase {
 public:
  mlScriptRunner(const ccRefOutput& output, int32_t sizeHint);
  ~mlScriptRunner() override;

  mlNetwork& net() { return *network_; }
  // Where the network writes its messages and reports from now on; null:
  // the runner's current output (the default).
  void setNetworkOutput(txtOutput* out) { networkOutput_ = out; }
  mlElementRegistry& registry() { return registry_; }

  // --- cross sections
  // A new plain cross section with the next number; it becomes current.
  mlCS_Def* createCrossSection(const char* name);
  // Keeps a cross section made elsewhere (any kind, its own number) to the
  // end of the run; it becomes current and the one-time warning is re-armed.
  mlCS_Def* adoptCrossSection(std::unique_ptr<mlCS_Def> crossSection);
  // The first cross section of that name becomes current (true); otherwise
  // "CS selection of '%s' failed, not found" at level 40 and the default one
  // ("_bt_None", number 0) becomes current.
  bool selectCrossSection(const char* name);
  // "CS selection of '<name>' failed, not found".
  static std::string crossSectionMissText(const char* name);
  // "Element '<name>' not known; will be ignored".
  static std::string unknownElementText(const char* name);
  // 1 angle step, 2 to 4 the tolerances, on the current cross section unless
  // it is the default one; 0 and 5 change nothing.
  void setCrossSectionAttribute(int32_t index, double value);
  const mlCS_Def* currentCrossSection() const { return current_; }
  const mlCS_Def& defaultCrossSection() const { return default_; }
  // Forgets the cross sections (the default becomes current) and the owners.
  void resetNetlist();
  int32_t currentOwner() const { return owners_.back(); }

  // --- the interpreter's netlist hooks
  int32_t elementDefinitionNumber(const char* name) const override;
  const exprArgRecord* elementArguments(int32_t number, uint32_t& count) const override;
  mlNetlistObj* placeElement(const mlElmDef* definition, exprValue* arguments, exprWidthProfiles& profiles,
                             int32_t count, exprValue& result, uint32_t position) override;
  mlNetlistObj* placeLayoutGroup(const char* name, exprValue& result, exprWidthProfiles& profiles,
                                 uint32_t position) override;
  uint32_t firstPort(const mlNetlistObj* element) const override;
  uint32_t lastPort(const mlNetlistObj* element) const override;
  int32_t portNodeOf(int32_t elementId, uint32_t portCode) override;
  bool portPosition(exprValue& value, int32_t node) override;
  bool portDifference(int32_t a, int32_t b, uint32_t position, affineTransform& out) override;
  void fixNode(int32_t node, const affineTransform& at, uint32_t position) override;
  void relateNodes(int32_t a, int32_t b, const affineTransform& t, uint32_t position) override;
  affineTransform newPortNode(int32_t component, double t, double side, int32_t& node) override;
  bool assignPort(int32_t elementId, const char* name, int32_t node, const affineTransform* at,
                  uint32_t position) override;
  int32_t newNodeId() override { return network_->newNodeId(); }
  refStdFunction widthOfValue(const exprValue& value) override;
  void completeElement(const exprValue& element) override;
  void nameElement(const exprValue& element, const char* name) override;
  void pushNetworkPosition() override;
  int32_t popNetworkPosition() override;

  // The source specifier "xml:ptII:FILE:TEXT": the Ptolemy II model FILE
  // translated into script text, TEXT its exclusion list. A model that
  // cannot be read or translated gives no text and a message at level 200.
  bool xmlSourceText(const char* file, const char* argument, std::string& text) override;

  // Each message of the network as it comes, in plain text (the network
  // writes it too); the base does nothing.
  virtual void networkMessage(int32_t /*level*/, const char* /*text*/, int32_t /*position*/) {}

  // What the network asks of its run: the run's current output, position
  // texts and the registry.
  class NetworkOwner : public mlNetworkOwner {
   public:
    explicit NetworkOwner(mlScriptRunner& runner) : runner_(runner) {}
    txtOutput* currentOutput() override {
      return runner_.networkOutput_ ? runner_.networkOutput_ : runner_.currentOutput().get();
    }
    std::string positionText(uint32_t position) override { return runner_.exprSrc::positionText(position); }
    const mlElmDef* findElement(const char* typeName, bool prepare) override {
      return runner_.registry_.findElement(typeName, prepare);
    }
    void noteMessage(int32_t level, const char* text, int32_t position) override {
      runner_.networkMessage(level, text, position);
    }

   private:
    mlScriptRunner& runner_;
  };

 private:
  // Adds a component made by a definition under the current owner; its
  // number goes into result (the attributes create set are kept).
  void addPlaced(mlNetlistObj* component, exprValue& result, uint32_t position);

  NetworkOwner networkOwner_{*this};
  std::unique_ptr<mlNetwork> network_;
  mlElementRegistry registry_;
  std::unique_ptr<netGroup> group_;
  mlCS_Def default_{"_bt_None", 0};
  std::vector<std::unique_ptr<mlCS_Def>> crossSections_;
  const mlCS_Def* current_ = &default_;
  bool crossSectionWarned_ = false;
  int32_t nextCrossSection_ = 1;
  txtOutput* networkOutput_ = nullptr;
  std::vector<int32_t> owners_{0};
};
