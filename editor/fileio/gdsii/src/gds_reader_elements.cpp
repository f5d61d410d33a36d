// The GDS-II reader's elements: layers and data types, names, and the object
// that each element's XY record (or a text's STRING record) creates.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <memory>

#include "boolean/bool_engine.h"
#include "database/layout.h"
#include "database/transform_matrix.h"
#include "database/units.h"
#include "gds_reader.h"
#include "gdsii/gds_codec.h"
#include "gdsii/gds_reader.h"
#include "platform/cnumber.h"
#include "truetype/truetype_text.h"

namespace lom {

namespace gds {
namespace {

// Smallest XY point count each element needs.
int MinimumPoints(uint8_t element) {
  switch (element) {
    case kBox:
      return 5;
    case kAref:
      return 3;
    case kBoundary:
      return 3;
    case kPath:
      return 2;
    default:
      return 1;
  }
}

// A symbol's buffer grows while a structure is read from a first step up to
// the largest: a quarter of 80 % of the free memory, at most 212992 words and
// what is left of the file, at least 2048. At its first text the step widens
// to hold a few texts (each text's glyph records run to a thousand words or
// more) without moving its records, and once the file has shown texts every
// structure starts with that step; it stays below malloc's mapping
// threshold, so that the block freed when the structure ends is taken again.
constexpr uint32_t kFirstReadingStep = 2048;
constexpr uint32_t kTextReadingStep = 24576;

uint32_t ReadingGrowthStep(double freeBytes, uint64_t bytesLeft) {
  uint64_t step =
      std::min<uint64_t>(static_cast<uint64_t>(std::llround(freeBytes * 0.8 * 0.25)), 212992);
  step = std::min<uint64_t>(step, bytesLeft);
  return static_cast<uint32_t>(std::max<uint64_t>(step, 2048));
}

std::string FileNameToSymbolName(std::string name) {
  std::replace(name.begin(), name.end(), '_', ' ');
  std::replace(name.begin(), name.end(), '~', ' ');
  return name;
}

// Whether four corners (x, y end to end) make an axis-parallel rectangle, in
// either order of turning.
bool AxisParallel(const int32_t* p) {
  return (p[2] == p[0] && p[5] == p[3] && p[6] == p[4] && p[7] == p[1]) ||
         (p[3] == p[1] && p[4] == p[2] && p[7] == p[5] && p[6] == p[0]);
}

// A record's first four bytes as GetInt32 reads them: its length, type and data kind.
constexpr uint32_t HeaderWord(uint16_t length, uint8_t type, uint8_t kind) {
  return uint32_t{length} << 16 | uint32_t{type} << 8 | kind;
}

}  // namespace

void GdsReader::OpenElement() {
  element_ = ElementState{};
  element_.type = record_.type;
}

void GdsReader::LayerRecord() {
  if (!NeedData(2)) return;
  if (element_.layer >= 0) return Error("Duplicate LAYER record.");
  const int layer = ClampedLayer(static_cast<uint16_t>(GetInt16(record_.data)));
  element_.layer = layer;
  LayerDescription* description = LayerOf(layer);
  if (element_.dataType >= 0) description->dataType = element_.dataType;
}

LayerDescription* GdsReader::MakeLayer(int layer) {
  if (!layout_.Layer(layer))
    layout_.SetLayer(std::make_unique<LayerDescription>(layer, "", -1, 0, 0, 0, 0, 1));
  return layers_[layer] = layout_.Layer(layer);
}

void GdsReader::DataTypeRecord(const char* name) {
  if (!NeedData(2)) return;
  if (element_.dataType >= 0) return Error(CFormat("Duplicate %s record.", name));
  element_.dataType = static_cast<uint16_t>(GetInt16(record_.data));
  if (record_.type == kDataType && element_.layer >= 0)
    layers_[element_.layer]->dataType = element_.dataType;
}

// A name the layout already has (the main symbol) selects that symbol; names
// longer than 64 characters map to unique short ones, the same for every
// mention of the same name in this file.
SymbolDescription* GdsReader::SymbolOfName(const std::string& fileName) {
  const std::string name = FileNameToSymbolName(fileName);
  if (SymbolDescription* known = names_.Find(name)) return known;
  if (SymbolDescription* existing = layout_.FindSymbolByNameString(name)) {
    names_.Name(*existing, name);
    if (names_.Find(name) == existing) return existing;
  }
  SymbolDescription* made = names_.FindOrCreate(name);
  if (made) NoteMade(made->Number());
  return made;
}

// Symbols come with the next free number, so those this read makes have
// rising numbers one after another; any other symbol counts as not made,
// which only costs the full check of its placements.
void GdsReader::NoteMade(int32_t number) {
  if (made_.empty()) firstMade_ = number;
  if (int64_t{number} - firstMade_ == static_cast<int64_t>(made_.size())) made_.push_back(kMade);
}

uint8_t* GdsReader::MadeState(int32_t number) {
  const int64_t index = int64_t{number} - firstMade_;
  return index >= 0 && index < static_cast<int64_t>(made_.size()) ? &made_[index] : nullptr;
}

// Whether the symbol being read is still unplaced is known from its STRNAME
// on; only a placement of itself changes it.
SymbolInserts::ParentCheck GdsReader::PlacementCheck(int32_t placed) {
  const bool unplaced = symbolUnplaced_;
  if (uint8_t* state = MadeState(placed)) *state = kMadeAndPlaced;
  if (placed == symbol_->Number()) symbolUnplaced_ = false;
  return unplaced ? SymbolInserts::ParentCheck::SelfOnly : SymbolInserts::ParentCheck::Walk;
}

// A placement that would close a cycle is the file's error, said as such (the
// insert would refuse it and leave only a failed allocation to report).
// True when the placement may be made; the insert then needs no check of its own.
bool GdsReader::MayPlace(int32_t placed) {
  const SymbolInserts::ParentCheck check = PlacementCheck(placed);
  const bool cycle = check == SymbolInserts::ParentCheck::SelfOnly
                         ? placed == symbol_->Number()
                         : symbol_->WouldBeParent(placed);
  if (cycle) Error("The file places a structure inside itself (through a cycle of references).");
  return !cycle;
}

void GdsReader::NameRecord(bool structure) {
  const char* what = structure ? "STRNAME" : "SNAME";
  const std::string name = GetString(record_.data, record_.DataSize());
  if (name.empty()) return Error(CFormat("%s record without data.", what));
  if (name.size() > 32) longNames_ = true;
  SymbolDescription* symbol = SymbolOfName(name);
  if (!structure) {
    if (!symbol) return Error("Unable to create symbol call");
    element_.symbol = symbol->Number();
    element_.hasSymbol = true;
    return;
  }
  if (!symbol) return Error("Unable to allocate more memory.");
  if (!inStructure_) return Error("STRNAME record outside a structure.");
  if (symbol_ != symbol) EndSymbol();
  symbol_ = symbol;
  const uint8_t* state = MadeState(symbol->Number());
  symbolUnplaced_ = state && *state == kMade;
  if (freeBytes_ < 0) {  // asked once a read: the system call is not free
    const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    freeBytes_ = pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0;
  }
  largestStep_ = ReadingGrowthStep(freeBytes_, size_ - std::min<uint64_t>(size_, in_->Position()));
  growthStep_ = std::min<uint32_t>(labels_ > 0 ? kTextReadingStep : kFirstReadingStep, largestStep_);
  symbol_->SetGrowthStep(growthStep_);
}

// An XY record's points into points_ behind the first `first` ones (those of
// the element's earlier XY records), scaled to nanometres.
void GdsReader::DecodePoints(const uint8_t* d, size_t count, size_t first) {
  const size_t total = first + count;
  if (points_.size() < 2 * total + 2) points_.resize(4 * total + 2);
  int32_t* out = points_.data() + 2 * first;
  pointCount_ = static_cast<int>(total);
  if (unitScale_ && std::endian::native == std::endian::little) {
    for (size_t i = 0; i < count; ++i) {  // a point at a time: x and y swapped in one step
      uint64_t xy;
      std::memcpy(&xy, d + 8 * i, 8);
      xy = std::rotl(__builtin_bswap64(xy), 32);
      std::memcpy(out + 2 * i, &xy, 8);
    }
  } else if (unitScale_) {
    for (size_t i = 0; i < 2 * count; ++i) out[i] = GetInt32(d + 4 * i);
  } else {
    for (size_t i = 0; i < 2 * count; ++i) out[i] = coordinateLimit_(GetInt32(d + 4 * i) * scale_);
    return;
  }
  // Beyond the layout's range: limited, counted and warned about after the read.
  for (size_t i = 0; i < 2 * count; ++i)
    if (out[i] > kMaxCoordinate || out[i] < -kMaxCoordinate) out[i] = coordinateLimit_(out[i]);
}

// BOUNDARY (just read), LAYER, DATATYPE, XY and ENDEL as writers put them
// down, taken in one step when they lie in the window together: the same
// effect as record by record, without a trip through the loop for each. Any
// other sequence, or a file ending inside it, is left to the loop: false, and
// nothing consumed.
bool GdsReader::BoundaryAtOnce(GdsInput& in) {
  constexpr uint32_t kLayerHeader = HeaderWord(6, kLayer, kInt2);
  constexpr uint32_t kDataTypeHeader = HeaderWord(6, kDataType, kInt2);
  constexpr uint32_t kEndElHeader = HeaderWord(4, kEndEl, kNoData);
  constexpr size_t kAhead = 6 + 6 + 4;  // LAYER, DATATYPE and the XY header
  if (!symbol_ || !in.Holds(kAhead)) return false;
  const uint8_t* p = in.Peek();
  const size_t xyLength = GetUInt16(p + 12);
  if (static_cast<uint32_t>(GetInt32(p)) != kLayerHeader ||
      static_cast<uint32_t>(GetInt32(p + 6)) != kDataTypeHeader || p[14] != kXy ||
      xyLength < 4 + 8 * 3 || (xyLength - 4) % 8 != 0)
    return false;
  const size_t xyEnd = 12 + xyLength, total = xyEnd + 4;
  if (!in.Holds(total)) return false;
  p = in.Peek();
  if (static_cast<uint32_t>(GetInt32(p + xyEnd)) != kEndElHeader) return false;
  // Progress where the loop would report it: after each record.
  const uint64_t start = in.Position();
  if (start + total >= nextProgress_) {
    ProgressAt(start + 6);
    ProgressAt(start + 12);
    ProgressAt(start + xyEnd);
  }
  element_ = ElementState{};
  const int layer = ClampedLayer(GetUInt16(p + 4));
  element_.layer = layer;
  element_.dataType = GetUInt16(p + 10);
  LayerOf(layer)->dataType = element_.dataType;
  const size_t count = (xyLength - 4) / 8;
  element_.type = kBoundary;
  element_.hasPoints = true;
  if (count != 5 || !RectangleAtOnce(p + 16, layer)) {
    DecodePoints(p + 16, count);
    if (count > 200) manyPoints_ = true;
    MakeBoundary();
  }
  if (stop_) {  // the loop stops before ENDEL
    in.Skip(xyEnd);
    return true;
  }
  in.Skip(total);
  ProgressAt(start + total);
  element_.type = 0;
  return true;
}

// Five points in nanometres that close an axis-parallel rectangle inside the
// coordinate range (how writers put a box down) make the rectangle
// MakeBoundary would make, without the points decoded into points_ and
// searched. False, nothing done, for any other five.
bool GdsReader::RectangleAtOnce(const uint8_t* d, int layer) {
  if (!unitScale_) return false;
  auto at = [d](int i) { return GetInt32(d + 4 * i); };
  const int32_t p[10] = {at(0), at(1), at(2), at(3), at(4), at(5), at(6), at(7), at(8), at(9)};
  // MakeBoundary drops the closing point, and a fourth corner on the first too.
  const bool closed = p[8] == p[0] && p[9] == p[1] && (p[6] != p[0] || p[7] != p[1]);
  if (!closed || !AxisParallel(p)) return false;
  // Every coordinate of such a rectangle is one of its first and third corner's.
  auto inRange = [](int32_t v) { return v <= kMaxCoordinate && v >= -kMaxCoordinate; };
  if (!inRange(p[0]) || !inRange(p[1]) || !inRange(p[4]) || !inRange(p[5])) return false;
  const BoundingBox box{std::min(p[0], p[4]), std::min(p[1], p[5]), std::max(p[0], p[4]),
                        std::max(p[1], p[5])};
  Inserted(symbol_->InsertRectangle(box, static_cast<uint8_t>(layer)));
  return true;
}

void GdsReader::XyRecord() {
  DecodePoints(record_.data, record_.DataSize() / 8);
  if (!symbol_) return Error("XY record outside symbol definition");
  if (element_.type == 0) return;
  if (element_.type == kBoundary || element_.type == kPath) {
    TakeFollowingXy();
    if (pointCount_ > 200) manyPoints_ = true;
  }
  // An element without the points it needs is skipped and counted.
  if (pointCount_ < MinimumPoints(element_.type)) return void(++degenerateElements_);
  element_.hasPoints = true;
  switch (element_.type) {
    case kBoundary:
      MakeBoundary();
      break;
    case kPath:
      MakePath();
      break;
    case kBox:
      MakeBox();
      break;
    case kSref:
      MakeReference();
      break;
    case kAref:
      MakeArray();
      break;
    default:
      break;  // TEXT and NODE create nothing here
  }
}

// Writers such as gdspy put an outline of more than 8191 points down as one
// element with several XY records in a row; they make one outline, as klayout
// reads them. What an element gathers is bounded by the largest polygon
// record (and its closing point): beyond it the element is marked to be left
// out, and the rest of its XY records are read past without being kept.
void GdsReader::TakeFollowingXy() {
  constexpr size_t kMostPoints = kMaxPolygonPoints + 1;
  while (NextIsXy()) {
    ReadRecord(*in_, record_);  // whole: NextIsXy found it in the window
    ProgressAt(in_->Position());
    const size_t count = record_.DataSize() / 8;
    if (element_.tooManyPoints || pointCount_ + count > kMostPoints)
      element_.tooManyPoints = true;
    else
      DecodePoints(record_.data, count, static_cast<size_t>(pointCount_));
  }
}

// Whether the next record is a whole XY record (a cut or malformed one is
// left to the record loop, which says what is wrong with it).
bool GdsReader::NextIsXy() {
  if (!in_->Holds(4)) return false;
  const uint8_t* p = in_->Peek();
  const size_t length = GetUInt16(p);
  return p[2] == kXy && length >= 4 && (length & 1) == 0 && in_->Holds(length);
}

// An outline beyond what one polygon or wire record holds is left out and
// counted (the insert would refuse it as a failed allocation).
bool GdsReader::OutlineFits(int count, int most) {
  if (!element_.tooManyPoints && count <= most) return true;
  ++oversizedOutlines_;
  return false;
}

int GdsReader::ElementLayer() {
  if (element_.layer < 0) {
    element_.layer = 0;
    LayerOf(0);
  }
  return element_.layer;
}

// A symbol's buffer grows by what it holds, up to the largest step: a large
// structure moves its records a few times only, a small one keeps little
// spare (which would be given back at its end, leaving gaps in the heap).
void GdsReader::WidenGrowthStep() {
  growthStep_ = std::min(symbol_->UsedWords(), largestStep_);
  symbol_->SetGrowthStep(growthStep_);
}

void GdsReader::WidenGrowthStepForTexts() {
  if (growthStep_ >= kTextReadingStep) return;
  growthStep_ = std::min(kTextReadingStep, largestStep_);
  symbol_->SetGrowthStep(growthStep_);
}

void GdsReader::MakeBoundary() {
  int32_t* p = points_.data();
  int n = pointCount_;
  while (n > 1 && p[2 * n - 2] == p[0] && p[2 * n - 1] == p[1]) --n;
  if (n < 3) return;  // all points on one spot or on one line of two: nothing to draw
  if (!OutlineFits(n, kMaxPolygonPoints)) return;
  const int layer = ElementLayer();
  if (n == 4 && AxisParallel(p))
    Inserted(symbol_->InsertRectangle(p[0], p[1], p[4], p[5], static_cast<uint8_t>(layer)));
  else
    Inserted(symbol_->InsertPolygon(p, n, static_cast<uint8_t>(layer)));
}

void GdsReader::MakePath() {
  static constexpr int kEndStyle[] = {1, 0, 2};  // path type 0 flat, 1 round, 2 extended
  if (element_.pathType < 0 || element_.pathType > 2) return void(++droppedPaths_);
  if (!OutlineFits(pointCount_, kMaxWirePoints)) return;
  const int layer = ElementLayer();
  Inserted(symbol_->InsertWire(points_.data(), pointCount_, element_.width,
                               kEndStyle[element_.pathType], static_cast<uint8_t>(layer)));
}

void GdsReader::MakeBox() {
  const int32_t* p = points_.data();
  const int layer = ElementLayer();
  if (AxisParallel(p)) {
    Inserted(symbol_->InsertRectangle(std::min(p[0], p[4]), std::min(p[1], p[5]),
                                      std::max(p[0], p[4]), std::max(p[1], p[5]),
                                      static_cast<uint8_t>(layer)));
    return;
  }
  const int64_t sx = int64_t{p[0]} + p[2] + p[4] + p[6], sy = int64_t{p[1]} + p[3] + p[5] + p[7];
  const double lx = double(p[2]) - p[0], ly = double(p[3]) - p[1];
  const double wx = double(p[6]) - p[0], wy = double(p[7]) - p[1];
  Inserted(symbol_->InsertBox(static_cast<int32_t>(sx / 4), static_cast<int32_t>(sy / 4),
                              dtoi(std::hypot(lx, ly)), dtoi(std::hypot(wx, wy)),
                              RadiansToDegrees(std::atan2(ly, lx)), static_cast<uint8_t>(layer)));
}

// A placement magnifies by more than 0 and at most by the layout's range in
// database units (so a 1 nm shape stays within +-1e9): anything else would
// flatten to nothing, mirror without the REFLECTION bit, or run beyond the
// coordinate range. Such a placement is left out and counted.
bool GdsReader::MagnificationFits() {
  if (element_.mag > 0 && element_.mag <= double(kMaxCoordinate)) return true;
  ++badMagnifications_;
  return false;
}

void GdsReader::MakeReference() {
  if (!element_.hasSymbol) return Error("SREF element without SNAME record.");
  if (!MagnificationFits()) return;
  if (element_.absoluteMag || element_.absoluteAngle) absolute_ = true;
  double a = element_.mag, d = element_.reflect ? -element_.mag : element_.mag;
  double sine, cosine;
  SinCosDegrees(element_.angle, sine, cosine);
  const TransformMatrix m{a * cosine, a * sine,           -d * sine,
                          d * cosine, double(points_[0]), double(points_[1])};
  if (!MayPlace(element_.symbol)) return;
  Inserted(symbol_->InsertReference(element_.symbol, m, SymbolInserts::ParentCheck::SelfOnly));
}

void GdsReader::MakeArray() {
  if (!element_.hasSymbol) return Error("AREF element without SNAME record.");
  if (element_.columns <= 0 || element_.rows <= 0) return void(++degenerateElements_);
  if (!MagnificationFits()) return;
  if (element_.absoluteMag || element_.absoluteAngle) absolute_ = true;
  const int32_t* p = points_.data();
  const double mag = element_.reflect ? -element_.mag : element_.mag;
  if (!MayPlace(element_.symbol)) return;
  Inserted(symbol_->InsertArray(element_.symbol, p[0], p[1], p[2], p[3], p[4], p[5],
                                element_.columns, element_.rows, mag, element_.angle,
                                SymbolInserts::ParentCheck::SelfOnly));
}

// The one place where a file's text becomes a text object: with the shared
// boolean binding loaded, the text comes with its glyph polygons as members
// (turned with them by ANGLE); without it, the bare text record.
void GdsReader::StringRecord() {
  if (!symbol_ || element_.type != kText) return;
  if (!element_.hasPoints) return Error("TEXT element without XY record.");
  const std::string text = GetString(record_.data, record_.DataSize());
  const int layer = ElementLayer();
  const int32_t height = dtoi(element_.mag * 1000);
  symbolHasTexts_ = true;
  ++labels_;
  if (SharedBoolEngine().IsLoaded()) {
    WidenGrowthStepForTexts();
    Inserted(ReadTrueTypeText(*symbol_, text, height, points_[0], points_[1], element_.angle, layer,
                              options_.textFont));
    return;
  }
  ObjectRecord* r = symbol_->InsertText(points_[0], points_[1], 0, text, height, options_.textFont,
                                        static_cast<uint8_t>(layer));
  Inserted(r);
  if (!r) return;
  if (element_.angle != 0) {
    double sine, cosine;
    SinCosDegrees(element_.angle, sine, cosine);
    WriteMatrix(r, kTextMatrix,
                {cosine, sine, -sine, cosine, double(points_[0]), double(points_[1])});
  }
}

}  // namespace gds
}  // namespace lom
