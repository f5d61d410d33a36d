// Fuzzes the reading of curve files (*.crv) and the use of what they hold:
// the text read and sampled as a shape would sample it, and the same text as
// the file of a "CenterPathFile" placement, built and expanded into a mask.
// Any input reads, draws, or fails through the error routine or a message;
// it never crashes, hangs or leaks.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "div/tests/objecttext_fuzz.h"
#include "mask/mask.h"
#include "netlist/waveguides.h"
#include "netlist_fixture.h"
#include "num/curvefit.h"
#include "num/tests/curve_file_check.h"
#include "num/width.h"
#include "platform/testing/tempfolder.h"

namespace {

QuietSink sink;
std::string fileName;

// Writes the input where the placement reads it from.
bool writeInput(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(data, 1, size, file) == size;
  return std::fclose(file) == 0 && written;
}

// "CenterPathFile" on the input: placed at the origin and expanded.
void drawCentrePath() {
  TestOwner owner;
  mlNetwork network(&owner);
  registerElement_Waveguides(owner.registry, &network);
  exprValue arguments[3] = {exprValue(fileName.c_str()), exprValue(), exprValue(12.0)};
  exprValue result;
  exprWidthProfiles widths;
  widths.append(refStdFunction(new widthConstant(2)));
  try {
    mlNetlistObj* made =
        owner.registry.findElement("CenterPathFile", false)->create(nullptr, result, arguments, widths, 3, 1, &network);
    if (!made) return;
    const int32_t number = network.addComponent(0, made);
    network.placePortAbsolute(number, made->inputPort(), affineTransform());
    btMask mask(16);
    network.expandToMask(mask, genSlice, false, 0, nullptr);
  } catch (stdError_Range) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  stdError_InstallSink(&sink);
  registerCurveClasses();
  // The curve file lies in a folder of the fuzzer's own, removed at exit.
  static const lom::testing::TempFolder folder("fuzz-curve-file");
  fileName = folder.file("input.crv");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  readAndSampleCurveText(reinterpret_cast<const char*>(data), size);
  if (writeInput(data, size)) drawCentrePath();
  return 0;
}
