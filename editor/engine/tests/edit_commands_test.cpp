// The editing commands run headless against a layout window made of a
// layout and a current symbol; the dialogs are answered through the
// recorded messages. Each command is checked for its effect, its messages
// and that one undo takes the whole of it back.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/new_symbol.h"
#include "database/symbol.h"
#include "database/undo_list.h"
#include "engine/layer_list.h"
#include "engine/lom_engine.h"
#include "listing/listing.h"
#include "platform/messages.h"
#include "platform/testing/temphome.h"

namespace lom {
namespace {

// A layout window: its layout, the symbol it shows and what the commands
// asked of it.
class Window : public TLomEngineHost {
 public:
  bool open = true;
  Layout* layout = nullptr;
  SymbolDescription* current = nullptr;  // null: the main symbol
  // Counts of what the commands asked of the window; the tests compare them to see that a request
  // was made, and how often.
  int repaints = 0, treeRefreshes = 0, closes = 0, pictures = 0;
  std::vector<std::string> opened;

  bool CurrentLayoutWindow() override { return open; }
  Layout* ActiveLayout() const override { return open ? layout : nullptr; }
  // A closed window gives null here and in ActiveLayout(), so the commands see neither layout nor
  // symbol.
  SymbolDescription* CurrentSymbol() override {
    return open ? (current ? current : layout->MainSymbol()) : nullptr;
  }
  void InvalidateCurrentView() override { ++repaints; }
  void RefreshSymbolTree() override { ++treeRefreshes; }
  void OpenSymbolNode(const std::string& name) override { opened.push_back(name); }
  void CloseSymbolNode() override { ++closes; }
  void AnnounceClipboardPicture() override { ++pictures; }
};

using Rect = std::array<int32_t, 4>;

// Two layouts stand ready: the window shows a at first, and the paste tests switch it to b while
// the engine and its clipboard stay the same.
class EditCommands : public ::testing::Test {
 protected:
  EditCommands() {
    a.InitLayers();
    b.InitLayers();
    window.layout = &a;
  }
  // Asks the window each time, so it follows a test that changes the layout or the current symbol.
  SymbolDescription& Main() { return *window.CurrentSymbol(); }
  // The rectangle is left, bottom, right, top in database units. A new one is added to the
  // selection and does not replace it, so two calls leave two objects selected.
  void AddRect(SymbolDescription& s, Rect r, bool select = true, uint8_t layer = 0) {
    ObjectRecord* rec = s.InsertRectangle(r[0], r[1], r[2], r[3], layer);
    if (select) s.SelectObject(rec);
    s.UpdateSelection();
  }
  // A symbol "Cell" holding one rectangle, placed at (0, 0) by a selected
  // reference in the main symbol of the layout.
  SymbolDescription& PlaceCell(Layout& layout, Rect inside = {0, 0, 1000, 1000}) {
    // The number is fixed at 1; the clone test relies on it after its undo.
    SymbolDescription* cell = layout.NewSymbol(1, "Cell");
    AddRect(*cell, inside, false);
    SymbolDescription& main = *layout.MainSymbol();
    main.SelectObject(main.InsertReferenceAt(cell->Number(), 0, 0));
    main.UpdateSelection();
    return *cell;
  }
  // Fields 1 to 4 of a rectangle record hold the coordinates in the order of Rect. Other kinds are
  // skipped, so a test that cares about them uses Kinds() as well.
  static std::vector<Rect> Rects(const SymbolDescription& s) {
    std::vector<Rect> out;
    for (const ObjectRecord* r : s.Objects())
      if (RecordType(r) == ObjectType::Rectangle)
        out.push_back({Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)});
    return out;
  }
  static std::vector<ObjectType> Kinds(const SymbolDescription& s) {
    std::vector<ObjectType> out;
    for (const ObjectRecord* r : s.Objects()) out.push_back(RecordType(r));
    return out;
  }
  // Answers dialogs of one kind with an edit, and cancels the dialog after
  // the given number of answers (the loops of the dialogs that come back).
  template <class Request>
  void Answer(std::function<void(Request&)> edit, int accepted = 100) {
    // The counter lives in the handler and keeps its value between dialogs. A dialog of another
    // kind is cancelled without being counted. With one answer allowed, the first showing is
    // accepted and the second cancelled, which ends a command that reopens its dialog after an
    // error.
    messages.onDialog = [edit, accepted, n = 0](DialogRequest& r) mutable {
      auto* request = dynamic_cast<Request*>(&r);
      if (!request || n++ >= accepted) return false;
      edit(*request);
      return true;
    };
  }
  // The listing without the selection flags.
  std::string Listing() const {
    // The flags carry the selection, which a command and its undo may change without changing the
    // drawing.
    return std::regex_replace(LayoutListing(*window.layout), std::regex(" flags=[^ ]*"), "");
  }
  // The listing before a command equals the one after a single undo, which
  // leaves nothing selected; everything is selected again afterwards.
  void ExpectOneUndoStep(const std::function<void()>& command) {
    const std::string before = Listing();
    command();
    EXPECT_NE(Listing(), before);
    Main().UndoList().Undo();
    EXPECT_EQ(Listing(), before);
    SelectAll();
  }
  // Members of a group are passed over; the group itself stands for them.
  void SelectAll() {
    for (ObjectRecord* r : Main().Objects())
      if (!IsMember(r)) Main().SelectObject(r);
    Main().UpdateSelection();
  }
  // The texts of the error boxes (the input boxes are recorded too).
  std::vector<std::string> Errors() const {
    std::vector<std::string> out;
    for (const auto& box : messages.boxes)
      if (box.caption == "Error") out.push_back(box.text);
    return out;
  }

