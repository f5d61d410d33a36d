// The record-level editing primitives and their undo: deleting objects with
// their members, the selection and duplicates, copying to the end of the
// buffer, replacing records, renumbering layers and re-running script objects.
#include <random>

#include "database/script_engines.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using test::Snapshot;


// Builds records of known shape in the main symbol's word buffer, edits them, and checks both the
// result and what undo brings back. A typical test inserts records, keeps a Snapshot of the words,
// opens a step with BeginStep, makes the edit, compares kinds, counts and word positions, then
// calls Undo and compares the words again. The inserts, the undo list and the recorded messages
// all belong to the shared fixture state, so the order of calls matters: the snapshot must come
// before the edit, and BeginStep before the first change it is to cover. Script re-runs go through
// a fake runner, and random steps are undone one by one at the end.
class RecordEdit : public DatabaseTest {
 protected:
  TUndoList& undo = main.UndoList();

  // Member records: rectangles on a layer, marked as members.
  void Members(int count, int layer = 1, int32_t at = 0) {
    // The insert hands back the new record, whose word 0 is the header, so the member bit is OR-ed
    // in afterwards. Nothing here touches the owner: call it straight after the owner's insert,
    // with a count that matches the owner's. Shifting x by k keeps the rectangles distinct;
    // Members(2, 1, 100) gives x 100 to 110 and 101 to 111, both with y 100 to 110.
    for (int k = 0; k < count; ++k)
      main.InsertRectangle(at + k, at, at + k + 10, at + 10, static_cast<uint8_t>(layer))[0] |=
          kMemberBit;
  }
  // Nested owners: a group of a circle, a text with two glyphs and an inner
  // group of one rectangle, then a script with one generated object, then a
  // plain rectangle.
  void BuildOwners() {
    // The 6 counts all records beneath the group: circle, text, two glyphs, inner group and its
    // rectangle. The 3 counts only the direct members: circle, text and inner group. Both must
    // agree with the inserts that follow.
    main.InsertGroup(0, 0, 6, 3);
    main.InsertCircle(0, 0, 5, 1)[0] |= kMemberBit;
    main.InsertText(0, 0, 2, "AB", 100, test::kFont, 1)[0] |= kMemberBit;
    // These two rectangles stand in for the glyphs of "AB" and match the member count of 2 given
    // to the text above.
    Members(2, 1, 100);
    main.InsertGroup(0, 0, 1, 1)[0] |= kMemberBit;
    Members(1, 2, 200);
    main.InsertScriptObject(ObjectType::TrellisScript, 0, 0, 1, 1, 10, "run", 100, test::kFont, 3);
    Members(1, 3, 300);
    main.InsertRectangle(1000, 1000, 1100, 1100, 4);
  }
  // Gives the word index of the first record of that kind in buffer order, members included, or
  // UINT32_MAX when there is none. An index can be turned back into a record with RecordAt after
  // an edit has moved things.
  uint32_t IndexOfKind(ObjectType kind) {
    for (ObjectRecord* r : main.Objects())
      if (RecordType(r) == kind) return main.IndexOf(r);
    return UINT32_MAX;
  }
  // Lists members as well as top-level records, in buffer order, so an owner deleted without its
  // members, or with too many, shows up in the comparison.
  std::vector<ObjectType> Kinds() const {
    std::vector<ObjectType> kinds;
    for (const ObjectRecord* r : main.Objects()) kinds.push_back(RecordType(r));
    return kinds;
  }
};

