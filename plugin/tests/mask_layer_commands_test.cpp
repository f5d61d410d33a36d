// The layer commands of the mask application: AddLayer with the "System"
// layer and the process-wide colour table, and AddGrid on the current cross
// section; through their bodies and through a compiled script.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "mask_test_runner.h"
#include "maskapp.h"
#include "platform/testing/temphome.h"
#include "scriptrun.h"

namespace {

// Checks AddLayer and AddGrid by calling their bodies with hand-made arguments and, in one test,
// through a compiled script. Each test has its own mask and runner, but the colour table belongs
// to the process and carries entries from one test to the next until a first AddLayer or a reset
// empties it. Results are read from the mask's layers, the colour table, the layer events and the
// settings of the current cross section.
const lom::testing::TempHome kHome;

exprValue colour(std::vector<double> rgb) { return exprValue(rgb.data(), static_cast<uint32_t>(rgb.size())); }

struct LayerCommands : ::testing::Test {
  LayerCommands() { exInstallParser(); }
  std::string text() {
    out.flush();
    return out.text();
  }
  // The argument count is the size of the list, so an undefined exprValue() at its end counts as
  // given, which is not the same as leaving it out. Answers the layer number the command returned.
  double addLayer(std::vector<exprValue> args) {
    exprValue result;
    runner.AddLayer(result, args.data(), profiles, static_cast<int32_t>(args.size()));
    return result.asDouble();
  }
  txtStringOutput out{4096};
  btMask mask{16};
  exprRunnerMaskAppSng runner{ccRefOutput(&out), &mask, 256, false};
  exprWidthProfiles profiles{1};
};

TEST_F(LayerCommands, FirstLayerBringsSystemAndEmptiesTheColourTable) {
  maskLayerColors().set(77, {1, 2, 3, 0});  // left by an earlier run
  // Layers are counted relative to this value, so the test does not depend on what a new mask
  // already holds. System lands at index before and "wg" right after it.
  const uint32_t before = mask.layerCount();
  EXPECT_EQ(addLayer({exprValue("wg"), exprValue(int32_t{1})}), 1.0);
  ASSERT_EQ(mask.layerCount(), before + 2);
  const btMaskLayer& system = mask.layer(before);
  EXPECT_STREQ(system.name, "System");
  EXPECT_EQ(system.number, 30000);
  EXPECT_EQ(system.enabled, 0);
  const btMaskLayer& wg = mask.layer(before + 1);
  EXPECT_STREQ(wg.name, "wg");
  EXPECT_EQ(wg.number, 1);
  EXPECT_EQ(wg.enabled, 1);
  maskLayerColor c;
  EXPECT_FALSE(maskLayerColors().find(77, c)) << "the table of an earlier run is gone";
  ASSERT_TRUE(maskLayerColors().find(30000, c));
  EXPECT_EQ(std::vector<int>({c.red, c.green, c.blue, c.filled}), std::vector<int>({150, 150, 150, 1}));
  ASSERT_TRUE(maskLayerColors().find(1, c));
  EXPECT_EQ(std::vector<int>({c.red, c.green, c.blue, c.filled}), std::vector<int>({255, 255, 255, 1}))
      << "name and number only: white and filled";

  // The fourth argument is 1 and the fifth is 0; the table must show filled as 0, so the fifth is
  // the filled flag.
  addLayer({exprValue("clad"), exprValue(int32_t{2}), colour({255, 128, 0}), exprValue(int32_t{1}),
            exprValue(int32_t{0})});
  EXPECT_EQ(mask.layerCount(), before + 3) << "System comes once";
  ASSERT_TRUE(maskLayerColors().find(1, c)) << "later layers keep the table";
  ASSERT_TRUE(maskLayerColors().find(2, c));
  EXPECT_EQ(std::vector<int>({c.red, c.green, c.blue, c.filled}), std::vector<int>({255, 128, 0, 0}));
  EXPECT_EQ(maskLayerColors().colorOf(999).red, 0) << "a missing layer reads as black";
}

// Automatic numbers used to repeat the number given last (1, 7, then 7 again).
TEST_F(LayerCommands, UndefinedNumbersTakeTheNextUnusedLayerAfterTheHighestGiven) {
  EXPECT_EQ(addLayer({exprValue("a"), exprValue()}), 1.0);
  EXPECT_EQ(addLayer({exprValue("b"), exprValue(int32_t{7})}), 7.0);
  EXPECT_EQ(addLayer({exprValue("c"), exprValue()}), 8.0) << "7 is in use";
  EXPECT_EQ(addLayer({exprValue("x"), exprValue(int32_t{9})}), 9.0);
  // A lower number given by hand must not pull the automatic one back: after 9 and then 3, the
  // next is 10 and not 4.
  EXPECT_EQ(addLayer({exprValue("y"), exprValue(int32_t{3})}), 3.0);
  EXPECT_EQ(addLayer({exprValue("d"), exprValue()}), 10.0) << "9 is in use";
  // Filled given but undefined counts as false; Visible undefined keeps true.
  LayerEventRecorder listener;
  // Attached only now, after the first layer brought System, so that the one event seen is that of
  // "e".
  mask.events().attach(&listener);
  addLayer({exprValue("e"), exprValue(int32_t{20}), exprValue(), exprValue(), exprValue()});
  ASSERT_EQ(listener.seen.size(), 1u);
  EXPECT_EQ(listener.seen[0].layer, 20);
  EXPECT_STREQ(listener.seen[0].name, "e");
  EXPECT_EQ(listener.seen[0].filled, 0);
  EXPECT_EQ(listener.seen[0].visible, 1);
  EXPECT_EQ(listener.seen[0].red, 255) << "an undefined colour stays white";
  // The listener is local and is destroyed before the fixture's mask, so it has to be detached
  // here.
  mask.events().detach(&listener);
}

TEST_F(LayerCommands, ResetBringsSystemAgain) {
  addLayer({exprValue("a"), exprValue(int32_t{1})});
  runner.resetMaskSettings();
  EXPECT_EQ(maskLayerColors().count(), 0u);
  // Taken after the reset, so the growth by two is System and "b" alone; the emptied colour table
  // ends with the same two entries.
  const uint32_t before = mask.layerCount();
  addLayer({exprValue("b"), exprValue(int32_t{2})});
  EXPECT_EQ(mask.layerCount(), before + 2);
  EXPECT_EQ(maskLayerColors().count(), 2u);
}

TEST_F(LayerCommands, ScriptDeclaresLayersAndGridsOfTheMaskFileCrossSection) {
  tr2l::LibraryState state;
  tr2l::prepareRunner(state, runner, mask);  // "cs", a mask-file cross section, is current
  // AddLayer answers the layer's number, here 4, which the script passes on to AddGrid as n.
  ASSERT_TRUE(runner.compile("double n = mask::AddLayer(\"wg\", 4, RGB(10, 20, 30), 1, 1);\n"
                             "mask::AddLayer(\"x\", 6);\n"
                             "mask::AddGrid(n, 0.02, 5);\n"
                             "mask::AddGrid(6);\n",
                             false))
      << text();
  ASSERT_EQ(runner.execute(nullptr, 256, nullptr), 1) << text();
  const int32_t wg = mask.findLayer("wg");
  EXPECT_EQ(wg, 4);
  maskLayerColor c;
  ASSERT_TRUE(maskLayerColors().find(4, c));
  EXPECT_EQ(std::vector<int>({c.red, c.green, c.blue, c.filled}), std::vector<int>({10, 20, 30, 1}));
  const mlCS_Def* cs = runner.currentCrossSection();
  // prepareRunner put the base layer's settings at index 0, so the two AddGrid calls follow at 1
  // and 2 in the order of the script.
  ASSERT_NE(cs->layerSettings(1), nullptr) << "after the base layer's settings";
  const shapeSettings& first = *cs->layerSettings(1);
  EXPECT_EQ(first.layer, 4);
  EXPECT_EQ(first.count, 50);
  EXPECT_EQ(first.flags, shapeSettings::byPath | shapeSettings::byAngle);
  EXPECT_DOUBLE_EQ(first.pathStep, 0.02);
  // The script gives degrees and the settings hold radians: 5 degrees are about 0.0873.
  EXPECT_DOUBLE_EQ(first.angleStep, 5 * std::numbers::pi / 180);
  ASSERT_NE(cs->layerSettings(2), nullptr);
  EXPECT_EQ(cs->layerSettings(2)->layer, 6);
  EXPECT_EQ(cs->layerSettings(2)->flags, 0) << "left-out accuracies keep the defaults";
}

TEST_F(LayerCommands, AddGridWithoutArgumentsOrOnTheDefaultCrossSectionDoesNothing) {
  // Selecting an unknown name is the way to reach the default cross section, where AddGrid answers
  // true but leaves nextLayer at 1.
  runner.selectCrossSection("none such");  // the default cross section becomes current
  exprValue result;
  exprValue args[1] = {exprValue(int32_t{3})};
  EXPECT_TRUE(runner.AddGrid(result, args, profiles, 1));
  EXPECT_EQ(runner.nextLayer(), 1);
  runner.createCrossSection("m", exprRunnerMaskApp::crossSectionMaskFile, false);
  // With a count of 0 the value in args is ignored, and the new cross section stays without
  // settings.
  EXPECT_TRUE(runner.AddGrid(result, args, profiles, 0));
  EXPECT_EQ(runner.currentCrossSection()->layerSettings(0), nullptr);
  exprValue undefinedLayer[1] = {exprValue()};
  // The undefined layer takes 1 from nextLayer, which then moves on to 2. The layer 3 passed
  // earlier left no trace in that number.
  runner.AddGrid(result, undefinedLayer, profiles, 1);
  ASSERT_NE(runner.currentCrossSection()->layerSettings(0), nullptr);
  EXPECT_EQ(runner.currentCrossSection()->layerSettings(0)->layer, 1) << "an undefined layer takes nextLayer";
  EXPECT_EQ(runner.nextLayer(), 2);
}

}  // namespace
