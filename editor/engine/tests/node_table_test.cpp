// The node tables of the polygon and wire dialogs: editing, the table text,
// the figures, and the record's length bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/object_record.h"
#include "engine/node_table.h"
#include "platform/messages.h"

namespace lom {
namespace {

// Builds a bare record on layer 2: the points start at the offset for the type, and the header's
// length counts every word, so it must be taken after the vector has its final size. Words not set
// here stay zero, the bounding box among them.
std::vector<ObjectRecord> Record(ObjectType type, const std::vector<int32_t>& xy) {
  const int first = type == ObjectType::Wire ? kWirePoints : kPolygonPoints;
  std::vector<ObjectRecord> r(first + xy.size(), 0);
  r[0] = MakeHeader(static_cast<uint32_t>(r.size()), 2, type);
  if (type == ObjectType::Wire) r[kWireWidth] = MakeWireWidthWord(1000, 0);
  for (size_t i = 0; i < xy.size(); ++i) Int(r.data(), first + static_cast<int>(i)) = xy[i];
  return r;
}

// Flattens the table to x, y pairs in database units, the layout Record takes, so results compare
// directly with its input.
std::vector<int32_t> Nodes(const NodeTable& t) {
  std::vector<int32_t> xy;
  for (int i = 0; i < t.Count(); ++i) xy.insert(xy.end(), {t.X(i), t.Y(i)});
  return xy;
}

class NodeTables : public ::testing::Test {
 protected:
  // Declared before the guard that holds its address, so it is also destroyed after it.
  RecordingMessages messages;
  ScopedMessages scoped{&messages};
};

// Counterclockwise from the origin, 10 um on a side at 1000 units per um, which gives the area of
// 100 expected below.
const std::vector<int32_t> kSquare = {0, 0, 10000, 0, 10000, 10000, 0, 10000};

TEST_F(NodeTables, CopyIsTabbedLinesJoinedByCrLfAndPasteGivesThemBack) {
  const std::vector<ObjectRecord> r = Record(ObjectType::Polygon, {0, 0, 1500, -250, 3000, 4000});
  NodeTable t(r.data());
  // Whole values lose their decimals, but fractions are not trimmed alike: 1500 becomes 1.5 while
  // -250 becomes -0.250.
  EXPECT_EQ(t.CopyText(), "0\t0\r\n1.5\t-0.250\r\n3\t4");
  // Starts with four nodes, so the three-line paste has to shrink the record too. The source
  // vector dies with this statement, so the table must not depend on its pointer afterwards.
  NodeTable other(Record(ObjectType::Polygon, kSquare).data());
  EXPECT_TRUE(other.Paste(t.CopyText()));
  EXPECT_EQ(Nodes(other), Nodes(t));
  EXPECT_EQ(RecordLength(other.Record()), RecordLength(t.Record()));
  EXPECT_TRUE(other.Paste("1\t2\n3\t4\n5\t6\n"));  // LF lines are table text as well
  EXPECT_EQ(Nodes(other), (std::vector<int32_t>{1000, 2000, 3000, 4000, 5000, 6000}));
}

TEST_F(NodeTables, WhatCountsAsTableText) {
  NodeTable polygon(Record(ObjectType::Polygon, kSquare).data());
  NodeTable wire(Record(ObjectType::Wire, {0, 0, 1, 1}).data());
  struct Case {
    const char* name;
    const char* text;
    bool polygon, wire;
  } cases[] = {
      {"two lines", "1\t2\r\n3\t4", false, true},
      {"three lines", "1\t2\r\n3\t4\r\n5\t6", true, true},
      {"line without tab", "1\t2\r\n3 4\r\n5\t6", false, false},
      {"second tab", "1\t2\t\r\n3\t4\r\n5\t6", false, false},
      {"one line", "1\t2", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(polygon.IsTableText(c.text), c.polygon) << c.name;
    EXPECT_EQ(wire.IsTableText(c.text), c.wire) << c.name;
  }
  // A refused paste must leave the old nodes untouched.
  const std::vector<int32_t> before = Nodes(polygon);
  EXPECT_FALSE(polygon.Paste("1\t2\r\n3\t4"));  // refused by the polygon dialog
  EXPECT_EQ(Nodes(polygon), before);
  EXPECT_TRUE(wire.Paste("1\t2\r\n3\t4"));
  EXPECT_EQ(wire.Count(), 2);
}

TEST_F(NodeTables, BadPastedNumberEndsTheImport) {
  NodeTable t(Record(ObjectType::Polygon, kSquare).data());
  // Paste still returns true here: the square is already replaced, and only the line before the
  // bad one remains. One node is too few for OK.
  EXPECT_TRUE(t.Paste("1\t2\r\n3\tx4\r\n5\t6"));
  EXPECT_EQ(messages.Texts(), std::vector<std::string>{"'x4' is not a valid number"});
  EXPECT_EQ(Nodes(t), (std::vector<int32_t>{1000, 2000}));
  EXPECT_FALSE(t.OkEnabled());
}

TEST_F(NodeTables, PasteBeyondTheRecordLengthIsRefused) {
  NodeTable t(Record(ObjectType::Polygon, kSquare).data());
  std::string text;
  // The inclusive bound writes one line more than a polygon can hold.
  for (int i = 0; i <= kMaxPolygonPoints; ++i) text += std::to_string(i) + "\t0\r\n";
  EXPECT_FALSE(t.Paste(text));
  ASSERT_EQ(messages.boxes.size(), 1u);
  EXPECT_EQ(messages.boxes[0].caption, "Error");
  EXPECT_EQ(Nodes(t), kSquare);
  // The largest record that fits is accepted.
  text.erase(text.rfind(std::to_string(kMaxPolygonPoints) + "\t"));
  // With the last line cut off, exactly kMaxPolygonPoints lines remain, numbered from 0. They fill
  // the record to its last word, so Add and Insert must then refuse.
  EXPECT_TRUE(t.Paste(text));
  EXPECT_EQ(t.Count(), kMaxPolygonPoints);
  EXPECT_EQ(RecordLength(t.Record()), static_cast<uint32_t>(kMaxRecordWords));
  EXPECT_FALSE(t.Add());
  EXPECT_FALSE(t.Insert(0));
}

TEST_F(NodeTables, AreaAndOrientation) {
  struct Case {
    const char* name;
    std::vector<int32_t> xy;
    const char* area;
    const char* type;
  } cases[] = {
      {"counterclockwise", kSquare, "100", "counterclockwise"},
      {"clockwise", {0, 10000, 10000, 10000, 10000, 0, 0, 0}, "100", "clockwise"},
      {"bow-tie", {0, 0, 10000, 10000, 10000, 0, 0, 10000}, "--", "self intersecting"},
      {"closing node ignored", {0, 0, 10000, 0, 10000, 10000, 0, 10000, 0, 0}, "100", "counterclockwise"},
  };
  for (const Case& c : cases) {
    NodeTable t(Record(ObjectType::Polygon, c.xy).data());
    const double a = t.SignedAreaUm2();
    // Both texts get only this number and the node count, so the number itself must carry
    // orientation and self intersection.
    EXPECT_EQ(NodeTable::AreaText(a, 0, t.Count()), c.area) << c.name;
    EXPECT_EQ(NodeTable::OrientationText(a, t.Count()), c.type) << c.name;
  }
  EXPECT_EQ(NodeTable::AreaText(100, 1, 4), "0.0001");  // mm²
  // Below three nodes there is no polygon to measure, whatever area is passed.
  EXPECT_EQ(NodeTable::AreaText(100, 0, 2), "-");
  EXPECT_EQ(NodeTable::OrientationText(100, 2), "");
}

TEST_F(NodeTables, WireTotalLength) {
  NodeTable t(Record(ObjectType::Wire, {0, 0, 3000, 0, 3000, 4000}).data());
  // The path stays open: 3000 + 4000 units are 7 um, without the 5 um back to the start.
  EXPECT_EQ(t.TotalLengthText(), "7 um");
  NodeTable one(Record(ObjectType::Wire, {0, 0}).data());
  EXPECT_EQ(one.TotalLengthText(), "0 um");
}

TEST_F(NodeTables, DeleteInsertAddAndCells) {
  NodeTable t(Record(ObjectType::Polygon, kSquare).data());
  EXPECT_TRUE(t.CanDelete(1));
  EXPECT_TRUE(t.Delete(1));
  EXPECT_EQ(t.Count(), 3);
  EXPECT_FALSE(t.CanDelete(0));  // a polygon keeps three nodes
  EXPECT_FALSE(t.Delete(0));
  EXPECT_TRUE(t.Add());
  EXPECT_TRUE(t.Add());
  EXPECT_EQ(t.Count(), 5);
  EXPECT_TRUE(t.Insert(2));
  EXPECT_EQ(t.Count(), 6);
  // The inserted node repeats the one it pushes down from row 2 to row 3.
  EXPECT_EQ(t.X(2), t.X(3));
  EXPECT_EQ(t.Y(2), t.Y(3));
  // Column 0 is the node's index, 1 its x and 2 its y, the last two in um.
  EXPECT_EQ(t.Cell(2, 0), "2");
  EXPECT_TRUE(t.SetCell(2, 1, "2.5"));
  EXPECT_EQ(t.Cell(2, 1), "2.5");
  // Text that is no number is rejected and the cell keeps its value.
  EXPECT_FALSE(t.SetCell(2, 2, "y"));
  EXPECT_EQ(t.Cell(2, 2), "10");
  NodeTable wire(Record(ObjectType::Wire, {0, 0, 1, 1, 2, 2}).data());
  EXPECT_TRUE(wire.Delete(0));
  EXPECT_FALSE(wire.CanDelete(0));  // a wire keeps two
  EXPECT_TRUE(wire.OkEnabled());
}

TEST_F(NodeTables, BoundsFollowThePoints) {
  NodeTable t(Record(ObjectType::Polygon, kSquare).data());
  // Moves the first node's x from 0 to -5000 units, so the box must grow left while its top stays
  // at 10000.
  t.SetCell(0, 1, "-5");
  t.UpdateBounds();
  EXPECT_EQ(Int(t.Record(), kBoxXmin), -5000);
  EXPECT_EQ(Int(t.Record(), kBoxYmax), 10000);
}

}  // namespace
}  // namespace lom
