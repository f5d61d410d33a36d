/*
 * Checks what each kind of insert writes into a symbol's word buffer: the record's length and
 * fields, the symbol's bounds, its reference list and its undo entries. The tests insert through a
 * symbol of the fixture's layout, then read the raw words back through the returned pointer, and
 * do so before the next insert, because an insert may move the buffer. Refused inserts return
 * null, and where a message is expected it is compared through Texts() in order of issue. The last
 * part covers InsertObjectCopy, which carries group members along, applies the parent rule and
 * maps symbols between layouts.
 */
#include <cstring>

#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;
using Box = BoundingBox;
// Compared character for character with the issued text, so the spelling here has to follow the
// message exactly.
constexpr const char* kParent = "Cannot insert a parent symbol into one of it's child symbols!";

class Inserts : public DatabaseTest {};

// A symbol owns no buffer until its first insert. A rectangle takes five words, a header and four
// coordinates, and the allocation adds 1024 spare words to them.
TEST_F(Inserts, FirstInsertAllocatesAndSetsTheBox) {
  ASSERT_EQ(main.Words(), nullptr);
  ObjectRecord* r = main.InsertRectangle(10, 20, 30, 40, 3);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(main.Capacity(), 5u + 1024u);
  EXPECT_EQ(main.ObjectCount(), 1);
  EXPECT_EQ(main.UsedWords(), 5u);
  // The word behind the last record must be zero, even though the buffer has spare room beyond it.
  EXPECT_EQ(main.Words()[5], 0u);
  EXPECT_EQ(main.Bounds(), (Box{10, 20, 30, 40}));
  main.InsertRectangle(-5, 0, 0, 1, 3);
  EXPECT_EQ(main.Bounds(), (Box{-5, 0, 30, 40}));
  EXPECT_FALSE(main.BoundsValid());  // inserts widen, they do not validate
}

// Each coordinate is limited to plus or minus 1000000000 and each pair is put in ascending order.
// In the second case x 2000000000 and 0 become 0 to 1000000000, and y -2000000000 and 0 become
// -1000000000 to 0.
TEST_F(Inserts, RectanglesAreOrderedAndClamped) {
  const struct {
    int32_t x1, y1, x2, y2;
    Box stored;
  } cases[] = {
      {100, 200, 0, 50, {0, 50, 100, 200}},
      {2000000000, -2000000000, 0, 0, {0, -1000000000, 1000000000, 0}},
  };
  for (const auto& c : cases) {
    const ObjectRecord* r = main.InsertRectangle(c.x1, c.y1, c.x2, c.y2, 1);
    EXPECT_EQ((Box{Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)}), c.stored);
  }
}

TEST_F(Inserts, CirclesAndRingsStoreNonNegativeClampedSizes) {
  const ObjectRecord* c = main.InsertCircle(0, 0, -500, 2);
  EXPECT_EQ(Int(c, kCircleRadius), 500);
  // INT32_MIN has no positive counterpart in 32 bits, so a plain negation would overflow; the
  // result must still be the limit of 1000000000.
  c = main.InsertCircle(0, 0, INT32_MIN, 2);
  EXPECT_EQ(Int(c, kCircleRadius), 1000000000);
  const ObjectRecord* r = main.InsertRing(0, 0, -7, -3000000, 2);
  EXPECT_EQ(Int(r, kRingRadius), 7);
  EXPECT_EQ(Int(r, kRingWidth), 3000000);
}

// The half width is an integer division: 301 / 2 gives 150, so the ring reaches 1000 + 150 = 1150
// to each side.
TEST_F(Inserts, RingExtendsByRadiusPlusHalfWidth) {
  main.InsertRing(0, 0, 1000, 301, 2);
  EXPECT_EQ(main.Bounds(), (Box{-1150, -1150, 1150, 1150}));
}