TEST_F(RecordEdit, DeletingAnOwnerTakesItsMembersAndUndoRestoresThemAsTheyWere) {
  BuildOwners();
  const auto before = Snapshot(main);
  // Both indices are computed before the first deletion. The second stays valid in the second pass
  // only because the first pass was undone.
  for (uint32_t owner : {0u, IndexOfKind(ObjectType::TrellisScript)}) {
    SCOPED_TRACE(owner);
    undo.BeginStep();
    ASSERT_TRUE(IsOwnerType(RecordType(main.RecordAt(owner))));
    main.DeleteObject(main.RecordAt(owner));
    undo.Undo();
    EXPECT_EQ(Snapshot(main), before);
  }
  undo.BeginStep();
  // The return value is the record that follows the deleted object and its members. Of the ten
  // records the group takes seven, leaving the script, its generated rectangle and the plain
  // rectangle.
  ObjectRecord* next = main.DeleteObject(main.RecordAt(0));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(RecordType(next), ObjectType::TrellisScript);
  EXPECT_EQ(main.ObjectCount(), 3);
  EXPECT_EQ(Kinds(), (std::vector<ObjectType>{ObjectType::TrellisScript, ObjectType::Rectangle,
                                              ObjectType::Rectangle}));
  undo.Undo();
  EXPECT_EQ(Snapshot(main), before);
  EXPECT_EQ(main.ObjectCount(), 10);
}

TEST_F(RecordEdit, DeletingAMemberTextTakesOnlyItsGlyphs) {
  BuildOwners();
  // Records lie back to back, so the text starts right after the group and circle records. Its own
  // two glyphs must go with it, while the inner group behind them, also a member of the outer
  // group, must stay.
  const uint32_t text = kGroupWords + kCircleWords;
  ASSERT_EQ(RecordType(main.RecordAt(text)), ObjectType::Text);
  main.DeleteObject(main.RecordAt(text));
  EXPECT_EQ(Kinds(), (std::vector<ObjectType>{ObjectType::Group, ObjectType::Circle,
                                              ObjectType::Group, ObjectType::Rectangle,
                                              ObjectType::TrellisScript, ObjectType::Rectangle,
                                              ObjectType::Rectangle}));
}

TEST_F(RecordEdit, DeletingTheLastRecordLeavesTheEndWordBehindThePrevious) {
  main.InsertRectangle(0, 0, 1, 1, 1);
  ObjectRecord* last = main.InsertCircle(0, 0, 1, 1);
  EXPECT_EQ(main.DeleteObject(last), nullptr);
  // UsedWords does not count the end word. After the deletion the zero has to sit directly behind
  // the rectangle, where a walk over the records would otherwise read the old circle header.
  EXPECT_EQ(main.UsedWords(), static_cast<uint32_t>(kRectangleWords));
  EXPECT_EQ(main.Words()[kRectangleWords], 0u);
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_EQ(main.DeleteObject(nullptr), nullptr);
}

TEST_F(RecordEdit, DeleteSelectionReportsProgressAndRefreshesTheSummary) {
  BuildOwners();
  main.InsertReferenceAt(layout.NewSymbol(9, "child")->Number(), 0, 0);
  main.InsertRectangle(0, 0, 5, 5, 1);
  // Picks four top-level records: the group, the plain rectangle from BuildOwners, the reference
  // and the new rectangle. The script is left out, so it and its generated rectangle are what
  // remains.
  for (ObjectRecord* r : main.Objects()) {
    const ObjectType t = RecordType(r);
    if (!IsMember(r) && (t == ObjectType::Group || t == ObjectType::Reference ||
                         t == ObjectType::Rectangle))
      main.SelectObject(r);
  }
  main.UpdateSelection();
  ASSERT_EQ(main.SelectedCount(), 4);
  const auto before = Snapshot(main);
  undo.BeginStep();
  main.DeleteSelection();
  EXPECT_EQ(Kinds(), (std::vector<ObjectType>{ObjectType::TrellisScript, ObjectType::Rectangle}));
  // One report per selected object, not per record: four objects give steps of 25 percent,
  // although the group alone removes seven records.
  EXPECT_EQ(messages.progress, (std::vector<int>{25, 50, 75, 100}));
  EXPECT_EQ(main.SelectedCount(), 0);
  // The only reference to the child symbol was in the selection, so the list of used symbols must
  // have been rebuilt by the deletion.
  EXPECT_TRUE(main.UsedSymbols().empty());
  EXPECT_EQ(SymbolDescription::StatusText(), "No selected objects");
  undo.Undo();
  EXPECT_EQ(Snapshot(main), before);
  // Undo restores the selected bits and the count too, which lets the quiet deletion below work on
  // the same four objects without selecting them again.
  EXPECT_EQ(main.SelectedCount(), 4);

  messages.Clear();
  main.DeleteSelectionQuiet();
  EXPECT_TRUE(messages.progress.empty());
  EXPECT_EQ(main.ObjectCount(), 2);
}

