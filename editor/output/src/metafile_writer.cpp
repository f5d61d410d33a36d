// EMF and WMF records.
#include "output/metafile_writer.h"

#include <algorithm>
#include <cctype>

#include "database/geometry.h"

namespace lom {
namespace {

// Low byte first, whatever the host's byte order, as both formats require. Bits above the low 16
// are dropped, so a negative coordinate cast to unsigned keeps its two's complement form: -64 is
// written as C0 FF.
void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}
// Overwrites four bytes that must already exist. Bytes() uses it to fill the header space that
// Begin() reserved.
void Set32(std::string& s, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Set16(std::string& s, size_t at, uint32_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}

// EMF record types.
constexpr uint32_t kEmrHeader = 1, kEmrPolygon = 3, kEmrPolyline = 4, kEmrPolyPolygon = 8,
                   kEmrEof = 14, kEmrSetMapMode = 17, kEmrSetBkMode = 18, kEmrSetPolyFillMode = 19,
                   kEmrSetRop2 = 20, kEmrSelectObject = 37, kEmrCreatePen = 38,
                   kEmrCreateBrushIndirect = 39, kEmrDeleteObject = 40;
// WMF functions.
constexpr uint16_t kMetaEof = 0x0000, kMetaSetBkMode = 0x0102, kMetaSetRop2 = 0x0104,
                   kMetaSetPolyFillMode = 0x0106, kMetaSetWindowOrg = 0x020B,
                   kMetaSetWindowExt = 0x020C, kMetaSelectObject = 0x012D,
                   kMetaDeleteObject = 0x01F0, kMetaCreatePen = 0x02FA,
                   kMetaCreateBrush = 0x02FC, kMetaPolygon = 0x0324, kMetaPolyline = 0x0325,
                   kMetaPolyPolygon = 0x0538;
constexpr int kHeaderBytes = 108;           // EMF header with the micrometre size
constexpr int kPlaceableBytes = 22, kWmfHeaderBytes = 18;
// The reference device: a 96 dpi screen of 1920 x 1080 pixels.
constexpr int kDeviceWidth = 1920, kDeviceHeight = 1080;
// WMF coordinates are 16-bit: outlines are clipped to the picture grown by this.
constexpr int32_t kWmfMargin = 64;

// Pixels at 96 per inch to hundredths of a millimetre, 2540 per inch. Adding 48, half the divisor,
// rounds to the nearest: 100 pixels give 254048 / 96 = 2646. The 64-bit factor keeps the product
// from overflowing.
int32_t Hundredths(int pixels) { return static_cast<int32_t>((pixels * 2540LL + 48) / 96); }

}  // namespace

// Only the last four characters count, in either case: "a.WMF" gives Wmf. Any other ending, or a
// name shorter than four characters, gives Emf.
MetafileKind MetafileKindOf(std::string_view fileName) {
  if (fileName.size() < 4) return MetafileKind::Emf;
  std::string ext(fileName.substr(fileName.size() - 4));
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".wmf" ? MetafileKind::Wmf : MetafileKind::Emf;
}

// The upper limit of 30000 leaves room for kWmfMargin: 30064 still fits a signed 16-bit WMF
// coordinate. Begin() needs the kind and the clamped size, so it runs after they are set.
MetafileRecorder::MetafileRecorder(MetafileKind kind, int width, int height)
    : kind_(kind), width_(std::clamp(width, 1, 30000)), height_(std::clamp(height, 1, 30000)) {
  Begin();
}

// Reserves the header as zero bytes, because its totals are known only when Bytes() fills it in,
// then writes the opening state records. The EMF count starts at 1 because the header is itself a
// record there.
void MetafileRecorder::Begin() {
  if (kind_ == MetafileKind::Emf) {
    out_.assign(kHeaderBytes, '\0');
    records_ = 1;
    std::string b;
    Put32(b, 1);  // MM_TEXT
    Record(kEmrSetMapMode, b);
    Record(kEmrSetBkMode, b);  // TRANSPARENT
    return;
  }
  out_.assign(kPlaceableBytes + kWmfHeaderBytes, '\0');
  std::string b;
  Put16(b, 0), Put16(b, 0);
  WmfRecord(kMetaSetWindowOrg, b);
  b.clear();
  // WMF stores the parameters of a call in reverse order, so the height goes before the width.
  Put16(b, static_cast<uint32_t>(height_)), Put16(b, static_cast<uint32_t>(width_));
  WmfRecord(kMetaSetWindowExt, b);
  b.clear();
  Put16(b, 1);  // TRANSPARENT
  WmfRecord(kMetaSetBkMode, b);
}

// The size field counts the whole record: 8 bytes for type and size plus the body, so a 4-byte
// body gives 12. EMF records must be a multiple of four bytes long, so bodies are built from Put32
// alone.
void MetafileRecorder::Record(uint32_t type, const std::string& body) {
  Put32(out_, type);
  Put32(out_, static_cast<uint32_t>(8 + body.size()));
  out_ += body;
  ++records_;
}

// WMF sizes are in 16-bit words: two for the size, one for the function, then the body. A 4-byte
// body gives 3 + 2 = 5. The largest size seen is kept for the file header.
void MetafileRecorder::WmfRecord(uint16_t function, const std::string& body) {
  const uint32_t words = static_cast<uint32_t>(3 + body.size() / 2);
  Put32(out_, words);
  Put16(out_, function);
  out_ += body;
  maxRecordWords_ = std::max(maxRecordWords_, words);
  ++records_;
}

// WMF records carry no handle on creation: the player puts a new object in the lowest free slot.
// This repeats that rule so that later select and delete records name the right slot.
int MetafileRecorder::WmfFreeSlot() {
  for (size_t i = 0; i < wmfSlots_.size(); ++i)
    if (!wmfSlots_[i]) return wmfSlots_[i] = true, static_cast<int>(i);
  wmfSlots_.push_back(true);
  return static_cast<int>(wmfSlots_.size() - 1);
}

// Creates the object, selects it and deletes the one it replaces.
void MetafileRecorder::Select(int kindSlot, const std::string& create, uint16_t wmfCreate) {
  // The object in use for this kind, pen 0 or brush 1; a negative value means there is none to
  // delete yet.
  const int old = current_[kindSlot];
  std::string b;
  if (kind_ == MetafileKind::Emf) {
    // Each kind alternates between two handles: pens use 1 and 2, brushes 3 and 4. The new object
    // thus never takes the handle of the one still selected. Handle 0 belongs to the metafile
    // itself.
    const int handle = kindSlot * 2 + (old == kindSlot * 2 + 1 ? 2 : 1);
    Put32(b, static_cast<uint32_t>(handle));
    Record(kindSlot == 0 ? kEmrCreatePen : kEmrCreateBrushIndirect, b + create);
    Record(kEmrSelectObject, b);
    current_[kindSlot] = handle;
    emfNextHandle_ = std::max(emfNextHandle_, handle + 1);
    if (old < 0) return;
    // The old object is deleted only now, after the new one is selected, since a selected object
    // must not be deleted.
    b.clear();
    Put32(b, static_cast<uint32_t>(old));
    Record(kEmrDeleteObject, b);
    return;
  }
  // The old object still holds its slot here, so the new one gets another. With a pen in 0 and a
  // brush in 1, the next pen takes 2 and frees 0, which the next brush then takes.
  const int slot = WmfFreeSlot();
  WmfRecord(wmfCreate, create);
  Put16(b, static_cast<uint32_t>(slot));
  WmfRecord(kMetaSelectObject, b);
  current_[kindSlot] = slot;
  if (old < 0) return;
  b.clear();
  Put16(b, static_cast<uint32_t>(old));
  WmfRecord(kMetaDeleteObject, b);
  // Freed only after the delete record is written, in step with the player's own table.
  wmfSlots_[static_cast<size_t>(old)] = false;
}

// Writes a pen only when it differs from the last one, so repeated calls add no records. The
// havePen_ flag makes the first call write even if the pen equals the initial member value.
void MetafileRecorder::SetPen(const MetaPen& pen) {
  if (havePen_ && pen == pen_) return;
  pen_ = pen, havePen_ = true;
  std::string b;
  const uint32_t width = static_cast<uint32_t>(std::clamp(pen.width, 0, 1000));
  Put32(b, static_cast<uint32_t>(pen.style));
  // The width is a point in both formats, x then an unused y: 32 bits each in EMF, 16 in WMF.
  if (kind_ == MetafileKind::Emf) Put32(b, width), Put32(b, 0);
  else Put16(b, width), Put16(b, 0);
  Put32(b, pen.color & 0xFFFFFF);
  // Removes the upper half of the little-endian 32-bit style written first, which leaves 2 + 4 + 4
  // = 10 bytes.
  if (kind_ == MetafileKind::Wmf) b.erase(2, 2);  // the WMF style is 16-bit
  Select(0, b, kMetaCreatePen);
}

void MetafileRecorder::SetBrush(const MetaBrush& brush) {
  if (haveBrush_ && brush == brush_) return;
  brush_ = brush, haveBrush_ = true;
  std::string b;
  if (kind_ == MetafileKind::Emf) {
    Put32(b, static_cast<uint32_t>(brush.style)), Put32(b, brush.color & 0xFFFFFF), Put32(b, brush.hatch);
  } else {
    // Style and hatch shrink to 16 bits in WMF while the colour stays at 32, so the body is 8
    // bytes against 12 in EMF.
    Put16(b, static_cast<uint32_t>(brush.style)), Put32(b, brush.color & 0xFFFFFF), Put16(b, brush.hatch);
  }
  Select(1, b, kMetaCreateBrush);
}

void MetafileRecorder::SetRop(MetaRop rop) {
  if (haveRop_ && rop == rop_) return;
  rop_ = rop, haveRop_ = true;
  std::string b;
  if (kind_ == MetafileKind::Emf) Put32(b, static_cast<uint32_t>(rop)), Record(kEmrSetRop2, b);
  else Put16(b, static_cast<uint32_t>(rop)), WmfRecord(kMetaSetRop2, b);
}

void MetafileRecorder::SetWinding(bool winding) {
  if (haveFill_ && winding == winding_) return;
  winding_ = winding, haveFill_ = true;
  std::string b;
  // Polygon fill modes: 1 is alternate (even-odd), 2 is winding.
  const uint32_t mode = winding ? 2 : 1;
  if (kind_ == MetafileKind::Emf) Put32(b, mode), Record(kEmrSetPolyFillMode, b);
  else Put16(b, mode), WmfRecord(kMetaSetPolyFillMode, b);
}

namespace {

// The inclusive bounds of an EMF drawing record.
void PutBounds(std::string& b, const std::vector<std::vector<MetaPoint>>& rings) {
  // Starts from inverted extremes so that the first point sets all four. The callers pass at least
  // one ring with points; without any, the inverted values would be written.
  int32_t x0 = INT32_MAX, y0 = INT32_MAX, x1 = INT32_MIN, y1 = INT32_MIN;
  for (const auto& ring : rings)
    for (const MetaPoint& p : ring) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  for (int32_t v : {x0, y0, x1, y1}) Put32(b, static_cast<uint32_t>(v));
}

}  // namespace

namespace {

// A ring clipped to the WMF's coordinate range (keeps the winding inside it).
std::vector<MetaPoint> ClippedRing(const std::vector<MetaPoint>& ring, int width, int height) {
  std::vector<int32_t> xy;
  xy.reserve(ring.size() * 8 + 8);
  for (const MetaPoint& p : ring) xy.push_back(p.x), xy.push_back(p.y);
  int n = static_cast<int>(ring.size());
  // Clipping against an edge can add vertices, and the four clips work in this one buffer. It
  // therefore grows to 16 points for each input point: a triangle gets 96 numbers, room for 48
  // points.
  xy.resize(static_cast<size_t>(n) * 32);
  n = ClipPolygonXMin(xy.data(), n, -kWmfMargin);
  n = ClipPolygonXMax(xy.data(), n, width + kWmfMargin);
  n = ClipPolygonYMin(xy.data(), n, -kWmfMargin);
  n = ClipPolygonYMax(xy.data(), n, height + kWmfMargin);
  std::vector<MetaPoint> out;
  for (int i = 0; i < n; ++i) out.push_back({xy[2 * i], xy[2 * i + 1]});
  return out;
}

}  // namespace

// Writes all rings as one record so that the fill mode applies across them and inner rings can cut
// holes. Rings with fewer than two points, before or after clipping, are left out; if none remain,
// nothing is written.
void MetafileRecorder::PolyPolygon(const std::vector<std::vector<MetaPoint>>& input) {
  std::vector<std::vector<MetaPoint>> rings;
  for (const auto& ring : input) {
    if (ring.size() < 2) continue;
    rings.push_back(kind_ == MetafileKind::Wmf ? ClippedRing(ring, width_, height_) : ring);
    if (rings.back().size() < 2) rings.pop_back();
  }
  if (rings.empty()) return;
  size_t total = 0;
  for (const auto& ring : rings) total += ring.size();
  std::string b;
  if (kind_ == MetafileKind::Emf) {
    PutBounds(b, rings);
    if (rings.size() > 1) Put32(b, static_cast<uint32_t>(rings.size()));
    Put32(b, static_cast<uint32_t>(total));
    if (rings.size() > 1)
      for (const auto& ring : rings) Put32(b, static_cast<uint32_t>(ring.size()));
    for (const auto& ring : rings)
      for (const MetaPoint& p : ring) Put32(b, static_cast<uint32_t>(p.x)), Put32(b, static_cast<uint32_t>(p.y));
    Record(rings.size() > 1 ? kEmrPolyPolygon : kEmrPolygon, b);
    return;
  }
  if (rings.size() == 1) Put16(b, static_cast<uint32_t>(total));
  else {
    // Unlike EMF, the WMF form has no total: the ring count, the size of each ring, then the
    // points.
    Put16(b, static_cast<uint32_t>(rings.size()));
    for (const auto& ring : rings) Put16(b, static_cast<uint32_t>(ring.size()));
  }
  for (const auto& ring : rings)
    for (const MetaPoint& p : ring) Put16(b, static_cast<uint32_t>(p.x)), Put16(b, static_cast<uint32_t>(p.y));
  WmfRecord(rings.size() > 1 ? kMetaPolyPolygon : kMetaPolygon, b);
}

void MetafileRecorder::Polygon(const std::vector<MetaPoint>& points) { PolyPolygon({points}); }

void MetafileRecorder::Polyline(const std::vector<MetaPoint>& points) {
  if (points.size() < 2) return;
  if (kind_ == MetafileKind::Wmf) {
    // Each segment clipped on its own to the 16-bit range.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
      // Copies, because clipping moves the ends. A line that leaves the range and returns must not
      // be joined across the gap, so each visible segment becomes its own two-point record.
      int32_t x1 = points[i].x, y1 = points[i].y, x2 = points[i + 1].x, y2 = points[i + 1].y;
      if (!ClipSegmentToWindow(x1, y1, x2, y2, -kWmfMargin, -kWmfMargin, width_ + kWmfMargin,
                               height_ + kWmfMargin))
        continue;
      std::string b;
      Put16(b, 2);
      for (int32_t v : {x1, y1, x2, y2}) Put16(b, static_cast<uint32_t>(v));
      WmfRecord(kMetaPolyline, b);
    }
    return;
  }
  std::string b;
  PutBounds(b, {points});
  Put32(b, static_cast<uint32_t>(points.size()));
  for (const MetaPoint& p : points) Put32(b, static_cast<uint32_t>(p.x)), Put32(b, static_cast<uint32_t>(p.y));
  Record(kEmrPolyline, b);
}

