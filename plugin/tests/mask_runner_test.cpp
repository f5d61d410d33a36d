// The mask application's runner: its cross sections and their numbers, the
// run's preparation, unknown elements, CSattr, and what one run hands the
// host (through the run itself, without loading the library).
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "expr/parser.h"
#include "maskapp.h"
#include "platform/testing/temphome.h"
#include "scriptrun.h"

namespace {

// Runs read and complete ~/bt.ini: a home of the test's own, made before
// anything asks for the home folder.
const lom::testing::TempHome kHome;

struct Runner : ::testing::Test {
  Runner() { exInstallParser(); }
  std::string text() {
    out.flush();
    return out.text();
  }
  txtStringOutput out{4096};
  btMask mask{16};
  exprRunnerMaskAppSng runner{ccRefOutput(&out), &mask, 256, false};
  tr2l::LibraryState state;
};

TEST_F(Runner, PreparedRunHasThreeCrossSectionsAsLayersAndOnlyTheBaseLayerEnabled) {
  EXPECT_FALSE(mask.layerTableInUse()) << "the constructor's layers do not count as in use";
  tr2l::prepareRunner(state, runner, mask);
  ASSERT_EQ(mask.layerCount(), 4u);
  const std::vector<std::pair<std::string, int32_t>> expected = {
      {"_bt_hidden", 20000}, {"_bt_connection", 20001}, {"cs", 20002}, {"Lomira-baselayer", 256}};
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(mask.layer(i).name, expected[i].first);
    EXPECT_EQ(mask.layer(i).number, expected[i].second);
    EXPECT_EQ(mask.layer(i).enabled != 0, i == 3) << expected[i].first;
  }
  EXPECT_TRUE(mask.layerTableInUse());
  const mlCS_Def* cs = runner.currentCrossSection();
  ASSERT_NE(cs, nullptr);
  EXPECT_STREQ(cs->name.c_str(), "cs");
  EXPECT_TRUE(cs->isMaskFile());
  ASSERT_NE(cs->layerSettings(0), nullptr);
  EXPECT_EQ(cs->layerSettings(0)->layer, 256);
  EXPECT_EQ(cs->layerSettings(0)->count, 200);
  EXPECT_EQ(cs->layerSettings(0)->flags, 0) << "accuracies not set: the shape defaults";
  EXPECT_EQ(cs->layerSettings(1), nullptr);
}

TEST_F(Runner, AccuraciesSetByTheHostReachTheBaseLayerSettings) {
  EXPECT_FALSE(tr2l::setProperty(state, 1, nullptr)) << "a null value changes nothing";
  EXPECT_FALSE(state.pathAccuracySet);
  ASSERT_TRUE(tr2l::setProperty(state, 2, "1"));
  ASSERT_TRUE(tr2l::setProperty(state, 1, "0.005"));
  tr2l::prepareRunner(state, runner, mask);
  const shapeSettings* settings = runner.currentCrossSection()->layerSettings(0);
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->flags, shapeSettings::byPath | shapeSettings::byAngle);
  EXPECT_DOUBLE_EQ(settings->angleStep, M_PI / 180);
  EXPECT_DOUBLE_EQ(settings->pathStep, 0.005);
}

TEST_F(Runner, UnknownKindUsesItsNumberUpAndReportsError100) {
  EXPECT_FALSE(runner.createCrossSection("bad", 3, true));
  EXPECT_NE(text().find(" == err @ 100 : Invalid cross section template =="), std::string::npos) << text();
  EXPECT_STREQ(runner.currentCrossSection()->name.c_str(), "_bt_connection") << "the current one stays";
  ASSERT_TRUE(runner.createCrossSection("next", exprRunnerMaskApp::crossSectionFilter, false));
  EXPECT_EQ(runner.currentCrossSection()->number, 20003);
  EXPECT_TRUE(runner.currentCrossSection()->isFilter());
  EXPECT_EQ(mask.layerCount(), 2u) << "not entered as a layer";
}

TEST_F(Runner, MisspeltElementCompilesWithItsMessage) {
  EXPECT_TRUE(runner.compile("ml::Bendd(: wfix(2), 100);\nml::Straight(: wfix(2), 10);\n", false)) << text();
  EXPECT_NE(text().find("Element 'Bendd' not known; will be ignored"), std::string::npos) << text();
  EXPECT_EQ(text().find("Element 'Straight'"), std::string::npos);
}

