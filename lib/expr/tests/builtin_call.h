// Calling a registered built-in as the call instruction does: arguments
// converted by the definition's records, then the callback on an interface.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "expr/exprarg.h"
#include "expr/exprarg_builtins.h"

// The registered definition of group and name (registering the core's
// built-ins first); null, and a test failure, when there is none.
inline const exprArgChecker::sptGlbDef* builtinDefinition(int32_t group, const char* name) {
  registerSystemBuiltins();
  const int32_t index = exprArgChecker::findDefinition(group, name);
  if (index < 0) {
    ADD_FAILURE() << "no built-in " << name;
    return nullptr;
  }
  return exprArgChecker::registry().get(static_cast<uint32_t>(index));
}

struct BuiltinCall {
  exprValue result;
  bool answer = false;
  // The diagnosis of a failed argument conversion; "" when all passed.
  std::string conversion;
};

// The call with these argument values on checker.
inline BuiltinCall runBuiltin(exprArgChecker& checker, int32_t group, const char* name,
                              std::vector<exprValue> values) {
  BuiltinCall call;
  const exprArgChecker::sptGlbDef* definition = builtinDefinition(group, name);
  if (!definition) return call;
  const auto count = static_cast<int32_t>(values.size());
  std::string message;
  if (!definition->checkCallArgs(values.data(), count, message)) call.conversion = message;
  exprValue none;
  exprWidthProfiles profiles;
  call.answer = definition->callback(checker, call.result, values.empty() ? &none : values.data(), profiles, count);
  return call;
}

// The result of the call on an interface without a hook target; a failed
// conversion fails the test.
inline exprValue callBuiltin(int32_t group, const char* name, std::vector<exprValue> arguments) {
  exprArgChecker checker;
  BuiltinCall call = runBuiltin(checker, group, name, std::move(arguments));
  EXPECT_EQ(call.conversion, "") << name;
  return call.result;
}

// The text of a result, "(undefined)" without data.
inline std::string textOf(const exprValue& value) { return value.hasData() ? value.asText().c_str() : "(undefined)"; }
