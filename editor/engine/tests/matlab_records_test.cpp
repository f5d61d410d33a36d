// Reading the MATLAB record chain back into a symbol: the records the shape commands write,
// and chains that a misbehaving or hostile child could leave (lengths of 0 or past the end,
// unterminated names, unknown types, values out of range). The walk must stay inside the
// words it is given and keep what it read before a fault.
#include "engine/matlab_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "database/layout.h"
#include "database/symbol.h"
#include "platform/messages.h"

namespace lom {
namespace {

using Words = std::vector<uint32_t>;

uint32_t Header(int type, int layer, size_t length) {
  return uint32_t(length) | (uint32_t(layer) << 16) | (uint32_t(type) << 24);
}

void Add(Words& chain, const Words& record) { chain.insert(chain.end(), record.begin(), record.end()); }

Words Polygon(int layer, const std::vector<int32_t>& xy) {
  Words r{Header(3, layer, xy.size() + 5), 0, 0, 0, 0};
  for (int32_t v : xy) r.push_back(uint32_t(v));
  return r;
}

// A text (8) or reference (17): the name at byte 20, then two NULs, the doubles at the end.
Words Named(int type, int layer, const std::string& name, const double m[6]) {
  const size_t q = (name.size() + 2) / 4, length = q + 18;
  Words r(length, 0);
  r[0] = Header(type, layer, length);
  std::memcpy(reinterpret_cast<char*>(r.data()) + 20, name.data(), name.size());
  std::memcpy(r.data() + (length - 12), m, 6 * sizeof(double));
  return r;
}

const double kShift[6] = {1, 0, 0, 1, 5000, 6000};

class MatlabRecordsTest : public ::testing::Test {
 protected:
  MatlabReadBack Read(Words chain) { return Read(chain, chain.size()); }
  MatlabReadBack Read(const Words& chain, size_t words) {
    return ReadMatlabRecords(chain.data(), words, *symbol, 1000, DefaultTextFont());
  }
  std::vector<const ObjectRecord*> Records() const {
    std::vector<const ObjectRecord*> out;
    for (const ObjectRecord* r : std::as_const(*symbol).Objects()) out.push_back(r);
    return out;
  }

