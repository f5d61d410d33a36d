// The runner's run-time helpers for the instructions: flat array indexes and
// the lookups of variables by name.
#include <cmath>
#include <cstdio>
#include <string>

#include "expr/expression.h"

namespace {

// The value truncated to an integer; what lies outside int32 is clamped
// (an index is then reported as outside its dimension), NaN gives -1.
int64_t truncatedIndex(const exprValue& value) {
  double x = value.asDouble();
  if (std::isnan(x)) return -1;
  if (x <= -2147483648.0) return INT32_MIN;
  if (x >= 2147483647.0) return INT32_MAX;
  return static_cast<int64_t>(x);
}

}  // namespace

uint32_t exprRunnerBase::flatIndex(const exprValue* values, uint32_t count, const exprValue& array) {
  // Wraps like the 32-bit index it becomes; never overflows.
  uint64_t index = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int64_t x = truncatedIndex(values[i]);
    uint32_t s = array.dimensionSize(i);
    if (x < 0 || x >= s) {
      char text[128];
      std::snprintf(text, sizeof text, "Runtime error: boundary fail [#%u 0<=%d<%u]", i, static_cast<int32_t>(x), s);
      runtimeError(text);
    }
    index = static_cast<uint64_t>(x) + uint64_t{s} * index;
  }
  return static_cast<uint32_t>(index);
}

exprValue exprRunnerBase::namedVariable(const char* name) { return namedVariable(name, nullptr); }

exprValue exprRunnerBase::namedVariable(const char* name, const char* detail) {
  std::string text = std::string("No such variable: ") + (name ? name : "");
  if (detail && *detail) text += std::string(" (") + detail + ")";
  runtimeError(text.c_str());
  return exprValue(int32_t{0});
}

bool exprRunnerBase::sysSetLevel(exprValue& result, exprValue* arguments, exprWidthProfiles&, int32_t count) {
  int32_t level = runLevel;
  if (count > 0 && arguments) level = static_cast<int32_t>(truncatedIndex(arguments[0]));
  result = exprValue(level);
  return true;
}

void exprRunnerBase::sysSetLevelAfterCall(const exprValue& result) {
  runLevel = static_cast<int32_t>(truncatedIndex(result));
}
