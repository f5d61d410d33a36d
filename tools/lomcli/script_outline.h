// The outline commands of `lomcli run`: grow D [round] [keep], round R,
// connect-wires [TOL] and arc-to-wire, each on the current symbol's selection.
#pragma once

#include <string>
#include <vector>

namespace lom {

struct ScriptState;

int ScriptGrow(ScriptState& state, const std::vector<std::string>& args);
int ScriptRound(ScriptState& state, const std::vector<std::string>& args);
int ScriptConnectWires(ScriptState& state, const std::vector<std::string>& args);
int ScriptArcToWire(ScriptState& state, const std::vector<std::string>& args);

}  // namespace lom