  // Declared in the order of dependence: the recorder before its scope, the layouts before the
  // window that points at them, and the engine last, so it is destroyed first.
  testing::TempHome home;
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
  Layout a, b;
  Window window;
  TLomEngine engine{&window, ScriptEngineProbe{}};
};

// ---- layers ------------------------------------------------------------------------

TEST(LayerIndexList, ReadsAtMostThreeDigitsPerNumberAndNothingElse) {
  // A number ends after three digits even without a separator: "1234" gives 123 and 4, and "0007"
  // gives 0 and 7. Signs act as separators, so "-5" reads as 5, and text without digits gives an
  // empty list.
  const struct {
    const char* text;
    std::vector<int> numbers;
  } cases[] = {
      {"7;9", {7, 9}}, {"7;", {7}},         {"1234", {123, 4}}, {"-5,+6", {5, 6}}, {"", {}},
      {"abc", {}},     {"255:0", {255, 0}}, {"0007", {0, 7}},   {"  12  ", {12}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseIndexList(c.text), c.numbers) << c.text;
  // A long list of digits without a separator: one number per three digits,
  // and the last character is read once.
  const std::string digits(10240, '9');
  // 10240 digits make 3413 full groups with one digit left over, hence 3414 numbers and a final 9.
  const std::vector<int> read = ParseIndexList(digits);
  EXPECT_EQ(read.size(), 3414u);
  EXPECT_EQ(read.back(), 9);
}

TEST_F(EditCommands, AddLayersChecksTheWholeListFirstAndMarksTheLayoutModified) {
  a.SetModified(false);
  // One entry per prompt: the first three are refused and the prompt comes back, and the fourth is
  // taken. That "7;9" succeeds also shows that the refused "0;7" added nothing, since layer 7
  // would otherwise exist already.
  messages.inputs = {"300", "0;7", "x", "7;9"};
  engine.AddLayers();
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"Index must be between 0 and 255.", "Layer 0 already exists!",
                                      "Please enter indices separated by colons or semicolons."}));
  ASSERT_TRUE(a.Layer(7) && a.Layer(9));
  EXPECT_EQ(a.Layer(7)->name, "Layer 7");
  EXPECT_TRUE(a.ModifiedFlag());
  EXPECT_TRUE(engine.ClipboardLayout().Layer(9));  // the global table follows
  // Layer 0 from InitLayers() and the two new ones.
  EXPECT_EQ(a.LayerCount(), 3);
  EXPECT_EQ(Main().UndoList().EntryCount(), 0);  // layers are not undoable
}

