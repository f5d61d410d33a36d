// The properties command headless: the dialogs are answered by the recording
// message sink, every accepted edit is one undo step that undo takes back
// word for word, and Cancel or refused input changes nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "database/layer.h"
#include "database/layout.h"
#include "database/record_views.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/lom_engine.h"
#include "engine/node_table.h"
#include "engine/properties_command.h"
#include "engine/properties_requests.h"
#include "engine/layer_properties.h"
#include "engine/settings_dialogs.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"
#include "truetype/truetype_text.h"
#include "boolean/bool_engine.h"

namespace lom {
namespace {

// Drives EditProperties on a real symbol and engine. Answer queues the replies, Run starts the
// command on the selection, and the message sink calls the replies as dialogs open. Snapshots of
// the record words before and after tell whether the symbol changed and whether undo restored it.
class PropertiesCommand : public ::testing::Test {
 protected:
  using Words = std::vector<ObjectRecord>;
  void SetUp() override {
    for (int n : {1, 2, 4}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, 0, 0, 0, 0, 1));
  }
  // Selects an inserted record; the inserts so far are no step of the command.
  ObjectRecord* Select(ObjectRecord* r) {
    // Adds to the selection and does not replace it: two calls give two selected objects, so a
    // test that wants one calls DeselectAll in between.
    main.SelectObject(r);
    main.UpdateSelection();
    main.UndoList().Clear();
    return r;
  }
  Words Snapshot() const {
    Words all;
    for (const ObjectRecord* r : main.Objects()) all.insert(all.end(), r, r + RecordLength(r));
    return all;
  }
  // Words without the selected bits, which undo does not keep.
  static Words Plain(Words w) {
    // The step is computed after the bit is cleared, from the same header word. The index must
    // land on a header each time, as a wrong length would clear bits in coordinate words.
    for (size_t i = 0; i < w.size(); i += RecordLength(&w[i])) w[i] &= ~kSelectedBit;
    return w;
  }
  // Answers the dialogs in turn; each answer edits the request and accepts
  // (true) or cancels (false).
  void Answer(std::vector<std::function<bool(DialogRequest&)>> answers) {
    // The replies are moved into a member because onDialog runs after this call has returned.
    answers_ = std::move(answers);
    next_ = 0;
    shown.clear();
    messages.onDialog = [this](DialogRequest& q) {
      shown.push_back(q.DialogName());
      // A dialog past the end of the list is cancelled, so a command that keeps asking again ends
      // instead of looping.
      if (next_ >= answers_.size()) return false;
      return answers_[next_++](q);
    };
  }
  PropertiesOutcome Run() { return EditProperties(engine, main); }
  // Runs the command; expects one undo step whose undo restores the symbol.
  void RunAsOneStep() {
    const Words before = Plain(Snapshot());
    const int32_t entries = main.UndoList().EntryCount();
    EXPECT_TRUE(Run().changed);
    EXPECT_GT(main.UndoList().EntryCount(), entries);
    // One Undo must bring back both the words and the entry count; an edit split over two steps
    // would fail here. The symbol is left undone, so a test that looks at the result runs the
    // command again.
    main.UndoList().Undo();
    EXPECT_EQ(Plain(Snapshot()), before);
    EXPECT_EQ(main.UndoList().EntryCount(), entries);
  }
  void ExpectNoChange() {
    // Compared with the selected bits included, so the command must also leave the selection as it
    // was.
    const Words before = Snapshot();
    const int32_t entries = main.UndoList().EntryCount();
    EXPECT_FALSE(Run().changed);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(main.UndoList().EntryCount(), entries);
  }

  // Declared before the engine, so it exists when the engine starts and is still there when the
  // engine is destroyed and writes its settings.
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  TLomEngine engine{nullptr, ScriptEngineProbe{}};
  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();
  std::vector<std::string> shown;

 private:
  std::vector<std::function<bool(DialogRequest&)>> answers_;
  size_t next_ = 0;
};

// The second reply sets no layer, yet the record ends on layer 2: after a refusal the dialog comes
// back with the earlier choices as well as the bad text. The accepted round then stores 8000 for
// "8".
TEST_F(PropertiesCommand, RectangleComesBackWithTheTypedTexts) {
  Select(main.InsertRectangle(0, 0, 5000, 5000, 1));
  std::string seen;
  Answer({[](DialogRequest& q) {
            auto& r = dynamic_cast<RectanglePropsRequest&>(q);
            r.xmax = "abc";
            r.layer = 2;
            return true;
          },
          [&](DialogRequest& q) {
            auto& r = dynamic_cast<RectanglePropsRequest&>(q);
            seen = r.xmax;
            r.xmax = "8";
            return true;
          }});
  const Words before = Plain(Snapshot());
  EXPECT_TRUE(Run().changed);
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"'abc' is not a valid number"});
  const ObjectRecord* r = main.FirstObject();
  EXPECT_EQ(Int(r, 3), 8000);
  EXPECT_EQ(RecordLayer(r), 2);
  main.UndoList().Undo();
  EXPECT_EQ(Plain(Snapshot()), before);
}