TEST_F(Runner, CSattrSetsOneAttributeOfTheCurrentCrossSectionOnly) {
  tr2l::prepareRunner(state, runner, mask);
  ASSERT_TRUE(runner.compile("mask::CSattr(GridY, 0.2);\nmask::CSattr(7, 3);\n", false)) << text();
  ASSERT_EQ(runner.execute(nullptr, 256, nullptr), 1) << text();
  const mlCS_Def* cs = runner.currentCrossSection();
  EXPECT_DOUBLE_EQ(cs->GridY, 0.2);
  EXPECT_DOUBLE_EQ(cs->GridX, 0.05);
  EXPECT_DOUBLE_EQ(cs->dPath, 0.05);
  EXPECT_DOUBLE_EQ(cs->dAlpha, 0.0017453292519943296);
}

TEST(CrossSectionKinds, ListsAnswerNoneBeyondTheirCount) {
  shapeSettings settings(5, 10);
  mlCS_Def plain("p", 1);
  mlCS_mask file("m", 2);
  mlCS_filter filter("f", 2, 3);
  for (mlCS_Def* cs : std::initializer_list<mlCS_Def*>{&plain, &file, &filter}) cs->addLayerSettings(settings, {});
  settings.layer = 9;  // later changes stay with the caller
  EXPECT_EQ(plain.layerSettings(0), nullptr);
  ASSERT_NE(file.layerSettings(0), nullptr);
  EXPECT_EQ(file.layerSettings(0)->layer, 5);
  EXPECT_EQ(filter.layerSettings(0)->layer, 5);
  EXPECT_EQ(file.layerSettings(1), nullptr);
  filter.addFilterObject({});
  EXPECT_NE(filter.filterObject(0), nullptr);
  EXPECT_EQ(filter.filterObject(1), nullptr);
  EXPECT_EQ(file.filterObject(0), nullptr);
  EXPECT_EQ(std::make_pair(plain.isMaskFile(), plain.isFilter()), std::make_pair(false, false));
  EXPECT_EQ(std::make_pair(file.isMaskFile(), file.isFilter()), std::make_pair(true, false));
  EXPECT_EQ(std::make_pair(filter.isMaskFile(), filter.isFilter()), std::make_pair(true, true));
}

// ---- one run through the library's state ---------------------------------------------------

struct Recorded {
  std::vector<std::pair<std::string, int>> errors;
  std::vector<std::string> layers;
  std::vector<std::vector<double>> polygons;
};
Recorded* recorded = nullptr;

void onError(const char* text, int line) { recorded->errors.emplace_back(text, line); }
void onLayer(const char* layer) { recorded->layers.emplace_back(layer); }
void onPolygon(int n, const double* xy) { recorded->polygons.emplace_back(xy, xy + 2 * n); }

struct Run : ::testing::Test {
  Run() {
    recorded = &seen;
    state.host.error = onError;
    state.host.layer = onLayer;
    state.host.polygon = onPolygon;
  }
  ~Run() override { recorded = nullptr; }
  Recorded seen;
  tr2l::LibraryState state;
};

// An accuracy out of its range would make every curve degenerate (a circle
// once came back as a polygon of no area): refused through the error
// callback, the value before it kept.
TEST_F(Run, AccuraciesOutOfRangeAreRefusedWithAMessage) {
  struct Case {
    int index;
    const char* value;
    const char* message;  // nullptr: taken
  } cases[] = {
      {1, "0.005", nullptr},
      {1, "1e300", "Path accuracy 1e300 is out of range: it must be above 0 and at most 10000"},
      {1, "nan", "Path accuracy nan is out of range: it must be above 0 and at most 10000"},
      {1, "-1", "Path accuracy -1 is out of range: it must be above 0 and at most 10000"},
      {1, "0", "Path accuracy 0 is out of range: it must be above 0 and at most 10000"},
      {2, "1", nullptr},
      {2, "inf", "Angular accuracy inf is out of range: it must be above 0 and at most 90"},
      {2, "180", "Angular accuracy 180 is out of range: it must be above 0 and at most 90"},
  };
  for (const Case& c : cases) {
    seen = {};
    EXPECT_EQ(tr2l::setProperty(state, c.index, c.value), c.message == nullptr) << c.value;
    if (c.message) {
      ASSERT_EQ(seen.errors.size(), 1u) << c.value;
      EXPECT_EQ(seen.errors[0].first, c.message);
    } else {
      EXPECT_TRUE(seen.errors.empty()) << c.value;
    }
  }
  EXPECT_EQ(state.pathAccuracy, 0.005);
  EXPECT_EQ(state.angularAccuracy, 1);
}

