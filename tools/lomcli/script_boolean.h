// The polygon commands of `lomcli run`: merge, intersect, xor, subtract,
// invert BORDER, topolygons and text, through the boolean engine binding
// shared by the run (liblombool.so beside the driver).
#pragma once

#include <string>
#include <vector>

namespace lom {

struct ScriptState;

int ScriptMerge(ScriptState& state, const std::vector<std::string>& args);
int ScriptIntersect(ScriptState& state, const std::vector<std::string>& args);
int ScriptXor(ScriptState& state, const std::vector<std::string>& args);
int ScriptSubtract(ScriptState& state, const std::vector<std::string>& args);
int ScriptInvert(ScriptState& state, const std::vector<std::string>& args);
int ScriptToPolygons(ScriptState& state, const std::vector<std::string>& args);
int ScriptText(ScriptState& state, const std::vector<std::string>& args);

}  // namespace lom
