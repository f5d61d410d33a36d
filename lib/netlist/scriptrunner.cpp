/*
 * Carries out a script's layout operations on a network of components, holding the registry, the
 * network and the cross sections they need. placeElement lets a definition's create build a
 * component for the current cross section, and addPlaced enters it in the network and gives the
 * script its number; later calls use that number to reach the component again. current_ links the
 * cross section calls to placeElement. It can point into crossSections_, so it has to be reset
 * whenever that list is cleared.
 */
#include "netlist/scriptrunner.h"

#include <cmath>
#include <cstring>
#include <numbers>

#include "data/messagelevels.h"
#include "netlist/couplers.h"
#include "netlist/lenses.h"
#include "netlist/marks.h"
#include "netlist/mems.h"
#include "netlist/ptolemy.h"
#include "netlist/spirals.h"
#include "netlist/waveguides.h"
#include "num/planegeometry.h"

namespace {

constexpr uint32_t kComponentCapacity = 128;
constexpr uint32_t kNodeCapacity = 2;

}  // namespace

mlScriptRunner::mlScriptRunner(const ccRefOutput& output, int32_t sizeHint)
    : exprRunnerBase(0, output, nullptr, sizeHint),
      network_(std::make_unique<mlNetwork>(&networkOwner_, kComponentCapacity, kNodeCapacity)) {
  network = network_.get();
  definitions = &registry_;
  group_ = std::make_unique<netGroup>(network_.get());
  // The order of these calls fixes the definition numbers, and it decides between equal names: a
  // lookup takes the definition registered first.
  registerElement_Waveguides(registry_, network_.get());
  registerElement_Couplers(registry_, network_.get());
  registerElement_Lenses(registry_, network_.get());
  registerElement_MEMS(registry_, network_.get());
  registerElement_Spirals(registry_, network_.get());
  registerElement_Markers(registry_, network_.get());
  registerElement_Customer(registry_, network_.get());
}

mlScriptRunner::~mlScriptRunner() {
  // The components refer to the definitions and cross sections: they go first.
  network_->clear();
}

// ---- cross sections ---------------------------------------------------------------------------

mlCS_Def* mlScriptRunner::createCrossSection(const char* name) {
  // The counter keeps rising: resetNetlist does not set it back, so cross sections created after a
  // reset do not repeat earlier numbers from here.
  return adoptCrossSection(std::make_unique<mlCS_Def>(name ? name : "", nextCrossSection_++));
}

mlCS_Def* mlScriptRunner::adoptCrossSection(std::unique_ptr<mlCS_Def> crossSection) {
  crossSections_.push_back(std::move(crossSection));
  crossSectionWarned_ = false;
  // The list holds owning pointers, so this address stays good when the list grows. Clearing the
  // warning flag lets placeElement give its hint afresh.
  current_ = crossSections_.back().get();
  return crossSections_.back().get();
}

std::string mlScriptRunner::unknownElementText(const char* name) {
  return std::string("Element '") + (name ? name : "") + "' not known; will be ignored";
}

std::string mlScriptRunner::crossSectionMissText(const char* name) {
  return std::string("CS selection of '") + (name ? name : "") + "' failed, not found";
}

bool mlScriptRunner::selectCrossSection(const char* name) {
  // The first cross section of the name is taken if there are several. A miss does not keep the
  // previous choice: it selects default_ and returns false.
  crossSectionWarned_ = false;
  for (const auto& cs : crossSections_) {
    if (std::strcmp(cs->name.c_str(), name ? name : "") == 0) {
      current_ = cs.get();
      return true;
    }
  }
  message(msgFallback, crossSectionMissText(name).c_str(), 0);
  current_ = &default_;
  return false;
}

void mlScriptRunner::setCrossSectionAttribute(int32_t index, double value) {
  // The default cross section is never altered here; with it selected, the attribute is dropped
  // without a message.
  if (current_ == nullptr || current_ == &default_) return;
  for (const auto& cs : crossSections_)
    if (cs.get() == current_) cs->setAttribute(index, value);
}

