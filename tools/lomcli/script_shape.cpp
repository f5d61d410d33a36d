// The hierarchy and cutting commands: each pushes one undo step on the current
// symbol, calls the operation the editor's command calls and brings the boxes
// up to date. Clip and slice clean their polygons up through the shared
// boolean engine.
#include "script_shape.h"

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/new_symbol.h"
#include "database/polygon_cleanup.h"
#include "database/undo_list.h"
#include "script.h"

namespace lom {
namespace {

int Simple(ScriptState& state, const std::vector<std::string>& args, const char* name,
           void (*edit)(SymbolDescription&)) {
  if (!args.empty()) return state.Usage(std::string(name) + " takes no arguments");
  SymbolDescription& s = *state.symbol;
  s.UndoList().BeginStep();
  edit(s);
  s.RecomputeBounds();
  return kExitOk;
}

// The first selected object, for the commands that act on it alone.
ObjectType FirstSelectedType(SymbolDescription& s) {
  ObjectRecord* r = s.FirstSelected();
  return r ? RecordType(r) : ObjectType::None;
}

// Answers the new symbol dialog with the script's name and origin button;
// every other box goes to the driver's own sink.
class NewSymbolAnswers : public MessageSink {
 public:
  NewSymbolAnswers(MessageSink& next, std::string name, int button)
      : next_(next), name_(std::move(name)), button_(button) {}
  MsgAnswer MessageBox(const std::string& c, const std::string& t, MsgButtons b, MsgKind k,
                       MsgAnswer d) override {
    return next_.MessageBox(c, t, b, k, d);
  }
  bool InputBox(const std::string& c, const std::string& p, std::string& v) override {
    return next_.InputBox(c, p, v);
  }
  bool ShowDialog(DialogRequest& request) override {
    auto* dialog = dynamic_cast<NewSymbolRequest*>(&request);
    if (!dialog) return next_.ShowDialog(request);
    dialog->name = name_;
    dialog->ClickOrigin(button_);
    return true;
  }
  void SetProgress(int percent) override { next_.SetProgress(percent); }
  void ShowStatusText(const std::string& text) override { next_.ShowStatusText(text); }

 private:
  MessageSink& next_;
  std::string name_;
  int button_;
};

void InstallCleanUp() {
  if (!CurrentPolygonNormaliser())
    SetPolygonNormaliser([](SymbolDescription& s) { NormalisePolygons(s, SharedBoolEngine()); });
}

}  // namespace

int ScriptGroup(ScriptState& state, const std::vector<std::string>& args) {
  if (args.empty() && state.symbol->SelectedCount() < 2)
    return state.Failed("group: fewer than two objects selected");
  return Simple(state, args, "group", [](SymbolDescription& s) { s.GroupSelection(); });
}

// ungroup: the first selected group, or the first selected script object's members.
int ScriptUngroup(ScriptState& state, const std::vector<std::string>& args) {
  const ObjectType t = FirstSelectedType(*state.symbol);
  if (args.empty() && t != ObjectType::Group && !IsScriptType(t))
    return state.Failed("ungroup: the first selected object is no group");
  return Simple(state, args, "ungroup", [](SymbolDescription& s) {
    if (RecordType(s.FirstSelected()) == ObjectType::Group) s.Ungroup();
    else s.ReleaseScriptMembers();
  });
}

// explode: one level of the first selected array, or of the only selected reference.
int ScriptExplode(ScriptState& state, const std::vector<std::string>& args) {
  SymbolDescription& s = *state.symbol;
  const ObjectType t = FirstSelectedType(s);
  if (!args.empty()) return state.Usage("explode takes no arguments");
  if (t == ObjectType::Array) return Simple(state, args, "explode", [](SymbolDescription& x) { x.ExplodeArray(); });
  if (t != ObjectType::Reference || s.SelectedCount() != 1)
    return state.Failed("explode: select one reference or an array");
  s.UndoList().BeginStep();
  const bool done = s.ExplodeReference();
  s.RecomputeBounds();
  return done ? kExitOk : state.Failed("explode: the reference places a missing symbol");
}

int ScriptFlatten(ScriptState& state, const std::vector<std::string>& args) {
  return Simple(state, args, "flatten", [](SymbolDescription& s) { s.FlattenSelection(); });
}

int ScriptFlattenAll(ScriptState& state, const std::vector<std::string>& args) {
  return Simple(state, args, "flatten-all", [](SymbolDescription& s) { s.FlattenAll(); });
}

// new-symbol NAME ORIGIN: ORIGIN is the dialog's origin button, 1 top left
// to 9 bottom right (7 bottom left, 5 centre).
int ScriptNewSymbol(ScriptState& state, const std::vector<std::string>& args) {
  int64_t button = 0;
  if (args.size() != 2 || !ScriptState::Integer(args[1], 1, 9, button))
    return state.Usage("new-symbol takes NAME ORIGIN (1..9, 7 bottom left)");
  if (state.symbol->SelectedCount() == 0) return state.Failed("new-symbol: nothing selected");
  NewSymbolAnswers answers(Messages(), args[0], static_cast<int>(button));
  ScopedMessages scoped(&answers);
  state.layout->currentSymbol = state.symbol->Number();
  state.symbol->UndoList().BeginStep();
  SymbolDescription* made = NewSymbolFromSelection(*state.layout);
  state.symbol->RecomputeBounds();
  return made ? kExitOk : state.Failed("new-symbol: no symbol was made");
}

// clip left|right|top|bottom V: the side of the line x = V or y = V that is cut away.
int ScriptClip(ScriptState& state, const std::vector<std::string>& args) {
  int32_t a;
  static const std::pair<const char*, void (SymbolDescription::*)(int32_t, bool)> kSides[] = {
      {"left", &SymbolDescription::ClipLeft},
      {"right", &SymbolDescription::ClipRight},
      {"top", &SymbolDescription::ClipTop},
      {"bottom", &SymbolDescription::ClipBottom}};
  if (args.size() != 2 || !ScriptState::Micrometres(args[1], a))
    return state.Usage("clip takes left|right|top|bottom V");
  for (const auto& [name, clip] : kSides) {
    if (args[0] != name) continue;
    InstallCleanUp();
    state.symbol->UndoList().BeginStep();
    (state.symbol->*clip)(a, false);
    state.symbol->RecomputeBounds();
    return kExitOk;
  }
  return state.Usage("clip takes left|right|top|bottom V");
}

// slice h|v V: cut at y = V (h) or x = V (v).
int ScriptSlice(ScriptState& state, const std::vector<std::string>& args) {
  int32_t a;
  if (args.size() != 2 || (args[0] != "h" && args[0] != "v") || !ScriptState::Micrometres(args[1], a))
    return state.Usage("slice takes h|v V");
  InstallCleanUp();
  state.symbol->UndoList().BeginStep();
  if (args[0] == "h") state.symbol->SliceHorizontal(a, false);
  else state.symbol->SliceVertical(a, false);
  state.symbol->RecomputeBounds();
  return kExitOk;
}

}  // namespace lom