TEST_F(Run, CompileErrorsReachTheHostOnceAndNothingElse) {
  struct Case {
    const char* script;
    int line;
  };
  const Case cases[] = {
      {"ml::Straight(: wfix(2), 100);\n\nx = = 3;\n", 3},
      {"ml::Straight(: wfix(2), 100);\nint n = 2;\nn = n +;\n", 3},
  };
  for (const Case& c : cases) {
    seen = {};
    tr2l::executeScript(state, c.script);
    ASSERT_EQ(seen.errors.size(), 1u) << c.script;
    EXPECT_EQ(seen.errors[0].second, c.line) << seen.errors[0].first;
    EXPECT_FALSE(seen.errors[0].first.empty());
    EXPECT_TRUE(seen.polygons.empty());
    EXPECT_TRUE(seen.layers.empty());
  }
}

// A runner whose prologue fails: with a compile error on the prologue's
// line (line 0), or by an exception.
class PrologueRunner : public exprRunnerMaskAppSng {
 public:
  PrologueRunner(const ccRefOutput& out, bool throws) : exprRunnerMaskAppSng(out, nullptr, 256, false), throws_(throws) {}
  const char* scriptPrefix() override {
    if (throws_) throw std::runtime_error("prologue");
    return "int = ;";
  }

 private:
  bool throws_;
};

TEST_F(Run, PrologueErrorAndCompileExceptionReachTheHostOnceWithLineZero) {
  exInstallParser();
  for (bool throws : {false, true}) {
    seen = {};
    txtStringOutput out(256);
    PrologueRunner runner(ccRefOutput(&out), throws);
    EXPECT_FALSE(tr2l::compileReported(state, runner, "int a = 1;\n", out));
    ASSERT_EQ(seen.errors.size(), 1u) << throws;
    EXPECT_EQ(seen.errors[0].second, 0) << seen.errors[0].first;
  }
}

TEST_F(Run, ChainedStraightsArriveAsTwoPolygonsOnTheBaseLayer) {
  tr2l::executeScript(state, "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\n");
  EXPECT_TRUE(seen.errors.empty()) << seen.errors[0].first;
  EXPECT_TRUE(seen.layers.empty());
  ASSERT_EQ(seen.polygons.size(), 2u);
  EXPECT_EQ(seen.polygons[0].size(), 8u);
  EXPECT_EQ(seen.polygons[1].size(), 8u);
}

// A stop between runs does nothing, and a time-out of 0 stops at once but
// neither touches the next run.
TEST_F(Run, StopsAndTimeOutsBelongToTheirRunOnly) {
  const char* script = "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nml::Straight(last : wfix(2), 50);\n";
  tr2l::stopRun(state);
  state.timeoutSeconds = 0;
  tr2l::executeScript(state, script);
  EXPECT_TRUE(seen.polygons.empty());
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_NE(seen.errors[0].first.find("time-out of 0 seconds"), std::string::npos) << seen.errors[0].first;
  seen = {};
  state.timeoutSeconds = 1000;
  tr2l::executeScript(state, script);
  EXPECT_EQ(seen.polygons.size(), 2u);
  EXPECT_TRUE(seen.errors.empty()) << seen.errors[0].first;
}

// The watchdog stops an endless arithmetic loop (the run loop's decoded
// form, with the markers reported one by one): the time-out's message, at
// the loop's line; the time-out ends the whole run, so what was built before
// it is not expanded or handed over past it.
TEST_F(Run, TimeOutStopsATightLoopAtItsLine) {
  state.timeoutSeconds = 1.5f;  // the loop is reached first, also in a sanitizer build on a busy machine
  tr2l::executeScript(state,
                      "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nint i = 0;\n"
                      "do { i = i + 1; if (i > 1000) i = 0; } while (1);\n");
  EXPECT_TRUE(seen.polygons.empty());
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].first, "Script stopped at the time-out of 1.5 seconds");
  EXPECT_EQ(seen.errors[0].second, 3);
}

// An error of the hand-over (here a host without a polygon callback) reaches the
// host's error callback; it used to be written to the discarded text.
TEST_F(Run, HandOverErrorsReachTheHost) {
  state.host.polygon = nullptr;
  tr2l::executeScript(state, "ml::Straight(cin->[0,0,0] : wfix(2), 100);\n");
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].first, "no layer or polygon callback");
}

TEST_F(Run, RuntimeErrorHandsOverWhatWasBuiltThenReportsItsLine) {
  tr2l::executeScript(state, "ml::Straight(cin->[0,0,0] : wfix(2), 100);\nint n = 1;\nruntime(\"stop here\", n);\n");
  EXPECT_EQ(seen.polygons.size(), 1u);
  ASSERT_EQ(seen.errors.size(), 1u);
  EXPECT_EQ(seen.errors[0].second, 3) << seen.errors[0].first;
  EXPECT_NE(seen.errors[0].first.find("stop here"), std::string::npos) << seen.errors[0].first;
}

}  // namespace
