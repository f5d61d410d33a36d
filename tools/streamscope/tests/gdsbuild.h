// Builds GDS-II streams record by record for tests and benchmarks.
#pragma once

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace streamscope::test {

// Calls append to bytes and return the builder, so a stream reads as one chain. Numbers are stored
// big-endian, as GDS-II requires. Raw adds bytes unchecked, which lets a test write a wrong length
// that Rec would not produce.
class GdsBuilder {
 public:
  std::vector<uint8_t> bytes;

  GdsBuilder& Raw(std::initializer_list<uint8_t> b) {
    bytes.insert(bytes.end(), b);
    return *this;
  }
  // A record with the given payload; the length is computed.
  GdsBuilder& Rec(int type, int dataType, const std::vector<uint8_t>& payload = {}) {
    // The stored length counts its own 4 header bytes. It has 16 bits, so a payload over 65531
    // bytes would wrap it.
    Put16(static_cast<uint16_t>(payload.size() + 4));
    bytes.push_back(static_cast<uint8_t>(type));
    bytes.push_back(static_cast<uint8_t>(dataType));
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return *this;
  }
  GdsBuilder& Int16(int type, std::initializer_list<int> values) {
    std::vector<uint8_t> p;
    // The cast keeps the low 16 bits, so callers can pass unsigned patterns such as 0x8006 or
    // 65535.
    for (int v : values) Append16(p, static_cast<uint16_t>(v));
    return Rec(type, 2, p);
  }
  GdsBuilder& Int32(int type, std::initializer_list<int32_t> values) {
    std::vector<uint8_t> p;
    for (int32_t v : values) Append32(p, v);
    return Rec(type, 3, p);
  }
  GdsBuilder& Real(int type, std::initializer_list<double> values) {
    std::vector<uint8_t> p;
    for (double v : values) AppendReal(p, v);
    return Rec(type, 5, p);
  }
  GdsBuilder& Name(int type, const std::string& name) {
    std::vector<uint8_t> p(name.begin(), name.end());
    // Record lengths must be even: "A" is stored with a zero after it, giving length 6.
    if (p.size() % 2) p.push_back(0);
    return Rec(type, 6, p);
  }
  GdsBuilder& XY(std::initializer_list<std::pair<int32_t, int32_t>> points) {
    std::vector<uint8_t> p;
    for (auto [x, y] : points) {
      Append32(p, x);
      Append32(p, y);
    }
    return Rec(0x10, 3, p);
  }

  // HEADER, BGNLIB with the given year, LIBNAME and UNITS (1 nm in 1 um).
  GdsBuilder& Start(int version = 600, int year = 2020, const std::string& lib = "LIB") {
    Int16(0x00, {version});
    Int16(0x01, {year, 5, 17, 8, 30, 45, year, 5, 17, 8, 30, 46});
    Name(0x02, lib);
    return Real(0x03, {1e-3, 1e-9});
  }
  GdsBuilder& BeginStructure(const std::string& name) {
    Int16(0x05, {2020, 5, 17, 8, 30, 45, 2020, 5, 17, 8, 30, 46});
    return Name(0x06, name);
  }
  GdsBuilder& Boundary(int layer, int datatype, int32_t x, int32_t y, int32_t w, int32_t h) {
    Rec(0x08, 0).Int16(0x0D, {layer}).Int16(0x0E, {datatype});
    // The first corner is repeated to close the outline, so a rectangle has 5 points.
    XY({{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}, {x, y}});
    return Rec(0x11, 0);
  }
  GdsBuilder& End() { return Rec(0x07, 0).Rec(0x04, 0); }

  static void Append16(std::vector<uint8_t>& p, uint16_t v) {
    p.push_back(static_cast<uint8_t>(v >> 8));
    p.push_back(static_cast<uint8_t>(v));
  }
  static void Append32(std::vector<uint8_t>& p, int32_t v) {
    // Unsigned, so that shifting a negative coordinate yields its two's complement bytes.
    uint32_t u = static_cast<uint32_t>(v);
    for (int shift = 24; shift >= 0; shift -= 8) p.push_back(static_cast<uint8_t>(u >> shift));
  }
  // Excess-64 base-16 real.
  static void AppendReal(std::vector<uint8_t>& p, double v) {
    uint8_t sign = v < 0 ? 0x80 : 0;
    v = std::fabs(v);
    int exponent = 64;
    if (v != 0) {
      // Brings the value into the range from 1/16 up to 1 while counting powers of 16. 2.5 becomes
      // 0.15625 with exponent 65, stored as 41 28 and six zero bytes. -90 becomes 0.3515625 with
      // exponent 66, and the sign bit makes the first bytes C2 5A. Zero skips both loops, the
      // second of which would not end.
      while (v >= 1) { v /= 16; ++exponent; }
      while (v < 1.0 / 16) { v *= 16; --exponent; }
    }
    uint64_t mantissa = static_cast<uint64_t>(std::ldexp(v, 56) + 0.5);
    p.push_back(static_cast<uint8_t>(sign | exponent));
    for (int shift = 48; shift >= 0; shift -= 8) p.push_back(static_cast<uint8_t>(mantissa >> shift));
  }

 private:
  void Put16(uint16_t v) { Append16(bytes, v); }
};

}  // namespace streamscope::test
