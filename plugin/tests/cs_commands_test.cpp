// The cross-section commands of the mask application (CScreate, CSadd,
// CSselect) and the slicer's warnings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "mask_test_runner.h"
#include "maskapp.h"
#include "platform/testing/temphome.h"
#include "scriptrun.h"

namespace {

// Drives the mask application's cross-section commands and checks what they leave in the runner,
// the mask, the layer events and the output text. The fixture joins one output, one mask and one
// runner, and its tests either compile and execute a script or call a command body directly. The
// slicer tests first pass the runner through prepareRunner and read the outcome from the messages.
// The export test at the end goes through executeScript instead, with host callbacks that record
// errors and count polygons.
const lom::testing::TempHome kHome;

// The runner is built from out and mask, so both must stay declared before it: members are built
// in declaration order and destroyed in reverse. events is destroyed before mask, which is why the
// destructor detaches it first.
struct CsCommands : ::testing::Test {
  CsCommands() {
    exInstallParser();
    mask.events().attach(&events);
  }
  ~CsCommands() override { mask.events().detach(&events); }
  // Flushes so that pending output is included. Nothing here empties the output, so after a second
  // run() the text still holds that of the first.
  std::string text() {
    out.flush();
    return out.text();
  }
  // The ASSERT macros need a function returning void, and a failure leaves only this helper: the
  // calling test goes on with its next line.
  void run(const char* script) {
    ASSERT_TRUE(runner.compile(script, false)) << text();
    ASSERT_EQ(runner.execute(nullptr, 256, nullptr), 1) << text();
  }
  // Answers the first layer with this name, or null when there is none; callers assert on the
  // pointer before they read through it.
  const btMaskLayer* layerNamed(const char* name) {
    for (const btMaskLayer& layer : mask.layers())
      if (std::string(layer.name) == name) return &layer;
    return nullptr;
  }
  txtStringOutput out{4096};
  btMask mask{32};
  exprRunnerMaskAppSng runner{ccRefOutput(&out), &mask, 256, false};
  LayerEventRecorder events;
  exprWidthProfiles profiles{1};
};

TEST_F(CsCommands, CreateWithOnlyANameMakesAFilterAndAWhiteFilledLayerThatIsNotEnabled) {
  run("mask::CScreate(\"guide\");\n");
  const mlCS_Def* cs = runner.currentCrossSection();
  EXPECT_STREQ(cs->name.c_str(), "guide");
  EXPECT_TRUE(cs->isFilter());
  const btMaskLayer* layer = layerNamed("guide");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->number, cs->number);
  EXPECT_EQ(layer->enabled, 0);
  // The first created layer brings the "System" layer with it, so the event for "guide" is the
  // second one, at index 1.
  ASSERT_EQ(events.seen.size(), 2u) << "System first";
  const add1LayerMaskEvent& e = events.seen[1];
  EXPECT_EQ(std::vector<int>({e.red, e.green, e.blue, e.filled, e.visible}), std::vector<int>({255, 255, 255, 1, 1}));
  maskLayerColor colour;
  ASSERT_TRUE(maskLayerColors().find(static_cast<uint32_t>(cs->number), colour));
  EXPECT_EQ(colour.filled, 1);
}

// Three events are expected: System, "m" and "v". The colour and both flags given for "m" must
// replace the white, filled and visible defaults.
TEST_F(CsCommands, TemplatesColourAndFlagsAreTakenWhenGiven) {
  run("mask::CScreate(\"m\", maskfile, RGB(1, 2, 3), 0, 0);\nmask::CScreate(\"v\", virtual);\n");
  ASSERT_EQ(events.seen.size(), 3u);
  EXPECT_EQ(std::vector<int>({events.seen[1].red, events.seen[1].green, events.seen[1].blue, events.seen[1].filled,
                              events.seen[1].visible}),
            std::vector<int>({1, 2, 3, 0, 0}));
  // The cross section created last is current, so "m" has to be selected again before its kind can
  // be checked.
  EXPECT_STREQ(runner.currentCrossSection()->name.c_str(), "v");
  EXPECT_FALSE(runner.currentCrossSection()->isMaskFile());
  ASSERT_TRUE(runner.selectCrossSection("m"));
  EXPECT_TRUE(runner.currentCrossSection()->isMaskFile());
  EXPECT_FALSE(runner.currentCrossSection()->isFilter());
}

