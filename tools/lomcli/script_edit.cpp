// The editing commands: each pushes one undo step on the current symbol and
// calls the selection-wide operation the editor's command calls, then brings
// the boxes of the symbol and of the symbols that place it up to date.
#include <algorithm>
#include <cmath>
#include <functional>

#include "database/undo_list.h"
#include "script.h"

namespace lom {
namespace {

// The optional last word that leaves the originals in place.
bool KeepFlag(const std::vector<std::string>& args, size_t at, bool& keep) {
  keep = args.size() > at;
  return args.size() <= at || (args.size() == at + 1 && args[at] == "keep");
}

void Edit(ScriptState& state, const std::function<void(SymbolDescription&)>& edit) {
  state.symbol->UndoList().BeginStep();
  edit(*state.symbol);
  state.symbol->RecomputeBounds();
}

}  // namespace

int ScriptMove(ScriptState& state, const std::vector<std::string>& args) {
  int32_t dx, dy;
  bool keep;
  if (args.size() < 2 || !KeepFlag(args, 2, keep) || !ScriptState::Micrometres(args[0], dx) ||
      !ScriptState::Micrometres(args[1], dy))
    return state.Usage("move takes DX DY [keep]");
  Edit(state, [&](SymbolDescription& s) { s.MoveSelection(dx, dy, keep); });
  return kExitOk;
}

int ScriptRotate(ScriptState& state, const std::vector<std::string>& args) {
  int32_t x, y;
  double angle;
  bool keep;
  if (args.size() < 3 || !KeepFlag(args, 3, keep) || !ScriptState::Micrometres(args[0], x) ||
      !ScriptState::Micrometres(args[1], y) || !ScriptState::Number(args[2], angle))
    return state.Usage("rotate takes X Y DEG [keep]");
  Edit(state, [&](SymbolDescription& s) { s.RotateSelection(x, y, angle, keep); });
  return kExitOk;
}

int ScriptScale(ScriptState& state, const std::vector<std::string>& args) {
  int32_t x, y;
  double sx, sy;
  bool keep;
  if (args.size() < 4 || !KeepFlag(args, 4, keep) || !ScriptState::Micrometres(args[0], x) ||
      !ScriptState::Micrometres(args[1], y) || !ScriptState::Number(args[2], sx) ||
      !ScriptState::Number(args[3], sy))
    return state.Usage("scale takes X Y SX SY [keep]");
  if (sx == 0 || sy == 0 || std::fabs(sx) > 1e6 || std::fabs(sy) > 1e6)
    return state.Usage("scale: factors must be non-zero and at most 1e6");
  Edit(state, [&](SymbolDescription& s) { s.ScaleSelection(x, y, sx, sy, keep); });
  return kExitOk;
}

// mirror h|v: in the vertical (h) or horizontal (v) line through the centre
// of the selection, which therefore keeps its box.
int ScriptMirror(ScriptState& state, const std::vector<std::string>& args) {
  if (args.size() != 1 || (args[0] != "h" && args[0] != "v"))
    return state.Usage("mirror takes h or v");
  BoundingBox b;
  if (state.symbol->SelectedCount() == 0 || !state.symbol->SelectionBounds(b)) return kExitOk;
  const double xc = (static_cast<double>(b.xmin) + b.xmax) * 0.5;
  const double yc = (static_cast<double>(b.ymin) + b.ymax) * 0.5;
  const bool h = args[0] == "h";
  Edit(state,
       [&](SymbolDescription& s) { s.ScaleSelection(xc, yc, h ? -1 : 1, h ? 1 : -1, false); });
  return kExitOk;
}

int ScriptLayer(ScriptState& state, const std::vector<std::string>& args) {
  int64_t layer;
  if (args.size() != 1 || !ScriptState::Integer(args[0], 0, 255, layer))
    return state.Usage("layer takes a layer number 0..255");
  Edit(state, [&](SymbolDescription& s) { s.SetSelectionLayer(static_cast<int>(layer), false); });
  return kExitOk;
}

// duplicate ROWS COLS DX DY [array]: DX is the column spacing, DY the row
// spacing; with array, one selected reference becomes an array record.
int ScriptDuplicate(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty() && args[0] == "radial") return ScriptDuplicateRadial(state, args);
  int64_t rows, columns;
  int32_t dx, dy;
  if (args.size() < 4 || args.size() > 5 || (args.size() == 5 && args[4] != "array") ||
      !ScriptState::Integer(args[0], -1000000, 1000000, rows) ||
      !ScriptState::Integer(args[1], -1000000, 1000000, columns) ||
      !ScriptState::Micrometres(args[2], dx) || !ScriptState::Micrometres(args[3], dy))
    return state.Usage("duplicate takes ROWS COLS DX DY [array]");
  if (rows <= 0 || columns <= 0)
    return state.Usage("Number of rows or columns cannot be smaller than 1");
  if (rows == 1 && columns == 1)
    return state.Usage("Number of rows and columns cannot both be equal to 1");
  if (rows * columns * std::max<int64_t>(state.symbol->SelectedCount(), 1) > 10000000)
    return state.Usage("duplicate: more than ten million copies");
  const bool array = args.size() == 5;
  Edit(state, [&](SymbolDescription& s) {
    s.DuplicateArray(static_cast<int32_t>(rows), static_cast<int32_t>(columns), dy, dx, array);
  });
  return kExitOk;
}

int ScriptUndo(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty()) return state.Usage("undo takes no arguments");
  state.layout->UndoCurrentSymbol();
  state.symbol->RecomputeBounds();
  return kExitOk;
}

}  // namespace lom
