// The hierarchy walk of the writers: composition of nested placements, array
// elements (order, rounding, mirror, magnification), the layer filter, owners'
// members, and the guards against cycles and runaway depth.
#include <cmath>

#include "database/hierarchy_walk.h"
#include "test_support.h"

namespace lom {
namespace {

using test::DatabaseTest;


// What the routine was handed: the kind and the record's first point (for a
// rectangle its lower-left corner) taken through the matrix.
struct Visit {
  ObjectType kind;
  int32_t x, y;
  bool operator==(const Visit&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Visit& v) {
  return o << "{" << static_cast<int>(v.kind) << ", " << v.x << ", " << v.y << "}";
}

class Walk : public DatabaseTest {
 protected:
  std::vector<Visit> Run(int layer, bool primitivesOnly = true, bool* skipped = nullptr,
                         bool* tooDeep = nullptr) {
    std::vector<Visit> visits;
    HierarchyWalk walk(layout, layer, [&](const ObjectRecord* r, const TransformMatrix& m) {
      int32_t p[2] = {Int(r, 1), Int(r, 2)};
      TransformPoints(p, 1, m);
      visits.push_back({RecordType(r), p[0], p[1]});
    });
    walk.SetPrimitivesOnly(primitivesOnly);
    EXPECT_TRUE(walk.Run());
    if (skipped) *skipped = walk.SkippedPlacements();
    if (tooDeep) *tooDeep = walk.TooDeep();
    return visits;
  }
  // A symbol holding one unit square (0,0)-(1000,1000) on a layer.
  SymbolDescription* Square(int32_t number, uint8_t layer = 1) {
    SymbolDescription* s = layout.NewSymbol(number, "S" + std::to_string(number));
    s->InsertRectangle(0, 0, 1000, 1000, layer);
    return s;
  }
  // The images of (1000, 0) and (0, 1000) under every element matrix of an array.
  static std::vector<int32_t> Axes(const ObjectRecord* array) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < Int(array, kArrayColumns); ++i)
      for (int32_t j = 0; j < Int(array, kArrayRows); ++j) {
        int32_t p[6] = {0, 0, 1000, 0, 0, 1000};
        TransformPoints(p, 3, ArrayElementMatrix(array, i, j));
        out.insert(out.end(), p, p + 6);
      }
    return out;
  }
};

TEST_F(Walk, NestedReferencesApplyTheInnerMatrixFirst) {
  Square(2);
  SymbolDescription* a = layout.NewSymbol(1, "A");
  a->InsertReference(2, TransformMatrix{2, 0, 0, 2, 10, 0});  // scale 2, then move
  main.InsertReference(1, TransformMatrix{0, 1, -1, 0, 1000, 0});  // rotate 90, then move
  main.InsertRectangle(5, 6, 7, 8, 1);
  // (1000, 0) in S2 -> (2010, 0) in A -> (1000, 2010) in the main symbol.
  std::vector<Visit> visits;
  HierarchyWalk walk(layout, 1, [&](const ObjectRecord* r, const TransformMatrix& m) {
    int32_t p[2] = {Int(r, 3), Int(r, 2)};
    TransformPoints(p, 1, m);
    visits.push_back({RecordType(r), p[0], p[1]});
  });
  ASSERT_TRUE(walk.Run());
  EXPECT_EQ(visits, (std::vector<Visit>{{ObjectType::Rectangle, 1000, 2010},
                                        {ObjectType::Rectangle, 7, 6}}));
  EXPECT_FALSE(walk.SkippedPlacements());
}

TEST_F(Walk, ArrayElementsGoColumnByColumnThenRowByRow) {
  Square(3);
  main.InsertArray(3, 100, 200, 2100, 200, 100, 1700, 2, 3, 1.0, 0);
  EXPECT_EQ(Run(1), (std::vector<Visit>{{ObjectType::Rectangle, 100, 200},
                                        {ObjectType::Rectangle, 100, 700},
                                        {ObjectType::Rectangle, 100, 1200},
                                        {ObjectType::Rectangle, 1100, 200},
                                        {ObjectType::Rectangle, 1100, 700},
                                        {ObjectType::Rectangle, 1100, 1200}}));
}

TEST_F(Walk, ArrayElementMatrices) {
  Square(3);
  struct Case {
    const char* what;
    int32_t columns, rows;
    int32_t columnEndX, rowEndY;
    double magnification, rotation;
    std::vector<int32_t> axes;  // per element: origin, image of (1000,0), image of (0,1000)
  } cases[] = {
      {"plain", 1, 1, 5000, 5000, 1, 0, {0, 0, 1000, 0, 0, 1000}},
      {"mirrored in y", 1, 1, 5000, 5000, -1, 0, {0, 0, 1000, 0, 0, -1000}},
      {"magnified", 1, 1, 5000, 5000, 2.5, 0, {0, 0, 2500, 0, 0, 2500}},
      {"rotated", 1, 1, 5000, 5000, 1, 90, {0, 0, 0, 1000, -1000, 0}},
      // Mirror first, then scale and rotate: (0,1000) -> (0,-2000) -> (2000,0).
      {"mirrored, magnified and rotated", 1, 1, 5000, 5000, -2, 90, {0, 0, 0, 2000, 2000, 0}},
      // Steps of 1000/3: only the offset from the origin is rounded.
      {"rounded steps", 3, 1, 1000, 5000, 1, 0,
       {0, 0, 1000, 0, 0, 1000, 333, 0, 1333, 0, 333, 1000, 667, 0, 1667, 0, 667, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    main.Clear();
    const ObjectRecord* a = main.InsertArray(3, 0, 0, c.columnEndX, 0, 0, c.rowEndY, c.columns,
                                             c.rows, c.magnification, c.rotation);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Axes(a), c.axes);
  }
}

TEST_F(Walk, ArraysInsideRotatedReferencesAndMirroredElementsOfTheWalk) {
  Square(3);
  SymbolDescription* a = layout.NewSymbol(1, "A");
  a->InsertArray(3, 0, 0, 4000, 0, 0, 1000, 2, 1, -1.0, 0);  // two mirrored squares
  main.InsertReference(1, TransformMatrix{0, 1, -1, 0, 0, 0});  // rotated by 90 degrees
  // Corner (0,0) of each element: (0,0) and (2000,0) in A -> (0,0) and (0,2000).
  std::vector<Visit> visits;
  std::vector<int32_t> far;  // the corner (1000,1000) of each square
  HierarchyWalk walk(layout, 1, [&](const ObjectRecord* r, const TransformMatrix& m) {
    int32_t p[4] = {Int(r, 1), Int(r, 2), Int(r, 3), Int(r, 4)};
    TransformPoints(p, 2, m);
    visits.push_back({RecordType(r), p[0], p[1]});
    far.insert(far.end(), {p[2], p[3]});
  });
  walk.Run();
  EXPECT_EQ(visits, (std::vector<Visit>{{ObjectType::Rectangle, 0, 0},
                                        {ObjectType::Rectangle, 0, 2000}}));
  // (1000,1000) mirrored -> (1000,-1000), rotated -> (1000,1000); the second is 2000 further up.
  EXPECT_EQ(far, (std::vector<int32_t>{1000, 1000, 1000, 3000}));
}

TEST_F(Walk, NothingComesOfMagnificationZeroOrMissingSymbols) {
  Square(3);
  main.InsertArray(3, 0, 0, 1000, 0, 0, 1000, 4, 4, 0.0, 0);
  main.InsertReferenceAt(3, 0, 0);
  // A placement of a symbol that is gone: the walk goes on.
  main.InsertReferenceAt(layout.NewSymbol(8, "gone")->Number(), 0, 0);
  layout.DeleteSymbol(8);
  main.InsertRectangle(1, 2, 3, 4, 1);
  EXPECT_EQ(Run(1), (std::vector<Visit>{{ObjectType::Rectangle, 0, 0},
                                        {ObjectType::Rectangle, 1, 2}}));
}

TEST_F(Walk, TheLayerFilterSkipsShapesButNeverPlacements) {
  SymbolDescription* s = Square(3, 1);
  s->InsertRectangle(7, 7, 9, 9, 2);
  ObjectRecord* ref = main.InsertReferenceAt(3, 0, 0);
  SetRecordLayer(ref, 3);  // the placement's own layer does not matter
  EXPECT_EQ(Run(1), (std::vector<Visit>{{ObjectType::Rectangle, 0, 0}}));
  EXPECT_EQ(Run(2), (std::vector<Visit>{{ObjectType::Rectangle, 7, 7}}));
  EXPECT_EQ(Run(HierarchyWalk::kAllLayers).size(), 2u);
}

TEST_F(Walk, OwnersWriteNothingTheirMembersAreWalked) {
  SymbolDescription* s = layout.NewSymbol(4, "T");
  s->InsertText(50, 60, 1, "A", 100, test::kFont, 1);
  const int32_t glyph[] = {0, 0, 10, 0, 0, 10};
  s->InsertPolygon(glyph, 3, 1)[0] |= kMemberBit;
  s->InsertNode(5, 5, 0, 1);
  s->InsertMeasurement(1, 1, 2, 2);
  main.InsertReferenceAt(4, 1000, 0);
  EXPECT_EQ(Run(1), (std::vector<Visit>{{ObjectType::Polygon, 1000, 0}}));  // words 1-2: its box
  const std::vector<Visit> all = Run(HierarchyWalk::kAllLayers, false);
  std::vector<ObjectType> kinds;
  for (const Visit& v : all) kinds.push_back(v.kind);
  EXPECT_EQ(kinds, (std::vector<ObjectType>{ObjectType::Text, ObjectType::Polygon,
                                            ObjectType::Node, ObjectType::Measurement}));
  EXPECT_EQ(all[0], (Visit{ObjectType::Text, 1050, 60}));
}

// Writes a reference record straight into a buffer, past the insert's checks,
// as a damaged file or a faulty reader might leave one.
void PlaceUnchecked(SymbolDescription& s, int32_t number) {
  ObjectRecord* r = s.AllocObjectWords(kReferenceWords);
  std::fill(r, r + kReferenceWords, 0u);
  r[0] = MakeHeader(kReferenceWords, 0, ObjectType::Reference);
  Int(r, kRefSymbol) = number;
  WriteMatrix(r, kRefMatrix, TransformMatrix::Translation(1, 0));
}

TEST_F(Walk, ACycleEndsTheWalkOfThatBranch) {
  SymbolDescription* a = Square(1);
  SymbolDescription* b = Square(2);
  PlaceUnchecked(*a, 2);
  PlaceUnchecked(*b, 1);
  main.InsertReferenceAt(1, 0, 0);
  bool skipped = false;
  const std::vector<Visit> visits = Run(1, true, &skipped);
  EXPECT_TRUE(skipped);
  EXPECT_EQ(visits, (std::vector<Visit>{{ObjectType::Rectangle, 0, 0},
                                        {ObjectType::Rectangle, 1, 0}}));
}

TEST_F(Walk, ADeepChainStopsAtTheDepthLimit) {
  const int depth = HierarchyWalk::kMaxDepth + 50;
  for (int n = 1; n <= depth; ++n) {
    SymbolDescription* s = Square(n);
    if (n > 1) PlaceUnchecked(*s, n - 1);
  }
  PlaceUnchecked(main, depth);
  bool skipped = false, tooDeep = false;
  const std::vector<Visit> visits = Run(1, true, &skipped, &tooDeep);
  EXPECT_FALSE(skipped);  // no cycle: the walk says the depth was cut, so callers can tell
  EXPECT_TRUE(tooDeep);
  EXPECT_EQ(static_cast<int>(visits.size()), HierarchyWalk::kMaxDepth - 1);
}

// A chain far deeper than any native stack, made by ordinary inserts: counting, the empty
// test and the bounds that follow an edit at the bottom all walk it without recursion.
TEST_F(Walk, AChainOfAnyDepthIsCountedAndMeasuredWithoutRecursion) {
  const int depth = 100000;
  Square(1);
  for (int n = 2; n <= depth; ++n) {
    SymbolDescription* s = layout.NewSymbol(n, "S" + std::to_string(n));
    ASSERT_NE(s->InsertReference(n - 1, TransformMatrix::Translation(0, 0),
                                 SymbolInserts::ParentCheck::SelfOnly), nullptr);
  }
  SymbolDescription* top = layout.FindSymbolByNumber(depth);
  EXPECT_EQ(top->CountObjectsOfType(ObjectType::Rectangle, true), 1);
  EXPECT_EQ(top->CountObjectsOfType(ObjectType::Reference, true), depth - 1);
  EXPECT_FALSE(top->IsEmpty());
  top->UpdateBounds();
  EXPECT_EQ(top->Bounds().xmax, 1000);
  SymbolDescription* bottom = layout.FindSymbolByNumber(1);
  Int(bottom->RecordAt(0), 3) = 5000;  // an edit in place: the rectangle's right side
  bottom->RecomputeBounds();
  EXPECT_EQ(top->Bounds().xmax, 5000);
  EXPECT_EQ(HierarchyDepth(layout, *top, depth + 10), depth - 1);
}

TEST_F(Walk, AnEmptyLayoutListIsRefused) {
  Layout empty;
  empty.DeleteSymbol(Layout::kMainSymbolNumber);
  HierarchyWalk walk(empty, 1, nullptr);
  EXPECT_FALSE(walk.Run());
}

}  // namespace
}  // namespace lom
