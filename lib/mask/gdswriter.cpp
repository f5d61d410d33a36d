/*
 * Turns mask polygons into GDS-II records, which are assembled in one reused buffer and handed to
 * the sink by flush. Opening sets the sink and writes the library and structure heads,
 * writePolygon then pairs a layer choice with one boundary, and close writes the end records and
 * finishes the sink. The sink pointer stays set until close has flushed those records, and the
 * destructor abandons a sink that is still set. Failing steps go through fail, which keeps the
 * latest code for errorText.
 */
#include "mask/gdswriter.h"

#include <cmath>
#include <cstring>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "platform/cnumber.h"

namespace {

enum : uint8_t {
  recHeader = 0x00, recBgnLib = 0x01, recLibName = 0x02, recUnits = 0x03, recEndLib = 0x04, recBgnStr = 0x05,
  recStrName = 0x06, recEndStr = 0x07, recBoundary = 0x08, recLayer = 0x0D, recDataType = 0x0E, recXY = 0x10,
  recEndEl = 0x11,
};
enum : uint8_t { dataNone = 0x00, dataInt2 = 0x02, dataInt4 = 0x03, dataReal8 = 0x05, dataAscii = 0x06 };

constexpr size_t kLibraryNameLimit = 512;
constexpr size_t kStructureNameLimit = 32;
constexpr double kDatabaseUnitsPerMicrometre = 1000.0;

// Big-endian 16 and 32 bits at p; the byte after them.
uint8_t* bytes16(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v >> 8);
  p[1] = static_cast<uint8_t>(v);
  return p + 2;
}

uint8_t* bytes32(uint8_t* p, uint32_t v) { return bytes16(bytes16(p, v >> 16), v & 0xFFFF); }

// A record head at p: its length (head and data bytes), type and data type.
uint8_t* recordBytes(uint8_t* p, size_t dataBytes, uint8_t type, uint8_t dataType) {
  p = bytes16(p, static_cast<uint32_t>(4 + dataBytes));
  p[0] = type;
  p[1] = dataType;
  return p + 2;
}

void put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v >> 8));
  b.push_back(static_cast<uint8_t>(v));
}

void putRecord(std::vector<uint8_t>& b, size_t dataBytes, uint8_t type, uint8_t dataType) {
  put16(b, static_cast<uint32_t>(4 + dataBytes));
  b.push_back(type);
  b.push_back(dataType);
}

// A string record: the text without terminator, one NUL after an odd length.
void putString(std::vector<uint8_t>& b, uint8_t type, const std::string& text) {
  // The record length counts the padding too: "a.gds" has 5 characters, so it takes 6 data bytes
  // and a length field of 10.
  const size_t padded = text.size() + (text.size() % 2);
  putRecord(b, padded, type, dataAscii);
  b.insert(b.end(), text.begin(), text.end());
  if (padded != text.size()) b.push_back(0);
}

void putTime(std::vector<uint8_t>& b, uint8_t type, const std::tm& t) {
  // 24 bytes are two copies of six 16-bit fields; both copies carry the same moment.
  putRecord(b, 24, type, dataInt2);
  for (int copy = 0; copy < 2; ++copy) {
    for (int v : {t.tm_year, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec})
      put16(b, static_cast<uint16_t>(v));
  }
}

// The file name: the text after the last "/" or "\", at most 512 bytes.
std::string libraryNameOf(const char* path) {
  const char* name = path ? path : "";
  for (const char* c = name; *c; ++c)
    if (*c == '/' || *c == '\\') name = c + 1;
  return std::string(name).substr(0, kLibraryNameLimit);
}

// The cut to 32 bytes comes before the search for the last point, so a point further back in a
// long name is not seen. "chip.v2.gds" gives "chip.v2", and ".gds" gives "MAIN".
std::string structureNameOf(const std::string& library) {
  std::string name = library.substr(0, kStructureNameLimit);
  const size_t point = name.rfind('.');
  if (point != std::string::npos) name.resize(point);
  return name.empty() ? "MAIN" : name;
}

}  // namespace

