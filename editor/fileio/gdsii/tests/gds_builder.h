// Builds GDS-II streams record by record for the tests: well-formed files and
// hostile ones (wrong lengths, short records) alike.
#pragma once

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "gdsii/gds_codec.h"

namespace lom::gds::test {

// Appends encoded records to one growing byte vector in call order. Each record method turns its
// values into bytes and ends in Raw, which puts the four-byte header before them; the library,
// structure and element helpers chain those methods. Order and nesting are not checked, so the
// caller closes what it opens.
class GdsBuilder {
 public:
  // Any record with raw data; `length` overrides the length field.
  GdsBuilder& Raw(uint8_t type, uint8_t dataType, std::vector<uint8_t> data, int length = -1) {
    // The length includes the four header bytes, so two bytes of data give 6. An override changes
    // this field alone: 4000 with four data bytes claims 3996 and supplies 4.
    const int n = length >= 0 ? length : static_cast<int>(data.size() + 4);
    // Only 16 bits are kept, so more than 65531 data bytes would wrap; 8191 points make 65532 in
    // all and fit.
    bytes.push_back(static_cast<uint8_t>(n >> 8));
    bytes.push_back(static_cast<uint8_t>(n));
    bytes.push_back(type);
    bytes.push_back(dataType);
    bytes.insert(bytes.end(), data.begin(), data.end());
    return *this;
  }
  GdsBuilder& Empty(uint8_t type) { return Raw(type, 0, {}); }
  GdsBuilder& Shorts(uint8_t type, std::initializer_list<int> values) {
    std::vector<uint8_t> d;
    for (int v : values) d.push_back(static_cast<uint8_t>(v >> 8)), d.push_back(static_cast<uint8_t>(v));
    return Raw(type, kInt2, d);
  }
  GdsBuilder& Longs(uint8_t type, std::initializer_list<int32_t> values) {
    return Raw(type, kInt4, LongBytes(std::vector<int32_t>(values)));
  }
  GdsBuilder& Xy(const std::vector<int32_t>& coordinates) {
    return Raw(kXy, kInt4, LongBytes(coordinates));
  }
  GdsBuilder& Reals(uint8_t type, std::initializer_list<double> values) {
    std::vector<uint8_t> d;
    for (double v : values) {
      uint8_t b[8];
      PutReal8(b, v);
      d.insert(d.end(), b, b + 8);
    }
    return Raw(type, kReal8, d);
  }
  GdsBuilder& Str(uint8_t type, const std::string& s, bool pad = true) {
    std::vector<uint8_t> d(s.begin(), s.end());
    // Keeps the record length even: "TOP" gains a zero, while "ABCD" gets no terminator.
    if (pad && (d.size() & 1)) d.push_back(0);
    return Raw(type, kAscii, d);
  }
  // HEADER, BGNLIB, LIBNAME and UNITS with the given database unit in metres.
  GdsBuilder& Library(double dbUnit = 1e-9) {
    Shorts(kHeader, {600});
    Shorts(kBgnLib, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    Str(kLibName, "TEST");
    // The first value is the database unit in micrometres: 1e-9 gives 0.001.
    return Reals(kUnits, {dbUnit * 1e6, dbUnit});
  }
  GdsBuilder& BeginStructure(const std::string& name) {
    Shorts(kBgnStr, {2026, 1, 1, 0, 0, 0, 2026, 1, 1, 0, 0, 0});
    return Str(kStrName, name);
  }
  GdsBuilder& EndStructure() { return Empty(kEndStr); }
  GdsBuilder& EndLibrary() { return Empty(kEndLib); }
  GdsBuilder& Boundary(int layer, const std::vector<int32_t>& xy, int dataType = 0) {
    Empty(kBoundary).Shorts(kLayer, {layer}).Shorts(kDataType, {dataType});
    // Points go out as given, so the caller repeats the first to close the outline.
    return Xy(xy).Empty(kEndEl);
  }

  bool WriteTo(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // Closing comes first so that it happens even after a short write.
    return std::fclose(f) == 0 && ok;
  }

  std::vector<uint8_t> bytes;

 private:
  static std::vector<uint8_t> LongBytes(const std::vector<int32_t>& values) {
    std::vector<uint8_t> d(4 * values.size());
    for (size_t i = 0; i < values.size(); ++i) PutInt32(&d[4 * i], values[i]);
    return d;
  }
};

}  // namespace lom::gds::test