void mlScriptRunner::resetNetlist() {
  network_->clear();
  crossSections_.clear();
  // The cross section that current_ pointed to may just have been destroyed with the list.
  current_ = &default_;
  // One entry, 0, must remain, because popNetworkPosition reads the last entry without checking
  // for an empty list.
  owners_.assign(1, 0);
}

// ---- model import -------------------------------------------------------------------------------

bool mlScriptRunner::xmlSourceText(const char* file, const char* argument, std::string& text) {
  std::string error;
  if (mlImportPtolemy(file, argument, &registry_, nullptr, currentOutput().get(), text, error)) return true;
  // A model that cannot be read or translated ends the compile: its text
  // would place only part of the model.
  compileError(error.c_str());
  return false;
}

// ---- element statements -----------------------------------------------------------------------

int32_t mlScriptRunner::elementDefinitionNumber(const char* name) const {
  // Numbers start at 1 and match the registry's handles, which leaves 0 free to mean an unknown
  // name.
  for (uint32_t i = 0; i < registry_.count(); ++i)
    if (std::strcmp(registry_.at(i)->name(), name ? name : "") == 0) return static_cast<int32_t>(i) + 1;
  return 0;
}

const exprArgRecord* mlScriptRunner::elementArguments(int32_t number, uint32_t& count) const {
  count = 0;
  // Number 0 from a failed lookup, a negative number or one past the end gives null with count 0.
  // Otherwise the pointer leads into the definition's own argument list, which the caller does not
  // own.
  const mlElmDef* definition = number > 0 ? registry_.at(static_cast<uint32_t>(number - 1)) : nullptr;
  if (!definition) return nullptr;
  count = definition->arguments.count();
  return definition->arguments.data();
}

void mlScriptRunner::addPlaced(mlNetlistObj* component, exprValue& result, uint32_t position) {
  const int32_t number = network_->addComponent(currentOwner(), component);
  // result may already carry attributes set by create. Assigning the number alone would lose them,
  // so they are first copied to a new value that then replaces result.
  exprValue placed(number);
  for (uint32_t i = 0; i < result.attributeCount(); ++i)
    placed.setAttribute(result.attributeName(i), *result.attributeValue(i));
  result = std::move(placed);
  component->sourcePosition = position;
}

mlNetlistObj* mlScriptRunner::placeElement(const mlElmDef* definition, exprValue* arguments,
                                           exprWidthProfiles& profiles, int32_t count, exprValue& result,
                                           uint32_t position) {
  if (!definition) {
    message(msgNote, "Element unknown", static_cast<int32_t>(position));
    return nullptr;
  }
  // The hint is given once, until a cross section is adopted or a selection is tried. It does not
  // stop the placement: create is then called with a null cross section.
  if (!current_ && !crossSectionWarned_) {
    message(msgHint, "CrossSection unknown", static_cast<int32_t>(position));
    crossSectionWarned_ = true;
  }
  // Definitions are shared by every run of the registry; create is theirs.
  mlNetlistObj* component =
      const_cast<mlElmDef*>(definition)->create(current_, result, arguments, profiles, count, position, network_.get());
  // Without a component nothing enters the network, and no number is assigned to result.
  if (!component) return nullptr;
  addPlaced(component, result, position);
  return component;
}

mlNetlistObj* mlScriptRunner::placeLayoutGroup(const char* name, exprValue& result, exprWidthProfiles& profiles,
                                               uint32_t position) {
  // The same group_ serves each layout group, and create is given no name, so the label has to be
  // set immediately before placing.
  group_->setInstanceLabel(name);
  return placeElement(group_.get(), nullptr, profiles, 0, result, position);
}

