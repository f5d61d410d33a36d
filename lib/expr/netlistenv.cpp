// The netlist-element environment of the runner: the code that element
// statements compile to (placements and port connections), and what a runner
// without network answers at run time. The component library's runners
// override the run-time operations with their network.
//
// Stack layout of an element statement: the element's value (the id, or the
// placeholder that a placement replaces by the id) lies below the values of
// its port entries; each entry has pushed one transform (its offset) on the
// runner's transform stack. The code brings the element value up with one
// exchange per entry value (code 6), and then connects the entries from the
// last back, each popping its values and its transform.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>
#include <string>

#include "data/txtoutput.h"
#include "expr/expression.h"

namespace {

int32_t entryValues(const std::vector<mlPortEntry>& list) {
  int32_t values = 0;
  for (const mlPortEntry& e : list) values += e.values;
  return values;
}

// The default profile of width queries; its text form names the query that
// found nothing.
class lcl_W : public stdFunction {
 public:
  double value(double x) const override {
    return 2.0 * std::exp(x) * std::fabs(std::cos(6.0 * std::numbers::pi * x)) + 1.0;
  }
  txtOutput& writeText(txtOutput& out) const override { return out.write("wref(-1)"); }
  bool textForm(strLabelSize<128>& text) const override {
    text = "wref(-1)";
    return true;
  }
};

}  // namespace

const refStdFunction& mlSharedWidthProfile() {
  static const refStdFunction width(new lcl_W());
  return width;
}

uint32_t mlPortCode(const char* name) {
  uint32_t code = 0;
  // Each character is added as a signed byte, whatever the platform's char.
  for (int i = 0; name && i < 4 && name[i] != '\0'; ++i)
    code = (code << 8) + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(name[i])));
  return code;
}

void defML_base::openPortList() { portLists.emplace_back(); }

void defML_base::addPortEntry(const mlPortEntry& entry) {
  if (portLists.empty()) openPortList();
  portLists.back().push_back(entry);
}

void defML_base::emitPlacement(int32_t definition, int32_t argumentCount) {
  exprRunnerBase& r = *ownerRunner;
  int32_t k = r.closeCall(argumentCount, true);
  if (portLists.empty()) openPortList();
  for (int32_t i = entryValues(portLists.back()); i >= 1; --i) r.emit(exprCode::toggle, k + i);
  r.emit(exprCode::layoutElement, k * 1024 + definition);
  emitConnections();
  r.emit(exprCode::elementDone, 0);
}

void defML_base::emitPortDefinitions() {
  exprRunnerBase& r = *ownerRunner;
  if (portLists.empty()) openPortList();
  for (int32_t i = entryValues(portLists.back()); i >= 1; --i) r.emit(exprCode::toggle, i);
  emitConnections();
}

void defML_base::emitConnections() {
  exprRunnerBase& r = *ownerRunner;
  if (portLists.empty()) return;
  std::vector<mlPortEntry> list = std::move(portLists.back());
  portLists.pop_back();
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    const mlPortEntry& e = *it;
    switch (e.mode) {
      case mlPortEntry::valued:
        r.emit(exprCode::swap, 1);
        r.emit(exprCode::portAdd, e.first);
        break;
      case mlPortEntry::connected:
        if (e.first == 1) {
          // [e, name, id] -> [id, e, name]
          r.emit(exprCode::swap, 2);
          r.emit(exprCode::toggle, 1);
        } else {
          r.emit(exprCode::swap, 1);
        }
        r.emit(exprCode::portConnect, e.second * 32768 + e.first);
        break;
      case mlPortEntry::plain:
        if (e.first == 1) r.emit(exprCode::swap, 1);
        r.emit(exprCode::portConnect, e.first);
        break;
      default:
        TR2L_RAISE("Wrong pars");
    }
    r.emit(exprCode::offsetPop, 0);
  }
}

int32_t defML_base::portNode(const exprValue& element, const char* port) {
  return portNodeOf(element.asInt(), mlPortCode(port));
}

mlNetlistObj* defML_base::placeElement(const mlElmDef* definition, exprValue* /*arguments*/,
                                       exprWidthProfiles& /*profiles*/, int32_t /*count*/, exprValue& /*result*/,
                                       uint32_t /*position*/) {
  if (!definition) ownerRunner->warning("Element unknown");
  return nullptr;
}

mlNetlistObj* defML_base::placeLayoutGroup(const char* /*name*/, exprValue& /*result*/,
                                           exprWidthProfiles& /*profiles*/, uint32_t /*position*/) {
  return nullptr;
}

affineTransform defML_base::newPortNode(int32_t /*a*/, double /*b*/, double /*c*/, int32_t& node) {
  if (node == 0) node = newNodeId();
  return affineTransform{};
}

refStdFunction defML_base::widthOfValue(const exprValue& /*value*/) {
  std::string where;
  ownerRunner->positionText(where, ownerRunner->currentPosition);
  std::string text = "Element not found in query-width. Using default width profile.\n" + where + "\n";
  ownerRunner->warning(text.c_str());
  return mlSharedWidthProfile();
}

// ---- etchants ------------------------------------------------------------------------------

bool exprEtchSettings::isEtchant(int32_t number) const {
  for (int32_t e : etchants)
    if (e == number) return true;
  return false;
}

int32_t exprEtchSettings::declareEtchant(const char* name) {
  const char* text = name && *name ? name : "__ano_etch";
  int32_t number = beginClass(text, kindEtchant);
  etchants.push_back(number);
  completeDefinition();
  return number;
}
