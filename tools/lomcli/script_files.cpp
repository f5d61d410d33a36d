// The commands that read, write and print layouts, and choose the symbol
// the editing commands work on.
#include <ostream>

#include "database/hierarchy_walk.h"
#include "database/undo_list.h"
#include "listing/listing.h"
#include "listing/stats.h"
#include "script.h"

namespace lom {

// open FILE: the layout as the editor opens it; its main symbol is current.
int ScriptOpen(ScriptState& state, const std::vector<std::string>& args) {
  if (args.size() != 1) return state.Usage("open takes one file");
  state.NewLayout();
  if (!state.driver.Open(*state.layout, args[0])) {
    state.NewLayout();
    return state.Failed("could not open " + args[0]);
  }
  state.symbol = state.layout->MainSymbol();
  state.layout->currentSymbol = state.symbol->Number();
  return kExitOk;
}

int ScriptSymbol(ScriptState& state, const std::vector<std::string>& args) {
  if (args.size() != 1) return state.Usage("symbol takes one name");
  SymbolDescription* s = state.layout->FindSymbolByNameString(args[0]);
  if (!s) return state.Failed("no symbol named " + args[0]);
  state.symbol = s;
  state.layout->currentSymbol = s->Number();
  return kExitOk;
}

// paste-from FILE: every object of the file's main symbol is copied into the
// current symbol at unchanged coordinates, with the symbols it places, as a
// paste from the clipboard is; the pasted objects become the selection.
int ScriptPasteFrom(ScriptState& state, const std::vector<std::string>& args) {
  if (args.size() != 1) return state.Usage("paste-from takes one file");
  Layout source;
  if (!state.driver.Open(source, args[0])) return state.Failed("could not open " + args[0]);
  SymbolDescription& from = *source.MainSymbol();
  for (ObjectRecord* r : from.Objects())
    if (!IsMember(r)) from.SelectObject(r);
  from.UpdateSelection();
  SymbolDescription& to = *state.symbol;
  to.UndoList().BeginStep();
  to.DeselectAll();
  switch (to.CopySelectionFrom(from)) {
    case SymbolDescription::CopyResult::Copied:
      break;
    case SymbolDescription::CopyResult::Cancelled:
      state.driver.out << "paste cancelled\n";
      break;
    case SymbolDescription::CopyResult::Refused:
      return state.Failed("paste from " + args[0] + " refused");
  }
  to.RecomputeBounds();
  return kExitOk;
}

// save FILE [options]: as `convert` saves; an export (without extensions or
// flattened) succeeds unless the save failed or reported errors. After a
// script object's run failed nothing is saved (the run goes on and fails):
// an older file stays as it was.
int ScriptSave(ScriptState& state, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  SaveAsOptions options;
  if (const std::string bad = SaveArguments(args, files, options); !bad.empty())
    return state.Usage("save: unknown option " + bad);
  if (files.size() != 1) return state.Usage("save takes one file");
  if (state.scriptFailed) {
    state.driver.err << "lomcli: " << files[0]
                     << " is not written: a script object's run failed; an older file is left as it was\n";
    return kExitOk;
  }
  if (state.driver.Save(*state.layout, files[0], options)) return kExitOk;
  return state.Failed("could not save " + files[0]);
}

int ScriptDump(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty()) return state.Usage("dump takes no arguments");
  state.driver.out << LayoutListing(*state.layout);
  return kExitOk;
}

int ScriptStats(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty()) return state.Usage("stats takes no arguments");
  state.layout->UpdateMainSymbolBounds();  // the box is measured lazily, after edits
  const LayoutStats stats = CollectStats(*state.layout);
  if (stats.tooMany) return state.Failed(FlatLimitMessage());
  if (stats.tooDeep) return state.Failed(DepthLimitMessage());
  state.driver.out << StatsText(stats);
  return kExitOk;
}

}  // namespace lom