// The bad radius opens the dialog a second time, where it is cancelled, so nothing typed in the
// refused round may reach the record or the undo list.
TEST_F(PropertiesCommand, CancelAndRefusedInputPushNothing) {
  Select(main.InsertCircle(0, 0, 5000, 1));
  Answer({[](DialogRequest& q) {
            dynamic_cast<CirclePropsRequest&>(q).radius = "r";
            return true;
          },
          [](DialogRequest&) { return false; }});
  ExpectNoChange();
  EXPECT_EQ(shown, (std::vector<std::string>{"TCirclePropDlg", "TCirclePropDlg"}));
  // OK without a change writes nothing either.
  Answer({[](DialogRequest&) { return true; }});
  ExpectNoChange();
}

TEST_F(PropertiesCommand, EveryFixedKindIsOneUndoStep) {
  struct Case {
    const char* name;
    std::function<ObjectRecord*(SymbolDescription&)> insert;
    std::function<void(DialogRequest&)> edit;
  } cases[] = {
      {"box", [](SymbolDescription& s) { return s.InsertBox(0, 0, 4000, 2000, 0, 1); },
       [](DialogRequest& q) { dynamic_cast<BoxPropsRequest&>(q).angle = "45"; }},
      {"ring", [](SymbolDescription& s) { return s.InsertRing(0, 0, 4000, 1000, 1); },
       [](DialogRequest& q) { dynamic_cast<RingPropsRequest&>(q).layer = 4; }},
      {"arc", [](SymbolDescription& s) { return s.InsertArcWire(0, 0, 1000, 0, 0, 1000, 100, 1); },
       [](DialogRequest& q) { dynamic_cast<ArcWirePropsRequest&>(q).endStyle = 1; }},
      {"wire shrunk", [](SymbolDescription& s) {
         const int32_t xy[] = {0, 0, 3000, 0, 3000, 4000};
         return s.InsertWire(xy, 3, 500, 0, 1);
       },
       [](DialogRequest& q) {
         auto& n = dynamic_cast<NodeTableRequest&>(q);
         // Deleting one of three nodes makes the record shorter, so undo has to restore a longer
         // record than the one it replaces.
         n.table->Delete(0);
         n.width = "3";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // RunAsOneStep undoes the edit but not the insert, so objects of earlier rows stay in the
    // symbol. If they were still selected, the command would treat them as several objects and ask
    // for a layer instead.
    main.DeselectAll();
    Select(c.insert(main));
    Answer({[&](DialogRequest& q) { c.edit(q); return true; }});
    RunAsOneStep();
  }
}

TEST_F(PropertiesCommand, PolygonNodesGrowTheRecord) {
  const int32_t square[] = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
  Select(main.InsertPolygon(square, 4, 1));
  Answer({[](DialogRequest& q) {
    auto& n = dynamic_cast<NodeTableRequest&>(q);
    for (int i = 0; i < 60; ++i) n.table->Add();  // past the working copy's first room
    // Four nodes and 60 added ones make 64, so row 63 is the last. Column 1 holds x: the typed -3
    // turns up as the stored box's xmin of -3000.
    n.table->SetCell(63, 1, "-3");
    return true;
  }});
  const Words before = Plain(Snapshot());
  EXPECT_TRUE(Run().changed);
  const PolygonView v(main.FirstObject());
  EXPECT_EQ(v.PointCount(), 64);
  EXPECT_EQ(v.StoredBox().xmin, -3000);
  main.UndoList().Undo();
  EXPECT_EQ(Plain(Snapshot()), before);
}

TEST_F(PropertiesCommand, WireWidthStyleAndDefaults) {
  const int32_t xy[] = {0, 0, 3000, 0, 3000, 4000};
  Select(main.InsertWire(xy, 3, 500, 0, 1));
  std::string length;
  Answer({[&](DialogRequest& q) {
    auto& n = dynamic_cast<NodeTableRequest&>(q);
    EXPECT_STREQ(n.DialogName(), "TWirePropDlg");
    EXPECT_EQ(n.width, "0.500");
    // The length follows the points: 3000 along x plus 4000 along y is 7000 units, or 7 um; the
    // width does not add to it.
    length = n.table->TotalLengthText();
    n.width = "2";
    n.endStyle = 2;
    n.makeDefault = true;
    return true;
  }});
  EXPECT_TRUE(Run().changed);
  EXPECT_EQ(length, "7 um");
  const WireView v(main.FirstObject());
  EXPECT_EQ(v.Width(), 2000);
  EXPECT_EQ(v.EndStyle(), 2);
  // makeDefault carries the width and style beyond the edited wire into the engine's settings.
  EXPECT_EQ(engine.Settings().WireThickness, 2000);
  EXPECT_EQ(engine.Settings().WireStyle, 2);
}

TEST_F(PropertiesCommand, NodeModePreselectsTheSelectedNode) {
  const int32_t square[] = {0, 0, 1000, 0, 1000, 1000, 0, 1000};
  Select(main.InsertPolygon(square, 4, 1));
  DbSettings().editMode = kEditModeNodes;
  main.MakeHandles();
  main.SelectedHandles() = {2};
  int preselected = -2;
  Answer({[&](DialogRequest& q) {
    preselected = dynamic_cast<NodeTableRequest&>(q).selectedNode;
    return false;
  }});
  Run();
  // DbSettings is shared outside the fixture, so the mode is put back and later tests start in
  // select mode.
  DbSettings().editMode = kEditModeSelect;
  EXPECT_EQ(preselected, 2);
}

TEST_F(PropertiesCommand, ReferenceAndArrayRefreshTheirBoxes) {
  layout.NewSymbol(1, "cell")->InsertRectangle(0, 0, 1000, 1000, 1);
  layout.NewSymbol(2, "other")->InsertRectangle(0, 0, 3000, 3000, 1);
  Select(main.InsertReferenceAt(1, 0, 0));
  Answer({[](DialogRequest& q) {
    auto& s = dynamic_cast<SymbolPropsRequest&>(q);
    s.symbol = "other";
    s.xscale = "200";
    return true;
  }});
  const PropertiesOutcome out = Run();
  EXPECT_TRUE(out.symbolsChanged);
  const ReferenceView v(main.FirstObject());
  EXPECT_EQ(v.Symbol(), 2);
  // The box is recomputed from the new symbol and the new scale: 3000 at 200 percent is 6000.
  EXPECT_EQ(v.StoredBox().xmax, 6000);
  main.UndoList().Undo();
  EXPECT_EQ(ReferenceView(main.FirstObject()).Symbol(), 1);

  main.DeselectAll();
  // Puts the delete in a step of its own; Select then clears the list, so the array's run is
  // counted from an empty one.
  main.UndoList().BeginStep();
  main.DeleteObject(main.FirstObject());
  Select(main.InsertArray(1, 0, 0, 3000, 0, 0, 2000, 3, 2, 1.0, 0.0));
  Answer({[](DialogRequest& q) {
            dynamic_cast<ArrayPropsRequest&>(q).rows = "0";
            return true;
          },
          [](DialogRequest& q) {
            auto& a = dynamic_cast<ArrayPropsRequest&>(q);
            EXPECT_EQ(a.rows, "0");  // the dialog comes back with the texts
            a.rows = "4";
            return true;
          }});
  RunAsOneStep();
}

// With more than one object selected the command asks just for a layer. The rectangle on layer 1
// and the circle on layer 2 both go to 4, and one Undo returns each to its own layer.
TEST_F(PropertiesCommand, SeveralObjectsMoveToTheChosenLayer) {
  Select(main.InsertRectangle(0, 0, 10, 10, 1));
  Select(main.InsertCircle(0, 0, 10, 2));
  Answer({[](DialogRequest&) { return false; }});
  ExpectNoChange();
  EXPECT_EQ(shown, std::vector<std::string>{"TLayerSelectDlg"});
  Answer({[](DialogRequest& q) {
    dynamic_cast<LayerSelectRequest&>(q).layer = 4;
    return true;
  }});
  const Words before = Plain(Snapshot());
  EXPECT_TRUE(Run().changed);
  for (const ObjectRecord* r : main.Objects()) EXPECT_EQ(RecordLayer(r), 4);
  main.UndoList().Undo();
  EXPECT_EQ(Plain(Snapshot()), before);
}

// Works on a text record and the glyph records that follow it as members. A layer change must
// carry the glyphs along with their shapes untouched, while a new string makes new ones.
class TextProperties : public PropertiesCommand {
 protected:
  void SetUp() override {
    PropertiesCommand::SetUp();
    std::strncpy(font.lfFaceName, "DejaVu Sans", sizeof font.lfFaceName - 1);
    ObjectRecord* t = InsertTransformedText(main, "AB", 2000000, TransformMatrix::Translation(1000, 0), 1, font,
                                            booleans);
    ASSERT_NE(t, nullptr);
    main.DeselectAll();
    Select(t);
  }
  std::vector<Words> Glyphs() const {
    std::vector<Words> out;
    // Copies the words out, so the list stays valid for comparison after the command has edited or
    // replaced the glyph records.
    ForEachFollowingMember(main.FirstObject(),
                           [&](const ObjectRecord* m) { out.emplace_back(m, m + RecordLength(m)); });
    return out;
  }
  TBoolEngine booleans;
  LOGFONTA font;
};

TEST_F(TextProperties, LayerOnlyChangeKeepsTheGlyphsAndMovesThem) {
  const std::vector<Words> before = Glyphs();
  ASSERT_FALSE(before.empty());
  Answer({[](DialogRequest& q) {
    auto& t = dynamic_cast<TextPropsRequest&>(q);
    EXPECT_EQ(t.text, "AB");
    EXPECT_EQ(t.x, "1");
    EXPECT_STREQ(t.font->lfFaceName, "DejaVu Sans");
    t.layer = 4;
    return true;
  }});
  // This run checks undo and leaves the text on layer 1; the same answer is then given again to
  // look at the edited glyphs.
  RunAsOneStep();
  Answer({[](DialogRequest& q) {
    dynamic_cast<TextPropsRequest&>(q).layer = 4;
    return true;
  }});
  Run();
  const std::vector<Words> after = Glyphs();
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) {
    EXPECT_EQ(RecordLayer(after[i].data()), 4);
    // Word 0 is the header, which holds the layer and so differs; from word 1 on nothing may
    // change.
    EXPECT_TRUE(std::equal(after[i].begin() + 1, after[i].end(), before[i].begin() + 1));
  }
}

TEST_F(TextProperties, ChangedStringRebuildsTheGlyphs) {
  const size_t glyphs = Glyphs().size();
  Answer({[](DialogRequest& q) {
    dynamic_cast<TextPropsRequest&>(q).text = "ABC";
    return true;
  }});
  RunAsOneStep();
  Answer({[](DialogRequest& q) {
    dynamic_cast<TextPropsRequest&>(q).text = "ABC";
    return true;
  }});
  Run();
  EXPECT_EQ(TextView(main.FirstObject()).Text(), "ABC");
  EXPECT_GT(Glyphs().size(), glyphs);
  EXPECT_EQ(main.SelectedCount(), 1);
  EXPECT_EQ(TextView(main.FirstObject()).Matrix().tx, 1000);
}

// For a measurement the command opens no form: it shows a box captioned with the kind and returns
// with nothing changed.
TEST_F(PropertiesCommand, MeasurementAndGroupOnlyTellTheirKind) {
  Select(main.InsertMeasurement(0, 0, 10, 10));
  ExpectNoChange();
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Measurement properties..."});
  EXPECT_EQ(messages.boxes[0].caption, "Measurement");
  EXPECT_TRUE(shown.empty());
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// The fixture's engine is built with an empty probe, which finds no Lua, so the command refuses
// with a message instead of handing out the script.
TEST_F(PropertiesCommand, ScriptObjectWithoutItsEngineCannotBeEdited) {
  LOGFONTA font;
  Select(main.InsertScriptObject(ObjectType::LuaScript, 0, 0, 0, 0, 10, "x = 1", 1000, font, 1));
  ExpectNoChange();
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"Script cannot be edited: Lua engine not available"});
}