// The bounds are those of the turned box, not of its stored length and width. At 90 degrees the
// half sides 1000 and 500 change places, giving 500 in x and 1000 in y.
TEST_F(Inserts, BoxStoresMillidegreesAndExtendsByItsTurnedExtent) {
  const ObjectRecord* b = main.InsertBox(0, 0, 2000, 1000, 90, 4);
  EXPECT_EQ(RecordLength(b), 6u);
  EXPECT_EQ(Int(b, kBoxAngle), 90000);
  EXPECT_EQ(main.Bounds(), (Box{-500, -1000, 500, 1000}));
  // The angle is rounded, not truncated: -12.3456 degrees is -12345.6 millidegrees and is stored
  // as -12346.
  EXPECT_EQ(Int(main.InsertBox(0, 0, 1, 1, -12.3456, 4), kBoxAngle), -12346);
}

// An arc whose start and stop coincide is stored as a full ring. Its radius is the distance from
// the centre to the start, here 500 for (300, 400), and of the packed width word only the width
// 120 goes into the ring.
TEST_F(Inserts, ArcWireWithStartAtStopBecomesARing) {
  const uint32_t width = MakeArcWidthWord(120, 2, true);
  const ObjectRecord* r = main.InsertArcWire(0, 0, 300, 400, 300, 400, width, 5);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(RecordType(r), ObjectType::Ring);
  EXPECT_EQ(Int(r, kRingRadius), 500);
  EXPECT_EQ(Int(r, kRingWidth), 120);
  const ObjectRecord* a = main.InsertArcWire(7, 8, 1000, 0, 0, 1000, width, 5);
  EXPECT_EQ(RecordType(a), ObjectType::ArcWire);
  EXPECT_EQ((std::vector<int32_t>{Int(a, 1), Int(a, 2), Int(a, 3), Int(a, 4)}),
            (std::vector<int32_t>{1000, 0, 7, 8}));  // the start comes first in the record
  // A true arc keeps the whole packed word, including the two values beside the width.
  EXPECT_EQ(a[kArcWidth], width);
}

// Characters begin at word 33 and are packed four to a word. Four characters fill one word
// exactly, with no terminator, so a reader has to rely on the stored length; a fifth opens another
// word, whose unused bytes must be zero.
TEST_F(Inserts, TextRecordsHoldTheirCharactersToTheLastWord) {
  LOGFONTA font;
  std::strcpy(font.lfFaceName, "Arial");
  font.lfHeight = -12;
  const ObjectRecord* four = main.InsertText(10, 20, 0, "ABCD", 500, font, 6);
  ASSERT_EQ(RecordLength(four), 34u);
  EXPECT_EQ(std::memcmp(&four[33], "ABCD", 4), 0);
  EXPECT_EQ(Int(four, kTextLength), 4);
  EXPECT_EQ(ReadMatrix(four, kTextMatrix), TransformMatrix::Translation(10, 20));
  EXPECT_STREQ(ReadFont(four, kTextFont).lfFaceName, "Arial");
  EXPECT_EQ(ReadFont(four, kTextFont).lfHeight, -12);
  const ObjectRecord* five = main.InsertText(0, 0, 0, "ABCDE", 500, font, 6);
  ASSERT_EQ(RecordLength(five), 35u);
  EXPECT_EQ(std::memcmp(&five[34], "E\0\0\0", 4), 0);
  // The explicit length 5 keeps the embedded zero in the view. Only "AB" is stored, which needs a
  // single character word.
  EXPECT_EQ(RecordText(five), "ABCDE");
  EXPECT_EQ(RecordLength(main.InsertText(0, 0, 0, std::string_view("AB\0CD", 5), 1, font, 6)),
            34u);  // counted up to the zero
}

TEST_F(Inserts, ScriptObjectsOfEveryKind) {
  LOGFONTA font;
  const ObjectRecord* s = main.InsertScriptObject(ObjectType::TrellisScript, 5, 6, 0, 0, 100,
                                                  "box(1);", 300, font, 9);
  ASSERT_NE(s, nullptr);
  // The seven characters of the script text occupy two words behind the 35 fixed ones.
  EXPECT_EQ(RecordLength(s), 35u + 2);
  EXPECT_EQ(Int(s, kScriptMaxObjects), 100);
  EXPECT_EQ(RecordText(s), "box(1);");
  EXPECT_EQ(ReadMatrix(s, kScriptMatrix), TransformMatrix::Translation(5, 6));
  // Only script types are accepted here; a polygon type yields null instead of a record with the
  // wrong layout.
  EXPECT_EQ(main.InsertScriptObject(ObjectType::Polygon, 0, 0, 0, 0, 0, "x", 1, font, 1), nullptr);
}

