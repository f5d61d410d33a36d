// The outline commands: each pushes one undo step on the current symbol,
// calls the operation the editor's command calls and brings the boxes up to
// date. Distances are micrometres, turned into database units.
#include "script_outline.h"

#include <ostream>

#include "database/settings.h"
#include "database/undo_list.h"
#include "script.h"

namespace lom {
namespace {

constexpr int32_t kDefaultWireTolerance = 50;  // database units, as the editor's setting

// One step of undo around an edit of the current symbol.
template <typename Edit>
void Step(ScriptState& state, Edit edit) {
  SymbolDescription& s = *state.symbol;
  s.UndoList().BeginStep();
  edit(s);
  s.RecomputeBounds();
}

// The optional words after grow's distance, each at most once, in any order.
bool GrowOptions(const std::vector<std::string>& args, bool& rounded, bool& keep) {
  rounded = keep = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] != "round" && args[i] != "keep") return false;
    bool& flag = args[i] == "round" ? rounded : keep;
    if (flag) return false;
    flag = true;
  }
  return true;
}

}  // namespace

// grow D [round] [keep]: D < 0 shrinks; prints how many shapes vanished.
int ScriptGrow(ScriptState& state, const std::vector<std::string>& args) {
  int32_t d;
  bool rounded, keep;
  if (args.empty() || !ScriptState::Micrometres(args[0], d) || !GrowOptions(args, rounded, keep))
    return state.Usage("grow takes D [round] [keep]");
  int deleted = 0;
  Step(state, [&](SymbolDescription& s) { deleted = s.GrowShrinkSelection(d, keep, rounded); });
  state.driver.out << "grow: " << deleted << " shapes deleted\n";
  return kExitOk;
}

// round R: the rounding radius for the rest of the run; every corner of the
// selected shapes is rounded with it.
int ScriptRound(ScriptState& state, const std::vector<std::string>& args) {
  int32_t r;
  if (args.size() != 1 || !ScriptState::Micrometres(args[0], r) || r <= 0)
    return state.Usage("round takes R (> 0)");
  DbSettings().roundingRadius = r;
  Step(state, [](SymbolDescription& s) { s.RoundNodes(true); });
  return kExitOk;
}

// connect-wires [TOL]: wires whose ends lie within TOL on both axes become one.
int ScriptConnectWires(ScriptState& state, const std::vector<std::string>& args) {
  int32_t tolerance = kDefaultWireTolerance;
  if (args.size() > 1 || (args.size() == 1 && !ScriptState::Micrometres(args[0], tolerance)) ||
      tolerance < 0)
    return state.Usage("connect-wires takes [TOL]");
  Step(state, [&](SymbolDescription& s) { s.ConnectWires(tolerance); });
  return kExitOk;
}

int ScriptArcToWire(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty()) return state.Usage("arc-to-wire takes no arguments");
  ObjectRecord* first = state.symbol->FirstSelected();
  const ObjectType t = first ? RecordType(first) : ObjectType::None;
  if (t != ObjectType::Ring && t != ObjectType::ArcWire)
    return state.Failed("arc-to-wire: the first selected object is no ring or arc wire");
  Step(state, [](SymbolDescription& s) { s.ConvertArcToWire(); });
  return kExitOk;
}

}  // namespace lom
