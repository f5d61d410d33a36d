// The engine and its main window: mouse modes, setters that repaint, the
// script-engine probe and the layer list.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "database/settings.h"
#include "database/symbol.h"
#include "engine/lom_engine.h"
#include "platform/fileutil.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace {

// A main window with one layout window open on a layout, recording what the
// engine asks of it.
class FakeWindow : public lom::TLomEngineHost {
 public:
  bool windowOpen = true;
  lom::Layout layout;
  std::vector<std::string> calls;
  // Counted apart from calls, so that the call lists can be compared exactly without a repaint
  // entry in them.
  int repaints = 0;

  // The query is recorded too, which is why the expected lists for a mode change begin with
  // "window".
  bool CurrentLayoutWindow() override {
    calls.push_back("window");
    return windowOpen;
  }
  lom::SymbolDescription* CurrentSymbol() override { return layout.CurrentSymbol(); }
  void InvalidateCurrentView() override { ++repaints; }
  void DrawSelectionFeedback(lom::SymbolDescription&) override { calls.push_back("feedback"); }
  void ClearInsertInProgress() override { calls.push_back("insert off"); }
  void CheckModeAction(uint32_t mode) override { calls.push_back("check " + std::to_string(mode)); }
  void SetScriptModeVisible(bool on) override { calls.push_back(on ? "script on" : "script off"); }
  // Only the layer count is kept; the untouched layout of a new FakeWindow gives "layers 1".
  void FillLayerList(const lom::Layout& l) override {
    calls.push_back("layers " + std::to_string(l.LayerCount()));
  }
  void HideCoordinatesPanel() override { calls.push_back("hide coordinates"); }
};

// Builds a probe that answers from a fixed list instead of the machine. The asked vector is held
// by pointer and written on each library query, so it must outlive whatever calls the probe.
lom::ScriptEngineProbe Probe(std::vector<std::string> present, bool matlab,
                             std::vector<std::string>* asked = nullptr) {
  lom::ScriptEngineProbe p;
  // The list is captured by value, because the parameter is gone by the time the engine calls the
  // function.
  p.libraryLoads = [present, asked](const std::string& name) {
    if (asked) asked->push_back(name);
    return std::find(present.begin(), present.end(), name) != present.end();
  };
  p.matlabRegistered = [matlab] { return matlab; };
  return p;
}

// Members are built top down and destroyed bottom up: scoped takes the address of messages, so
// messages has to stay above it. Each engine is a local of a test body and is gone before the
// window it points to.
class EngineWithWindow : public ::testing::Test {
 protected:
  lom::testing::TempHome home;
  lom::RecordingMessages messages;
  lom::ScopedMessages scoped{&messages};
  FakeWindow window;
};

TEST_F(EngineWithWindow, StartUpProbesThenFillsTheLayerList) {
  std::vector<std::string> asked;
  lom::TLomEngine engine(&window, Probe({"lomlua.dll"}, true, &asked));
  // The library that is present comes last, so the list shows that the two failed lookups do not
  // end the search, and it fixes the order.
  EXPECT_EQ(asked, (std::vector<std::string>{"lomscrpt.dll", "tr2l.dll", "lomlua.dll"}));
  // The exact list also shows that start-up does not ask for a layout window.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"script on", "layers 1"}));
  const lom::ScriptEngineFlags& f = engine.ScriptEngines();
  EXPECT_FALSE(f.cScript);
  EXPECT_TRUE(f.matlab);
  EXPECT_FALSE(f.trellis);
  EXPECT_TRUE(f.lua);
  // The result is also readable without an engine, through state shared by the process.
  EXPECT_TRUE(lom::ProbedScriptEngines().ActionModeScriptVisible());
  EXPECT_TRUE(lom::ProbedScriptEngines().engines.lua);
}

