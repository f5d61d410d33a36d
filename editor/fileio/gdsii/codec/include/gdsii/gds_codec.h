// The GDS-II stream record codec shared by the layout reader and writer
// (editor/fileio/gdsii) and streamscope: the record type numbers and names,
// big-endian integers, the excess-64 eight-byte reals of the published format
// and the rounding of scaled values. Plain C++ on the standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace lom::gds {

enum RecordKind : uint8_t {
  kHeader = 0x00,
  kBgnLib = 0x01,
  kLibName = 0x02,
  kUnits = 0x03,
  kEndLib = 0x04,
  kBgnStr = 0x05,
  kStrName = 0x06,
  kEndStr = 0x07,
  kBoundary = 0x08,
  kPath = 0x09,
  kSref = 0x0A,
  kAref = 0x0B,
  kText = 0x0C,
  kLayer = 0x0D,
  kDataType = 0x0E,
  kWidth = 0x0F,
  kXy = 0x10,
  kEndEl = 0x11,
  kSname = 0x12,
  kColRow = 0x13,
  kNode = 0x15,
  kTextType = 0x16,
  kString = 0x19,
  kStrans = 0x1A,
  kMag = 0x1B,
  kAngle = 0x1C,
  kPathType = 0x21,
  kNodeType = 0x2A,
  kBox = 0x2D,
  kBoxType = 0x2E,
};
inline constexpr int kLastKnownRecord = 0x3B;  // LIBSECUR

// Data type bytes of the records written.
inline constexpr uint8_t kNoData = 0, kBits = 1, kInt2 = 2, kInt4 = 3, kReal8 = 5, kAscii = 6;

inline uint16_t GetUInt16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline int16_t GetInt16(const uint8_t* p) { return static_cast<int16_t>(GetUInt16(p)); }
inline int32_t GetInt32(const uint8_t* p) {
  return static_cast<int32_t>((uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) |
                              (uint32_t{p[2]} << 8) | uint32_t{p[3]});
}
inline void PutInt16(uint8_t* p, int32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8), p[1] = static_cast<uint8_t>(v);
}
inline void PutInt32(uint8_t* p, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  p[0] = static_cast<uint8_t>(u >> 24), p[1] = static_cast<uint8_t>(u >> 16);
  p[2] = static_cast<uint8_t>(u >> 8), p[3] = static_cast<uint8_t>(u);
}

// value = +-mantissa / 2^56 * 16^(exponent - 64)
double GetReal8(const uint8_t* p);
void PutReal8(uint8_t* p, double value);

// Nearest integer, halves away from zero; clamped to the 64-bit range, NaN gives 0.
int64_t RoundHalfAway(double v);

// The character data of a string record: up to the first zero byte or the
// end of the data, whichever comes first.
std::string GetString(const uint8_t* data, size_t length);

// The standard name of a record type ("XY", "LAYER"), or null for types
// beyond the known ones.
const char* KnownRecordName(int type);
// The name of a record type for messages ("XY", "LAYER"; "record 0x3F" for others).
std::string RecordName(uint8_t type);

}  // namespace lom::gds
