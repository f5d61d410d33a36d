/*
 * Checks how drawing objects are stored as runs of 32-bit words. A header packs length, layer,
 * type and flags into one word, and the words after it hold coordinates, doubles, matrices or
 * text. Owner records are followed by members that carry a flag of their own, and the walks over
 * them rely on that flag and not on the stored count. The last test covers the check that decides
 * whether a record's length and counts fit its type.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "database/object_record.h"

namespace lom {
namespace {

using Words = std::vector<uint32_t>;

TEST(RecordHeader, FieldsAndFlags) {
  uint32_t h = MakeHeader(21, 200, ObjectType::Polygon);
  // The length fills the low 16 bits, the layer the next 8, and the type starts at bit 24 with the
  // flags above it.
  EXPECT_EQ(h, 21u | (200u << 16) | (3u << 24));
  EXPECT_EQ(RecordLength(&h), 21u);
  EXPECT_EQ(RecordLayer(&h), 200);
  EXPECT_EQ(RecordType(&h), ObjectType::Polygon);
  h |= kSelectedBit | kMemberBit;
  EXPECT_LT(static_cast<int32_t>(h), 0);  // a selected header is negative
  EXPECT_TRUE(IsSelected(&h));
  EXPECT_TRUE(IsMember(&h));
  EXPECT_FALSE(IsMarked(&h));
  // Changing the layer or the length must leave the other fields and the flags alone, since they
  // share the word.
  SetRecordLayer(&h, 7);
  SetRecordLength(&h, 13);
  EXPECT_EQ(RecordLayer(&h), 7);
  EXPECT_EQ(RecordLength(&h), 13u);
  EXPECT_EQ(RecordType(&h), ObjectType::Polygon);
  EXPECT_TRUE(IsSelected(&h));
}

TEST(RecordHeader, KindsAndOwners) {
  EXPECT_TRUE(IsStructuralType(ObjectType::Group));
  EXPECT_TRUE(IsStructuralType(ObjectType::LuaScript));
  EXPECT_FALSE(IsStructuralType(ObjectType::Node));
  for (ObjectType t : {ObjectType::Text, ObjectType::Group, ObjectType::CScript,
                       ObjectType::MatlabScript, ObjectType::TrellisScript, ObjectType::LuaScript})
    EXPECT_TRUE(IsOwnerType(t));
  EXPECT_FALSE(IsOwnerType(ObjectType::Reference));
  uint32_t member = MakeHeader(5, 0, ObjectType::Group) | kMemberBit;
  EXPECT_FALSE(IsOwner(&member));  // a member group is counted by its owner
  EXPECT_FALSE(IsKnownType(static_cast<ObjectType>(11)));
  EXPECT_FALSE(IsKnownType(static_cast<ObjectType>(23)));
}

TEST(RecordWords, DoublesAreLittleEndianLowWordFirst) {
  Words r(20);
  WriteDouble(r.data(), 4, 1.0);
  EXPECT_EQ(r[4], 0u);
  // The double 1.0 is 0x3FF0000000000000, so its low word is 0 and its high word follows.
  EXPECT_EQ(r[5], 0x3FF00000u);
  const TransformMatrix m{0.5, -2, 3.25, 4, 1e9, -7};
  WriteMatrix(r.data(), 6, m);
  EXPECT_EQ(ReadMatrix(r.data(), 6), m);
}

TEST(RecordWords, TextComesFromItsOwnRecordOnly) {
  Words r(35, 0);
  r[0] = MakeHeader(35, 1, ObjectType::Text);
  r[kTextLength] = 5;
  std::memcpy(&r[kTextChars], "Hello", 5);
  // "Hello" fills one word and a quarter of the next. The zero bytes after it do not become part
  // of the text, even when the count is too large.
  EXPECT_EQ(RecordText(r.data()), "Hello");
  r[kTextLength] = 1000;  // a count beyond the record is cut at its end
  EXPECT_EQ(RecordText(r.data()), "Hello");
  r[kTextLength] = static_cast<uint32_t>(-3);
  EXPECT_EQ(RecordText(r.data()), "");
}

// A group claiming five members, followed by two members, a plain record and
// the end word: every owner walk stops at the plain record.
TEST(OwnerWalks, StopAtTheFirstNonMemberWhateverWordThreeClaims) {
  Words buf;
  buf.push_back(MakeHeader(kGroupWords, 0, ObjectType::Group));
  // Word 3 claims five members although just two follow.
  buf.insert(buf.end(), {0, 0, 5, 2});
  for (int i = 0; i < 2; ++i) {
    buf.push_back(MakeHeader(kCircleWords, 1, ObjectType::Circle) | kMemberBit);
    buf.insert(buf.end(), {0, 0, 10});
  }
  const size_t plain = buf.size();
  buf.push_back(MakeHeader(kNodeWords, 1, ObjectType::Node));
  buf.insert(buf.end(), {0, 0, 0});
  buf.push_back(0);
  EXPECT_EQ(MemberRecordCount(buf.data()), 2);
  // The group itself is not counted: two circles of four words each make 8.
  EXPECT_EQ(MemberWordCount(buf.data()), 8);
  EXPECT_EQ(SkipMembers(buf.data()), buf.data() + plain);
  // Without the plain record the walk stops at the end word.
  buf.resize(plain);
  buf.push_back(0);
  EXPECT_EQ(MemberRecordCount(buf.data()), 2);
  EXPECT_EQ(SkipMembers(buf.data()), buf.data() + plain);
}

TEST(IsSoundRecord, Table) {
  auto rec = [](ObjectType t, uint32_t length, std::vector<uint32_t> words = {}) {
    // One extra zero word follows the record, like the end word of a buffer. The check below is
    // given the size without it.
    Words r(length + 1, 0);
    r[0] = MakeHeader(length, 1, t);
    for (size_t i = 0; i < words.size(); ++i) r[i + 1] = words[i];
    return r;
  };
  // A polygon has five words before its points, so 11 words hold three points and 9 only two. A
  // wire has six, so 10 words hold two points and 8 only one.
  const struct {
    Words r;
    bool sound;
  } cases[] = {
      {rec(ObjectType::Rectangle, 5), true},
      {rec(ObjectType::Rectangle, 6), false},
      {rec(ObjectType::Polygon, 11), true},
      {rec(ObjectType::Polygon, 9), false},   // two points
      {rec(ObjectType::Polygon, 12), false},  // half a point
      {rec(ObjectType::Wire, 10), true},
      {rec(ObjectType::Wire, 8), false},      // one point
      {rec(ObjectType::Text, 33), true},
      {rec(ObjectType::Text, 34, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9}), false},
      {rec(ObjectType::Array, 18, {0, 0, 0, 0, 1, 2, 3}), true},
      {rec(ObjectType::Array, 18, {0, 0, 0, 0, 1, 0, 3}), false},  // no column
      {rec(ObjectType::Reference, 18), true},
      {rec(static_cast<ObjectType>(12), 5), false},
      {rec(ObjectType::Circle, 0), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsSoundRecord(c.r.data(), c.r.size() - 1), c.sound)
        << ObjectTypeName(RecordType(c.r.data())) << " " << RecordLength(c.r.data());
  Words poly = rec(ObjectType::Polygon, 11);
  // The record says 11 words but 10 are offered, so it must be refused even though its own
  // contents are sound.
  EXPECT_FALSE(IsSoundRecord(poly.data(), 10));  // longer than the words at hand
}

}  // namespace
}  // namespace lom
