// The table of script commands. Add a row (and a function) for a new one.
#include "script.h"
#include "script_boolean.h"
#include "script_outline.h"
#include "script_shape.h"

namespace lom {
namespace {

// Maps each script command word to the function that runs it, with a usage text for its arguments
// between the two. The functions share one signature: they get the run's ScriptState, which
// carries the layout and current symbol from command to command, and the words after the command,
// so args[0] is the first argument. Two words may share a function, as new-symbol and combine do.
// The radial form of duplicate has no row, because ScriptDuplicate hands it on when args[0] is
// "radial".
constexpr ScriptCommand kScriptCommands[] = {
    {"open", "FILE", ScriptOpen},
    {"symbol", "NAME", ScriptSymbol},
    {"select", "all|none|layer N|box X1 Y1 X2 Y2|at X Y", ScriptSelect},
    {"move", "DX DY [keep]", ScriptMove},
    {"rotate", "X Y DEG [keep]", ScriptRotate},
    {"scale", "X Y SX SY [keep]", ScriptScale},
    {"mirror", "h|v", ScriptMirror},
    {"layer", "N", ScriptLayer},
    {"duplicate", "ROWS COLS DX DY [array] | radial X Y N DEG [fixed] [full]", ScriptDuplicate},
    {"undo", "", ScriptUndo},
    {"paste-from", "FILE", ScriptPasteFrom},
    {"save", "FILE [--no-ext] [--flatten] [--remove-empty] [--remove-unused]", ScriptSave},
    {"dump", "", ScriptDump},
    {"stats", "", ScriptStats},
    {"merge", "", ScriptMerge},
    {"intersect", "", ScriptIntersect},
    {"xor", "", ScriptXor},
    {"subtract", "", ScriptSubtract},
    {"invert", "BORDER", ScriptInvert},
    {"topolygons", "", ScriptToPolygons},
    {"text", "\"STRING\" HEIGHT X Y LAYER [FACE]", ScriptText},
    {"group", "", ScriptGroup},
    {"ungroup", "", ScriptUngroup},
    {"explode", "", ScriptExplode},
    {"flatten", "", ScriptFlatten},
    {"flatten-all", "", ScriptFlattenAll},
    {"new-symbol", "NAME ORIGIN", ScriptNewSymbol},
    {"clip", "left|right|top|bottom V", ScriptClip},
    {"slice", "h|v V", ScriptSlice},
    {"grow", "D [round] [keep]", ScriptGrow},
    {"round", "R", ScriptRound},
    {"connect-wires", "[TOL]", ScriptConnectWires},
    {"arc-to-wire", "", ScriptArcToWire},
    {"script-object",
     "lua|c|matlab|trellis FILE [layer N] [limit N] [buffer KB] [timeout S] [height H] [placement A B C D TX TY]",
     ScriptScriptObject},
    {"rerun", "", ScriptRerun},
    {"cut", "", ScriptCut},
    {"copy", "", ScriptCopy},
    {"paste", "", ScriptPaste},
    {"delete", "", ScriptDelete},
    {"delete-duplicates", "", ScriptDeleteDuplicates},
    {"combine", "NAME ORIGIN", ScriptNewSymbol},
    {"uncombine", "", ScriptUncombine},
    {"clone", "NAME", ScriptClone},
    {"add-layers", "LIST", ScriptAddLayers},
    {"remove-layers", "LIST", ScriptRemoveLayers},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count changed. It stays valid
// for the whole run because the array has static storage.
std::span<const ScriptCommand> ScriptCommands() { return kScriptCommands; }

}  // namespace lom
