// The GDS-II writer: records, the library header, structures, the padding,
// the layer map and the messages about the format's limits.
#include "gds_writer.h"

#include <cstdlib>
#include <cstring>

#include "database/layer_map.h"
#include "database/layout.h"
#include "gds_names.h"
#include "gdsii/gds_codec.h"
#include "gdsii/gds_writer.h"
#include "platform/fileutil.h"

namespace lom {

SaveGdsFile::SaveGdsFile(Layout& layout, std::string fileName, const SaveOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options) {}

FileResult SaveGdsFile::Run() { return gds::GdsWriter(layout_, fileName_, options_).Run(); }

namespace gds {
namespace {

constexpr size_t kFlushBytes = 1 << 20;
constexpr uint64_t kBlock = 2048;

// The local time, or the fixed seconds since the epoch of LOMIRA_FIXED_TIME.
std::tm WriterTime() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  if (const char* fixed = std::getenv("LOMIRA_FIXED_TIME"); fixed && *fixed) {
    now = static_cast<std::time_t>(std::strtoll(fixed, nullptr, 10));
    gmtime_r(&now, &t);
  } else {
    localtime_r(&now, &t);
  }
  return t;
}

}  // namespace

GdsWriter::GdsWriter(Layout& layout, std::string fileName, const SaveOptions& options)
    : layout_(layout),
      fileName_(std::move(fileName)),
      progress_(options.progress),
      circleSegments_(options.circleSegments),
      ringSegments_(options.ringSegments) {}

GdsWriter::~GdsWriter() = default;

void GdsWriter::Begin(uint8_t type, uint8_t dataType, size_t dataBytes) {
  const size_t at = out_.size();
  out_.resize(at + 4);
  PutInt16(&out_[at], static_cast<int32_t>(dataBytes + 4));
  out_[at + 2] = type;
  out_[at + 3] = dataType;
}
void GdsWriter::Short(int32_t v) {
  const size_t at = out_.size();
  out_.resize(at + 2);
  PutInt16(&out_[at], v);
}
void GdsWriter::Long(int32_t v) {
  const size_t at = out_.size();
  out_.resize(at + 4);
  PutInt32(&out_[at], v);
}
void GdsWriter::Real(double v) {
  const size_t at = out_.size();
  out_.resize(at + 8);
  PutReal8(&out_[at], v);
}
void GdsWriter::ShortRecord(uint8_t type, int32_t v) {
  Begin(type, kInt2, 2);
  Short(v);
}
void GdsWriter::StringRecord(uint8_t type, const std::string& text) {
  const size_t padded = text.size() + (text.size() & 1);
  Begin(type, kAscii, padded);
  out_.insert(out_.end(), text.begin(), text.end());
  if (padded != text.size()) out_.push_back(0);
}
void GdsWriter::Dates(uint8_t type) {
  Begin(type, kInt2, 24);
  for (int twice = 0; twice < 2; ++twice) {
    Short(time_.tm_year + 1900), Short(time_.tm_mon + 1), Short(time_.tm_mday);
    Short(time_.tm_hour), Short(time_.tm_min), Short(time_.tm_sec);
  }
}

// An XY record; closeRing appends the first point again.
void GdsWriter::Points(const int32_t* points, int count, bool closeRing) {
  const size_t bytes = 8 * static_cast<size_t>(count + (closeRing ? 1 : 0));
  Begin(kXy, kInt4, bytes);
  const size_t at = out_.size();
  out_.resize(at + bytes);
  uint8_t* o = out_.data() + at;
  for (int i = 0; i < 2 * count; ++i, o += 4) PutInt32(o, points[i]);
  if (closeRing) PutInt32(o, points[0]), PutInt32(o + 4, points[1]);
}

bool GdsWriter::Flush() {
  if (!out_.empty() &&
      !file_->Write({reinterpret_cast<const char*>(out_.data()), out_.size()}))
    writeFailed_ = true;
  written_ += out_.size();
  out_.clear();
  return !writeFailed_;
}

void GdsWriter::WriteHeader() {
  ShortRecord(kHeader, 600);
  Dates(kBgnLib);
  std::string libName = BaseName(fileName_);
  if (libName.size() > 16) libName.resize(16);
  StringRecord(kLibName, libName);
  Begin(kUnits, kReal8, 16);
  Real(0.001);
  Real(1e-9);
}

void GdsWriter::WriteStructure(const SymbolDescription& symbol) {
  Dates(kBgnStr);
  StringRecord(kStrName, names_[symbol.Number()]);
  for (const ObjectRecord* r : symbol.Objects()) {
    WriteObject(r);
    if (out_.size() >= kFlushBytes) Flush();
  }
  Empty(kEndStr);
}

FileResult GdsWriter::Run() {
  file_ = std::make_unique<AtomicFile>(fileName_);
  if (!file_->Ok()) return result_.Fail();
  time_ = WriterTime();
  names_ = StructureNames(layout_, result_);
  out_.reserve(kFlushBytes + 65536);
  WriteHeader();
  const size_t count = layout_.Symbols().size();
  for (size_t i = 0; i < count; ++i) {
    WriteStructure(*layout_.Symbols()[i]);
    ReportProgress(progress_, static_cast<int>(i * 100 / count));
  }
  Empty(kEndLib);
  const uint64_t length = written_ + out_.size();
  out_.resize(out_.size() + (kBlock - length % kBlock) % kBlock, 0);
  Flush();
  const bool committed = !writeFailed_ && file_->Commit();
  file_.reset();
  ReportProgress(progress_, 100);
  if (!committed) return result_.Fail();
  // A layout whose layer map could not be written is not saved whole.
  if (const auto map = LayerMapPathBeside(fileName_); map && !layout_.WriteLayerMap(*map))
    return result_.Fail();
  ReportLimits();
  return result_;
}

void GdsWriter::ReportLimits() {
  if (magnificationClamped_)
    result_.Warning(
        "The layout contains symbol instances magnified beyond what the\n"
        "GDS-II file format can store; they were written with the largest\n"
        "magnification it can hold (7.2e75).");
  if (stretched_)
    result_.Error(
        "The layout contains symbols which are stretched in one\n"
        "direction while the GDS-II file format only supports\n"
        "a magnification factor!\n"
        "You need to flatten these symbol instances before saving\n"
        "into GDS-II format.");
  if (polygonOver8191_ || wireOver8191_)
    result_.Error(
        "The layout contains polygons or wires with more than 8191 nodes,\n"
        "which cannot be stored in the standard GDS-II file format.\n"
        "You need to split the polygons or wires or save in CIF format.\n");
  else if (polygonOver200_ || wireOver200_)
    result_.Warning(
        "The layout contains polygons or wires with more than 200 nodes,\n"
        "which are not supported by the standard GDS-II file format.\n"
        "However, Lomira and most other layout software will not have\n"
        "a problem with this.");
}

}  // namespace gds
}  // namespace lom
