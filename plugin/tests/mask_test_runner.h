// A prepared mask-application runner over a mask of its own, for the tests
// of the runner's commands: compile and run a script, read what it wrote.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "maskapp.h"
#include "scriptrun.h"

struct MaskRunnerFixture : ::testing::Test {
  MaskRunnerFixture() {
    exInstallParser();
    tr2l::prepareRunner(state, runner, mask);
  }
  std::string text() {
    out.flush();
    return out.text();
  }
  // Compiles and runs script; false (with the collected text reported) on
  // a failed compile or run.
  bool run(const std::string& script) {
    if (!runner.compile(script.c_str(), false)) {
      ADD_FAILURE() << text();
      return false;
    }
    if (runner.execute(nullptr, 256, nullptr) != 1) {
      ADD_FAILURE() << text();
      return false;
    }
    // The run's end, as the library's run has it: the exports' files replace their targets.
    runner.settleFileExports(runner.hasErrors() || runner.hasRunErrors());
    return true;
  }
  // The elements of the mask's main level.
  std::vector<btMaskElement*> elements() {
    std::vector<btMaskElement*> found;
    for (auto* node = mask.tree().first(); node; node = node->next) found.push_back(node->value.get());
    return found;
  }

  txtStringOutput out{1 << 16};
  btMask mask{16};
  exprRunnerMaskAppSng runner{ccRefOutput(&out), &mask, 256, false};
  tr2l::LibraryState state;
};

// Records the layer events (a layer added) that the settings send.
struct LayerEventRecorder : ccEventListenerBase {
  int handle(ccEvent& event) override {
    if (event.classNumber == 3 && event.code == 1) seen.push_back(static_cast<add1LayerMaskEvent&>(event));
    return 1;
  }
  std::vector<add1LayerMaskEvent> seen;
};
