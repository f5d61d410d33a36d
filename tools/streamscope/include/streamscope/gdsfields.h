// Field decoding of GDS-II stream records: big-endian integers, the 8-byte
// excess-64 base-16 reals, and names made fit for one line of the listing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace streamscope {

inline uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
inline int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 |
                              uint32_t{p[3]});
}

// Sign in bit 7 of byte 0, exponent (byte 0 & 0x7F) - 64 to the base 16,
// bytes 1 to 7 a fraction.
double DecodeGdsReal(const uint8_t* p);

// Nearest integer, halves away from zero; clamped to the 64-bit range, NaN gives 0.
int64_t RoundHalfAway(double v);

// Longest name shown in full; longer names are cut and end in "...".
constexpr size_t kMaxNameShown = 300;

// A name field as text: it ends at the first NUL, characters outside printable
// ASCII show as "?", and with tildeAsSpace every "~" shows as a space.
std::string NameText(const uint8_t* p, size_t n, bool tildeAsSpace);

}  // namespace streamscope