// Null is returned both before a measure line has been set and when its two ends coincide, so no
// measurement of zero length is stored.
TEST_F(Inserts, MeasureLineNeedsTwoDistinctPoints) {
  EXPECT_EQ(main.InsertMeasureLine(), nullptr);
  main.measureLine = {0, 0, 0, 0, true};
  EXPECT_EQ(main.InsertMeasureLine(), nullptr);
  main.measureLine = {0, 0, 3000, 0, true};
  const ObjectRecord* m = main.InsertMeasureLine();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(RecordLayer(m), 0);
  EXPECT_EQ(Int(m, kMeasureX2), 3000);
}

TEST_F(Inserts, ReferencesTakeTheirSymbolsBox) {
  SymbolDescription* a = layout.NewSymbol(1, "A");
  a->InsertRectangle(0, 0, 100, 50, 1);
  const ObjectRecord* at = main.InsertReferenceAt(1, 1000, 2000);
  EXPECT_EQ((Box{Int(at, 1), Int(at, 2), Int(at, 3), Int(at, 4)}), (Box{1000, 2000, 1100, 2050}));
  // This matrix maps (x, y) to (-y, x), so the symbol's box (0,0)-(100,50) becomes
  // (-50,0)-(0,100).
  const ObjectRecord* turned = main.InsertReference(1, {0, 1, -1, 0, 0, 0});
  EXPECT_EQ((Box{Int(turned, 1), Int(turned, 2), Int(turned, 3), Int(turned, 4)}),
            (Box{-50, 0, 0, 100}));
  EXPECT_EQ(main.Bounds(), (Box{-50, 0, 1100, 2050}));
  // ReferenceCount counts placements, while UsedSymbols lists a symbol once however often it is
  // placed.
  EXPECT_EQ(main.ReferenceCount(), 2);
  EXPECT_EQ(std::vector<int32_t>(main.UsedSymbols().begin(), main.UsedSymbols().end()),
            std::vector<int32_t>{1});
}

// The reference is kept although its symbol does not exist, with an all-zero box. Its position
// (5000, 5000) must not widen the bounds, since there is nothing known to draw there.
TEST_F(Inserts, ReferenceToAMissingSymbolLeavesTheBoxAlone) {
  main.InsertRectangle(0, 0, 10, 10, 1);
  const ObjectRecord* r = main.InsertReferenceAt(77, 5000, 5000);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ((Box{Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)}), (Box{}));
  EXPECT_EQ(main.Bounds(), (Box{0, 0, 10, 10}));
}

// A places B, B places C: placing A (or the symbol itself) anywhere below is refused.
TEST_F(Inserts, ParentRuleRefusesReferencesAndArraysAlike) {
  SymbolDescription* a = layout.NewSymbol(1, "A");
  SymbolDescription* b = layout.NewSymbol(2, "B");
  SymbolDescription* c = layout.NewSymbol(3, "C");
  ASSERT_NE(a->InsertReferenceAt(2, 0, 0), nullptr);
  ASSERT_NE(b->InsertArray(3, 0, 0, 100, 0, 0, 100, 1, 1, 1, 0), nullptr);
  // A already reaches C through B, by a reference and then an array, so the check has to follow
  // both kinds of placement over several levels.
  EXPECT_EQ(c->InsertReferenceAt(1, 0, 0), nullptr);
  EXPECT_EQ(c->InsertReference(3, {}), nullptr);
  EXPECT_EQ(c->InsertArray(1, 0, 0, 100, 0, 0, 100, 2, 2, 1, 0), nullptr);
  EXPECT_EQ(c->InsertArray(3, 0, 0, 100, 0, 0, 100, 2, 2, 1, 0), nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>(4, kParent));
  EXPECT_EQ(c->ObjectCount(), 0);
  // After the refusals no symbol may reach itself, directly or through others.
  for (const auto& s : layout.Symbols()) EXPECT_FALSE(s->UsesSymbol(s->Number()));
}

