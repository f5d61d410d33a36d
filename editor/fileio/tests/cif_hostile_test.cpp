// Hostile CIF files: cut off, unterminated, nested, cyclic, with huge counts
// and numbers. Each read must end (the test has a time limit), report an
// error and leave a sound layout behind.
#include <gtest/gtest.h>

#include "cif_test_support.h"
#include "database/hierarchy_walk.h"
#include "database/units.h"
#include "fileio/cif_writer.h"
#include "fileio/file_io.h"

namespace lom::test {
namespace {

std::string Repeat(const std::string& s, int n) {
  std::string out;
  out.reserve(s.size() * n);
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string EveryKindText() {
  Layout layout;
  BuildEveryKindLayout(layout);
  return SaveCifFile(layout, "unused", {}).Text(-1);
}

// Every symbol's records walk cleanly: each owner's members lie inside the
// buffer, and a flattening walk of the whole layout ends.
void ExpectSound(const Layout& layout) {
  for (const auto& s : layout.Symbols()) {
    for (const ObjectRecord* r : s->Objects()) {
      ASSERT_TRUE(IsSoundRecord(r, s->UsedWords() - s->IndexOf(r)));
      ForEachMember(r, [&](const ObjectRecord* m) { ASSERT_TRUE(s->Contains(m)); });
      if (IsOwner(r)) {
        EXPECT_EQ(Int(r, kOwnerMembers), MemberRecordCount(r));
      }
    }
  }
  int64_t records = 0;
  HierarchyWalk walk(layout, HierarchyWalk::kAllLayers,
                     [&](const ObjectRecord*, const TransformMatrix&) { ++records; });
  EXPECT_TRUE(walk.Run());
}

struct HostileCase {
  const char* name;
  std::string cif;
  bool reported = true;  // false: odd but sound input that reads without an error
  const char* message = "";  // the start of one reported text, when given
};

std::vector<HostileCase> Cases() {
  const std::string digits(5000, '9');
  std::string chain;
  for (int i = 1; i <= 500; ++i)
    chain += "DS " + std::to_string(i) + "; C " + std::to_string(i + 1) + "; DF;";
  chain += "DS 501; C 1; DF;";
  return {
      {"UnterminatedComment", "L A; (LomText 1 2 3" + Repeat("(", 100000)},
      {"NestedDefinitions", Repeat("DS 1; L A; B 1 1 0 0;", 2000) + "DF;"},
      {"DefinitionWithoutEnd", "DS 1; L A; B 1 1 0 0; (LomGroup 0 0 9 9); B 1 1 0 0;"},
      {"CyclicChain", chain},
      {"HugeTextCounts", "L A; (LomText 0 0 2147483647 10 2147483647 xy); P 0 0 1 0 0 1; E"},
      {"HugeGroupCount", "DS 1; L A; (LomGroup 0 0 2147483647 2147483647); B 1 1 0 0; DF;"},
      {"HugeGuideCount", "(h); (LomVGuide 2000000000 1 2 3);"},
      {"HugeArrayCounts",
       "DS 1; DF; (LomArray 1 2147483647 2147483647 0 0 1 0 0 1 0 1072693248 0 0); C 1;"},
      {"HugeScriptCount", "L A; (LomScript 0 0 2147483647 2147483647 1 1 2147483647\nx); E"},
      {"HugeNumbers", "L A; B " + digits + " " + digits + " -" + digits + " 0; W " + digits +
                          " 0 0 " + digits + " 0; R -" + digits + " 0 0;",
       true, "Round flash of a negative diameter"},
      {"NegativeBoxLength", "L A; B -10 5 0 0;", true, "Box of a negative length or width"},
      {"NegativeBoxWidth", "L A; B 10 -5 0 0 1 1;", true, "Box of a negative length or width"},
      {"BoxWithoutDirection", "L A; B 10 5 0 0 0 0;", true, "Box with the direction 0 0"},
      {"NegativeRoundFlash", "L A; R -10 0 0;", true, "Round flash of a negative diameter"},
      {"NegativeRoundPair", "(CIF written by Lomira 2.00); L A; R -10 0 0; R 4 0 0;", true,
       "Round flash of a negative diameter"},
      {"HugeScale", "DS 1 2147483647 1; L A; B 2147483647 1 0 0; C 2 S 1e308 -1e308; DF;"},
      {"InfiniteCallMatrix", "DS 1; L A; B 1 1 0 0; DF; C 1 S 1e300 1e300 S 1e300 1e300; E"},
      {"TooManyPolygonPoints", "L A; P" + Repeat(" 1 2", 40000) + ";"},
      {"ManyErrors", Repeat("X;", 100000)},
      {"DeepOwners", "L A;" + Repeat("(LomGroup 0 0 1 1);", 50000) + "B 1 1 0 0;", false},
      {"NulBytes", [] {
         const char text[] = "L A; B 1\0 1 0 0; (LomText 0 0 0 1 3 a\0b); 9\0;";
         return std::string(text, sizeof text - 1);
       }(),
       false},
      {"TooManyLayers", [] {
         std::string s;
         for (int i = 0; i < 300; ++i) s += "L N" + std::to_string(i) + ";";
         return s + "B 1 1 0 0;";
       }()},
  };
}

TEST(CifHostile, EveryCaseEndsWithAnError) {
  for (const HostileCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const auto read = ReadCifText(c.cif, true);
    if (c.reported) {
      EXPECT_GT(read->errors, 0);
    }
    if (*c.message) {
      bool found = false;
      for (const std::string& text : read->Errors()) found = found || text.rfind(c.message, 0) == 0;
      EXPECT_TRUE(found) << ::testing::PrintToString(read->Errors());
    }
    EXPECT_LE(read->Errors().size(), 9u);
    ExpectSound(*read->layout);
  }
}

// A file cut anywhere reads up to the cut; the cut statement is reported.
TEST(CifHostile, CutAnywhere) {
  const std::string whole = EveryKindText();
  for (size_t cut = 1; cut < whole.size(); cut += 37) {
    const auto read = ReadCifText(whole.substr(0, cut), true);
    ExpectSound(*read->layout);
  }
}

// A polygon or wire that a record cannot hold is an error of its statement;
// the points stream through a bounded array and the next statement reads.
TEST(CifHostile, TooManyPointsForARecord) {
  const auto read =
      ReadCifText("L A; P" + Repeat(" 1 2", 40000) + "; W 5" + Repeat(" 1 2", 40000) + "; B 1 1 0 0;");
  EXPECT_EQ(read->Errors(),
            (std::vector<std::string>{
                "Invalid polygon statement# 2\nA polygon needs 3 to 32765 points; this one has 40000.",
                "Invalid wire statement# 3\nA wire needs 2 to 32764 points; this one has 40000."}));
  EXPECT_NE(read->Listing().find("rectangle layer=0 flags=- x1=-5 y1=-5 x2=5 y2=5"), std::string::npos);
}

// Coordinates beyond +-1e9 are limited to that range with one warning.
TEST(CifHostile, CoordinatesBeyondTheRangeAreLimitedWithAWarning) {
  const auto read = ReadCifText("L A; B 10 10 2000000000 0; P -1500000000 0 1 0 0 1; E", true);
  ASSERT_EQ(read->Errors().size(), 1u);
  EXPECT_NE(read->Errors()[0].find("beyond +-1000000000"), std::string::npos) << read->Errors()[0];
  const BoundingBox box = read->layout->MainSymbol()->Bounds();
  EXPECT_LE(box.xmax, kMaxCoordinate);
  EXPECT_GE(box.xmin, -kMaxCoordinate);
}

// 20,000 levels overflow the stack of a recursive walk (the report's file
// had 47,000) and keep the sanitizer build's run short: the reader gives each
// symbol a buffer sized by the rest of the file, which the sanitizer's
// allocator makes slow.
constexpr int kDeepChain = 20000;

// A chain of symbols, each placing the one before: `levels` levels in all
// below the main symbol, a box of 10 x 10 (100 x 100 units) at the bottom.
std::string SymbolChain(int levels) {
  std::string cif = "DS 1; L A; B 10 10 0 0; DF;";
  for (int i = 2; i <= levels; ++i)
    cif += "DS " + std::to_string(i) + "; C " + std::to_string(i - 1) + "; DF;";
  return cif + "C " + std::to_string(levels) + "; E";
}

// A file nesting symbols deeper than the walks follow is refused with that
// reason (once a stack overflow in the bounds, or geometry silently missing
// from every export); one level less opens and its box is there.
TEST(CifHostile, HierarchiesDeeperThanTheWalksAreRefused) {
  RegisterFileFormats();
  RecordingMessages messages;
  ScopedMessages scoped(&messages);
  TempFolder folder;
  ReadOptions options;
  Layout deep;
  const FileResult refused = deep.OpenFile(folder.Write("deep.cif", SymbolChain(kDeepChain)), options);
  EXPECT_FALSE(refused.ok);
  ASSERT_FALSE(refused.messages.empty());
  EXPECT_NE(refused.messages.back().text.find("more than 1000 levels deep"), std::string::npos)
      << refused.messages.back().text;

  Layout deepest;
  const FileResult opened =
      deepest.OpenFile(folder.Write("deepest.cif", SymbolChain(HierarchyWalk::kMaxDepth - 1)), options);
  EXPECT_TRUE(opened.ok);
  ASSERT_NE(deepest.MainSymbol(), nullptr);
  EXPECT_EQ(deepest.MainSymbol()->Bounds(), (BoundingBox{-50, -50, 50, 50}));
  int64_t boxes = 0;
  HierarchyWalk walk(deepest, HierarchyWalk::kAllLayers,
                     [&](const ObjectRecord*, const TransformMatrix&) { ++boxes; });
  EXPECT_TRUE(walk.Run());
  EXPECT_EQ(boxes, 1);
}

// The bounds of a chain far deeper than the file limit, built in memory,
// are measured without native recursion.
TEST(CifHostile, BoundsOfADeepChainNeedNoStack) {
  const auto read = ReadCifText(SymbolChain(kDeepChain));
  SymbolDescription* main = read->layout->MainSymbol();
  ASSERT_NE(main, nullptr);
  for (const auto& s : read->layout->Symbols()) s->InvalidateBounds();
  main->UpdateBounds();
  EXPECT_EQ(main->Bounds(), (BoundingBox{-50, -50, 50, 50}));
  EXPECT_EQ(HierarchyDepth(*read->layout, *main, 100000), kDeepChain);
  HierarchyWalk walk(*read->layout, HierarchyWalk::kAllLayers, nullptr);
  EXPECT_FALSE(walk.Run());
  EXPECT_TRUE(walk.TooDeep());
  EXPECT_NE(walk.RefusalMessage().find("1000 levels"), std::string::npos);
}

TEST(CifHostile, MissingEndReadsEverything) {
  const std::string whole = EveryKindText();
  ASSERT_EQ(whole.back(), 'E');
  const auto full = ReadCifText(whole, true);
  const auto cut = ReadCifText(whole.substr(0, whole.size() - 1), true);
  EXPECT_EQ(cut->errors, 0);
  EXPECT_EQ(cut->Listing(), full->Listing());
}

}  // namespace
}  // namespace lom::test