void gdsReal8(double value, uint8_t out[8]) {
  std::memset(out, 0, 8);
  // Zero, NaN and the infinities all come out as eight zero bytes.
  if (!(value != 0) || !std::isfinite(value)) return;
  uint8_t sign = value < 0 ? 0x80 : 0;
  double m = std::fabs(value);
  // Scales the magnitude into [1/16, 1) by powers of 16 and stores the exponent plus 64 beside the
  // sign bit. For 0.001, two steps give 0.256 and exponent -2, so the first byte is 62 (0x3E) and
  // the next is floor(65.536) = 65 (0x41).
  int exponent = 0;
  while (m >= 1.0 && exponent < 63) m /= 16.0, ++exponent;
  while (m < 1.0 / 16.0 && exponent > -64) m *= 16.0, --exponent;
  out[0] = static_cast<uint8_t>(sign | (exponent + 64));
  for (int i = 1; i < 8; ++i) {
    m *= 256.0;
    const double digit = std::floor(m);
    out[i] = static_cast<uint8_t>(digit);
    m -= digit;
  }
}

gdswriter::gdswriter(stdError_Interface* errorTarget, btMask* mask, void* context)
    : maskExport(errorTarget, mask, context, "gds", boundaryDefault, wireDefault) {
  // At 8190 points the XY record takes 4 + 8 * 8191 = 65532 bytes, just within its 16-bit length;
  // one point more would need 65540.
  if (maxBoundary() > boundaryCeiling) {
    message(msgRefused, lom::CFormat("GDS-II warning: boundary limit %u above %u points (using %u)\n", maxBoundary(),
                             boundaryCeiling, boundaryCeiling).c_str(), 0);
    setMaxBoundary(boundaryCeiling);
  }
  // Room for the largest boundary element, 24 bytes of heads and small records plus 8 per point,
  // so polygons within the limit cause no reallocation.
  buffer_.reserve(8 * (static_cast<size_t>(maxBoundary()) + 1) + 64);
}

gdswriter::~gdswriter() {
  if (!sink_) return;
  message(msgError, "GDS-II export aborted!", 0);
  sink_->abandon();
}

bool gdswriter::open(const char* path) {
  char expanded[userPathSize];
  std::string failure;
  file_ = openMaskFileSink(path, expanded, sizeof expanded, &failure);
  if (!file_) {
    noteFileFailure(failure);
    return fail(2);
  }
  return open(*file_, expanded);
}

bool gdswriter::open(maskOutputSink& sink, const char* name) {
  // Must be set before the head is written, because flush fails without a sink. The sink is only
  // borrowed, so a caller's own must outlive its use here, up to close or destruction.
  sink_ = &sink;
  return writeHead(libraryNameOf(name));
}

bool gdswriter::writeHead(const std::string& libraryName) {
  // A time of -1 means unset. The value is read here, so setTimestamp has an effect only before
  // open.
  std::time_t now = timestamp_ == static_cast<std::time_t>(-1) ? std::time(nullptr) : timestamp_;
  std::tm local{};
  localtime_r(&now, &local);
  structureName_ = structureNameOf(libraryName);
  buffer_.clear();
  putRecord(buffer_, 2, recHeader, dataInt2);
  put16(buffer_, 384);
  putTime(buffer_, recBgnLib, local);
  putString(buffer_, recLibName, libraryName);
  putRecord(buffer_, 16, recUnits, dataReal8);
  uint8_t real[8];
  // The database unit twice: first in user units (0.001 um), then in metres.
  for (double unit : {1.0 / kDatabaseUnitsPerMicrometre, 1e-9}) {
    gdsReal8(unit, real);
    buffer_.insert(buffer_.end(), real, real + 8);
  }
  putTime(buffer_, recBgnStr, local);
  putString(buffer_, recStrName, structureName_);
  return flush();
}

bool gdswriter::writePolygon(const ccGenericStore<shapePoint>& points) {
  if (!chooseLayer(selectedLayer())) return false;
  if (layerRefused_) {
    // The choice has to be used up although nothing is written, or the next chooseLayer would fail
    // with code 5. Returning true lets the export go on.
    layerPending_ = false;
    return true;
  }
  return writeBoundary(points);
}

bool gdswriter::chooseLayer(int32_t layer) {
  if (layerPending_) return fail(5);
  layerRefused_ = layer < 0 || layer > highestLayer;
  if (layerRefused_) refuseLayer(layer);
  layer_ = static_cast<uint16_t>(layer);
  layerPending_ = layerGiven_ = true;
  return true;
}