  RecordingMessages messages;
  ScopedMessages guard{&messages};
  Layout layout;
  SymbolDescription* symbol = layout.MainSymbol();
};

TEST_F(MatlabRecordsTest, ShapesComeBackAsMembersOnTheirLayers) {
  layout.NewSymbol(1, "cell");
  Words chain;
  Add(chain, Polygon(5, {0, 0, 1000, 0, 1000, 1000}));
  Add(chain, {Header(4, 2, 10), 0, 0, 0, 0, (1u << 28) | 2000, 0, 0, 3000, 0});
  Add(chain, {Header(2, 3, 6), 10, 20, 300, 400, 45000});
  Add(chain, {Header(6, 4, 5), 0, 0, 5000, 1000});
  Add(chain, Named(8, 1, "abc", kShift));
  Add(chain, Named(17, 9, "cell", kShift));
  chain.push_back(0);
  const MatlabReadBack back = Read(chain);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.objects, 6);
  const auto records = Records();
  ASSERT_GE(records.size(), 6u);
  for (const ObjectRecord* r : records) EXPECT_TRUE(IsMember(r));
  EXPECT_EQ(RecordType(records[0]), ObjectType::Polygon);
  EXPECT_EQ(RecordLayer(records[0]), 5);
  EXPECT_EQ(RecordType(records[1]), ObjectType::Wire);
  EXPECT_EQ(RecordType(records[2]), ObjectType::Box);
  EXPECT_EQ(RecordType(records[3]), ObjectType::Ring);
  EXPECT_EQ(RecordType(records[4]), ObjectType::Text);
  EXPECT_EQ(RecordLayer(records[4]), 1);
  EXPECT_EQ(back.generated, 6 + Int(records[4], 3)) << "a text counts its glyphs";
  EXPECT_EQ(RecordType(records.back()), ObjectType::Reference);
}

// Rectangles, circles and arc wires come back as the shapes they are; a record of
// the wrong length for its type stops the walk.
TEST_F(MatlabRecordsTest, RectanglesCirclesAndArcWiresComeBack) {
  Words chain;
  Add(chain, {Header(1, 2, 5), 0, 0, 4000, 3000});
  Add(chain, {Header(5, 3, 4), 100, 200, 700});
  Add(chain, {Header(7, 4, 8), 1000, 0, 0, 0, 0, 1000, 200});
  chain.push_back(0);
  const MatlabReadBack back = Read(chain);
  EXPECT_EQ(back.error, "");
  EXPECT_EQ(back.objects, 3);
  const auto records = Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(RecordType(records[0]), ObjectType::Rectangle);
  EXPECT_EQ(RecordLayer(records[0]), 2);
  EXPECT_EQ(Int(records[0], 3), 4000);
  EXPECT_EQ(RecordType(records[1]), ObjectType::Circle);
  EXPECT_EQ(Int(records[1], kCircleRadius), 700);
  EXPECT_EQ(RecordType(records[2]), ObjectType::ArcWire);
  EXPECT_EQ(Int(records[2], kArcStopY), 1000);
  EXPECT_EQ(Int(records[2], kArcWidth), 200);
  for (const ObjectRecord* r : records) EXPECT_TRUE(IsMember(r));

  Words wrong{Header(5, 0, 5), 0, 0, 100, 0, 0};
  EXPECT_EQ(Read(wrong).error, "Invalid object type");
}

// A missing symbol is skipped with its error and the walk goes on; a fault stops the walk
// and keeps what came before.
TEST_F(MatlabRecordsTest, MissingSymbolGoesOnAndFaultsStop) {
  Words chain;
  Add(chain, Named(17, 0, "nosuch", kShift));
  Add(chain, Polygon(0, {0, 0, 1000, 0, 1000, 1000}));
  chain.push_back(0);
  MatlabReadBack back = Read(chain);
  EXPECT_EQ(back.error, "Symbol nosuch does not exist");
  EXPECT_EQ(back.objects, 1);

  Words bad;
  Add(bad, Polygon(0, {0, 0, 1000, 0, 1000, 1000}));
  bad.push_back(Header(12, 0, 3)), bad.push_back(0), bad.push_back(0);
  Add(bad, Polygon(0, {0, 0, 1000, 0, 1000, 1000}));
  bad.push_back(0);
  back = Read(bad);
  EXPECT_EQ(back.error, "Invalid object type");
  EXPECT_EQ(back.objects, 1);
}

// Chains that must end in an error, never a read outside the given words or a hang. Each
// is followed by more words that the walk must not reach.
TEST_F(MatlabRecordsTest, HostileChainsEndInAnError) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double badMatrix[6] = {1, 0, 0, 1, nan, 0};
  Words unterminated = Named(8, 0, "abcd", kShift);
  std::memset(reinterpret_cast<char*>(unterminated.data()) + 20, 'x', (unterminated.size() - 12) * 4 - 20);
  const struct {
    const char* what;
    Words chain;
    size_t words;  // what the walk may read (0: all)
    const char* error;
  } cases[] = {
      {"length 0", {Header(3, 0, 0), 1, 2, 3}, 0, "Invalid record in the Lomira data buffer"},
      {"past the end", Polygon(0, {0, 0, 1, 0, 1, 1}), 8, "Invalid record in the Lomira data buffer"},
      {"polygon shorter than its box", {Header(3, 0, 3), 0, 0}, 0, "Invalid object type"},
      {"wire shorter than its box", {Header(4, 0, 2), 0}, 0, "Invalid object type"},
      {"polygon of two points", Polygon(0, {0, 0, 1, 0}), 0, "Invalid object type"},
      {"polygon of an odd word count", {Header(3, 0, 12), 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 9}, 0,
       "Invalid object type"},
      {"wire style 3", {Header(4, 0, 10), 0, 0, 0, 0, 3u << 28, 0, 0, 1, 1}, 0, "Invalid object type"},
      {"negative ring radius", {Header(6, 0, 5), 0, 0, uint32_t(-5), 1}, 0, "Invalid object type"},
      {"negative box width", {Header(2, 0, 6), 0, 0, uint32_t(-5), 1, 0}, 0, "Invalid object type"},
      {"box of 5 words", {Header(2, 0, 5), 0, 0, 5, 1}, 0, "Invalid object type"},
      {"text without its NUL", unterminated, 0, "Invalid object type"},
      {"text too short", Words{Header(8, 0, 17), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0,
       "Invalid object type"},
      {"matrix with NaN", Named(8, 0, "a", badMatrix), 0, "Invalid object type"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Words chain = c.chain;
    const size_t words = c.words ? c.words : chain.size();
    Add(chain, Polygon(0, {0, 0, 1, 0, 1, 1}));
    chain.push_back(0);
    const MatlabReadBack back = Read(chain, words);
    EXPECT_EQ(back.error, c.error);
    EXPECT_EQ(back.objects, 0);
  }
}

// The walk ends at a zero word, at a header with the member bit and at the end of the words.
TEST_F(MatlabRecordsTest, WalkEnds) {
  Words chain = Polygon(0, {0, 0, 1, 0, 1, 1});
  Words member = chain;
  member[0] |= kMemberBit;
  Add(chain, member);
  EXPECT_EQ(Read(chain).objects, 1);
  EXPECT_EQ(Read(Polygon(0, {0, 0, 1, 0, 1, 1})).objects, 1) << "no zero word at the end";
  EXPECT_EQ(Read(Words{0, Header(3, 0, 11)}).objects, 0);
  EXPECT_EQ(Read(Words{}, 0).objects, 0);
}

// Random words with plausible headers: whatever they hold, the walk ends inside them (the
// sanitizer build checks the reads).
TEST_F(MatlabRecordsTest, RandomChainsStayInsideTheirWords) {
  layout.NewSymbol(1, "cell");
  std::mt19937 random(29);
  const int types[] = {2, 3, 4, 6, 8, 17, 1, 31};
  for (int round = 0; round < 300; ++round) {
    Words chain(1 + random() % 200);
    for (uint32_t& w : chain) w = random();
    for (size_t i = 0; i < chain.size(); i += 1 + random() % 20)
      chain[i] = Header(types[random() % 8], int(random() % 256), 1 + random() % 40);
    const std::vector<uint32_t> copy(chain.begin(), chain.end());
    Read(copy, copy.size());
  }
  SUCCEED();
}

}  // namespace
}  // namespace lom