TEST_F(EngineWithWindow, NoScriptEngineHidesTheScriptModeQuietly) {
  lom::TLomEngine engine(&window, Probe({}, false));
  EXPECT_EQ(window.calls.front(), "script off");
  EXPECT_FALSE(engine.ScriptEngines().Any());
  EXPECT_FALSE(lom::ProbedScriptEngines().ActionModeScriptVisible());
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(EngineWithWindow, ModeChangesRememberThePreviousNonZeroMode) {
  lom::TLomEngine engine(&window, Probe({}, false));
  struct Step {
    uint32_t mode;
    uint32_t previous;  // after the call
  };
  // Mode 0 is never remembered: going 5, 0, 3 leaves 5 as the previous mode, since leaving 0
  // changes nothing. Repeating 3 does not make 3 its own predecessor; only the step to 9 does
  // that.
  const Step steps[] = {{5, 0}, {0, 5}, {3, 5}, {3, 5}, {9, 3}, {0, 9}, {12, 9}, {2, 12}};
  for (const Step& s : steps) {
    // Set again before each step, so that the clearing is checked for the repeated mode as well.
    engine.SetZoomIn(true);
    engine.SetMode(s.mode);
    EXPECT_EQ(engine.GetMode(), s.mode);
    EXPECT_EQ(engine.PreviousMode(), s.previous) << "after mode " << s.mode;
    EXPECT_FALSE(engine.ZoomIn());
    EXPECT_EQ(lom::DbSettings().editMode, static_cast<int>(s.mode));
  }
}

TEST_F(EngineWithWindow, SameModeOnlyClearsTheZoomFlag) {
  lom::TLomEngine engine(&window, Probe({}, false));
  engine.SetMode(4);
  // Drops the entries from start-up and from the first change to mode 4, leaving only those of the
  // repeat.
  window.calls.clear();
  engine.SetZoomIn(true);
  engine.SetMode(4);
  EXPECT_FALSE(engine.ZoomIn());
  EXPECT_EQ(engine.PreviousMode(), 0u);
  EXPECT_EQ(window.calls, std::vector<std::string>{"window"});
}

TEST_F(EngineWithWindow, SelectionFeedbackIsRedrawnAroundTheChange) {
  lom::TLomEngine engine(&window, Probe({}, false));
  lom::SymbolDescription& main = *window.layout.MainSymbol();
  lom::ObjectRecord* rect = main.InsertRectangle(0, 0, 2000, 1000, 0);
  main.SelectObject(rect);
  main.SetCurrentObject(rect);
  window.calls.clear();
  engine.SetMode(1);
  // The two feedback entries enclose the end of the insert, and the action check precedes both.
  EXPECT_EQ(window.calls, (std::vector<std::string>{"window", "check 1", "feedback", "insert off",
                                                    "feedback"}));
  EXPECT_GT(main.HandleCount(), 0) << "node mode builds the edit handles";

  // A mode without an action checks none; without a symbol nothing is drawn.
  window.calls.clear();
  // No symbol has this number, so CurrentSymbol gives null and both feedback entries drop out. The
  // insert is still ended, as that depends on the window and not on a symbol.
  window.layout.currentSymbol = 12345;
  engine.SetMode(99);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"window", "insert off"}));

  // No layout window: only the action follows the mode.
  window.windowOpen = false;
  window.calls.clear();
  engine.SetMode(6);
  EXPECT_EQ(window.calls, (std::vector<std::string>{"window", "check 6"}));
}