bool gdswriter::refuseLayer(int32_t layer) {
  // Each refused number is remembered, so a layer with thousands of polygons warns once.
  for (int32_t known : refused_)
    if (known == layer) return true;
  refused_.push_back(layer);
  message(msgRefused,
          lom::CFormat("GDS-II warning: layer number out of spec: %d (its elements are left out)\n", layer).c_str(), 0);
  return true;
}

bool gdswriter::writeBoundary(const ccGenericStore<shapePoint>& points) {
  if (!layerPending_ || !layerGiven_) return fail(5);
  const uint32_t n = points.count();
  // Also keeps the i % n below from dividing by zero.
  if (n == 0) return fail(4);
  if (n > boundaryCeiling) return fail(5);
  // BOUNDARY, LAYER, DATATYPE, XY (the first point again at the end), ENDEL,
  // written in place: a mask writes hundreds of thousands of them.
  const size_t xyBytes = 8 * (static_cast<size_t>(n) + 1);
  // The size must match the records below byte for byte, since they are written through a bare
  // pointer. A triangle has 32 coordinate bytes and 56 in all.
  buffer_.resize(4 + 6 + 6 + 4 + xyBytes + 4);
  uint8_t* p = recordBytes(buffer_.data(), 0, recBoundary, dataNone);
  p = bytes16(recordBytes(p, 2, recLayer, dataInt2), layer_);
  p = bytes16(recordBytes(p, 2, recDataType, dataInt2), 0);
  p = recordBytes(p, xyBytes, recXY, dataInt4);
  for (uint32_t i = 0; i <= n; ++i, p += 8) {
    const shapePoint& point = points.get(i % n);
    // A coordinate that does not fit returns before flush, so no part of this element reaches the
    // sink.
    if (!coordinateBytes(point.x, p) || !coordinateBytes(point.y, p + 4)) return false;
  }
  recordBytes(p, 0, recEndEl, dataNone);
  layerPending_ = false;
  return flush();
}

bool gdswriter::coordinateBytes(double micrometres, uint8_t* out) {
  const double scaled = std::round(micrometres * kDatabaseUnitsPerMicrometre);
  // Written as a negated comparison so that NaN is refused as well.
  if (!(std::fabs(scaled) <= 2147483647.0)) {
    message(msgFailure,
            lom::CFormat("GDS-II export error: coordinate %.9g um does not fit the 32-bit database unit of 1 nm\n",
                         micrometres)
                .c_str(),
            0);
    return fail(codeCoordinate);
  }
  // Going through int32_t keeps the two's complement bits: -0.5 um becomes -500, stored as FF FF
  // FE 0C.
  bytes32(out, static_cast<uint32_t>(static_cast<int32_t>(scaled)));
  return true;
}

bool gdswriter::close() {
  if (!sink_) return fail(5);
  buffer_.clear();
  putRecord(buffer_, 0, recEndStr, dataNone);
  putRecord(buffer_, 0, recEndLib, dataNone);
  if (!flush()) return false;
  maskOutputSink* sink = sink_;
  // Cleared before finish, so the destructor does not abandon a sink that has already been told to
  // finish, even if that fails. If the flush above fails, the pointer stays set and the destructor
  // does abandon it.
  sink_ = nullptr;
  if (!sink->finish()) {
    noteFileFailure(sink->failure());
    message(msgFailure, "GDS-II export error: short write\n", 0);
    return fail(2);
  }
  return true;
}

bool gdswriter::flush() {
  if (!sink_) return fail(1);
  // The buffer is not emptied here; the next user clears it or overwrites it in full.
  if (sink_->write(std::string_view(reinterpret_cast<const char*>(buffer_.data()), buffer_.size()))) return true;
  noteFileFailure(sink_->failure());
  message(msgFailure, "GDS-II export error: short write\n", 0);
  return fail(2);
}

bool gdswriter::fail(int32_t code) {
  errorCode_ = code;
  return false;
}

const char* gdswriter::errorText() {
  switch (errorCode_) {
    case 0: return "No error";
    case 1: return "Out of memory";
    case 2: return "Could not write file.\nCheck permissions and available diskspace";
    case 3: return "Layer number violates GDS-II spec";
    case 4: return "Internal error: no polygon data";
    case 5: return "Internal error: invalid call sequence";
    case 6: return "Internal error: polygon splitter failed";
    case codeCoordinate: return maskWriterErrorText(codeCoordinate);
    default: return "Internal error: unknown error";
  }
}