// A file may place a symbol before defining it; the placement is remembered,
// so the later definition cannot close a cycle either.
TEST_F(Inserts, ForwardPlacementsCannotCloseACycle) {
  SymbolDescription* one = layout.NewSymbol(1, "one");
  ASSERT_NE(one->InsertArray(2, 0, 0, 10, 0, 0, 10, 1, 1, 1, 0), nullptr);  // 2 does not exist yet
  SymbolDescription* two = layout.NewSymbol(2, "two");
  ASSERT_NE(two->InsertReferenceAt(3, 0, 0), nullptr);
  SymbolDescription* three = layout.NewSymbol(3, "three");
  // Symbol 1 placed 2 before 2 existed, and 2 places 3, so placing 1 in 3 would close the ring 1,
  // 2, 3.
  EXPECT_EQ(three->InsertArray(1, 0, 0, 10, 0, 0, 10, 1, 1, 1, 0), nullptr);
  EXPECT_EQ(three->InsertReferenceAt(2, 0, 0), nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>(2, kParent));
}

// The stored box is the origin alone, and the bounds grow only by that point. The second and third
// points are the ends of all columns and all rows: 3000 over 3 columns and 2000 over 2 rows give
// steps of 1000, so elements lie well outside these bounds.
TEST_F(Inserts, ArraysStoreTheirPlacementAndStartAtTheOrigin) {
  layout.NewSymbol(4, "cell")->InsertRectangle(0, 0, 100, 100, 1);
  const ObjectRecord* r = main.InsertArray(4, 10, 20, 3010, 20, 10, 2020, 3, 2, -1.5, 30);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ((Box{Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)}), (Box{10, 20, 10, 20}));
  EXPECT_EQ(Int(r, kArrayColumns), 3);
  EXPECT_EQ(Int(r, kArrayRows), 2);
  EXPECT_EQ(ReadDouble(r, kArrayMagnification), -1.5);
  EXPECT_EQ(ReadDouble(r, kArrayRotation), 30.0);
  EXPECT_EQ(main.Bounds(), (Box{10, 20, 10, 20}));
}

// Zero and negative counts are refused before anything is recorded, so neither the object count
// nor the reference count changes.
TEST_F(Inserts, ArraysWithoutAColumnOrRowAreRefused) {
  layout.NewSymbol(4, "cell");
  EXPECT_EQ(main.InsertArray(4, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0), nullptr);
  EXPECT_EQ(main.InsertArray(4, 0, 0, 0, 0, 0, 0, 1, -2, 1, 0), nullptr);
  EXPECT_EQ(Texts(), std::vector<std::string>(2, "An array needs at least one column and one row."));
  EXPECT_EQ(main.ObjectCount(), 0);
  EXPECT_EQ(main.ReferenceCount(), 0);
}

// The smallest accepted counts are 3 for a polygon and 2 for a wire. Each refusal issues its own
// message, and only the two valid shapes are stored.
TEST_F(Inserts, TooFewPointsAreRefused) {
  const int32_t pts[] = {0, 0, 10, 0, 10, 10};
  EXPECT_EQ(main.InsertPolygon(pts, 2, 1), nullptr);
  EXPECT_EQ(main.InsertPolygon(pts, 0, 1), nullptr);
  EXPECT_EQ(main.InsertWire(pts, 1, 10, 0, 1), nullptr);
  EXPECT_NE(main.InsertPolygon(pts, 3, 1), nullptr);
  EXPECT_NE(main.InsertWire(pts, 2, 10, 0, 1), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"A polygon needs at least 3 points.",
                                               "A polygon needs at least 3 points.",
                                               "A wire needs at least 2 points."}));
  EXPECT_EQ(main.ObjectCount(), 2);
}