TEST_F(CsCommands, UnknownTemplateReportsAndStillAddsTheLayer) {
  exprValue result;
  // The number 7 stands where a template is expected. The body reports that, yet still answers
  // true and adds the layer.
  exprValue args[2] = {exprValue("bad"), exprValue(int32_t{7})};
  EXPECT_TRUE(runner.CScreate(result, args, profiles, 2));
  EXPECT_NE(text().find("Invalid cross section template"), std::string::npos) << text();
  const btMaskLayer* layer = layerNamed("bad");
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(layer->number, 20002) << "the number the failed creation used up";
  EXPECT_TRUE(runner.CScreate(result, args, profiles, 0)) << "no argument: nothing";
  // args holds only two values, so the body has to turn down a count of 6 before it reads the
  // arguments.
  EXPECT_TRUE(runner.CScreate(result, args, profiles, 6)) << "more than five: nothing";
  EXPECT_EQ(events.seen.size(), 2u);
}

TEST_F(CsCommands, SelectAnswersTheCurrentNameAndChangesOnlyWhenGivenAName) {
  // CSselect answers the name that was current before the call. After "a" and "b" are created, "b"
  // is current: before is "b", was is "b" although the call switches to "a", and now is "a".
  run("mask::CScreate(\"a\");\nmask::CScreate(\"b\");\n"
      "string before = mask::CSselect();\nstring was = mask::CSselect(\"a\");\nstring now = mask::CSselect();\n"
      "printf(before, \" \", was, \" \", now, \"\\n\");\n");
  EXPECT_NE(text().find("b b a\n"), std::string::npos) << text();
  // An unknown name still answers the old name, here "a", but the selection then falls to the
  // default cross section, which the second CSselect prints as "_bt_None".
  run("string missing = mask::CSselect(\"none\");\nprintf(missing, \" \", mask::CSselect(), \"\\n\");\n");
  EXPECT_NE(text().find("CS selection of 'none' failed, not found"), std::string::npos) << text();
  EXPECT_NE(text().find("a _bt_None\n"), std::string::npos) << text();
}

TEST_F(CsCommands, AddAppendsMaterialsToAFilterOnly) {
  // CSadd takes its materials from the runner's materialArgs, which is why the calls below can
  // pass null arguments. The list is not used up by a call: this one entry serves each of them.
  runner.materialArgs.push_back(ccRefPtr<defMaterial>(new defMaterial("Si$1")));
  exprValue result;
  ASSERT_TRUE(runner.createCrossSection("m", exprRunnerMaskApp::crossSectionMaskFile, false));
  EXPECT_TRUE(runner.CSadd(result, nullptr, profiles, 1));
  EXPECT_EQ(runner.currentCrossSection()->filterObject(0), nullptr) << "a mask-file definition is no filter";
  ASSERT_TRUE(runner.createCrossSection("f", exprRunnerMaskApp::crossSectionFilter, false));
  runner.CSadd(result, nullptr, profiles, 1);
  runner.CSadd(result, nullptr, profiles, 1);
  // The same material added twice is kept twice, so the filter counts 2 and index 1 is the second
  // entry.
  const auto* filter = dynamic_cast<const mlCS_filter*>(runner.currentCrossSection());
  ASSERT_NE(filter, nullptr);
  EXPECT_EQ(filter->filterCount(), 2u);
  EXPECT_STREQ(filter->filterObject(1)->material->name.c_str(), "Si$1");
}

TEST_F(CsCommands, SlicerWarnsWhetherItFoundSlicesAndSendsNothing) {
  tr2l::LibraryState state;
  // Makes the mask-file cross section "cs" current and enables the base layer, the set-up a script
  // gets in a real run.
  tr2l::prepareRunner(state, runner, mask);
  run("mask::Slicer(Append, {50, -10}, {50, 10});\n");
  EXPECT_NE(text().find("No slices found. Please check your Material / Cross-section settings (maskfile vs "
                        "virtual?).\nNothing to be send to Quarrystep.\n"),
            std::string::npos)
      << text();
  // The straight runs along y = 0 from x = 0 to 100, so the cut at x = 50 from y = -10 to 10
  // crosses it. The failed connection is the sign that slices were found, as the slicer tried to
  // send them.
  run("ml::Straight(cin->[0,0,0] : wfix(2), 100);\nmask::Slicer(Clear, {50, -10}, {50, 10});\n");
  EXPECT_NE(text().find("Could not connect to Quarrystep.\n"), std::string::npos) << text();
}