uint32_t mlScriptRunner::firstPort(const mlNetlistObj* element) const {
  return element ? element->inputPort() : 0;
}

uint32_t mlScriptRunner::lastPort(const mlNetlistObj* element) const {
  return element ? element->outputPort() : 0;
}

int32_t mlScriptRunner::portNodeOf(int32_t elementId, uint32_t portCode) {
  return network_->setPort(elementId, portCode, true, true);
}

bool mlScriptRunner::portPosition(exprValue& value, int32_t node) {
  int32_t state = mlNetwork::stateNone;
  const affineTransform frame = network_->nodeTransform(node, state);
  // Only a node with an absolute position has coordinates to report; for others value stays as it
  // was.
  if (state != mlNetwork::stateAbsolute) return false;
  value = exprValue(shapePoint{frame.tx, frame.ty}, "");
  // The direction of the frame's x axis in degrees: a quarter turn has m00 = 0 and m10 = 1, which
  // gives 90.
  value.setAttribute("a", exprValue(std::atan2(frame.m10, frame.m00) / kRadiansPerDegree));
  return true;
}

bool mlScriptRunner::portDifference(int32_t a, int32_t b, uint32_t position, affineTransform& out) {
  bool found = false;
  // out is overwritten even when no difference is found, so callers must go by the returned flag.
  out = network_->portDifference(a, b, position, &found);
  if (!found)
    network_->message(msgNetworkError, position, "Port difference can not be obtained %04d->%04d", a, b);
  return found;
}

void mlScriptRunner::fixNode(int32_t node, const affineTransform& at, uint32_t position) {
  network_->setAbsolute(node, at, position);
}

void mlScriptRunner::relateNodes(int32_t a, int32_t b, const affineTransform& t, uint32_t position) {
  network_->relateNodes(a, b, t, position);
}

affineTransform mlScriptRunner::newPortNode(int32_t component, double t, double side, int32_t& node) {
  int32_t input = 0;
  uint32_t port = 0;
  // side is rounded to the nearest whole number, halves away from zero: -0.6 and -0.5 both become
  // -1.
  const affineTransform frame =
      network_->transformAtOnComponent(component, t, static_cast<int32_t>(std::lround(side)), input, port);
  // A node of 0 asks for one to be supplied: the node reported in input if there is one, otherwise
  // one obtained for the port. A node the caller already has is kept.
  if (node == 0) node = input != 0 ? input : network_->portToNode(component, port, 0, currentPosition);
  return frame;
}

bool mlScriptRunner::assignPort(int32_t elementId, const char* name, int32_t node, const affineTransform* at,
                                uint32_t position) {
  // Node ids come from the script's values: only ids the network handed
  // out are taken (0 would stand for absolute coordinates).
  if (!network_->isNodeId(node)) return false;
  if (!at) return network_->bindPort(elementId, name, node) != 0;
  return network_->placePort(elementId, mlPortCode(name), node, *at, position);
}

refStdFunction mlScriptRunner::widthOfValue(const exprValue& value) {
  // The component lookup comes first: a value whose integer is the number of a placed component
  // means that component's width profile, and only other values reach the base class.
  if (const mlNetlistObj* component = network_->componentAt(value.asInt())) return component->widthProfile();
  return exprRunnerBase::widthOfValue(value);
}

void mlScriptRunner::completeElement(const exprValue& element) { network_->retryPlacement(element.asInt()); }

void mlScriptRunner::nameElement(const exprValue& element, const char* name) {
  network_->nameComponent(element.asInt(), name);
}

void mlScriptRunner::pushNetworkPosition() { owners_.push_back(network_->lastComponent()); }

int32_t mlScriptRunner::popNetworkPosition() {
  const int32_t top = owners_.back();
  // The bottom entry is returned but never removed: {0, 7} gives 7 and leaves {0}, and further
  // pops keep giving 0.
  if (owners_.size() > 1) owners_.pop_back();
  return top;
}
