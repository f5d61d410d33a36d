// The polygon commands: each pushes one undo step and calls the operation
// the editor's command calls. The boolean ones print what the run did:
// "NAME: P polygons, W windows" (0 windows: one plain run).
#include <cstring>

#include "boolean/bool_engine.h"
#include "boolean/boolean_ops.h"
#include "database/undo_list.h"
#include "database/units.h"
#include "script.h"
#include "script_boolean.h"
#include "truetype/truetype_text.h"

namespace lom {
namespace {

// The operation has already run when this is called, as its result is the argument. The bounds are
// recomputed before the failure test, so they match the symbol's contents on either way out.
int Report(ScriptState& state, const char* name, const BooleanRunInfo& info) {
  state.symbol->RecomputeBounds();
  if (info.failed) return state.Failed(std::string(name) + ": the boolean engine gave no result");
  state.driver.out << name << ": " << info.polygons << " polygons, " << info.windows
                   << " windows\n";
  return kExitOk;
}

// Both refusals come before BeginStep, so a command that is turned down adds no undo step. An
// extra argument is a usage error (exit 2), an empty selection a failed operation (exit 1).
int Boolean(ScriptState& state, const std::vector<std::string>& args, const char* name, char op) {
  if (!args.empty()) return state.Usage(std::string(name) + " takes no arguments");
  if (state.symbol->SelectedCount() == 0) return state.Failed(std::string(name) + ": nothing selected");
  // The step has to be open before the engine changes the symbol, so that one undo covers the
  // whole operation.
  state.symbol->UndoList().BeginStep();
  return Report(state, name, BooleanSelection(*state.symbol, SharedBoolEngine(), op));
}

}  // namespace

// This and the next three differ only in the name used in messages and the operation code handed
// to the engine.
int ScriptMerge(ScriptState& state, const std::vector<std::string>& args) {
  return Boolean(state, args, "merge", kOpMerge);
}
int ScriptIntersect(ScriptState& state, const std::vector<std::string>& args) {
  return Boolean(state, args, "intersect", kOpIntersect);
}
int ScriptXor(ScriptState& state, const std::vector<std::string>& args) {
  return Boolean(state, args, "xor", kOpXor);
}
int ScriptSubtract(ScriptState& state, const std::vector<std::string>& args) {
  return Boolean(state, args, "subtract", kOpSubtract);
}

// The selection box grown on every side by the border (micrometres).
int ScriptInvert(ScriptState& state, const std::vector<std::string>& args) {
  int32_t border;
  // The order of the tests matters: the count guards args[0], and border is read only once
  // Micrometres has filled it. A border of 0 is accepted and leaves the box at its own size.
  if (args.size() != 1 || !ScriptState::Micrometres(args[0], border) || border < 0)
    return state.Usage("invert takes BORDER (micrometres, not negative)");
  SymbolDescription& s = *state.symbol;
  BoundingBox box;
  // SelectionBounds fills the box; when it reports none, the command fails just as it does for an
  // empty selection.
  if (s.SelectedCount() == 0 || !s.SelectionBounds(box)) return state.Failed("invert: nothing selected");
  // The sum is formed in 64 bits because it can leave the 32-bit range: 2,000,000,000 plus
  // 500,000,000 is above 2,147,483,647. ClampCoordinate then brings it back to a coordinate. The
  // sign picks the side: with a border of 1000, edges at 200 and 5000 move to -800 and 6000.
  const auto grow = [border](int32_t v, int sign) {
    return ClampCoordinate(static_cast<int64_t>(v) + int64_t{sign} * border);
  };
  s.UndoList().BeginStep();
  return Report(state, "invert",
                InvertSelection(s, SharedBoolEngine(), grow(box.xmin, -1), grow(box.ymin, -1),
                                grow(box.xmax, 1), grow(box.ymax, 1)));
}

int ScriptToPolygons(ScriptState& state, const std::vector<std::string>& args) {
  if (!args.empty()) return state.Usage("topolygons takes no arguments");
  // Opened before the conversion, so its changes fall into this step.
  state.symbol->UndoList().BeginStep();
  ConvertSelectionToPolygons(*state.symbol, SharedBoolEngine());
  state.symbol->RecomputeBounds();
  return kExitOk;
}

// text "STRING" HEIGHT X Y LAYER [FACE]: the face defaults to Arial.
int ScriptText(ScriptState& state, const std::vector<std::string>& args) {
  int32_t height, x, y;
  int64_t layer;
  // The count is tested before any argument is indexed. The height must be above 0, while X and Y
  // may be negative. The layer range 0 to 255 also makes the later cast to int lossless.
  if (args.size() < 5 || args.size() > 6 || !ScriptState::Micrometres(args[1], height) ||
      height <= 0 || !ScriptState::Micrometres(args[2], x) || !ScriptState::Micrometres(args[3], y) ||
      !ScriptState::Integer(args[4], 0, 255, layer))
    return state.Usage("text takes \"STRING\" HEIGHT X Y LAYER [FACE]");
  LOGFONTA font;
  const std::string face = args.size() == 6 ? args[5] : "Arial";
  std::strncpy(font.lfFaceName, face.c_str(), sizeof font.lfFaceName - 1);
  font.lfWeight = 400;
  SymbolDescription& s = *state.symbol;
  s.UndoList().BeginStep();
  // Done after BeginStep and before the insertion, so dropping the old selection belongs to the
  // same step as the new text.
  s.DeselectAll();
  ObjectRecord* r = InsertTextWithGlyphs(s, args[0], height, x, y, 0, static_cast<int>(layer),
                                         font, SharedBoolEngine());
  s.RecomputeBounds();
  // A null record means nothing was inserted. It is tested before the count below is read from the
  // record, and after the bounds are brought up to date.
  if (!r) return state.Failed("text: nothing was inserted");
  state.driver.out << "text: " << Int(r, kTextMembers) << " glyph polygons\n";
  return kExitOk;
}

}  // namespace lom