// The answer follows the geometry: a cut finds slices where it crosses a
// straight between its ends, wherever the straight lies, and none where
// the straight lies beyond its ends on the same line; ends written as
// numbers or as points alike.
TEST(Slicer, FindsSlicesWhereTheCutCrossesTheGeometry) {
  // A straight is given as x, y and angle, and is 100 long. In the slanted case it starts at (300,
  // -40) and, turned by 90 degrees, reaches (300, 60); the cut from (290, -5) to (310, 5) meets it
  // at (300, 0), so slices are found.
  const struct {
    const char* name;
    const char* straight;
    const char* cut;
    bool found;
  } cases[] = {
      {"across the middle", "[0, 0, 0]", "{50, -10}, {50, 10}", true},
      {"700 um beyond the cut's end", "[0, 0, 0]", "{50, 690}, {50, 710}", false},
      {"moved straight", "[0, 500, 0]", "{50, 490}, {50, 510}", true},
      {"moved straight, cut off centre", "[0, 500, 0]", "{50, 495}, {50, 540}", true},
      {"turned straight", "[0, 0, 90]", "{-10, 50}, {10, 50}", true},
      {"turned and moved, slanted cut", "[300, -40, 90]", "{290, -5}, {310, 5}", true},
      {"moved away from the cut", "[0, 500, 0]", "{50, -10}, {50, 10}", false},
      // Ends written as points: their y counts (once read as 0).
      {"points across the middle", "[0, 0, 0]", "[50, -10], [50, 10]", true},
      {"points far above, along x", "[0, 0, 0]", "[-10, 999], [10, 999]", false},
      {"points far above, across", "[0, 0, 0]", "[50, 990], [50, 1010]", false},
      {"points across a moved straight", "[0, 999, 0]", "[50, 990], [50, 1010]", true},
  };
  for (const auto& c : cases) {
    // Each case gets its own output, mask and runner, so neither the geometry nor the messages of
    // an earlier case can decide a later one.
    txtStringOutput out{4096};
    btMask mask{32};
    exprRunnerMaskAppSng runner{ccRefOutput(&out), &mask, 256, false};
    tr2l::LibraryState state;
    tr2l::prepareRunner(state, runner, mask);
    const std::string script = std::string("ml::Straight(cin->") + c.straight + " : wfix(2), 100);\n" +
                               "mask::Slicer(Clear, " + c.cut + ");\n";
    exInstallParser();
    ASSERT_TRUE(runner.compile(script.c_str(), false)) << c.name;
    ASSERT_EQ(runner.execute(nullptr, 256, nullptr), 1) << c.name;
    out.flush();
    const std::string text = out.text();
    const bool found = text.find("Could not connect to Quarrystep.\n") != std::string::npos;
    const bool none = text.find("No slices found.") != std::string::npos;
    EXPECT_EQ(found, c.found) << c.name << ": " << text;
    // Exactly one of the two messages must appear; this also fails when both or neither are
    // printed.
    EXPECT_NE(found, none) << c.name << ": " << text;
  }
}

}  // namespace

namespace {

struct Reported {
  std::vector<std::string> errors;
  int polygons = 0;
};
// The callbacks have no argument for a context, so they reach the test's record through this
// pointer. It must be set before executeScript, because they use it without a null check.
Reported* reported = nullptr;
void onError(const char* text, int) { reported->errors.emplace_back(text); }
void onLayer(const char*) {}
void onPolygon(int, const double*) { ++reported->polygons; }

// A failed export is an error of the run: after the hand-over its text
// reaches the host's error callback; the script went on to its end.
TEST(ExportCommands, FailedExportReachesTheHostAfterTheHandOver) {
  Reported seen;
  reported = &seen;
  tr2l::LibraryState state;
  state.host = {};
  state.host.error = onError;
  state.host.layer = onLayer;
  state.host.polygon = onPolygon;
  // The export fails between two straights. Two polygons show that the second straight was still
  // run, and the single error call carries the export's text with the path and the system's
  // reason.
  tr2l::executeScript(state,
                      "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n"
                      "mask::gdsii(\"/nonexistent-folder/x.gds\");\n"
                      "ml::Straight(last : wfix(2), 50);\n");
  EXPECT_EQ(seen.polygons, 2) << "the script went on";
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0], "Could not write file.\nCheck permissions and available diskspace\n/nonexistent-folder/x.gds: No such file or directory");
  // Clears the record in place; reported still points to it.
  seen = {};
  tr2l::executeScript(state, "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nmask::gdsii(\"~/fine.gds\");\n");
  // The streamed message is evaluated only when the check fails, so errors[0] is not read while
  // the list is empty.
  EXPECT_TRUE(seen.errors.empty()) << seen.errors[0];
  // A report page that cannot be written is an error of the run: its text reaches the host
  // (it used to pass in silence).
  seen = {};
  tr2l::executeScript(state,
                      "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n"
                      "mask::Report(\"/nonexistent-folder/r.html\", \"r\", 300, 300);\n");
  EXPECT_EQ(seen.polygons, 1);
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0], "Cannot open the output file /nonexistent-folder/r.html: No such file or directory");
  // The record is local to this test, so the pointer must not outlive it.
  reported = nullptr;
}

}  // namespace
