// Running short programs on a runner: an alternative code array with
// argument values pushed first, or the runner's own program compiled through
// the stand-in parser (runner_fixture.h).
#pragma once

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "runner_fixture.h"

namespace interptest {

struct Run {
  bool ok = false;
  exprValue value;
  std::string output;
};

// The printed text of a value (without its attributes).
inline std::string textOf(const exprValue& v) {
  txtStringOutput out(256);
  v.writeValueText(out, 16);
  return out.text();
}

inline exprValue intArray(std::vector<double> values) {
  exprValue v(values.data(), static_cast<uint32_t>(values.size()));
  v.convertType(1);
  return v;
}

// Runs code (with END appended) at the alternative addresses, the arguments
// pushed first, on a fresh program store.
inline Run runCode(runnertest::Runner& t, const std::vector<exprValue>& arguments, std::vector<exprInst> code,
                   int32_t level = 256, exprDebugger_Interface* reporter = nullptr) {
  code.push_back(exprInst{0, exprCode::end});
  ccVarArray<exprInst> alternative;
  for (const exprInst& in : code) alternative.append(in);
  ccVarArray<exprValue> args;
  for (const exprValue& v : arguments) args.append(v);
  t.runner.store.reset();
  Run r;
  r.ok = t.runner.run(&r.value, 0, reporter, level, &args, &alternative);
  r.output = t.text();
  return r;
}

}  // namespace interptest