// Selected records scattered among others go in one pass: the rest keep their
// order, nothing is current, and undo brings back the buffer word for word.
TEST_F(RecordEdit, DeletingAScatteredSelectionKeepsTheRest) {
  struct Case {
    std::vector<int> selected;
    int current;
    std::vector<int> left;  // left x of the rectangles that stay
  };
  const Case cases[] = {
      {{0, 2, 3, 7, 9}, 3, {1, 4, 5, 6, 8}},
      {{1, 2, 3, 4, 5, 6, 7, 8}, 8, {0, 9}},
      {{9}, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selected.size());
    main.Clear();
    for (int k = 0; k < 10; ++k) main.InsertRectangle(k, 0, k + 1, 1, 1);
    main.DeselectAll();
    // All ten records are rectangles of equal length, so rectangle k starts at word k *
    // kRectangleWords.
    for (int k : c.selected) main.SelectObject(main.RecordAt(k * kRectangleWords));
    // In each case the current record is one of the selected ones, so it disappears with them and
    // no current object may be left pointing into the buffer.
    main.SetCurrentObject(main.RecordAt(c.current * kRectangleWords));
    main.UpdateSelection();
    const auto before = Snapshot(main);
    undo.BeginStep();
    main.DeleteSelectionQuiet();
    std::vector<int> left;
    for (const ObjectRecord* r : main.Objects()) left.push_back(Int(r, 1));
    EXPECT_EQ(left, c.left);
    EXPECT_EQ(main.ObjectCount(), static_cast<int>(c.left.size()));
    // Holds for the empty result as well: when all ten go, UsedWords is 0 and the very first word
    // must be the end word.
    EXPECT_EQ(main.Words()[main.UsedWords()], 0u);
    EXPECT_EQ(main.CurrentObject(), nullptr);
    undo.Undo();
    EXPECT_EQ(Snapshot(main), before);
  }
}

TEST_F(RecordEdit, DeleteDuplicatesKeepsTheFirstOfIdenticalRecords) {
  const int32_t p[] = {0, 0, 100, 0, 0, 100};
  main.InsertPolygon(p, 3, 1);
  main.InsertPolygon(p, 3, 2);  // another layer: kept
  main.InsertPolygon(p, 3, 1);
  main.InsertPolygon(p, 3, 1);
  main.InsertGroup(0, 0, 1, 1);
  Members(1, 1, 0);
  main.InsertGroup(0, 0, 1, 1);
  Members(1, 1, 50);  // another member: kept
  main.InsertGroup(0, 0, 1, 1);
  Members(1, 1, 0);  // the same as the first group: deleted
  main.InsertPolygon(p, 3, 1);  // not selected: kept
  const auto before = Snapshot(main);
  int k = 0;
  // The short circuit keeps members from advancing k, so this selects the first seven top-level
  // records: four polygons and three groups. The eighth, the last polygon, equals the first but
  // must survive because only selected records are candidates.
  for (ObjectRecord* r : main.Objects())
    if (!IsMember(r) && ++k < 8) main.SelectObject(r);
  undo.BeginStep();
  main.DeleteDuplicates(false);
  EXPECT_EQ(Kinds(), (std::vector<ObjectType>{ObjectType::Polygon, ObjectType::Polygon,
                                              ObjectType::Group, ObjectType::Rectangle,
                                              ObjectType::Group, ObjectType::Rectangle,
                                              ObjectType::Polygon}));
  // The first polygon stays in place, so the second record still begins one three-point polygon
  // further on, and it must be the one on layer 2.
  EXPECT_EQ(RecordLayer(main.RecordAt(PolygonRecordWords(3))), 2);
  // Of the seven selected, two polygons and one group went; the two polygons and two groups that
  // stay keep their selection.
  EXPECT_EQ(main.SelectedCount(), 4);
  EXPECT_FALSE(messages.progress.empty());
  undo.Undo();
  // The snapshot was taken before anything was selected, so the selected bits have to be cleared
  // before the words can match.
  main.DeselectAll();
  EXPECT_EQ(Snapshot(main), before);
}

