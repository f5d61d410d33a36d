// The writer's state: the output buffer, the record helpers and the flags
// that tell the user afterwards which limits of the format were met.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "database/file_options.h"
#include "database/object_record.h"
#include "database/record_views.h"
#include "gdsii/gds_codec.h"
#include "platform/fileutil.h"

namespace lom {
class Layout;
class SymbolDescription;
}  // namespace lom

namespace lom::gds {

class GdsWriter {
 public:
  GdsWriter(Layout& layout, std::string fileName, const SaveOptions& options);
  ~GdsWriter();
  FileResult Run();

 private:
  // records (gds_writer.cpp)
  // Room for the next bytes of output, all of which the caller fills.
  uint8_t* Grow(size_t bytes) {
    if (outCapacity_ - outSize_ < bytes) MakeRoom(bytes);
    uint8_t* at = out_.get() + outSize_;
    outSize_ += bytes;
    return at;
  }
  void MakeRoom(size_t bytes);
  void Begin(uint8_t type, uint8_t dataType, size_t dataBytes) {
    uint8_t* p = Grow(4);
    PutInt16(p, static_cast<int32_t>(dataBytes + 4));
    p[2] = type;
    p[3] = dataType;
  }
  void Short(int32_t v) { PutInt16(Grow(2), v); }
  void Long(int32_t v) { PutInt32(Grow(4), v); }
  void Real(double v);
  void Empty(uint8_t type) { Begin(type, 0, 0); }
  void ShortRecord(uint8_t type, int32_t v) {
    Begin(type, kInt2, 2);
    Short(v);
  }
  void StringRecord(uint8_t type, const std::string& text);
  void Dates(uint8_t type);
  void Points(const int32_t* points, int count, bool closeRing);
  bool Flush();
  void WriteHeader();
  void WriteStructure(const SymbolDescription& symbol);
  void ReportLimits();

  // elements (gds_writer_elements.cpp)
  void WriteObject(const ObjectRecord* r);
  void LayerAndType(int layer);
  void Boundary(int layer, const int32_t* points, int count);
  void Polygon(const PolygonView& r);
  void Wire(const WireView& r);
  void Reference(const ReferenceView& r);
  void Array(const ArrayView& r);
  void ArrayBlock(const ArrayView& r, int32_t column, int32_t row, int32_t columns,
                  int32_t rows);
  void Transformation(bool reflect, double mag, double angle);

  Layout& layout_;
  std::string fileName_;
  FileProgress progress_;
  FileResult result_;
  std::unique_ptr<AtomicFile> file_;  // the target replaced only when complete
  bool writeFailed_ = false;
  std::unique_ptr<uint8_t[]> out_;  // output not yet written to the file
  size_t outSize_ = 0, outCapacity_ = 0;
  uint64_t written_ = 0;
  std::tm time_{};
  std::unordered_map<int32_t, std::string> names_;
  std::vector<int32_t> scratch_;
  int circleSegments_ = 72, ringSegments_ = 72;

  bool polygonOver200_ = false, wireOver200_ = false, stretched_ = false, polygonOver8191_ = false,
       wireOver8191_ = false, magnificationClamped_ = false;
};

}  // namespace lom::gds