// Builds its own engine because the probe is passed to the constructor. EditProperties does not
// edit a script itself: it returns the record in out.script for the caller to open, with changed
// left false and no message.
TEST(ScriptProperties, ScriptObjectWithItsEngineGoesToTheScriptDialog) {
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  ScriptEngineProbe everything;
  everything.libraryLoads = [](const std::string&) { return true; };
  everything.matlabRegistered = [] { return true; };
  TLomEngine engine{nullptr, everything};
  Layout layout;
  SymbolDescription& main = *layout.MainSymbol();
  LOGFONTA font;
  ObjectRecord* script = main.InsertScriptObject(ObjectType::LuaScript, 0, 0, 0, 0, 10, "x = 1", 1000, font, 1);
  main.SelectObject(script);
  main.UpdateSelection();
  const PropertiesOutcome out = EditProperties(engine, main);
  EXPECT_EQ(out.script, main.FirstObject());
  EXPECT_FALSE(out.changed);
  EXPECT_TRUE(messages.boxes.empty());
}

TEST_F(PropertiesCommand, WireAndTextSettings) {
  Answer({[](DialogRequest& q) {
            auto& w = dynamic_cast<WireSettingsRequest&>(q);
            EXPECT_EQ(w.width, "100");
            w.width = "2.5";
            w.endStyle = 1;
            return true;
          },
          [](DialogRequest& q) {
            auto& t = dynamic_cast<TextSettingsRequest&>(q);
            t.height = "5";
            t.angle = "x";
            t.font->lfHeight = 18;
            return true;
          }});
  EXPECT_TRUE(EditWireSettings(engine));
  EXPECT_EQ(engine.Settings().WireThickness, 2500);
  EXPECT_EQ(engine.Settings().WireStyle, 1);
  EXPECT_TRUE(EditTextSettings(engine));
  EXPECT_EQ(engine.Settings().TextHeight, 5000);
  EXPECT_EQ(engine.Settings().TextAngle, 0);
  EXPECT_EQ(engine.Settings().TextFont.lfHeight, -2048);
}

