// The GDS-II writer: records, the library header, structures, the padding,
// the layer map and the messages about the format's limits.
#include "gds_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "database/layer_map.h"
#include "database/layout.h"
#include "gds_names.h"
#include "gdsii/gds_codec.h"
#include "gdsii/gds_writer.h"
#include "platform/fileutil.h"

namespace lom {

// Writes a layout out as a GDS-II stream. Run opens the target, writes the header, one structure
// for each symbol and the end record, pads the stream, and then commits it. The record helpers
// append to one memory buffer that Flush empties into the file, so the stream length at any moment
// is the flushed count plus what the buffer holds. The element writers set flags as they meet
// limits of the format, and these become messages only after a successful save.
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
  // An empty variable counts as unset. A fixed time is split as UTC, so the dates written do not
  // depend on the machine's time zone.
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

// At least doubles the buffer, so many small appends cost few copies. The old block is freed here,
// so a pointer from an earlier Grow must not be used after another Grow.
void GdsWriter::MakeRoom(size_t bytes) {
  const size_t capacity = std::max(outCapacity_ * 2, outSize_ + bytes);
  auto grown = std::make_unique_for_overwrite<uint8_t[]>(capacity);
  if (outSize_) std::memcpy(grown.get(), out_.get(), outSize_);
  out_ = std::move(grown);
  outCapacity_ = capacity;
}

void GdsWriter::Real(double v) { PutReal8(Grow(8), v); }
void GdsWriter::StringRecord(uint8_t type, const std::string& text) {
  // Records have even length: a 5-character name takes 6 bytes, the last a zero, and the record's
  // length counts that byte.
  const size_t padded = text.size() + (text.size() & 1);
  Begin(type, kAscii, padded);
  uint8_t* p = Grow(padded);
  std::memcpy(p, text.data(), text.size());
  if (padded != text.size()) p[text.size()] = 0;
}
void GdsWriter::Dates(uint8_t type) {
  Begin(type, kInt2, 24);
  // The record holds two dates of six shorts each, 24 bytes; both get the same time.
  for (int twice = 0; twice < 2; ++twice) {
    Short(time_.tm_year + 1900), Short(time_.tm_mon + 1), Short(time_.tm_mday);
    Short(time_.tm_hour), Short(time_.tm_min), Short(time_.tm_sec);
  }
}

// The points in XY records of at most 8191 points each (the most one record's
// length field allows): more than that, a polygon's outline, go in several
// records in a row, which klayout and gdspy read as one outline.
void GdsWriter::Points(const int32_t* points, int count, bool closeRing) {
  constexpr int kRecordPoints = 8191;
  const int total = count + (closeRing ? 1 : 0);
  for (int first = 0; first < total; first += kRecordPoints) {
    const int n = std::min(kRecordPoints, total - first);
    // With 8191 points and a ring to close, total is 8192: the second record has n = 1 and stored
    // = 0, so it holds just the repeated first point.
    const int stored = std::min(n, count - first);  // the closing point is not stored
    const size_t bytes = 8 * static_cast<size_t>(n);
    Begin(kXy, kInt4, bytes);
    uint8_t* o = Grow(bytes);
    for (int i = 2 * first; i < 2 * (first + stored); ++i, o += 4) PutInt32(o, points[i]);
    if (stored < n) PutInt32(o, points[0]), PutInt32(o + 4, points[1]);
  }
}

// A failure sticks in writeFailed_ while the buffer is still emptied, so writing runs on in
// bounded memory and Run refuses the commit at the end.
bool GdsWriter::Flush() {
  if (outSize_ && !file_->Write({reinterpret_cast<const char*>(out_.get()), outSize_}))
    writeFailed_ = true;
  written_ += outSize_;
  outSize_ = 0;
  return !writeFailed_;
}

void GdsWriter::WriteHeader() {
  ShortRecord(kHeader, 600);
  Dates(kBgnLib);
  std::string libName = BaseName(fileName_);
  if (libName.size() > 16) libName.resize(16);
  StringRecord(kLibName, libName);
  Begin(kUnits, kReal8, 16);
  // A database unit is 0.001 user units and 1e-9 metres, so coordinates go out as whole
  // nanometres.
  Real(0.001);
  Real(1e-9);
}

void GdsWriter::WriteStructure(const SymbolDescription& symbol) {
  Dates(kBgnStr);
  StringRecord(kStrName, names_[symbol.Number()]);
  for (const ObjectRecord* r : symbol.Objects()) {
    WriteObject(r);
    if (outSize_ >= kFlushBytes) Flush();
  }
  Empty(kEndStr);
}

FileResult GdsWriter::Run() {
  file_ = std::make_unique<AtomicFile>(fileName_);
  if (!file_->Ok()) return result_.WriteError(fileName_, file_->Error());
  time_ = WriterTime();
  // Named before any structure is written, since a reference may name a symbol whose structure
  // comes later.
  names_ = StructureNames(layout_, result_);
  // The flush test runs between objects, so the buffer has 64 KB beyond the threshold for the
  // object that crosses it; a larger one makes it grow.
  MakeRoom(kFlushBytes + 65536);
  WriteHeader();
  const size_t count = layout_.Symbols().size();
  for (size_t i = 0; i < count; ++i) {
    WriteStructure(*layout_.Symbols()[i]);
    ReportProgress(progress_, static_cast<int>(i * 100 / count));
  }
  Empty(kEndLib);
  const uint64_t length = written_ + outSize_;
  // A length of 5000 leaves 904 over, so 1144 zeros bring it to 6144; the outer remainder turns a
  // full 2048 into 0 when the length already fits.
  const size_t padding = (kBlock - length % kBlock) % kBlock;
  std::memset(Grow(padding), 0, padding);
  Flush();
  const bool committed = !writeFailed_ && file_->Commit();
  // Copied before the reset destroys the file object that reports it.
  const std::string why = file_->Error();
  file_.reset();
  ReportProgress(progress_, 100);
  if (!committed) return result_.WriteError(fileName_, why);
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
  // An outline over 8191 points sets the 200-point flag too, so the milder warning is given only
  // when this error is not.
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