// The length field has 16 bits: a record that would not fit is refused instead
// of being written with a truncated length that breaks every walk.
TEST_F(Inserts, RecordsBeyondTheLengthFieldAreRefused) {
  // 40000 points are more than any count passed below, so even the oversized calls stay inside the
  // array. The y values alternate between 0 and 5.
  std::vector<int32_t> pts(2 * 40000);
  for (size_t i = 0; i < pts.size(); i += 2) pts[i] = static_cast<int32_t>(i), pts[i + 1] = i % 4 ? 5 : 0;
  LOGFONTA font;
  ASSERT_NE(main.InsertPolygon(pts.data(), kMaxPolygonPoints, 1), nullptr);
  // The largest polygon fills the field exactly: 5 words and 2 x 32765 coordinates make 65535.
  EXPECT_EQ(RecordLength(main.FirstObject()), 65535u);
  EXPECT_EQ(main.InsertPolygon(pts.data(), kMaxPolygonPoints + 1, 1), nullptr);
  ASSERT_NE(main.InsertWire(pts.data(), kMaxWirePoints, 10, 1, 1), nullptr);
  EXPECT_EQ(main.InsertWire(pts.data(), kMaxWirePoints + 1, 10, 1, 1), nullptr);
  const std::string longText(kMaxTextChars + 1, 'x');
  EXPECT_NE(main.InsertText(0, 0, 0, longText.substr(0, kMaxTextChars), 1, font, 1), nullptr);
  EXPECT_EQ(main.InsertText(0, 0, 0, longText, 1, font, 1), nullptr);
  const std::string longScript(kMaxScriptChars + 1, 'x');
  EXPECT_EQ(main.InsertScriptObject(ObjectType::LuaScript, 0, 0, 0, 0, 0, longScript, 1, font, 1),
            nullptr);
  EXPECT_EQ(Texts(),
            (std::vector<std::string>{
                "A polygon cannot have more than 32765 points; this one has 32766.",
                "A wire cannot have more than 32764 points; this one has 32765.",
                "A text cannot be longer than 262008 characters; this one has 262009.",
                "A script text cannot be longer than 262000 characters; this one has 262001."}));
  EXPECT_EQ(main.ObjectCount(), 3);
  // Walking record by record finds the same three objects as the counter, so the longest lengths
  // still lead to the next header.
  EXPECT_EQ(Walk(main), 3);
}

TEST_F(Inserts, RecordedInTheUndoListOnlyWhileRecording) {
  SymbolDescription* s = layout.NewSymbol(1, "S");
  s->InsertCircle(0, 0, 5, 1);
  // A new symbol does not record, whereas the main symbol of this fixture does.
  EXPECT_EQ(s->UndoList().EntryCount(), 0);
  main.InsertCircle(0, 0, 5, 1);
  const ObjectRecord* second = main.InsertNode(1, 2, 45.5, 3);
  EXPECT_EQ(Int(second, kNodeAngle), 45500);
  EXPECT_EQ(main.UndoList().EntryCount(), 2);
  // The last insert is noted by word index: the circle takes words 0 to 3, so the node starts at
  // 4.
  EXPECT_EQ(main.UndoList().LastInsert(), 4);
}

// ---- copies ---------------------------------------------------------------------

TEST_F(Inserts, CopyOfAGroupBringsItsMembers) {
  SymbolDescription* src = layout.NewSymbol(1, "src");
  src->InsertGroup(0, 0, 2, 2);
  src->InsertRectangle(0, 0, 10, 10, 1)[0] |= kMemberBit;
  src->InsertCircle(50, 50, 5, 2)[0] |= kMemberBit;
  src->InsertNode(0, 0, 0, 1);  // not a member
  const ObjectRecord* copy = main.InsertObjectCopy(src->FirstObject(), *src);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(main.ObjectCount(), 3);
  EXPECT_EQ(RecordType(copy), ObjectType::Group);
  EXPECT_EQ(MemberRecordCount(copy), 2);
  EXPECT_EQ(main.Bounds(), (Box{0, 0, 55, 55}));
  EXPECT_EQ(main.UndoList().EntryCount(), 3);
}

// The group claims 50 members but only one record behind it has the member bit. Trusting the count
// would copy the unrelated circle and run past the end of the records.
TEST_F(Inserts, CopyStopsAtTheFirstNonMemberWhateverTheCountClaims) {
  SymbolDescription* src = layout.NewSymbol(1, "src");
  src->InsertGroup(0, 0, 50, 50);
  src->InsertRectangle(0, 0, 10, 10, 1)[0] |= kMemberBit;
  src->InsertCircle(50, 50, 5, 2);
  ASSERT_NE(main.InsertObjectCopy(src->FirstObject(), *src), nullptr);
  EXPECT_EQ(main.ObjectCount(), 2);
}