TEST_F(PropertiesCommand, LayerPropertiesCancelChangesNothing) {
  Answer({[](DialogRequest&) { return false; },
          [](DialogRequest& q) {
            dynamic_cast<LayerPropsRequest&>(q).newNumber = 9;
            return true;
          }});
  // A result of -1 means nothing was done; otherwise the result is the layer's number after the
  // edit. Renumbering moves the layer, so 2 is gone once it has become 9.
  EXPECT_EQ(EditLayerProperties(engine, layout, 2), -1);
  ASSERT_NE(layout.Layer(2), nullptr);
  EXPECT_EQ(EditLayerProperties(engine, layout, 2), 9);
  EXPECT_EQ(layout.Layer(2), nullptr);
  EXPECT_EQ(EditLayerProperties(engine, layout, 200), -1);  // no such layer
}

}  // namespace
}  // namespace lom

namespace lom {
namespace {

// A main window with one layout window open.
class LayerHost : public TLomEngineHost {
 public:
  // Null stands for no open layout window, as while the engine is being constructed in the test
  // below.
  Layout* layout = nullptr;
  int refills = 0;
  bool CurrentLayoutWindow() override { return layout != nullptr; }
  Layout* ActiveLayout() const override { return layout; }
  void FillLayerList(const Layout&) override { ++refills; }
};

// The gap at 3 and the start at 1 keep list index and layer number apart: index 1 is layer 2. An
// index of -1 asks for the layer first, with the current layer 4 preselected. After an accepted
// edit the engine's clipboard layout holds the same name as the edited layout.
TEST(LayerPropertiesCommand, ListIndexOrChoiceThenTheGlobalTableFollows) {
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  LayerHost host;
  TLomEngine engine{&host, ScriptEngineProbe{}};
  Layout layout;
  for (int n : {1, 2, 4}) layout.SetLayer(std::make_unique<LayerDescription>(n, "", -1, 0, 0, 0, 0, 1));
  host.layout = &layout;
  layout.currentLayer = 4;
  std::vector<std::string> shown;
  messages.onDialog = [&](DialogRequest& q) {
    shown.push_back(q.DialogName());
    if (auto* select = dynamic_cast<LayerSelectRequest*>(&q)) {
      EXPECT_EQ(select->layer, 4);
    }
    if (auto* props = dynamic_cast<LayerPropsRequest*>(&q)) props->name = "poly" + std::to_string(props->number);
    return true;
  };
  const int refills = host.refills;
  EXPECT_TRUE(LayerProperties(engine, 1));  // the second layer in number order
  EXPECT_EQ(shown, std::vector<std::string>{"TLayerPropsDlg"});
  EXPECT_EQ(layout.Layer(2)->name, "poly2");
  ASSERT_NE(engine.ClipboardLayout().Layer(2), nullptr);
  EXPECT_EQ(engine.ClipboardLayout().Layer(2)->name, "poly2");
  EXPECT_TRUE(layout.IsModified());
  EXPECT_GT(host.refills, refills);
  shown.clear();
  EXPECT_TRUE(LayerProperties(engine, -1));
  EXPECT_EQ(shown, (std::vector<std::string>{"TLayerSelectDlg", "TLayerPropsDlg"}));
  EXPECT_EQ(layout.Layer(4)->name, "poly4");
  messages.onDialog = [](DialogRequest&) { return false; };
  EXPECT_FALSE(LayerProperties(engine, 0));
}

}  // namespace
}  // namespace lom
