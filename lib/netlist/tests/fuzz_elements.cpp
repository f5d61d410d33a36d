// Fuzzes every definition of the script runner's registry: a definition
// chosen by the input, its create with argument values drawn from the
// input (NaN, infinities, 0, +-1e300, negatives, huge counts, texts, left
// out) and width profiles of random constant widths, then the placement
// propagated and expanded into a mask. Refusals are fine; a crash or
// undefined behaviour is not, nor is a NaN or infinite point in the mask,
// whatever the values.
// Counts are bounded by the definitions; libFuzzer's time and memory
// limits catch an expansion that is not.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "result/exprvalue.h"
#include "mask/mask.h"
#include "netlist/netobj.h"
#include "netlist/scriptrunner.h"
#include "netlist/tests/fuzz_bytes.h"
#include "num/width.h"
#include "platform/testing/tempfolder.h"

namespace {

using Input = FuzzBytes;

const double kSpecial[] = {NAN, INFINITY, -INFINITY, 0, 1e300, -1e300, -1, 1e7, 2147483648.0, 1e-3, 0.5, 1};
const char* const kTexts[] = {"CW", "CCW", "x", ""};

exprValue value(Input& in) {
  switch (in.small(6)) {
    case 0: return exprValue(kSpecial[in.small(static_cast<int32_t>(std::size(kSpecial)))]);
    case 1: return exprValue(kTexts[in.small(static_cast<int32_t>(std::size(kTexts)))]);
    case 2: return exprValue();
    case 3: return exprValue(static_cast<double>(in.byte()) - 20.0);
    default: {
      // A sensible size: 0.1 to about 6500, sometimes negative.
      const double v = (1 + in.byte()) * (1 + in.byte()) / 10.0;
      return exprValue(in.small(8) == 0 ? -v : v);
    }
  }
}

// Widths that are not positive or not finite are refused by the width check,
// and curves of them fail their generation.
const double kWidths[] = {0, -1, 1e-3, 0.5, 1, 1e7, 1e300, NAN, -INFINITY, INFINITY};

refStdFunction profile(Input& in) {
  switch (in.small(5)) {
    case 0: return refStdFunction();
    case 1: return refStdFunction(new widthConstant(kWidths[in.small(static_cast<int32_t>(std::size(kWidths)))]));
    default: return refStdFunction(new widthConstant(0.1 + in.byte() / 8.0));
  }
}

[[noreturn]] void fail(const char* name, const std::string& line) {
  std::fprintf(stderr, "%s put a point that is not finite into the mask: %s\n", name, line.c_str());
  std::abort();
}

// Every number of the outline dump must be finite.
void checkFinite(const char* name, const std::string& dump) {
  size_t start = 0;
  while (start < dump.size()) {
    size_t end = dump.find('\n', start);
    if (end == std::string::npos) end = dump.size();
    const std::string line = dump.substr(start, end - start);
    if (line.find("nan") != std::string::npos || line.find("inf") != std::string::npos) fail(name, line);
    start = end + 1;
  }
}

struct Harness {
  txtOutputNoppes sink;
  mlScriptRunner runner{ccRefOutput(&sink), 64};
};

}  // namespace

// The runner reads and completes ~/bt.ini: a settings folder of the fuzzer's
// own, removed at exit, keeps the user's untouched.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static const lom::testing::TempFolder folder("fuzz-elements");
  if (folder.path.empty()) abort();
  setenv("BRANTEL_USERDIR", folder.path.c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Harness* harness = new Harness;
  Input in{data, size};
  mlElementRegistry& registry = harness->runner.registry();
  mlNetwork& net = *harness->runner.network;
  mlElmDef* def = registry.at(static_cast<uint32_t>(in.byte() | in.byte() << 8) % registry.count());
  const int32_t count = static_cast<int32_t>(def->arguments.count()) - 1 + in.small(3);
  std::vector<exprValue> values;
  for (int32_t i = 0; i < count; ++i) values.push_back(value(in));
  exprWidthProfiles profiles;
  for (int32_t i = in.small(4); i > 0; --i) profiles.append(profile(in));
  // FUZZ_ELEMENTS_SHOW=1 prints each call, to read a failing input.
  static const bool show = std::getenv("FUZZ_ELEMENTS_SHOW") != nullptr;
  if (show) {
    std::fprintf(stderr, "%s(", def->name());
    for (const exprValue& v : values) std::fprintf(stderr, " %s", v.hasData() ? v.asText().c_str() : "-");
    for (const refStdFunction& p : profiles) std::fprintf(stderr, " w%g", p ? p.value(0) : -0.0);
    std::fprintf(stderr, " )\n");
  }
  exprValue result;
  // The engine's error routine ends a run by throwing its level: a refusal
  // like any other.
  try {
    mlNetlistObj* made = def->create(nullptr, result, values.data(), profiles, count, 1, &net);
    if (made) {
      const int32_t number = net.addComponent(0, made);
      net.setAbsolute(net.setPort(number, made->inputPort(), true, false), affineTransform(), 0);
      net.propagate();
      btMask mask(16);
      net.expandToMask(mask, genSlice, false, 0, nullptr);
      checkFinite(def->name(), maskOutlineDump(mask));
    }
  } catch (decltype(stdError_Interface::levelFatal)) {
  }
  net.clear();
  return 0;
}