// Layer 5 holds a rectangle and layer 3 is empty, so a list naming both must fail as a whole.
TEST_F(EditCommands, RemoveLayersRefusesUsedAndMissingLayersAndMovesTheCurrentLayer) {
  messages.inputs = {"3;5", "3;6"};
  engine.AddLayers();
  AddRect(Main(), {0, 0, 10, 10}, false, 5);
  PlaceCell(a);  // a reference on layer 0 does not hold layer 0
  // The layers are 0, 3 and 5, so list index 2 is layer 5.
  a.SelectLayerAtListIndex(2);
  ASSERT_EQ(a.currentLayer, 5);
  messages.Clear();
  messages.inputs = {"5", "4", "3;5"};
  engine.RemoveLayers();
  EXPECT_EQ(Errors(),
            (std::vector<std::string>{"Layer 5 still contains objects. You need to delete these "
                                      "first before the layer can be removed.",
                                      "Layer 4 does not exist!",
                                      "Layer 5 still contains objects. You need to delete these "
                                      "first before the layer can be removed."}));
  EXPECT_TRUE(a.Layer(3));  // nothing of the failing list went
  // The reference from PlaceCell() is the selected object and goes first. The rectangle on layer 5
  // is then the first object left, and deleting it frees the layer.
  Main().DeleteSelectionQuiet();
  Main().SelectObject(Main().FirstObject());
  Main().UpdateSelection();
  Main().DeleteSelectionQuiet();
  messages.Clear();
  messages.inputs = {"3;5"};
  engine.RemoveLayers();
  EXPECT_TRUE(Errors().empty());
  EXPECT_FALSE(a.Layer(3) || a.Layer(5));
  EXPECT_EQ(a.currentLayer, 0);  // the first remaining layer
}

// The window is closed but its layout still exists, which lets the test show that the layer goes
// to the engine's table and not to it.
TEST_F(EditCommands, LayerCommandsWithoutAWindowChangeTheGlobalTable) {
  window.open = false;
  messages.inputs = {"12"};
  engine.AddLayers();
  EXPECT_TRUE(engine.ClipboardLayout().Layer(12));
  EXPECT_FALSE(a.Layer(12));
}

// ---- delete and duplicate ----------------------------------------------------------

TEST_F(EditCommands, DeleteAndDeleteDuplicatesAreOneUndoStepEach) {
  // Two equal rectangles and one apart from them: one of the pair is surplus, so removing
  // duplicates changes the listing.
  AddRect(Main(), {0, 0, 10, 10});
  AddRect(Main(), {0, 0, 10, 10});
  AddRect(Main(), {20, 0, 30, 10});
  ExpectOneUndoStep([&] { engine.DeleteDuplicates(); });
  Main().DeselectAll();
  for (ObjectRecord* r : Main().Objects()) Main().SelectObject(r);
  Main().UpdateSelection();
  ExpectOneUndoStep([&] { engine.Delete(); });
  // The recorder holds the progress of both commands in one list: the first command starts it at 0
  // and the last one ends it at 100.
  EXPECT_EQ(messages.progress.front(), 0);
  EXPECT_EQ(messages.progress.back(), 100);
}

