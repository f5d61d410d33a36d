// The typed record views: every kind reaches the view of its own kind, and
// each view's accessors read (and the editing views write) the very words the
// inserts wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/record_views.h"
#include "test_support.h"

namespace lom::test {
namespace {

// The kind a view type stands for, as the visitor sees it.
struct KindOfView {
  // The view type alone selects the overload, so a record handed to the wrong view yields the
  // wrong kind and the comparison with its header fails.
  ObjectType operator()(const RectangleView&) const { return ObjectType::Rectangle; }
  ObjectType operator()(const BoxView&) const { return ObjectType::Box; }
  ObjectType operator()(const PolygonView&) const { return ObjectType::Polygon; }
  ObjectType operator()(const WireView&) const { return ObjectType::Wire; }
  ObjectType operator()(const CircleView&) const { return ObjectType::Circle; }
  ObjectType operator()(const RingView&) const { return ObjectType::Ring; }
  ObjectType operator()(const ArcWireView&) const { return ObjectType::ArcWire; }
  ObjectType operator()(const TextView&) const { return ObjectType::Text; }
  ObjectType operator()(const MeasurementView&) const { return ObjectType::Measurement; }
  ObjectType operator()(const NodeView&) const { return ObjectType::Node; }
  ObjectType operator()(const GroupView&) const { return ObjectType::Group; }
  ObjectType operator()(const ReferenceView&) const { return ObjectType::Reference; }
  ObjectType operator()(const ArrayView&) const { return ObjectType::Array; }
  // Four script kinds share this view, so the kind has to be read from the record itself.
  ObjectType operator()(const ScriptView& v) const { return v.Type(); }
  ObjectType operator()(const UnknownView&) const { return ObjectType::None; }
};

class RecordViews : public DatabaseTest {
 protected:
  // One record of every kind, in kind order; a text and a script carry no members.
  std::vector<uint32_t> FillEveryKind() {
    // The reference and the array below name symbol 1, so it is created before they are inserted.
    SymbolDescription* cell = layout.NewSymbol(1, "cell");
    cell->InsertRectangle(0, 0, 10, 10, 1);
    const int32_t tri[] = {1, 2, 30, 4, 5, 60};
    const int32_t path[] = {-5, -6, 70, 80};
    LOGFONTA font{};
    font.lfHeight = 12;
    std::vector<uint32_t> at;
    // ASSERT_NE can only be used where the enclosing function returns void, which is why the check
    // sits in a lambda. A failed check leaves just the lambda, so that record is missing from the
    // result and the list comes out shorter than 14.
    auto keep = [&](ObjectRecord* r) {
      ASSERT_NE(r, nullptr);
      // Stored as a word index because later inserts can move the buffer, which would leave
      // earlier pointers stale.
      at.push_back(main.IndexOf(r));
    };
    keep(main.InsertRectangle(1, 2, 3, 4, 5));
    keep(main.InsertBox(10, 20, 30, 40, 12.5, 6));
    keep(main.InsertPolygon(tri, 3, 7));
    keep(main.InsertWire(path, 2, 8, 1, 9));
    keep(main.InsertCircle(11, 12, 13, 10));
    keep(main.InsertRing(14, 15, 16, 4, 11));
    keep(main.InsertArcWire(0, 0, 100, 0, 0, 100, MakeArcWidthWord(6, 2, true), 12));
    keep(main.InsertText(21, 22, 0, "label", 9, font, 13));
    keep(main.InsertMeasurement(31, 32, 33, 34));
    keep(main.InsertNode(41, 42, 90, 14));
    keep(main.InsertGroup(51, 52, 0, 0));
    keep(main.InsertReferenceAt(1, 61, 62));
    keep(main.InsertArray(1, 70, 71, 170, 71, 70, 171, 5, 6, 2.0, 30.0));
    keep(main.InsertScriptObject(ObjectType::LuaScript, 81, 82, 0, 3, 99, "print(1)", 7, font, 15));
    return at;
  }
};

TEST_F(RecordViews, EveryKindVisitsItsOwnView) {
  const std::vector<uint32_t> at = FillEveryKind();
  ASSERT_EQ(at.size(), 14u);
  for (uint32_t index : at) {
    const ObjectRecord* r = main.RecordAt(index);
    EXPECT_EQ(VisitRecord(r, KindOfView{}), RecordType(r)) << ObjectTypeName(RecordType(r));
  }
  for (ObjectType script : {ObjectType::CScript, ObjectType::MatlabScript,
                            ObjectType::TrellisScript, ObjectType::LuaScript}) {
    // A lone header word is enough here: the dispatch goes by the kind in the header, and the
    // visitor reads nothing behind it.
    uint32_t header = MakeHeader(1, 0, script);
    EXPECT_EQ(VisitRecord(&header, KindOfView{}), script);
  }
  // Codes that belong to no kind must reach UnknownView rather than one of the typed views, which
  // would read words by a layout that does not apply.
  for (int code : {0, 11, 15, 23, 31}) {
    uint32_t header = MakeHeader(1, 0, static_cast<ObjectType>(code));
    EXPECT_EQ(VisitRecord(&header, KindOfView{}), ObjectType::None) << code;
  }
}

TEST_F(RecordViews, AccessorsReadTheWordsTheInsertsWrote) {
  const std::vector<uint32_t> at = FillEveryKind();
  // The argument is the position in the insert order of FillEveryKind, so 0 is the rectangle and
  // 13 the script. The pointer is looked up afresh on each call.
  auto record = [&](int k) { return main.RecordAt(at[k]); };
  const RectangleView rect(record(0));
  EXPECT_EQ(std::vector<int32_t>({rect.X1(), rect.Y1(), rect.X2(), rect.Y2(), rect.Layer()}),
            std::vector<int32_t>({1, 2, 3, 4, 5}));
  const BoxView box(record(1));
  // Angles are stored as whole thousandths of a degree: the 12.5 given to the insert reads back as
  // 12500, and the node's 90 as 90000.
  EXPECT_EQ(std::vector<int32_t>({box.Cx(), box.Cy(), box.BoxLength(), box.Width(), box.Angle()}),
            std::vector<int32_t>({10, 20, 30, 40, 12500}));
  const PolygonView polygon(record(2));
  ASSERT_EQ(polygon.PointCount(), 3);
  EXPECT_EQ(polygon.X(1), 30);
  EXPECT_EQ(polygon.Y(2), 60);
  // The insert works this box out from the points (1,2), (30,4) and (5,60): the smallest x and y
  // are 1 and 2, the largest 30 and 60.
  EXPECT_EQ(polygon.StoredBox(), (BoundingBox{1, 2, 30, 60}));
  const WireView wire(record(3));
  EXPECT_EQ(wire.PointCount(), 2);
  EXPECT_EQ(wire.Width(), 8);
  EXPECT_EQ(wire.EndStyle(), 1);
  // Covers the bare points (-5,-6) and (70,80); the wire's width of 8 is not added.
  EXPECT_EQ(wire.StoredBox(), (BoundingBox{-5, -6, 70, 80}));
  const CircleView circle(record(4));
  EXPECT_EQ(circle.Radius(), 13);
  const RingView ring(record(5));
  EXPECT_EQ(std::vector<int32_t>({ring.Cx(), ring.Cy(), ring.Radius(), ring.Width()}),
            std::vector<int32_t>({14, 15, 16, 4}));
  const ArcWireView arc(record(6));
  EXPECT_EQ(std::vector<int32_t>({arc.CentreX(), arc.StartX(), arc.StopY(), arc.Width()}),
            std::vector<int32_t>({0, 100, 100, 6}));
  // Width, end style and direction were packed into one word by MakeArcWidthWord(6, 2, true), so
  // these checks show that each part is separated from the others.
  EXPECT_EQ(arc.EndStyle(), 2);
  EXPECT_TRUE(arc.Clockwise());
  const TextView text(record(7));
  EXPECT_EQ(text.Text(), "label");
  EXPECT_EQ(text.Height(), 9);
  // The font's own height of 12 differs from the text height of 9, so a mix-up of the two would be
  // noticed.
  EXPECT_EQ(text.Font().lfHeight, 12);
  EXPECT_EQ(text.X(), 21);
  const MeasurementView measure(record(8));
  EXPECT_EQ(measure.Y2(), 34);
  const NodeView node(record(9));
  EXPECT_EQ(node.Angle(), 90000);
  const GroupView group(record(10));
  EXPECT_EQ(group.X(), 51);
  EXPECT_EQ(group.MemberRecords(), 0);
  const ReferenceView ref(record(11));
  EXPECT_EQ(ref.Symbol(), 1);
  EXPECT_EQ(ref.Matrix().tx, 61);
  const ArrayView array(record(12));
  EXPECT_EQ(std::vector<int32_t>({array.Columns(), array.Rows(), array.ColumnEndX(), array.RowEndY()}),
            std::vector<int32_t>({5, 6, 170, 171}));
  EXPECT_EQ(array.Magnification(), 2.0);
  EXPECT_EQ(array.Rotation(), 30.0);
  const ScriptView script(record(13));
  EXPECT_EQ(script.Text(), "print(1)");
  // This is the count stored in the record, 3 as given to the insert, and not a count of the
  // records behind it: the fixture adds no members.
  EXPECT_EQ(script.GeneratedObjects(), 3);
  EXPECT_EQ(script.MaxObjects(), 99);
  EXPECT_EQ(script.Layer(), 15);
}

TEST_F(RecordViews, EditingViewsWriteTheWords) {
  const std::vector<uint32_t> at = FillEveryKind();
  // Counts the typed handlers that ran. The catch-all at the end of the overload set accepts any
  // view, so without this count a record that missed its own handler would pass unnoticed.
  int visited = 0;
  for (uint32_t index : at) {
    // The views arrive as const references and can still write, because they only point at the
    // record: Width() gives access to the word in the buffer, and the setters store into it.
    EditRecord(main.RecordAt(index),
               Overloaded{[&](const RingEdit& v) { v.Width() = 8, ++visited; },
                          [&](const ArrayEdit& v) { v.SetRotation(-45), ++visited; },
                          [&](const WireEdit& v) { v.SetStoredBox({0, 0, 1, 1}), ++visited; },
                          [](const auto&) {}});
  }
  EXPECT_EQ(visited, 3);
  // Reads the buffer directly by word offset instead of through a view, so a view that wrote and
  // read the same wrong word would still be caught. Positions 5, 12 and 3 are the ring, the array
  // and the wire.
  EXPECT_EQ(Int(main.RecordAt(at[5]), kRingWidth), 8);
  EXPECT_EQ(ReadDouble(main.RecordAt(at[12]), kArrayRotation), -45.0);
  EXPECT_EQ(Int(main.RecordAt(at[3]), kBoxXmax), 1);
}

}  // namespace
}  // namespace lom::test
