// Grid setup, mask size and preferences headless: the dialogs are answered by
// the recording message sink; fallbacks and lower limits, the grid restored on
// Cancel and asked again on a bad number, the mask's redraw answer, and the
// settings file after a cancelled grid setup.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/lom_engine.h"
#include "engine/preference_dialogs.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "viewmodel/background.h"
#include "viewmodel/grid.h"

namespace lom {
namespace {

class PreferenceCommands : public ::testing::Test {
 protected:
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  std::unique_ptr<TLomEngine> engine = std::make_unique<TLomEngine>(nullptr, ScriptEngineProbe{});
};

TEST_F(PreferenceCommands, FieldsFallBackAndKeepTheirLowerLimits) {
  struct Case {
    const char *circle, *ring, *nodes, *grid, *tol;
    int32_t circleOut, ringOut, nodesOut, gridOut, tolOut;
  } const cases[] = {
      {"2", "x", "x", "-5", "x", 3, 72, 72, 0, 1},
      {"36", "8", "3", "10", "-1", 36, 8, 4, 10, 0},
      {"", "100000", "500", "x", "25", 72, 100000, 500, 1, 25},
  };
  for (const Case& c : cases) {
    messages.onDialog = [&](DialogRequest& r) {
      auto& q = dynamic_cast<PreferencesRequest&>(r);
      EXPECT_EQ(q.circleSegments, std::to_string(engine->Settings().CircleNumSegments));
      q.circleSegments = c.circle;
      q.ringSegments = c.ring;
      q.maxPolyNodes = c.nodes;
      q.polygonGrid = c.grid;
      q.connectWiresTol = c.tol;
      q.selectMode = 2;
      q.allNodes = false;
      return true;
    };
    ASSERT_TRUE(Preferences(*engine));
    const EngineSettings& s = engine->Settings();
    EXPECT_EQ(s.CircleNumSegments, c.circleOut) << c.circle;
    EXPECT_EQ(s.RingNumSegments, c.ringOut) << c.ring;
    EXPECT_EQ(s.MaxPolyNodes, c.nodesOut) << c.nodes;
    EXPECT_EQ(s.PolygonGrid, c.gridOut) << c.grid;
    EXPECT_EQ(s.ConnectWiresTol, c.tolOut) << c.tol;
    EXPECT_EQ(s.SelectMode, 2);
    EXPECT_FALSE(s.AllNodes);
  }
  // Cancel and no button checked change nothing.
  messages.onDialog = [](DialogRequest& r) {
    dynamic_cast<PreferencesRequest&>(r).circleSegments = "9";
    return false;
  };
  EXPECT_FALSE(Preferences(*engine));
  EXPECT_EQ(engine->Settings().CircleNumSegments, 72);
  messages.onDialog = [](DialogRequest& r) {
    dynamic_cast<PreferencesRequest&>(r).selectMode = -1;
    return true;
  };
  Preferences(*engine);
  EXPECT_EQ(engine->Settings().SelectMode, 2);
}

TEST_F(PreferenceCommands, GridSpinsCancelRestoresAndBadNumbersAskAgain) {
  TGrid& grid = engine->Grid();
  grid.SizeX = grid.SizeY = 1000;
  grid.SquareGrid = false;
  std::vector<std::string> spins;
  messages.onDialog = [&](DialogRequest& r) {
    TGrid& g = *dynamic_cast<GridSetupRequest&>(r).grid;
    std::string text = "1";
    for (bool up : {true, true, true, false}) spins.push_back(text = GridSpinStep(g, text, false, up));
    return false;
  };
  EXPECT_FALSE(GridSetup(*engine));
  EXPECT_EQ(spins, (std::vector<std::string>{"2", "5", "10", "5"}));
  EXPECT_EQ(grid.SizeX, 1000);  // Cancel put the grid back

  int shown = 0;
  messages.onDialog = [&](DialogRequest& r) {
    auto& q = dynamic_cast<GridSetupRequest&>(r);
    ++shown;
    // First a text that is not a number (asked again), then a zero spacing.
    q.inputError = !ReadGridSpacings(*q.grid, shown == 1 ? "x" : "0", "3");
    q.showGrid = false;
    return true;
  };
  EXPECT_TRUE(GridSetup(*engine));
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(grid.SizeX, 1);
  EXPECT_EQ(grid.SizeY, 3000);
  EXPECT_FALSE(engine->Settings().ShowGrid);
  ASSERT_FALSE(messages.boxes.empty());
  EXPECT_EQ(messages.boxes[0].text, "'x' is not a valid number");

  grid.SquareGrid = true;
  ASSERT_TRUE(ReadGridSpacings(grid, "2.5", "x"));  // y follows x; its text is not read
  EXPECT_EQ(grid.SizeY, 2500);
}

TEST_F(PreferenceCommands, CancelledGridLeavesTheSettingsFileAsItWas) {
  engine->Grid().SizeX = engine->Grid().SizeY = 5000;
  engine.reset();  // writes [Grid]
  engine = std::make_unique<TLomEngine>(nullptr, ScriptEngineProbe{});
  ASSERT_EQ(engine->Grid().SizeX, 5000);
  messages.onDialog = [&](DialogRequest& r) {
    dynamic_cast<GridSetupRequest&>(r).grid->SizeX = -7;
    return false;
  };
  GridSetup(*engine);
  engine.reset();
  engine = std::make_unique<TLomEngine>(nullptr, ScriptEngineProbe{});
  EXPECT_EQ(engine->Grid().SizeX, 5000);
}

TEST_F(PreferenceCommands, MaskFormRedrawAnswer) {
  TLomBackground& b = engine->Background();
  MaskSizeRequest q;
  LoadMaskForm(b, q);
  EXPECT_EQ(q.maskType, b.MaskType);
  q.warn = !b.ShowWarning;  // only the warning: no redraw
  EXPECT_FALSE(StoreMaskForm(q, b));
  EXPECT_EQ(b.ShowWarning, q.warn);
  EXPECT_EQ(MaskSizeText(4), "152400");
  EXPECT_EQ(MaskSizeText(0), "");
  q.maskType = 4;
  EXPECT_TRUE(StoreMaskForm(q, b));
  q.maskType = 0;
  q.width = "100000";
  q.height = "bad";
  EXPECT_TRUE(StoreMaskForm(q, b));
  EXPECT_TRUE(StoreMaskForm(q, b));  // a custom plate always redraws
  EXPECT_EQ(b.MaskWidth, 100000000);
  EXPECT_EQ(b.MaskHeight, 127000000);  // the bad text kept the old length

  messages.onDialog = [](DialogRequest& r) {
    dynamic_cast<MaskSizeRequest&>(r).waferType = 5;
    return false;
  };
  EXPECT_FALSE(MaskSize(*engine));
  EXPECT_NE(b.WaferType, 5);
}

}  // namespace
}  // namespace lom