// Each case breaks one rule. The dialog must return after the message, and cancelling it must
// leave the layout and the undo list as they were.
TEST_F(EditCommands, DuplicateChecksKeepTheDialogOpenAndChangeNothing) {
  AddRect(Main(), {0, 0, 1000, 1000});
  const struct {
    const char* what;
    std::function<void(DuplicateRequest&)> edit;
    const char* message;
  } cases[] = {
      {"one by one", [](DuplicateRequest& d) { d.page = d.kArray, d.rows = "1", d.columns = "1"; },
       "Number of rows and columns cannot both be equal to 1"},
      {"no rows", [](DuplicateRequest& d) { d.page = d.kArray, d.rows = "0", d.columns = "3"; },
       "Number of rows or columns cannot be smaller than 1"},
      {"5 x 90",
       [](DuplicateRequest& d) {
         // 5 times 90 is 450 degrees, past the full turn.
         d.page = d.kRadial, d.rotNum = "5", d.rotAngle = "90", d.fullCircle = false;
       },
       "Total angle is more than 360 degrees"},
      {"a full circle of 400000",
       [](DuplicateRequest& d) { d.page = d.kRadial, d.rotNum = "400000", d.fullCircle = true; },
       "Too many instances"},
      {"more copies than a buffer holds",
       [](DuplicateRequest& d) {
         // 2000000000 steps of 0.0000001 degrees make 200 degrees, so the angle rule lets this
         // through and the count is what gets refused.
         d.page = d.kRadial, d.rotNum = "2000000000", d.rotAngle = "0.0000001",
         d.fullCircle = false;
       },
       "Too many instances"},
      {"one instance", [](DuplicateRequest& d) { d.page = d.kRadial, d.rotNum = "1"; },
       "Number of instances should be at least 2"},
  };
  // Taken with the selection flags, so a refused entry may not disturb the selection either.
  const std::string before = LayoutListing(a);
  const int32_t entries = Main().UndoList().EntryCount();
  for (const auto& c : cases) {
    messages.Clear();
    // One accepted answer: the bad entry is submitted once, and the dialog that comes back is
    // cancelled.
    Answer<DuplicateRequest>(c.edit, 1);
    engine.Duplicate();
    EXPECT_EQ(Errors(), std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(messages.dialogs.size(), 2u) << c.what;  // shown again after the message
    EXPECT_EQ(LayoutListing(a), before) << c.what;
    EXPECT_EQ(Main().UndoList().EntryCount(), entries) << c.what;
  }
}

TEST_F(EditCommands, DuplicateRadialFourQuarterTurnsAndAnArrayOfCopies) {
  AddRect(Main(), {1000, 0, 2000, 500});
  engine.SetShowCoordinates(true);
  // The handler runs while the dialog counts as open, which is the moment to see that the
  // coordinate display is off. It has to be on again once the command returns.
  Answer<DuplicateRequest>([this](DuplicateRequest& d) {
    EXPECT_FALSE(engine.Settings().ShowCoordinates);  // off while the dialog is open
    // 4 times 90 is exactly 360 degrees, which the limit still allows. The original is one of the
    // four instances.
    d.page = d.kRadial, d.rotX = "0", d.rotY = "0", d.rotNum = "4", d.rotAngle = "90";
    d.fullCircle = false, d.rotate = true;
  });
  ExpectOneUndoStep([&] { engine.Duplicate(); });
  EXPECT_TRUE(engine.Settings().ShowCoordinates);
  // The helper undid its run, so the command runs again to leave a result to count.
  engine.Duplicate();
  EXPECT_EQ(Kinds(Main()).size(), 4u);
  EXPECT_TRUE(Errors().empty());
  Answer<DuplicateRequest>([](DuplicateRequest& d) {
    d.page = d.kArray, d.rows = "2", d.columns = "3", d.rowSpacing = "10", d.colSpacing = "20";
  });
  // Takes the radial copies away again, so the array starts from the single rectangle.
  Main().UndoList().Undo();
  SelectAll();
  ExpectOneUndoStep([&] { engine.Duplicate(); });
}

// A length of 0.5 is 500 database units, so four columns with a step of -500 reach 3 times 500 to
// the left. The origin goes to -1500 and the column count stays 4.
TEST_F(EditCommands, AReferenceBecomesAnArrayWithItsOriginMovedByANegativeStep) {
  PlaceCell(a);
  Answer<DuplicateRequest>([](DuplicateRequest& d) {
    // Checked as the dialog opens, before the handler changes anything.
    EXPECT_TRUE(d.createArray && d.createArrayEnabled);  // one reference: offered on
    d.page = d.kArray, d.rows = "1", d.columns = "4", d.colSpacing = "-0.5";
  });
  engine.Duplicate();
  // The array takes the place of the reference; nothing else may remain in the symbol.
  ASSERT_EQ(Kinds(Main()), std::vector<ObjectType>{ObjectType::Array});
  const ObjectRecord* array = Main().FirstObject();
  EXPECT_EQ(Int(array, kArrayOriginX), -1500);
  EXPECT_EQ(Int(array, kArrayColumns), 4);
}

TEST_F(EditCommands, DuplicateDialogRulesAndItsSettingsSection) {
  DuplicateRequest d;
  d.rowSpacing = "2.5";
  d.rows = "0";
  // With 0 rows the spacing has no meaning: the field shows a dash and is disabled. The old text
  // is kept aside and comes back when the rows become 3.
  d.RowsChanged();
  EXPECT_EQ(d.rowSpacing, "-");
  EXPECT_FALSE(d.rowSpacingEnabled);
  d.rows = "3";
  d.RowsChanged();
  EXPECT_EQ(d.rowSpacing, "2.5");
  EXPECT_TRUE(d.rowSpacingEnabled);
  d.CircleClicked(true);
  d.rotNum = "7";
  d.RotNumChanged();
  // 360 divided by 7, written with 15 significant digits.
  EXPECT_EQ(d.rotAngle, "51.4285714285714");
  IniFile empty;
  d.Read(empty);
  // Reading an empty file puts the defaults back over the values set above. The four texts are
  // joined in this order to compare them at once.
  EXPECT_EQ(d.rows + d.columns + d.rotNum + d.rotAngle, "21245.0");
  d.rows = "5";
  IniFile ini;
  d.Write(ini);
  DuplicateRequest back;
  // Written and read through separate objects, so the value can have come from the file alone.
  back.Read(ini);
  EXPECT_EQ(back.rows, "5");
}

// ---- transform, mirror, clip ---------------------------------------------------

TEST_F(EditCommands, MoveToAPointTakesTheLowerLeftCornerOrTheCentreThere) {
  AddRect(Main(), {1000, 2000, 3000, 5000});
  TransformRequest& t = engine.TransformDialog();
  t.moveToX = t.moveToY = "0";
  // Accepts the dialogs as they are; the values are set in the request beforehand, which works
  // because opening the dialog refills just the rotation pivot.
  messages.onDialog = [](DialogRequest&) { return true; };
  engine.TransformMove();
  // The lower left corner moves by -1000 and -2000; the size of 2000 by 3000 stays.
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{0, 0, 2000, 3000}}));
  t.moveCenter = true;
  engine.TransformMove();
  // The centre was at (1000, 1500) after the first move and now lands on the origin.
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{-1000, -1500, 1000, 1500}}));
  t.KeepAspectClicked(true);
  t.ScaleXChanged("150");
  EXPECT_EQ(t.scaleY, "150");  // the vertical factor follows
  t.KeepAspectClicked(false);
  t.MoveRelativeClicked(true);
  // A relative move has no target point, so the centre option is switched off and disabled with
  // it.
  EXPECT_FALSE(t.moveCenter || t.moveCenterEnabled);
  t.moveToX = "0.5";
  engine.TransformMove();
  // moveToY is still "0", so 0.5 shifts the rectangle by 500 units in x alone.
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{-500, -1500, 1500, 1500}}));
}

