// The GDS-II reader: the header checks, the record loop and the end of a read.
#include "gds_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "database/layer_map.h"
#include "database/layout.h"
#include "database/object_record.h"
#include "gdsii/gds_codec.h"
#include "gdsii/gds_reader.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"

namespace lom {

LoadGdsFile::LoadGdsFile(Layout& layout, std::string fileName, const ReadOptions& options)
    : reader_(std::make_unique<gds::GdsReader>(layout, std::move(fileName), options)) {}
// Defined here, where GdsReader is a complete type; the public header only declares it, and
// unique_ptr needs the full type to delete it.
LoadGdsFile::~LoadGdsFile() = default;
FileResult LoadGdsFile::Run() { return reader_->Run(); }
FileResult LoadGdsFile::RunOnData(const uint8_t* data, size_t size) {
  gds::GdsInput in(data, size);
  return reader_->RunOn(in, false);
}
int LoadGdsFile::ErrorCount() const { return reader_->ErrorCount(); }

namespace gds {

GdsReader::GdsReader(Layout& layout, std::string fileName, const ReadOptions& options)
    : layout_(layout), fileName_(std::move(fileName)), options_(options), names_(layout) {}

FileResult GdsReader::Run() {
  GdsInput in;
  // Fails without a message of its own; the caller sees only the failed result.
  if (!in.Open(fileName_)) return result_.Fail();
  return RunOn(in, true);
}

// Runs the stages in a fixed order: header, body, closing of the last symbol, then the final
// warnings. A header fault or a cut file fails the read, while another error in the body only
// skips Finish.
FileResult GdsReader::RunOn(GdsInput& in, bool readLayerMap) {
  // Lets methods without an input argument, such as CutFileText, reach the input. It points to an
  // object local to the caller, so it is valid only during this call.
  in_ = &in;
  size_ = in.Size();
  if (!ReadHeader(in)) return result_.Fail();
  ReadBody(in);
  // The body may have stopped inside a structure, before its ENDSTR; this closes the symbol left
  // open then and does nothing otherwise.
  EndSymbol();
  // A file cut before ENDLIB opens nothing: the read fails.
  if (truncated_) return result_.Fail();
  if (!error_) Finish(readLayerMap);
  return result_;
}

// Counts every error but passes on only the first nine. It does not leave the calling method:
// stop_ ends the loop in ReadBody once the current record has been handled.
void GdsReader::Error(const std::string& text) {
  if (++errorCount_ <= LoadGdsFile::kMaxShownErrors) result_.Error(text);
  error_ = true;
  stop_ = true;
}

// HEADER, BGNLIB, LIBNAME and the first UNITS record. A fault here is fatal.
bool GdsReader::ReadHeader(GdsInput& in) {
  const uint8_t* head = in.Take(6);
  // The stream must begin with 00 06 00 02: a record length of 6, type 0 and data type 2. The two
  // data bytes that follow are not checked.
  if (!head || head[0] != 0 || head[1] != 6 || head[2] != 0 || head[3] != 2) {
    // Header faults go straight to result_ and not through Error(), so ErrorCount() does not
    // include them.
    result_.Error(CFormat("The file %s is not a valid GDS-II file.", fileName_.c_str()));
    return false;
  }
  // ReadRecord consumes leftover bytes when it returns End. A moved position therefore means a
  // record was cut, and an unmoved one that the data ended cleanly between records.
  uint64_t start = in.Position();
  RecordResult result = ReadRecord(in, record_);
  if (result == RecordResult::End && in.Position() != start) {  // cut inside the record
    result_.Error(CutFileText(start));
    return false;
  }
  // 28 is the 4-byte header plus 24 bytes of data. The size is tested before the type, so a
  // different record of another length is reported as a wrong size.
  if (result != RecordResult::Ok || record_.length != 28) {
    result_.Error(CFormat("Illegal size of BGNLIB record: %d", static_cast<int>(record_.length)));
    return false;
  }
  if (record_.type != kBgnLib) {
    result_.Error("Missing BGNLIB record.");
    return false;
  }
  start = in.Position();
  result = ReadRecord(in, record_);
  // Recorded without leaving: the loop below starts from this same record, which may already be
  // UNITS, and skips everything before the first UNITS.
  if (result == RecordResult::Ok && record_.type != kLibName) result_.Error("Missing LIBNAME record.");
  while (result == RecordResult::Ok && record_.type != kUnits) {
    start = in.Position();
    result = ReadRecord(in, record_);
  }
  if (result != RecordResult::Ok) {
    const bool cut = result == RecordResult::End && in.Position() != start;
    result_.Error(cut ? CutFileText(start) : "Missing UNITS record.");
    return false;
  }
  // The second of the two reals is the database unit in metres, so 1e-9 gives scale_ 1 and 1e-10
  // gives 0.1 nm per unit. A record too short for both gives 0, which the next test rejects.
  const double dbUnit = record_.DataSize() >= 16 ? GetReal8(record_.data + 8) : 0;
  scale_ = dbUnit * 1e9;
  if (!(scale_ > 0) || !std::isfinite(scale_)) {
    result_.Error("Invalid UNITS record: the database unit must be a positive number.");
    return false;
  }
  // A file in nanometres keeps its integers exactly.
  unitScale_ = std::fabs(scale_ - 1) < 1e-9;
  error_ = false;
  return true;
}

// Reports each whole percent once (ReadBody compares a record's position
// with the next percent's first byte).
void GdsReader::UpdateProgress(uint64_t position) {
  const int percent =
      size_ ? static_cast<int>(std::min<uint64_t>(100, position * 100 / size_)) : 0;
  // The first byte of the next percent, rounded up: with 250 bytes at 0 percent it is (250 + 99) /
  // 100 = 3, and 3 * 100 / 250 is 1. At 100 percent, or for empty input, the maximum value stops
  // further updates.
  nextProgress_ = size_ && percent < 100 ? ((percent + 1) * size_ + 99) / 100 : UINT64_MAX;
  if (percent == progress_) return;
  progress_ = percent;
  ReportProgress(options_.progress, percent);
}

// Returns false in every case, so that NeedData can report the error and give its answer in one
// expression.
bool GdsReader::DataTooShort(size_t bytes) {
  Error(CFormat("%s record too short: %zu bytes of data, %zu needed.",
                RecordName(record_.type).c_str(), record_.DataSize(), bytes));
  return false;
}

// Inlined into ReadBody: one call less for every record.
[[gnu::always_inline]] inline void GdsReader::Dispatch() {
  const uint8_t* d = record_.data;
  ElementState& e = element_;
  switch (record_.type) {
    case kHeader:
      Error("Unexpected HEADER record.");
      break;
    case kBgnLib:
      Error("Unexpected BGNLIB record.");
      break;
    case kLibName:
      Error("Unexpected LIBNAME record.");
      break;
    case kUnits:
      Error("Unexpected UNITS record.");
      break;
    case kEndLib:
      // Stops without an error, so Finish still runs; bytes after ENDLIB, such as zero padding,
      // are not read.
      stop_ = true;
      break;
    case kBgnStr:
    case kStrName:
    case kEndStr:
      StructureRecord();
      break;
    case kBoundary:
    case kPath:
    case kSref:
    case kAref:
    case kText:
    case kNode:
    case kBox:
      OpenElement();
      break;
    case kLayer:
      LayerRecord();
      break;
    case kDataType:
      DataTypeRecord("DATATYPE");
      break;
    case kTextType:
      DataTypeRecord("TEXTTYPE");
      break;
    case kNodeType:
      DataTypeRecord("NODETYPE");
      break;
    case kBoxType:
      DataTypeRecord("BOXTYPE");
      break;
    case kWidth:
      // The sign is dropped and the limit applied while the value is still a double, which keeps
      // the cast in range. A width of -100 at scale 0.1 becomes 10.
      if (NeedData(4))
        e.width = static_cast<int32_t>(
            std::min<double>(std::fabs(std::round(GetInt32(d) * scale_)), 0x0FFFFFFF));
      break;
    case kPathType:
      if (NeedData(2)) e.pathType = GetInt16(d);
      break;
    case kStrans:
      if (NeedData(2)) {
        const auto bits = static_cast<uint16_t>(GetInt16(d));
        // The bits are independent: 0x8006 sets all three flags, and a later STRANS in the same
        // element overwrites them.
        e.reflect = bits & 0x8000, e.absoluteMag = bits & 0x0004, e.absoluteAngle = bits & 0x0002;
      }
      break;
    case kMag:
      if (NeedData(8)) e.mag = GetReal8(d);
      break;
    case kAngle:
      if (NeedData(8)) e.angle = GetReal8(d);
      break;
    case kColRow:
      if (NeedData(4)) e.columns = GetInt16(d), e.rows = GetInt16(d + 2);
      break;
    case kSname:
      NameRecord(false);
      break;
    case kXy:
      XyRecord();
      break;
    case kEndEl:
      // Type 0 marks that no element is open.
      e.type = 0;
      break;
    case kString:
      StringRecord();
      break;
    default:
      if (record_.type > kLastKnownRecord) unknownRecords_ = true;
      break;
  }
}

// Reads until ENDLIB or an error sets stop_, or the input can no longer be split into records.
void GdsReader::ReadBody(GdsInput& in) {
  while (!stop_) {
    const uint64_t start = in.Position();
    const RecordResult result = ReadRecord(in, record_);
    if (result == RecordResult::End) {
      Error(CutFileText(start));
      truncated_ = true;
      break;
    }
    if (result == RecordResult::BadLength) {
      // ReadRecord has consumed the four header bytes of the bad record, so subtracting 4 gives
      // the byte where it starts.
      Error(CFormat("Invalid record length %u (%s) at byte %llu.", record_.length,
                    record_.length < 4 ? "less than 4" : "odd",
                    static_cast<unsigned long long>(in.Position() - 4)));
      // Without a usable length the start of the next record is unknown, so reading cannot resume.
      break;
    }
    ProgressAt(in.Position());
    // When BoundaryAtOnce returns true, the BOUNDARY record is not dispatched and the loop goes on
    // from where the input then stands.
    if (record_.type == kBoundary && BoundaryAtOnce(in)) continue;
    Dispatch();
  }
}

// Where a cut file ends: within a record, or after a whole one but before ENDLIB.
std::string GdsReader::CutFileText(uint64_t recordStart) const {
  // A failed read has consumed the rest of the input, so the position is the end of the file. With
  // 1000 bytes and a record starting at 990, the message names both numbers.
  const auto end = static_cast<unsigned long long>(in_->Position());
  const auto start = static_cast<unsigned long long>(recordStart);
  if (start == end)
    return CFormat("Unexpected end of file.\nThe file %s ends at byte %llu without an ENDLIB record.",
                   fileName_.c_str(), end);
  return CFormat("Unexpected end of file.\nThe file %s ends at byte %llu, inside the record that starts at byte %llu.",
                 fileName_.c_str(), end, start);
}

void GdsReader::StructureRecord() {
  switch (record_.type) {
    case kBgnStr:
      // Error() also sets stop_, so a BGNSTR inside an open structure is the last record handled.
      if (inStructure_) Error("Missing ENDSTR record.");
      inStructure_ = true;
      break;
    case kStrName:
      NameRecord(true);
      break;
    case kEndStr:
      if (!inStructure_) {
        Error("ENDSTR record without BGNSTR.");
        break;
      }
      // Must come before EndSymbol(), which clears symbol_. The pointer is null when no symbol is
      // open, and then there is no buffer to shrink.
      if (symbol_) {
        symbol_->SetGrowthStep(SymbolDescription::kDefaultGrowthStep);
        symbol_->ShrinkBuffer();
      }
      EndSymbol();
      inStructure_ = false;
      break;
  }
}

// A text leaves its structure without a selection, as if each text's
// selection were cleared after it; once per structure keeps the read linear.
void GdsReader::EndSymbol() {
  if (symbol_ && symbolHasTexts_) symbol_->DeselectAll();
  symbolHasTexts_ = false;
  symbol_ = nullptr;
}

// Turns the flags and counters gathered during the body into one message each, however many
// elements were affected. RunOn calls it only when the body had no error.
void GdsReader::Finish(bool readLayerMap) {
  if (longNames_) result_.Warning("The file contains symbol names with more than 32 characters.");
  if (manyPoints_) result_.Warning("The file contains polygons or wires with more than 200 vertices.");
  if (highLayers_)
    result_.Warning(
        "The file contains layers with an index higher than 255. Objects in these "
        "layers have been added to layer 255.");
  if (unknownRecords_) result_.Warning("Some unrecognized records have been ignored.");
  coordinateLimit_.Report(result_);
  if (degenerateElements_)
    result_.Warning(CFormat("%d elements without the points they need (or arrays without columns "
                            "and rows) have been skipped.",
                            degenerateElements_));
  if (badMagnifications_)
    result_.Warning(CFormat("%d placements (SREF, AREF) with a magnification of 0 or less, or above "
                            "1000000000, have been left out.",
                            badMagnifications_));
  if (oversizedOutlines_)
    result_.Warning(CFormat("%d boundaries or paths with more points than an object can hold (%d "
                            "a polygon, %d a wire) have been left out.",
                            oversizedOutlines_, kMaxPolygonPoints, kMaxWirePoints));
  if (droppedPaths_)
    result_.Warning(CFormat("%d paths of a path type other than 0, 1 and 2 have been left out.",
                            droppedPaths_));
  // Labels carry no geometry in other tools; here they become drawn text.
  if (labels_)
    result_.Info(CFormat("%d GDS-II labels became text objects; they are saved as polygons on their layers",
                         labels_));
  if (absolute_)
    result_.Warning(
        "The file contains absolute angles and magnifications which are not supported!\n"
        "Some structures may appear in the wrong position or with the wrong size.");
  // Data read from memory has no file beside it, so RunOnData passes false and ends here.
  if (!readLayerMap) return;
  const std::optional<std::string> map = LayerMapPathBeside(fileName_);
  if (map && FileExists(*map)) layout_.ReadLayerMap(*map);
}

}  // namespace gds
}  // namespace lom