TEST_F(EngineWithWindow, SettersStoreChangesAndRepaintOnlyWhenTheyShow) {
  lom::TLomEngine engine(&window, Probe({}, false));
  // Fill starts on, so the first call is a change and the second is not; together they give one
  // repaint.
  engine.SetFill(false);
  engine.SetFill(false);
  EXPECT_EQ(window.repaints, 1);
  engine.SetLevels(3);
  engine.SetRingNumSegments(40);
  EXPECT_EQ(lom::DbSettings().ringNumSegments, 40);
  engine.SetBackgroundBlack(true);
  // One repaint from the fill plus one each for levels, ring segments and background makes four.
  EXPECT_EQ(window.repaints, 4);
  engine.SetSnapOrtho(false);
  engine.SetWireThickness(1234);
  engine.SetLockAspect(false);
  engine.SetRoundingRadius(2500);
  EXPECT_EQ(lom::DbSettings().roundingRadius, 2500);
  EXPECT_EQ(window.repaints, 4) << "settings that do not show in the view do not repaint";
  EXPECT_EQ(engine.Settings().WireThickness, 1234);

  // Values outside the range are ignored here, not clamped: clamping -1 would have left 0 instead
  // of 2.
  engine.SetSelectMode(2);
  engine.SetSelectMode(3);
  engine.SetSelectMode(-1);
  EXPECT_EQ(engine.Settings().SelectMode, 2);

  window.calls.clear();
  // Only the change from shown to hidden reaches the window. The repeat changes nothing, and
  // showing again makes no call.
  engine.SetShowCoordinates(false);
  engine.SetShowCoordinates(false);
  engine.SetShowCoordinates(true);
  EXPECT_EQ(window.calls, std::vector<std::string>{"hide coordinates"});

  const lom::DrawSettings d = engine.DrawSettingsForView();
  EXPECT_FALSE(d.Fill);
  EXPECT_TRUE(d.BackgroundBlack);
  EXPECT_EQ(d.Levels, 3);
  EXPECT_EQ(d.RingNumSegments, 40);

  window.windowOpen = false;
  engine.SetFill(true);
  EXPECT_TRUE(engine.Settings().Fill);
  EXPECT_EQ(window.repaints, 4) << "no window, no repaint";
}

TEST(EngineWithoutWindow, EverySetterStoresItsValue) {
  lom::testing::TempHome home;
  // With a null host and an empty probe, the constructor and the setters have to work without
  // calling either.
  lom::TLomEngine engine(nullptr, {});
  engine.SetShowGrid(false);
  engine.SetMode(7);
  engine.SetTextAngle(45000);
  lom::LOGFONTA font = lom::EngineSettings::DefaultTextFont();
  font.lfWeight = 700;
  engine.SetTextFont(font);
  EXPECT_FALSE(engine.Settings().ShowGrid);
  EXPECT_EQ(engine.GetMode(), 7u);
  EXPECT_EQ(engine.Settings().TextAngle, 45000);
  EXPECT_EQ(engine.Settings().TextFont.lfWeight, 700);
  EXPECT_EQ(lom::TLomEngine::Pens()[1].style, lom::PenStyle::Solid);
  EXPECT_STREQ(lom::TLomEngine::LabelFont().lfFaceName, "MS Sans Serif");
}

// The probe of this machine: libraries by name beside the program, and
// MATLAB's stand-in on PATH.
TEST(ScriptProbe, LooksForLibrariesAndOctave) {
  lom::testing::TempHome home;
  // One probe object serves the whole test. It looks at PATH and the file's permissions on each
  // call, so its answer follows the changes below.
  const lom::ScriptEngineProbe probe = lom::SystemScriptEngineProbe();
  EXPECT_FALSE(probe.libraryLoads("no-such-script-engine.dll"));

  const std::string bin = home.Path("bin");
  ASSERT_TRUE(lom::MakeDirectories(bin));
  const std::string octave = bin + "/octave-cli";
  ASSERT_TRUE(lom::WriteFileAtomically(octave, "#!/bin/sh\nexit 0\n"));
  // PATH belongs to the whole process, so it is saved here and put back below. The ASSERT lines,
  // which leave the test on failure, all come before the first setenv; a failing EXPECT carries on
  // and still reaches the restore.
  const std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
  // The missing directory comes first, so the search has to go on past it to find the program in
  // bin.
  setenv("PATH", ("/nonexistent:" + bin).c_str(), 1);
  chmod(octave.c_str(), 0644);
  EXPECT_FALSE(probe.matlabRegistered()) << "a file that cannot run is no program";
  chmod(octave.c_str(), 0755);
  EXPECT_TRUE(probe.matlabRegistered());
  setenv("PATH", "/nonexistent", 1);
  EXPECT_FALSE(probe.matlabRegistered());
  setenv("PATH", oldPath.c_str(), 1);
  // Needs the restored PATH, as sh lies in neither directory used above.
  EXPECT_TRUE(lom::ProgramOnPath("sh"));
  // A name with a path in it is refused, even though joining it to a PATH entry such as /usr/bin
  // could lead to a real file.
  EXPECT_FALSE(lom::ProgramOnPath("../bin/sh"));
}

}  // namespace