TEST_F(EditCommands, ScaleRotateMirrorAndGrowPagesAreOneUndoStepEach) {
  AddRect(Main(), {0, 0, 2000, 2000});
  TransformRequest& t = engine.TransformDialog();
  // The centre is (1000, 1000). Doubling the half width of 1000 gives -1000 to 3000, and halving
  // the height gives 500 to 1500.
  t.scaleX = "200", t.scaleY = "50";
  engine.TransformScale();
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{-1000, 500, 3000, 1500}}));
  Main().UndoList().Undo();
  // The undo leaves nothing selected, and without a selection the next command would return at
  // once.
  SelectAll();
  t.angle = "45";  // about the prefilled centre
  ExpectOneUndoStep([&] { engine.TransformRotate(); });
  t.mirrorOrigin = "5";
  ExpectOneUndoStep([&] { engine.TransformMirror(); });
  t.amount = "0.1";
  ExpectOneUndoStep([&] { engine.TransformGrowShrink(); });
}

TEST_F(EditCommands, ABadNumberShowsItsMessageAndPushesNoUndoStep) {
  AddRect(Main(), {0, 0, 2000, 2000});
  const int32_t entries = Main().UndoList().EntryCount();
  // moveToY is left alone, so one message is expected. The step count is compared because an empty
  // step would not show in the drawing.
  engine.TransformDialog().moveToX = "abc";
  engine.TransformMove();
  EXPECT_EQ(Errors(), std::vector<std::string>{"'abc' is not a valid number"});
  EXPECT_EQ(Main().UndoList().EntryCount(), entries);
  ClipSliceRequest& c = engine.ClipSliceDialog();
  c.clip[0] = true;
  // The bad text is entered while the dialog is open, because ClipSlice() fills the positions from
  // the selection just before showing it. The tick set above is not refilled and stays.
  Answer<ClipSliceRequest>([](ClipSliceRequest& r) { r.clipAt[0] = "x1"; });
  engine.ClipSlice();
  EXPECT_EQ(Main().UndoList().EntryCount(), entries);
  EXPECT_EQ(Rects(Main()).size(), 1u);
}

