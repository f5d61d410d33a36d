// The clipboard, delete, break-apart, clone and layer commands of `lomcli
// run`: each calls the function the editor's command calls (engine/
// edit_operations.h, engine/layer_list.h), so a script checks the editor's
// own behaviour. The clipboard lives for the whole run: copy in one file,
// open another, paste.
#include "database/new_symbol.h"
#include "database/undo_list.h"
#include "engine/edit_dialogs.h"
#include "engine/edit_operations.h"
#include "engine/layer_list.h"
#include "platform/messages.h"
#include "script.h"

namespace lom {
namespace {

// Answers the input boxes of a command with one text each (the clone's
// name), and passes everything else on.
class InputAnswers : public MessageSink {
 public:
  // The next sink is held by reference, so it must outlive this object; the texts are owned.
  InputAnswers(MessageSink& next, std::vector<std::string> texts)
      : next_(next), texts_(std::move(texts)) {}
  MsgAnswer MessageBox(const std::string& c, const std::string& t, MsgButtons b, MsgKind k,
                       MsgAnswer d) override {
    return next_.MessageBox(c, t, b, k, d);
  }
  // Hands out the texts in order, whatever the box asks. Once they run out it returns false and
  // leaves value untouched, so with the clone's single name a second box gets no answer.
  bool InputBox(const std::string&, const std::string&, std::string& value) override {
    if (next_input_ >= texts_.size()) return false;
    value = texts_[next_input_++];
    return true;
  }
  bool ShowDialog(DialogRequest& request) override { return next_.ShowDialog(request); }
  void SetProgress(int percent) override { next_.SetProgress(percent); }
  void ShowStatusText(const std::string& text) override { next_.ShowStatusText(text); }