// Many duplicates spread between the records that stay go in one pass: the
// others keep their order, the current object follows its record (when it
// goes, the first selected record becomes current), and undo restores every
// word.
TEST_F(RecordEdit, DeleteDuplicatesTakesOutManyAtOnceAndKeepsTheCurrentObject) {
  const int32_t p[] = {0, 0, 100, 0, 0, 100};
  struct Case {
    int currentAt;     // index among the objects before the deletion
    int32_t currentX;  // the x of the rectangle current after it
  };
  // Each round below adds three top-level records, so rectangle k is number 3k, its polygon 3k + 1
  // and its group 3k + 2. Number 57 is rectangle 19 at x 190, and 30 is rectangle 10 at x 100.
  // Number 58 is the polygon of round 19, a duplicate that goes, so the first selected record at x
  // 0 takes over.
  for (const Case c : {Case{57, 190}, Case{58, 0}, Case{0, 0}, Case{30, 100}}) {
    SCOPED_TRACE(c.currentAt);
    main.Clear();
    for (int k = 0; k < 20; ++k) {
      main.InsertRectangle(k * 10, 0, k * 10 + 5, 5, 1);   // kept
      main.InsertPolygon(p, 3, 1);                         // duplicate after the first
      main.InsertGroup(0, 0, 1, 1);                        // duplicate after the first
      Members(1, 1, 0);
    }
    const auto before = Snapshot(main);
    std::vector<ObjectRecord*> all;
    // Selecting changes no record's position, so the collected pointers can still be used to set
    // the current object below.
    for (ObjectRecord* r : main.Objects())
      if (!IsMember(r)) all.push_back(r), main.SelectObject(r);
    main.SetCurrentObject(all[c.currentAt]);
    undo.BeginStep();
    main.DeleteDuplicates(true);
    std::vector<int32_t> xs;
    for (ObjectRecord* r : main.Objects())
      if (RecordType(r) == ObjectType::Rectangle && !IsMember(r)) xs.push_back(static_cast<int32_t>(r[1]));
    ASSERT_EQ(xs.size(), 20u);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(xs[k], k * 10);
    // The 20 rounds insert 80 records. Nineteen polygons and nineteen groups with one member each
    // go, which is 57 records, and 23 stay.
    EXPECT_EQ(main.ObjectCount(), 20 + 3);  // the first polygon and the first group with its member
    EXPECT_EQ(main.Words()[main.UsedWords()], 0u);
    ASSERT_NE(main.CurrentObject(), nullptr);
    EXPECT_EQ(RecordType(main.CurrentObject()), ObjectType::Rectangle);
    EXPECT_EQ(static_cast<int32_t>(main.CurrentObject()[1]), c.currentX);
    undo.Undo();
    main.DeselectAll();
    EXPECT_EQ(Snapshot(main), before);
  }
}

TEST_F(RecordEdit, DuplicateSelectionMovesTheSelectionToCopiesAtTheEnd) {
  BuildOwners();
  const auto before = Snapshot(main);
  const uint32_t used = main.UsedWords();
  // The script follows the group's last member, so its index is also the length in words of the
  // group with everything in it.
  const uint32_t groupEnd = IndexOfKind(ObjectType::TrellisScript);
  const uint32_t last = used - kRectangleWords;
  main.SelectObject(main.RecordAt(0));     // the group with its six members
  main.SelectObject(main.RecordAt(last));  // the last rectangle
  undo.BeginStep();
  main.DuplicateSelection();
  EXPECT_EQ(main.ObjectCount(), 10 + 7 + 1);
  EXPECT_EQ(main.SelectedCount(), 2);
  EXPECT_FALSE(IsSelected(main.RecordAt(0)));
  EXPECT_FALSE(IsSelected(main.RecordAt(last)));
  std::vector<uint32_t> expected(before.begin(), before.begin() + groupEnd);
  // The copies must appear in buffer order, the whole group block first and the rectangle right
  // behind it, so the rectangle's header lands at groupEnd within the copied part.
  expected.insert(expected.end(), before.begin() + last, before.end());
  // Only the headers of the two top-level copies carry the selected bit; the copied members stay
  // unmarked, which matches a selected count of 2.
  expected[0] |= kSelectedBit;
  expected[groupEnd] |= kSelectedBit;
  EXPECT_EQ(std::vector<uint32_t>(main.Words() + used, main.Words() + main.UsedWords()), expected);
  undo.Undo();
  main.DeselectAll();
  EXPECT_EQ(Snapshot(main), before);
}