// Both rectangles turn about their common centre at x = 1750: the first goes to 2500..3500 and the
// second to 0..500. Mirroring each about its own centre would leave the drawing unchanged and fail
// the check after the first run.
TEST_F(EditCommands, MirrorTwiceRestoresTheSelectionInTwoUndoSteps) {
  AddRect(Main(), {0, 0, 1000, 1000});
  AddRect(Main(), {3000, 0, 3500, 2000});
  const std::string start = LayoutListing(a);
  engine.MirrorHorizontal();
  const std::string once = LayoutListing(a);
  EXPECT_NE(once, start);
  engine.MirrorHorizontal();
  EXPECT_EQ(LayoutListing(a), start);
  // The first undo goes back to the single mirror and not to the start, so the two commands did
  // not merge into one step.
  Main().UndoList().Undo();
  EXPECT_EQ(LayoutListing(a), once);
  Main().UndoList().Undo();
  EXPECT_EQ(LayoutListing(a), start);
  engine.MirrorVertical();
  EXPECT_NE(LayoutListing(a), start);
}

// Two clips on one square with the original kept. If the flag reached both clips, the piece cut by
// the first would stay as a third rectangle.
TEST_F(EditCommands, ClipLeftAndTopLeaveOneUntouchedOriginal) {
  AddRect(Main(), {0, 0, 4000, 4000});
  Answer<ClipSliceRequest>([](ClipSliceRequest& c) {
    EXPECT_EQ(c.clipAt[0], "0");  // prefilled from the selection box
    // Index 2 is the top; 4000 units show as "4".
    EXPECT_EQ(c.clipAt[2], "4");
    c.page = c.kClip, c.leaveOriginal = true;
    c.clip[0] = c.clip[2] = true, c.clip[1] = c.clip[3] = false;
    c.clipAt[0] = "1", c.clipAt[2] = "3";
  });
  ExpectOneUndoStep([&] { engine.ClipSlice(); });
  engine.ClipSlice();
  // The left cut at 1 raises xmin to 1000 and the top cut at 3 lowers ymax to 3000.
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{0, 0, 4000, 4000}, {1000, 0, 4000, 3000}}));
  Answer<ClipSliceRequest>([](ClipSliceRequest& c) {
    c.page = c.kSlice, c.leaveOriginal = false, c.sliceHorizontal = false, c.slicePos = "2";
  });
  // Back to the single square, so that the vertical slice at x = 2000 has one object to cut.
  Main().UndoList().Undo();
  SelectAll();
  ExpectOneUndoStep([&] { engine.ClipSlice(); });
}

// ---- clipboard -----------------------------------------------------------------

TEST_F(EditCommands, CutUndoAndPasteBringTheRectangleBackInPlaceSelected) {
  AddRect(Main(), {100, 200, 300, 400});
  engine.Cut();
  EXPECT_TRUE(Rects(Main()).empty());
  EXPECT_EQ(window.pictures, 1);  // offered once the selection is gone
  Main().UndoList().Undo();  // the delete's step
  EXPECT_EQ(Rects(Main()).size(), 1u);
  Main().DeleteSelectionQuiet();
  ASSERT_TRUE(engine.Paste());
  // Pasted at the coordinates it was cut from, without an offset.
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{100, 200, 300, 400}}));
  EXPECT_EQ(Main().SelectedCount(), 1);
  EXPECT_TRUE(engine.Paste());
  EXPECT_EQ(Rects(Main()).size(), 2u);   // two identical copies
  // A paste drops the earlier selection, so the copy below is no longer selected.
  EXPECT_EQ(Main().SelectedCount(), 1);  // only the last paste is selected
  EXPECT_EQ(Rects(Main())[0], Rects(Main())[1]);
  EXPECT_TRUE(Errors().empty());
}

