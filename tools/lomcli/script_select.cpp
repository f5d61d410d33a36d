// select all|none|layer N|box X1 Y1 X2 Y2|at X Y: each form replaces the
// selection of the current symbol, as a click or a rubber band without
// modifier keys does in the select mode.
#include "database/hit_test.h"
#include "script.h"

namespace lom {
namespace {

// Kinds that lie on a layer of their own (shapes, texts, nodes, scripts).
bool HasLayer(ObjectType t) {
  return (t >= ObjectType::Rectangle && t <= ObjectType::Text) || t == ObjectType::Node ||
         IsScriptType(t);
}

void SelectWhere(SymbolDescription& s, int layer) {
  for (ObjectRecord* r : s.Objects())
    if (!IsMember(r) && (layer < 0 || (HasLayer(RecordType(r)) && RecordLayer(r) == layer)))
      s.SelectObject(r);
}

int SelectBox(ScriptState& state, const std::vector<std::string>& args) {
  int32_t c[4];
  for (int i = 0; i < 4; ++i)
    if (!ScriptState::Micrometres(args[i + 1], c[i]))
      return state.Usage("select box: not a coordinate: " + args[i + 1]);
  state.symbol->SelectInBox(c[0], c[1], c[2], c[3], SelectionFilter(state.layout->currentLayer));
  return kExitOk;
}

int SelectPoint(ScriptState& state, const std::vector<std::string>& args) {
  int32_t x, y;
  if (!ScriptState::Micrometres(args[1], x) || !ScriptState::Micrometres(args[2], y))
    return state.Usage("select at: not a coordinate");
  state.symbol->SelectAt(x, y, SelectionFilter(state.layout->currentLayer));
  return kExitOk;
}

}  // namespace

int ScriptSelect(ScriptState& state, const std::vector<std::string>& args) {
  const std::string what = args.empty() ? "" : args[0];
  const size_t counts = what == "box" ? 5 : what == "at" ? 3 : what == "layer" ? 2 : 1;
  if (args.size() != counts || (counts == 1 && what != "all" && what != "none"))
    return state.Usage("select takes all, none, layer N, box X1 Y1 X2 Y2 or at X Y");
  SymbolDescription& s = *state.symbol;
  s.DeselectAll();
  int code = kExitOk;
  if (what == "all") {
    SelectWhere(s, -1);
  } else if (what == "layer") {
    int64_t layer;
    if (!ScriptState::Integer(args[1], 0, 255, layer)) return state.Usage("select layer: 0..255");
    SelectWhere(s, static_cast<int>(layer));
  } else if (what == "box") {
    code = SelectBox(state, args);
  } else if (what == "at") {
    code = SelectPoint(state, args);
  }
  s.UpdateSelection();
  return code;
}

}  // namespace lom