// The source record lies in the very buffer that grows, so its pointer goes stale when the block
// moves. The copy must not read through the old address after that.
TEST_F(Inserts, CopyWithinTheSameBufferSurvivesItsGrowth) {
  for (int i = 0; i < 100; ++i) main.InsertRectangle(i, 0, i + 1, 1, 1);
  main.InsertGroup(0, 0, 1, 1);
  main.InsertPolygon(std::vector<int32_t>{0, 0, 5, 0, 5, 5}.data(), 3, 2)[0] |= kMemberBit;
  main.SetGrowthStep(16);
  main.ShrinkBuffer();  // the next insert must move the block
  // One hundred rectangles of five words each precede the group.
  const uint32_t groupIndex = 500;
  const ObjectRecord* copy = main.InsertObjectCopy(main.RecordAt(groupIndex), main);
  ASSERT_NE(copy, nullptr);
  // The 100 rectangles, the group and its polygon make 102 records; the copy adds two.
  EXPECT_EQ(main.ObjectCount(), 104);
  EXPECT_EQ(RecordType(copy), ObjectType::Group);
  EXPECT_EQ(RecordType(copy + kGroupWords), ObjectType::Polygon);
  EXPECT_TRUE(IsMember(copy + kGroupWords));
}

// A reference copied by itself is refused with a message naming both symbols; one found among a
// group's members gets the general message.
TEST_F(Inserts, CopyOfAParentReferenceNamesBothSymbols) {
  SymbolDescription* a = layout.NewSymbol(1, "A");
  SymbolDescription* b = layout.NewSymbol(2, "B");
  a->InsertReferenceAt(2, 0, 0);
  main.InsertReferenceAt(1, 0, 0);
  EXPECT_EQ(b->InsertObjectCopy(main.FirstObject(), main), nullptr);
  a->InsertGroup(0, 0, 1, 1);
  a->InsertReferenceAt(2, 5, 5)[0] |= kMemberBit;
  // Word 18 is the group, right behind the first reference. The refusal concerns its member, yet
  // the group must not stay behind in B either.
  EXPECT_EQ(b->InsertObjectCopy(a->RecordAt(18), *a), nullptr);
  EXPECT_EQ(Texts(), (std::vector<std::string>{
                         "Cannot insert parent symbol (A) into one of it's child symbols (B)!",
                         kParent}));
  EXPECT_EQ(b->ObjectCount(), 0);
}

TEST_F(Inserts, UnsoundRecordsAreNotCopied) {
  std::vector<uint32_t> bad(8, 0);
  // A polygon has five words before its coordinates, so a length of 7 leaves room for one point,
  // below the minimum of 3.
  bad[0] = MakeHeader(7, 1, ObjectType::Polygon);  // one point
  EXPECT_EQ(main.InsertObjectCopy(bad.data(), main), nullptr);
  bad[0] = MakeHeader(5, 1, static_cast<ObjectType>(14));
  EXPECT_EQ(main.InsertObjectCopy(bad.data(), main), nullptr);
  EXPECT_EQ(main.ObjectCount(), 0);
}

// A reference from another layout places this layout's symbol of the same
// name, made with the next free number and a copy of the definition.
TEST_F(Inserts, ReferencesFromAnotherLayoutMapBySymbolName) {
  Layout other;
  other.NewSymbol(1, "A")->InsertCircle(0, 0, 9, 3);
  other.MainSymbol()->InsertReferenceAt(1, 0, 0);
  // Number 1 is taken here by a different symbol, so keeping the number from the other layout
  // would place B instead of A.
  layout.NewSymbol(1, "B");
  ObjectRecord* copy = main.InsertObjectCopy(other.MainSymbol()->FirstObject(), *other.MainSymbol());
  ASSERT_NE(copy, nullptr);
  const SymbolDescription* a = layout.FindSymbolByName("A");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->Number(), 2);
  // The copied reference is rewritten to the new number 2, and the circle of the definition has
  // come along.
  EXPECT_EQ(Int(copy, kRefSymbol), 2);
  EXPECT_EQ(a->ObjectCount(), 1);
}

}  // namespace
}  // namespace lom
