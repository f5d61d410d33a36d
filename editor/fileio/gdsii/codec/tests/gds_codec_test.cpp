// The record codec: the eight-byte excess-64 reals (bytes of known values,
// round trips), strings, rounding and record names.
#include <gtest/gtest.h>

#include <cmath>

#include "gdsii/gds_codec.h"

namespace lom::gds {
namespace {

struct RealCase {
  double value;
  uint8_t bytes[8];
};

// The mantissa is the exact value of the double, truncated to 56 bits.
TEST(GdsReal, KnownBytes) {
  // Each row works in both directions. For 90.0, byte 0x42 means exponent 2 and 0x5A is the
  // fraction 90/256, so 90/256 * 16^2 = 90.
  const RealCase cases[] = {
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {1.0, {0x41, 0x10, 0, 0, 0, 0, 0, 0}},
      {-1.0, {0xC1, 0x10, 0, 0, 0, 0, 0, 0}},
      {0.5, {0x40, 0x80, 0, 0, 0, 0, 0, 0}},
      {90.0, {0x42, 0x5A, 0, 0, 0, 0, 0, 0}},
      {0.001, {0x3E, 0x41, 0x89, 0x37, 0x4B, 0xC6, 0xA7, 0xF0}},
      {1e-9, {0x39, 0x44, 0xB8, 0x2F, 0xA0, 0x9B, 0x5A, 0x54}},
  };
  for (const RealCase& c : cases) {
    uint8_t b[8];
    PutReal8(b, c.value);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[i], c.bytes[i]) << c.value << " byte " << i;
    // Decodes the listed bytes rather than b, so a matching mistake in both functions cannot
    // cancel out.
    EXPECT_NEAR(GetReal8(c.bytes), c.value, std::fabs(c.value) * 1e-15) << c.value;
  }
}

// Base-16 scaling leaves at most three leading zero bits in the 56-bit mantissa, so 53 bits
// remain, as many as a double has.
TEST(GdsReal, RoundTripKeepsFifteenDigits) {
  for (double v : {1.5, 180.0, 270.0, 33.3333, 1e-3, 2.5e-8, 12345.678, -0.25, 1e20}) {
    uint8_t b[8];
    PutReal8(b, v);
    EXPECT_NEAR(GetReal8(b), v, std::fabs(v) * 1e-15) << v;
  }
}

TEST(GdsStrings, StopAtZeroOrAtTheEndOfTheData) {
  const uint8_t padded[] = {'A', 'B', 'C', 0};
  EXPECT_EQ(GetString(padded, 4), "ABC");
  // No zero byte here: only the length ends the string, and a read past it would leave the array.
  const uint8_t unterminated[] = {'A', 'B', 'C', 'D'};
  EXPECT_EQ(GetString(unterminated, 4), "ABCD");
  EXPECT_EQ(GetString(unterminated, 0), "");
}

TEST(GdsRounding, HalvesAwayFromZeroAndClamped) {
  EXPECT_EQ(RoundHalfAway(2.5), 3);
  EXPECT_EQ(RoundHalfAway(-2.5), -3);
  EXPECT_EQ(RoundHalfAway(0.49), 0);
  // Both values are far outside int64_t, so they check the clamp and not the rounding.
  EXPECT_EQ(RoundHalfAway(1e300), INT64_MAX);
  EXPECT_EQ(RoundHalfAway(-1e300), INT64_MIN);
  EXPECT_EQ(RoundHalfAway(std::nan("")), 0);
}

TEST(GdsRecordNames, KnownTypesByNameOthersByNumber) {
  EXPECT_EQ(RecordName(kXy), "XY");
  EXPECT_EQ(RecordName(kBoxType), "BOXTYPE");
  // 0x3B is the last entry of the name table; 0x3C is the first type to fall back to its number.
  EXPECT_EQ(RecordName(0x3B), "LIBSECUR");
  EXPECT_EQ(RecordName(0x3C), "record 0x3C");
  EXPECT_EQ(KnownRecordName(-1), nullptr);
  EXPECT_EQ(KnownRecordName(0x3C), nullptr);
}

}  // namespace
}  // namespace lom::gds