// The rectangle exists but is not selected. The picture must not be announced after a failed copy,
// since there is nothing new to offer.
TEST_F(EditCommands, CopyWithNothingSelectedFails) {
  AddRect(Main(), {0, 0, 10, 10}, false);
  engine.Copy();
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot complete copy operation."});
  EXPECT_EQ(window.pictures, 0);
}

TEST_F(EditCommands, PasteIntoAnotherLayoutBringsTheDefinitions) {
  PlaceCell(a);
  engine.Copy();
  EXPECT_EQ(window.pictures, 1);
  // The clipboard belongs to the engine and not to the layout, so it is still filled after the
  // switch.
  window.layout = &b;
  ASSERT_TRUE(engine.Paste());
  // A reference alone would point at nothing in b; its symbol has to come along under the same
  // name and with the same contents.
  const SymbolDescription* cell = b.FindSymbolByName("Cell");
  ASSERT_TRUE(cell);
  EXPECT_EQ(Rects(*cell), (std::vector<Rect>{{0, 0, 1000, 1000}}));
  EXPECT_EQ(Kinds(*b.MainSymbol()), std::vector<ObjectType>{ObjectType::Reference});
}

TEST_F(EditCommands, ACancelledOverwritePastesNothing) {
  PlaceCell(a);
  engine.Copy();
  window.layout = &b;
  // Same name but a different rectangle, so the paste has to ask before it replaces the
  // definition.
  PlaceCell(b, {0, 0, 5, 5});  // another "Cell"
  const std::string before = Listing();
  // Every other dialog is accepted, which makes the overwrite question the one thing that can stop
  // the paste.
  messages.onDialog = [](DialogRequest& r) {
    return std::string(r.DialogName()) != "TOverwriteDlg";
  };
  EXPECT_FALSE(engine.Paste());
  EXPECT_EQ(messages.dialogs, std::vector<std::string>{"TOverwriteDlg"});
  // A cancel is the user's choice, so it gives false without an error box.
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(Listing(), before);
}

TEST_F(EditCommands, APasteThatWouldPlaceAParentIsRefusedAndLeavesTheTargetAlone) {
  PlaceCell(a);
  engine.Copy();
  // In b, "Cell" places "Sub", which is the symbol shown.
  window.layout = &b;
  SymbolDescription* sub = b.NewSymbol(2, "Sub");
  AddRect(*sub, {0, 0, 7, 7}, false);
  SymbolDescription* cell = b.NewSymbol(1, "Cell");
  // The clipboard holds a reference to "Cell", and "Cell" already places "Sub". Pasting it into
  // "Sub" would make each symbol contain the other without end.
  cell->InsertReferenceAt(sub->Number(), 0, 0);
  window.current = sub;
  const std::string before = LayoutListing(b);
  EXPECT_FALSE(engine.Paste());
  EXPECT_EQ(Errors().back(),
            "Cannot complete paste operation. One or more symbol definitions already exist!");
  // Compared with the selection flags, as nothing at all in the target may differ after the
  // refusal.
  EXPECT_EQ(LayoutListing(b), before);
}

// ---- arrange -----------------------------------------------------------------

TEST_F(EditCommands, CombineCancelledPushesOnlyItsUndoMarker) {
  AddRect(Main(), {0, 0, 10, 10});
  const std::string before = LayoutListing(a);
  const int repaints = window.repaints;
  const int32_t entries = Main().UndoList().EntryCount();
  messages.onDialog = [](DialogRequest&) { return false; };
  engine.Combine();
  EXPECT_EQ(messages.dialogs, std::vector<std::string>{"TNewSymbolDlg"});
  EXPECT_EQ(LayoutListing(a), before);
  EXPECT_EQ(Main().UndoList().EntryCount(), entries + 1);
  EXPECT_EQ(window.repaints, repaints);
}

TEST_F(EditCommands, BreakingApartAReferenceRebuildsTheTreeNode) {
  PlaceCell(a);
  // The first run is undone by the helper; the second leaves its result for the checks.
  ExpectOneUndoStep([&] { engine.Uncombine(); });
  engine.Uncombine();
  EXPECT_EQ(Rects(Main()), (std::vector<Rect>{{0, 0, 1000, 1000}}));
  // One refresh for each of the two runs; the undo between them goes to the symbol directly and
  // adds none.
  EXPECT_EQ(window.treeRefreshes, 2);
}

