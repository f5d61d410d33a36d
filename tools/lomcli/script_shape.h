// The hierarchy and cutting commands of `lomcli run`: group, ungroup,
// explode, flatten, flatten-all, new-symbol NAME ORIGIN, clip SIDE V and
// slice h|v V, each on the current symbol's selection.
#pragma once

#include <string>
#include <vector>

namespace lom {

struct ScriptState;

int ScriptGroup(ScriptState& state, const std::vector<std::string>& args);
int ScriptUngroup(ScriptState& state, const std::vector<std::string>& args);
int ScriptExplode(ScriptState& state, const std::vector<std::string>& args);
int ScriptFlatten(ScriptState& state, const std::vector<std::string>& args);
int ScriptFlattenAll(ScriptState& state, const std::vector<std::string>& args);
int ScriptNewSymbol(ScriptState& state, const std::vector<std::string>& args);
int ScriptClip(ScriptState& state, const std::vector<std::string>& args);
int ScriptSlice(ScriptState& state, const std::vector<std::string>& args);

}  // namespace lom