 private:
  MessageSink& next_;
  std::vector<std::string> texts_;
  size_t next_input_ = 0;
};

// Callers test the result as a condition and return it when it is non-zero, so this works only
// while kExitOk is zero.
int NoArguments(ScriptState& state, const std::vector<std::string>& args, const char* name) {
  return args.empty() ? kExitOk : state.Usage(std::string(name) + " takes no arguments");
}

int Finish(ScriptState& state) {
  state.symbol->RecomputeBounds();
  return kExitOk;
}

// The copy comes first: if it fails, the command returns before an undo step is begun or anything
// is deleted, so a failed cut leaves the objects in place.
int Clip(ScriptState& state, const std::vector<std::string>& args, const char* name, bool cut) {
  if (int code = NoArguments(state, args, name)) return code;
  if (!CopyToClipboard(*state.clipboard, *state.layout, *state.symbol, cut))
    return state.Failed(std::string("Cannot complete ") + name + " operation.");
  if (cut) {
    state.symbol->UndoList().BeginStep();
    state.symbol->DeleteSelection();
  }
  return Finish(state);
}

// The whole list is checked before any of it is applied, so a refused list changes no layer. The
// change is to the layout rather than to one symbol, hence SetModified here and neither an undo
// step nor Finish.
int Layers(ScriptState& state, const std::vector<std::string>& args, bool add) {
  if (args.size() != 1)
    return state.Usage(add ? "add-layers takes LIST" : "remove-layers takes LIST");
  const std::vector<int> numbers = ParseIndexList(args[0]);
  const std::string problem = CheckLayerList(*state.layout, numbers, add);
  if (!problem.empty()) return state.Failed(problem);
  ApplyLayerList(*state.layout, numbers, add);
  state.layout->SetModified(true);
  return kExitOk;
}

}  // namespace

int ScriptCut(ScriptState& state, const std::vector<std::string>& args) {
  return Clip(state, args, "cut", true);
}
int ScriptCopy(ScriptState& state, const std::vector<std::string>& args) {
  return Clip(state, args, "copy", false);
}

int ScriptPaste(ScriptState& state, const std::vector<std::string>& args) {
  if (int code = NoArguments(state, args, "paste")) return code;
  if (!PasteFromClipboard(*state.clipboard, *state.symbol))
    return state.Failed("paste: nothing was pasted");
  return Finish(state);
}

// Does what cut does after its copy, leaving the clipboard alone. The undo step is begun even when
// nothing is selected.
int ScriptDelete(ScriptState& state, const std::vector<std::string>& args) {
  if (int code = NoArguments(state, args, "delete")) return code;
  state.symbol->UndoList().BeginStep();
  state.symbol->DeleteSelection();
  return Finish(state);
}

int ScriptDeleteDuplicates(ScriptState& state, const std::vector<std::string>& args) {
  if (int code = NoArguments(state, args, "delete-duplicates")) return code;
  state.symbol->UndoList().BeginStep();
  state.symbol->DeleteDuplicates(true);
  return Finish(state);
}

// duplicate radial X Y N DEG [fixed] [full]: N instances round (X, Y), each
// DEG further; fixed keeps their orientation, full spreads them over a turn.
int ScriptDuplicateRadial(ScriptState& state, const std::vector<std::string>& args) {
  int32_t x, y;
  int64_t n;
  double step;
  bool fixed = false, full = false;
  // args[0] is "radial" and args[1] to args[4] are X Y N DEG, so options start at 5: in "radial 0
  // 0 6 60 fixed" only "fixed" is looked at. With too few words the loop does not run and the size
  // test below refuses them.
  for (size_t i = 5; i < args.size(); ++i) {
    if (args[i] == "fixed")
      fixed = true;
    else if (args[i] == "full")
      full = true;
    else
      return state.Usage("duplicate radial takes X Y N DEG [fixed] [full]");
  }
  // The size test must stay first, since it guards the reads of args[1] to args[4]. The range
  // given for N makes the later casts to int32_t lossless; zero and negative counts get past this
  // test and go to CheckRadialCounts.
  if (args.size() < 5 || !ScriptState::Micrometres(args[1], x) ||
      !ScriptState::Micrometres(args[2], y) ||
      !ScriptState::Integer(args[3], INT32_MIN, INT32_MAX, n) ||
      !ScriptState::Number(args[4], step))
    return state.Usage("duplicate radial takes X Y N DEG [fixed] [full]");
  // An empty selection is counted as one word. The check runs before BeginStep, so a refusal
  // leaves no undo step behind.
  const std::string problem = CheckRadialCounts(
      static_cast<int32_t>(n), step, full, std::max<int64_t>(state.symbol->SelectedWords(), 1));
  if (!problem.empty()) return state.Usage(problem);
  state.symbol->UndoList().BeginStep();
  // The fifth argument is the opposite of the script's word: without "fixed" it is true and the
  // instances turn with their position.
  state.symbol->DuplicateRadial(x, y, static_cast<int32_t>(n), step, !fixed, full);
  return Finish(state);
}

int ScriptUncombine(ScriptState& state, const std::vector<std::string>& args) {
  if (int code = NoArguments(state, args, "uncombine")) return code;
  const ObjectType t = state.symbol->CurrentType();
  // The range test relies on the order of ObjectType: every kind declared between Group and
  // LuaScript is let through.
  if (state.symbol->SelectedCount() != 1 || t < ObjectType::Group || t > ObjectType::LuaScript)
    return state.Failed("uncombine: select one group, reference, array or script object");
  BreakApart(*state.symbol);
  return Finish(state);
}

// clone NAME: the symbol of the one selected reference copied under NAME,
// which the reference then places.
int ScriptClone(ScriptState& state, const std::vector<std::string>& args) {
  if (args.size() != 1) return state.Usage("clone takes NAME");
  // Messages() is read before ScopedMessages is made, so answers passes other boxes to the sink in
  // use until then and not to itself. Declared first, answers is also destroyed last and outlives
  // the scope that points to it.
  InputAnswers answers(Messages(), {args[0]});
  ScopedMessages scoped(&answers);
  if (!CloneReferencedSymbol(*state.layout, *state.symbol))
    return state.Failed("clone: select one reference of an existing symbol; the name must be new");
  return Finish(state);
}

int ScriptAddLayers(ScriptState& state, const std::vector<std::string>& args) {
  return Layers(state, args, true);
}
int ScriptRemoveLayers(ScriptState& state, const std::vector<std::string>& args) {
  return Layers(state, args, false);
}

}  // namespace lom