// Appends the end record and fills in the header on the first call; later calls return the same
// bytes. All drawing must come before it, since the sizes and counts are fixed here.
std::string MetafileRecorder::Bytes() {
  if (finished_) return out_;
  finished_ = true;
  if (kind_ == MetafileKind::Emf) {
    std::string b;
    // No palette entries. The last value repeats the record's size, 8 + 12 = 20 bytes, as the
    // format requires.
    Put32(b, 0), Put32(b, 16), Put32(b, 20);
    Record(kEmrEof, b);
    std::string& h = out_;
    Set32(h, 0, kEmrHeader);
    Set32(h, 4, kHeaderBytes);
    // Bounds: the picture (inclusive); frame in hundredths of a millimetre.
    Set32(h, 8, 0), Set32(h, 12, 0), Set32(h, 16, static_cast<uint32_t>(width_ - 1)),
        Set32(h, 20, static_cast<uint32_t>(height_ - 1));
    // The frame is inclusive too, hence the minus one: 96 pixels make 2540 hundredths, so the edge
    // is 2539.
    Set32(h, 24, 0), Set32(h, 28, 0), Set32(h, 32, static_cast<uint32_t>(Hundredths(width_) - 1)),
        Set32(h, 36, static_cast<uint32_t>(Hundredths(height_) - 1));
    Set32(h, 40, 0x464D4520);  // " EMF"
    Set32(h, 44, 0x10000);
    // Size and record count are right only because the end record has already been appended.
    Set32(h, 48, static_cast<uint32_t>(h.size()));
    Set32(h, 52, static_cast<uint32_t>(records_));
    // The handle count includes the reserved handle 0, so at least 5 covers handles 0 to 4 even if
    // no pen or brush was set.
    Set16(h, 56, static_cast<uint32_t>(emfNextHandle_ > 4 ? emfNextHandle_ : 5));
    Set32(h, 72, kDeviceWidth), Set32(h, 76, kDeviceHeight);
    // The device size in millimetres, 508 x 286, and below it in micrometres, 508000 x 285750.
    // Readers derive the scale from these and the pixel size.
    Set32(h, 80, kDeviceWidth * 254 / 960), Set32(h, 84, (kDeviceHeight * 254 + 480) / 960);
    Set32(h, 100, kDeviceWidth * 25400 / 96), Set32(h, 104, kDeviceHeight * 25400 / 96);
    return out_;
  }
  WmfRecord(kMetaEof, "");
  std::string& h = out_;
  // The placeable header: key, no handle, the bounds, 96 units per inch, checksum.
  Set32(h, 0, 0x9AC6CDD7);
  Set16(h, 4, 0), Set16(h, 6, 0), Set16(h, 8, 0);
  Set16(h, 10, static_cast<uint32_t>(width_)), Set16(h, 12, static_cast<uint32_t>(height_));
  Set16(h, 14, 96), Set32(h, 16, 0);
  uint16_t sum = 0;
  // The checksum is the XOR of the ten 16-bit words before it, so every field above must be set
  // first.
  for (int i = 0; i < 20; i += 2)
    sum ^= static_cast<uint16_t>(static_cast<uint8_t>(h[i]) | (static_cast<uint8_t>(h[i + 1]) << 8));
  Set16(h, 20, sum);
  const size_t at = kPlaceableBytes;
  Set16(h, at, 1), Set16(h, at + 2, 9), Set16(h, at + 4, 0x0300);
  // The file size is in words and leaves out the placeable header, which is not part of the
  // standard metafile.
  Set32(h, at + 6, static_cast<uint32_t>((h.size() - at) / 2));
  // Slots are reused, so their number is the most objects alive at once, which the player needs to
  // size its table.
  Set16(h, at + 10, static_cast<uint32_t>(std::max<size_t>(wmfSlots_.size(), 1)));
  Set32(h, at + 12, maxRecordWords_);
  Set16(h, at + 16, 0);
  return out_;
}

}  // namespace lom