// The engine does not switch symbols itself but passes the name to the window, which is why the
// list of names is checked and not the current symbol.
TEST_F(EditCommands, OpenAndCloseSymbolGoThroughTheTree) {
  PlaceCell(a);
  engine.OpenSymbol();
  EXPECT_EQ(window.opened, std::vector<std::string>{"Cell"});
  engine.CloseSymbol();
  EXPECT_EQ(window.closes, 1);
  // The reference is still selected from PlaceCell(), so this makes two, and the list of opened
  // names must not grow.
  AddRect(Main(), {0, 0, 1, 1});  // two selected: nothing to open
  engine.OpenSymbol();
  EXPECT_EQ(window.opened.size(), 1u);
}

TEST_F(EditCommands, CloneRepointsTheReferenceToTheClone) {
  PlaceCell(a);
  // Answers the prompt for the clone's name.
  messages.inputs = {"Copy"};
  engine.CloneSymbol();
  const SymbolDescription* clone = a.FindSymbolByName("Copy");
  ASSERT_TRUE(clone);
  // The selected reference now points at the clone, which has a number of its own and the same
  // contents.
  EXPECT_EQ(Int(Main().FirstObject(), kRefSymbol), clone->Number());
  EXPECT_EQ(Rects(*clone), (std::vector<Rect>{{0, 0, 1000, 1000}}));
  Main().UndoList().Undo();
  // The undo points the reference back at symbol 1, the original cell.
  EXPECT_EQ(Int(Main().FirstObject(), kRefSymbol), 1);
}

TEST_F(EditCommands, GroupFlattenCentreAndDeselect) {
  PlaceCell(a);
  // Well away from the cell, so the drawing is off centre and centring has something to move.
  AddRect(Main(), {5000, 5000, 6000, 6000});
  // The helper undoes each command and selects everything again, so all four start from the same
  // drawing.
  ExpectOneUndoStep([&] { engine.Group(); });
  ExpectOneUndoStep([&] { engine.Flatten(); });
  ExpectOneUndoStep([&] { engine.FlattenLayout(); });
  ExpectOneUndoStep([&] { engine.CenterLayout(); });
  // Shows the cell instead of the main symbol; its undo list must not grow when the layout is
  // centred.
  window.current = a.FindSymbolByName("Cell");
  const int32_t entries = window.current->UndoList().EntryCount();
  engine.CenterLayout();  // only the main symbol is centred
  EXPECT_EQ(window.current->UndoList().EntryCount(), entries);
  // Null stands for the main symbol again.
  window.current = nullptr;
  engine.DeselectAll();
  EXPECT_EQ(Main().SelectedCount(), 0);
}

// ---- shapes ------------------------------------------------------------------

TEST_F(EditCommands, BooleansNeedTwoObjectsAndAreOneUndoStep) {
  // The pointer is tested before it is used, as the engine may have no boolean library at all.
  if (!engine.BoolEngine() || !engine.BoolEngine()->IsLoaded()) GTEST_SKIP() << "no lombool";
  AddRect(Main(), {0, 0, 1000, 1000});
  const int32_t entries = Main().UndoList().EntryCount();
  // Returns before a step is opened, so no empty entry is left to undo.
  engine.Merge();
  EXPECT_EQ(Main().UndoList().EntryCount(), entries);  // one object: nothing happens
  // Overlaps the first rectangle from 500 to 1000, so the two join into one shape from 0 to 1500.
  AddRect(Main(), {500, 0, 1500, 1000});
  ExpectOneUndoStep([&] { engine.Merge(); });
  engine.Merge();
  // The merge takes the operands away and leaves the single outline, as a polygon even where it is
  // rectangular.
  EXPECT_EQ(Kinds(Main()), std::vector<ObjectType>{ObjectType::Polygon});
  messages.inputs = {"zz"};
  engine.Invert();  // the border falls back to 0 after the message
  EXPECT_EQ(Errors(), std::vector<std::string>{"'zz' is not a valid number"});
}

}  // namespace
}  // namespace lom