TEST_F(RecordEdit, CopyObjectToEndGivesBothRecords) {
  main.InsertRectangle(0, 0, 1, 1, 1);
  ObjectRecord* r = main.InsertCircle(5, 5, 2, 3);
  main.SelectObject(r);
  ObjectRecord* copy = nullptr;
  // The return value is the original at its present address and the second parameter receives the
  // copy. Use these rather than the pointer passed in, since appending can move the buffer.
  ObjectRecord* original = main.CopyObjectToEnd(r, &copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(main.IndexOf(original), static_cast<uint32_t>(kRectangleWords));
  EXPECT_EQ(main.IndexOf(copy), static_cast<uint32_t>(kRectangleWords + kCircleWords));
  EXPECT_FALSE(IsSelected(original));
  EXPECT_TRUE(IsSelected(copy));
  // The comparison starts after the header because the selection has moved to the copy, so the two
  // headers differ in the selected bit.
  EXPECT_TRUE(std::equal(original + 1, original + kCircleWords, copy + 1));
}

TEST_F(RecordEdit, ReplaceObjectResizesRecordsAndRefreshesTheSelection) {
  const int32_t tri[] = {0, 0, 10, 0, 0, 10};
  main.InsertRectangle(0, 0, 1, 1, 1);
  main.InsertPolygon(tri, 3, 1);
  main.InsertCircle(0, 0, 3, 1);
  // A selected polygon of four points, made by hand.
  std::vector<uint32_t> bigger = {MakeHeader(PolygonRecordWords(4), 1, ObjectType::Polygon) |
                                      kSelectedBit,
                                  0, 0, 20, 20, 0, 0, 20, 0, 20, 20, 0, 20};
  ObjectRecord* polygon = main.RecordAt(kRectangleWords);
  main.SelectObject(polygon);
  const auto before = Snapshot(main);
  undo.BeginStep();
  ObjectRecord* replaced = main.ReplaceObject(polygon, bigger.data());
  // The record starts at the same word as before, but one more point needs two more words, so the
  // circle behind it has to move up. The next checks confirm that it is still reached and that the
  // current object follows the replacement.
  EXPECT_EQ(main.IndexOf(replaced), static_cast<uint32_t>(kRectangleWords));
  EXPECT_EQ(PolygonPointCount(replaced), 4);
  EXPECT_EQ(RecordType(main.NextObject(replaced)), ObjectType::Circle);
  EXPECT_EQ(main.CurrentObject(), replaced);
  // The text reflects the new points with no call to UpdateSelection in between. The 20 units of
  // the polygon are shown as 0.020.
  EXPECT_EQ(SymbolDescription::StatusText(),
            "Polygon, (0,0),(0.020,0.020), width: 0.020, height: 0.020, \"invalid layer 1\"");
  // A record may be replaced by a copy of another record of the same buffer.
  main.ReplaceObject(main.RecordAt(0), main.RecordAt(IndexOfKind(ObjectType::Circle)));
  EXPECT_EQ(Kinds(), (std::vector<ObjectType>{ObjectType::Circle, ObjectType::Polygon,
                                              ObjectType::Circle}));
  // Both replacements were made within one step, so a single Undo takes back the two of them.
  undo.Undo();
  EXPECT_EQ(Snapshot(main), before);
}

TEST_F(RecordEdit, ReplaceObjectKeepsTheSymbolGraphAcyclic) {
  SymbolDescription* child = layout.NewSymbol(3, "child");
  layout.NewSymbol(4, "other");
  child->InsertReferenceAt(4, 0, 0);
  main.InsertReferenceAt(3, 0, 0);
  // In the child, the reference to 4 cannot become one to the main symbol.
  std::vector<uint32_t> toMain(child->Words(), child->Words() + kReferenceWords);
  // Main already refers to symbol 3, so a reference from 3 back to main would close a loop. The
  // replacement is refused: the old record is returned, still referring to 4, and a message is
  // shown.
  Int(toMain.data(), kRefSymbol) = Layout::kMainSymbolNumber;
  EXPECT_EQ(child->ReplaceObject(child->FirstObject(), toMain.data()), child->FirstObject());
  EXPECT_EQ(Int(child->FirstObject(), kRefSymbol), 4);
  EXPECT_EQ(Texts(),
            std::vector<std::string>{"Cannot insert a parent symbol into one of it's child symbols!"});
  // Another harmless symbol is taken, and the used-symbol list follows.
  layout.NewSymbol(5, "five");
  std::vector<uint32_t> toFive = toMain;
  Int(toFive.data(), kRefSymbol) = 5;
  child->ReplaceObject(child->FirstObject(), toFive.data());
  EXPECT_TRUE(child->UsesSymbol(5));
  // Main holds no reference to 5 itself. It reaches it through symbol 3, so a change inside the
  // child must also show in the symbols above it.
  EXPECT_TRUE(main.UsesSymbol(5));
}

TEST_F(RecordEdit, UndoOfADeletedReferenceRecreatesItsSymbolEmpty) {
  layout.NewSymbol(7, "cell");
  main.InsertReferenceAt(7, 0, 0);
  // Takes the name that the recreated symbol would get, which forces the suffix and yields "Empty
  // symbol 7a".
  layout.NewSymbol(8, "Empty symbol 7");
  undo.BeginStep();
  main.DeleteObject(main.FirstObject());
  // The symbol goes after its reference, so undo has a reference to number 7 to restore and no
  // symbol for it to refer to.
  layout.DeleteSymbol(7);
  undo.Undo();
  ASSERT_NE(layout.FindSymbolByNumber(7), nullptr);
  EXPECT_EQ(layout.FindSymbolByNumber(7)->Name(), "Empty symbol 7a");
  EXPECT_EQ(layout.FindSymbolByNumber(7)->ObjectCount(), 0);
  EXPECT_EQ(main.ObjectCount(), 1);
}

TEST_F(RecordEdit, RenumberingALayerMovesShapesAndGlyphsNotReferences) {
  layout.NewSymbol(3, "c");
  // The temporary vector lives until the end of the full statement, so its data is valid
  // throughout the insert.
  main.InsertPolygon(std::vector<int32_t>{0, 0, 1, 0, 0, 1}.data(), 3, 5);
  main.InsertText(0, 0, 1, "A", 10, test::kFont, 5);
  Members(1, 5);
  ObjectRecord* ref = main.InsertReferenceAt(3, 0, 0);
  SetRecordLayer(ref, 5);  // a reference carries no layer of its own
  EXPECT_TRUE(main.UsesLayer(5));
  main.RenumberLayer(5, 7);
  std::vector<int> layers;
  for (const ObjectRecord* r : main.Objects()) layers.push_back(RecordLayer(r));
  // The first three are the polygon, the text and its glyph. The reference keeps the 5 written
  // into its header by hand, yet UsesLayer(5) must answer false afterwards, so references are not
  // counted there either.
  EXPECT_EQ(layers, (std::vector<int>{7, 7, 7, 5}));
  EXPECT_FALSE(main.UsesLayer(5));
}

// ---- re-running script objects ------------------------------------------------

class FakeRunner : public ScriptObjectRunner {
 public:
  // Holds what each call was given, in call order, so a test can check the parameters and also
  // that no call took place.
  std::vector<ScriptRun> runs;
  bool fail = false;
  // Acts like a script that produces one object: it appends a new script record of the same kind
  // to the target, followed by a circle marked as its member. The return value true means failure,
  // and the objects are inserted in that case too.
  bool Run(const ScriptRun& run) override {
    runs.push_back(run);
    SymbolDescription& s = *run.target;
    s.InsertScriptObject(run.kind, 0, 0, 1, 1, run.maxObjects, run.text, run.height, run.font,
                         static_cast<uint8_t>(run.layer));
    s.InsertCircle(0, 0, 9, static_cast<uint8_t>(run.layer))[0] |= kMemberBit;
    return fail;
  }
};

TEST_F(RecordEdit, ScriptObjectsNeedTheirEngine) {
  const ScriptEngineFlags none;
  EXPECT_FALSE(ProbedScriptEngines().ActionModeScriptVisible());  // no probe has run
  EXPECT_FALSE(ScriptProbeResult{none}.ActionModeScriptVisible());
  FakeRunner runner;
  const ObjectType kinds[] = {ObjectType::CScript, ObjectType::MatlabScript,
                              ObjectType::TrellisScript, ObjectType::LuaScript};
  for (ObjectType kind : kinds) {
    main.Clear();
    main.SelectObject(main.InsertScriptObject(kind, 0, 0, 0, 0, 5, "x", 1, test::kFont, 1));
    main.UpdateSelection();
    // With no engine flag set, the call must stop before the runner and before removing anything,
    // so the object is still there and one message per kind has been collected at the end.
    EditScriptObject(main, none, &runner);
    EXPECT_EQ(main.ObjectCount(), 1);
  }
  EXPECT_EQ(Texts(), (std::vector<std::string>{"C script engine is not available",
                                              "Matlab engine is not available",
                                              "Trellis script engine is not available",
                                              "Lua script engine is not available"}));
  EXPECT_TRUE(runner.runs.empty());
}

TEST_F(RecordEdit, ARerunReplacesTheScriptObjectAndItsMembers) {
  ScriptEngineFlags lua;
  lua.lua = true;
  EXPECT_TRUE(ScriptProbeResult{lua}.ActionModeScriptVisible());
  FakeRunner runner;
  main.InsertRectangle(0, 0, 1, 1, 1);
  ObjectRecord* s = main.InsertScriptObject(ObjectType::LuaScript, 10, 20, 2, 2, 50, "return 1",
                                            700, test::kFont, 4);
  // Kept as an index because the member inserts that follow can move the buffer and leave the
  // pointer stale.
  const uint32_t index = main.IndexOf(s);
  Members(2, 4);
  main.SelectObject(main.RecordAt(index));
  main.UpdateSelection();
  EditScriptObject(main, lua, &runner);
  ASSERT_EQ(runner.runs.size(), 1u);
  const ScriptRun& run = runner.runs[0];
  EXPECT_EQ(run.text, "return 1");
  EXPECT_EQ(run.layer, 4);
  EXPECT_EQ(run.height, 700);
  EXPECT_EQ(run.maxObjects, 50);
  EXPECT_EQ(run.placement, TransformMatrix::Translation(10, 20));
  // The old script and its two rectangles are gone, and the records appended by the runner follow
  // the untouched rectangle. The placement checked above comes from the insert position (10, 20).
  EXPECT_EQ(Kinds(), (std::vector<ObjectType>{ObjectType::Rectangle, ObjectType::LuaScript,
                                              ObjectType::Circle}));
  EXPECT_TRUE(Texts().empty());

  main.DeselectAll();
  main.SelectObject(main.RecordAt(kRectangleWords));
  main.UpdateSelection();
  runner.fail = true;
  EditScriptObject(main, lua, &runner);
  EXPECT_EQ(Texts(), std::vector<std::string>{"An error occured while executing the script"});
  main.DeselectAll();
  main.UpdateSelection();
  EditScriptObject(main, lua, &runner);  // no current script object: nothing
  EXPECT_EQ(runner.runs.size(), 2u);
}

// ---- undo of random edit steps --------------------------------------------------

// The words of a buffer with every selected bit cleared (undo deselects all).
std::vector<uint32_t> Unselected(std::vector<uint32_t> words) {
  // Steps from header to header by the length stored in each, so only headers are changed and
  // coordinates that happen to have the same bit set are left alone. A zero length ends the walk;
  // without that test it would never advance.
  for (size_t i = 0; i < words.size() && (words[i] & kLengthMask) != 0; i += words[i] & kLengthMask)
    words[i] &= ~kSelectedBit;
  return words;
}

// Random editing steps on well-formed records, as the editing commands make
// them: only top-level records are deleted, copied, selected or replaced, and
// a record is replaced only by one of a kind without members.
class RandomSteps : public RecordEdit {
 protected:
  // The fixed seed makes a failure repeatable, and the generator carries on from one run to the
  // next, so the runs do not repeat the same steps.
  std::mt19937 rng{7};
  int Below(int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); }
  // A top-level record (with members: optionally not an owner), or null.
  ObjectRecord* AnyRecord(bool owners = true) {
    // Null comes back when no record qualifies. Step passes that on to deleting, copying and
    // toggling, so those calls are also tried on an empty buffer.
    std::vector<ObjectRecord*> all;
    for (ObjectRecord* r : main.Objects())
      if (!IsMember(r) && (owners || !IsOwner(r))) all.push_back(r);
    return all.empty() ? nullptr : all[Below(static_cast<int>(all.size()))];
  }
  void Step() {
    // Only five positions and three layers are used, so identical records turn up often and
    // DeleteDuplicates has something to remove.
    const int32_t x = Below(5) * 100;
    const int32_t poly[] = {x, 0, x + 100, 0, x, 100};
    switch (Below(12)) {
      case 0: main.InsertRectangle(x, 0, x + 50, 50, static_cast<uint8_t>(Below(3))); break;
      case 1: main.InsertPolygon(poly, 3, static_cast<uint8_t>(Below(3))); break;
      case 2:
        main.InsertGroup(0, 0, 2, 2);
        Members(2, Below(3), x);
        break;
      case 3:
        main.InsertText(x, 0, 1, "T", 10, test::kFont, 1);
        Members(1, 1, x);
        break;
      case 4: main.DeleteObject(AnyRecord()); break;
      case 5: main.DeleteSelectionQuiet(); break;
      case 6: main.DeleteDuplicates(true); break;
      case 7: main.DuplicateSelection(); break;
      case 8: main.CopyObjectToEnd(AnyRecord()); break;
      case 9: {
        ObjectRecord* r = AnyRecord(false);
        // If r exists, the second pick finds a record too. It may be r itself, which tries
        // replacing a record by its own words.
        if (r) main.ReplaceObject(r, AnyRecord(false));
        break;
      }
      default:
        // Makes one to four toggles, and the same record can be hit twice and end as it began. The
        // default covers 10 and 11, so two of the twelve draws land here.
        for (int k = Below(4); k >= 0; --k) main.ToggleSelected(AnyRecord());
        break;
    }
  }
};

TEST_F(RandomSteps, UndoingEveryStepGivesBackEachEarlierState) {
  for (int run = 0; run < 150; ++run) {
    SCOPED_TRACE(run);
    main.Clear();
    main.UndoList().SetRecording(true);
    std::vector<std::vector<uint32_t>> states;
    for (int step = 0; step < 40; ++step) {
      // Saved before the step, so states.back() is what undoing the latest step must give.
      states.push_back(Unselected(Snapshot(main)));
      undo.BeginStep();
      Step();
    }
    while (!states.empty()) {
      // Exactly one Undo per BeginStep, including steps that changed nothing, such as deleting an
      // empty selection. If such a step were skipped, the states would slip by one and the
      // comparison would fail.
      undo.Undo();
      ASSERT_EQ(Unselected(Snapshot(main)), states.back()) << "undoing step " << states.size();
      states.pop_back();
    }
    EXPECT_FALSE(undo.Changed());
  }
}

}  // namespace
}  // namespace lom
