/*
 * Writes one layer of a layout as PostScript, plain or encapsulated. Run sizes the drawing, writes
 * header and coordinate system, turns the symbols that are not top level into procedures, and last
 * writes the main symbol's objects, which call them. References and arrays become transformed
 * calls, the layer's shapes filled or stroked paths. The steps share one scale and offset, whose
 * unit changes from points to millimetres midway, so their order matters.
 */
#include "output/ps_writer.h"

#include <cinttypes>
#include <cmath>
#include <ctime>
#include <numbers>

#include "database/geometry.h"
#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/symbol.h"
#include "database/units.h"
#include "output/export_result.h"
#include "output/layer_content.h"
#include "platform/angles.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

// An inch has 72 points and 25.4e6 nm, so 1 mm (1e6 nm) is about 2.8346 points.
constexpr double kPointsPerNm = 72.0 / 25.4e6;
constexpr int kCircleSegments = 180;
constexpr int kRingPoints = 360;

// As "%lf" in the C locale (six decimals), without the cost of printf.
void AppendFixed(std::string& text, double v) {
  char buffer[kFixedTextSize];
  text.append(buffer, PutFixed(buffer, v, 6));
}

class PsWriter {
 public:
  PsWriter(Layout& layout, int layer, const PsOptions& options, std::ostream& out)
      : layout_(layout), layer_(layer), options_(options), out_(out) {}

  FileResult Run();

 private:
  void Line(const std::string& text) { out_ << text << "\r\n"; }
  // True once the file has grown beyond the limit; the writer then stops.
  bool Full() {
    // Once set, full_ stays set. The size is tested between objects, so the text may pass maxBytes
    // by an object.
    if (!full_ && static_cast<int64_t>(out_.tellp()) > options_.maxBytes) full_ = true;
    return full_;
  }
  void ComputeExtent();
  void ComputeOffsets();
  void WriteHeader();
  void WriteCoordinateSystem();
  void WriteSymbolProcedure(const SymbolDescription& symbol);
  void WriteSymbolObject(const ObjectRecord* r);
  void WritePath(const int32_t* points, int n, bool close);
  void WriteReferenceCall(int32_t symbol, const TransformMatrix& m);
  void WriteArrayCalls(const ObjectRecord* array);
  void WriteWire(const ObjectRecord* r);
  void WriteCircle(const ObjectRecord* r);
  void WriteRing(const ObjectRecord* r);
  std::string Point(double x, double y) const {
    std::string text;
    AppendFixed(text, x * f_ + tx_);
    text += ' ';
    AppendFixed(text, y * f_ + ty_);
    return text;
  }

  Layout& layout_;
  int layer_;
  const PsOptions& options_;
  std::ostream& out_;
  // Point writes nm * f_ + offset. These hold points until WriteCoordinateSystem replaces them;
  // after that 1234567 nm at scale 1 is written as 1.234567, so six decimals still tell single
  // nanometres apart.
  double f_ = kPointsPerNm, tx_ = 18, ty_ = 18;
  int32_t xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
  bool full_ = false;
};

FileResult PsWriter::Run() {
  FileResult result;
  SymbolDescription* main = layout_.MainSymbol();
  if (!main) return result.Fail();
  main->InvalidateBounds();
  main->UpdateBounds();
  // A layer the flattening writers refuse is refused here too: an empty file
  // would pass for an empty layer.
  const LayerContent content = InspectLayer(layout_, layer_);
  if (!Refuse(result, content.refusal)) return result;
  const bool empty = !content.any;
  if (empty) result.Info(EmptyLayerText(layer_));
  f_ = kPointsPerNm * options_.scale;
  ComputeExtent();
  ComputeOffsets();
  WriteHeader();
  WriteCoordinateSystem();
  Line("0 setgray");
  Line("0 setlinewidth");
  // Paint covers what lies below it, so the extent is filled black first. The procedures set no
  // grey and take the one in force when called.
  if (options_.invert) {
    const int32_t box[8] = {xmin_, ymin_, xmax_, ymin_, xmax_, ymax_, xmin_, ymax_};
    WritePath(box, 4, true);
    Line("1 setgray");
  }
  const auto& symbols = layout_.Symbols();
  // Names in a procedure are looked up when it runs, so the order among these is free, but all
  // must precede the main symbol's objects, which run as they are read.
  for (size_t i = 1; i < symbols.size(); ++i)
    if (!empty && !symbols[i]->IsTopLevel()) WriteSymbolProcedure(*symbols[i]);
  if (!empty)
    for (const ObjectRecord* r = main->FirstObject(); r && !Full(); r = SymbolDescription::NextObject(r))
      WriteSymbolObject(r);
  Line(options_.encapsulated ? "%%EOF" : "showpage");
  if (Full()) {
    result.Error(TooLargeText(options_.maxBytes));
    return result.Fail();
  }
  return result;
}

void PsWriter::ComputeExtent() {
  if (options_.useMask) {
    xmax_ = options_.maskWidth / 2, xmin_ = -xmax_;
    ymax_ = options_.maskHeight / 2, ymin_ = -ymax_;
  } else {  // the main symbol's box, also when the layer written is empty
    const BoundingBox& b = layout_.MainSymbol()->Bounds();
    xmin_ = b.xmin, ymin_ = b.ymin, xmax_ = b.xmax, ymax_ = b.ymax;
  }
}

void PsWriter::ComputeOffsets() {
  if (options_.encapsulated) {
    tx_ = -f_ * xmin_;
    ty_ = -f_ * ymin_;
    return;
  }
  // Widened to double before subtracting, as two int32 values can differ by more than int32 holds.
  const double w = (double(xmax_) - xmin_) * f_, h = (double(ymax_) - ymin_) * f_;
  // A drawing narrower than 576 points is centred on 288: 100 mm at scale 1 is 283.5 points and
  // runs from about 146.3 to 429.7. A wider one starts at 18. Heights follow the same rule.
  tx_ = w >= 576 ? 18 - f_ * xmin_ : 288 - (double(xmin_) + xmax_) * f_ / 2;
  ty_ = h >= 864 ? 18 - f_ * ymin_ : 432 - (double(ymin_) + ymax_) * f_ / 2;
}

// Must run before WriteCoordinateSystem, since the bounding box is in points and needs f_, tx_ and
// ty_ as they stand until then.
void PsWriter::WriteHeader() {
  if (!options_.encapsulated) {
    Line("%!");
    Line("% Postscript created by Lomira 4");
    return;
  }
  Line("%!PS-Adobe-3.0 EPSF-3.0");
  // Rounded outwards: the box holds the whole drawing.
  Line(CFormat("%%%%BoundingBox: %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32,
               dtoi(std::floor(xmin_ * f_ + tx_)), dtoi(std::floor(ymin_ * f_ + ty_)),
               dtoi(std::ceil(xmax_ * f_ + tx_)), dtoi(std::ceil(ymax_ * f_ + ty_))));
  Line("%%LanguageLevel: 1");
  Line("%%Creator: Lomira4");
  // A date given in the options keeps the output the same from run to run; if the local time
  // fails, the line is left out.
  const std::string date = options_.creationDate.empty() ? LocalDateTimeText() : options_.creationDate;
  if (!date.empty()) Line("%%CreationDate: " + date);
  Line("%%EndComments");
}

void PsWriter::WriteCoordinateSystem() {
  if (options_.encapsulated) {
    Line("7.2 2.54 div");
    Line("7.2 2.54 div");
    Line("scale");
    f_ = options_.scale * 1e-6;
    Line(CFormat("%.6lf %.6lf translate", -f_ * xmin_, -f_ * ymin_));
  } else {
    Line(CFormat("%.12lf %.12lf translate", tx_, ty_));
    Line(CFormat("%.12lf %.12lf scale", f_ * 1e6, f_ * 1e6));
    f_ = 1e-6;
  }
  // The page now applies the offset; kept here too, it would shift each point again, also inside
  // every called symbol.
  tx_ = ty_ = 0;
}

void PsWriter::WriteSymbolProcedure(const SymbolDescription& symbol) {
  Line(CFormat("/sym%" PRId32 " {", symbol.Number()));
  for (const ObjectRecord* r = symbol.FirstObject(); r && !Full(); r = SymbolDescription::NextObject(r))
    WriteSymbolObject(r);
  Line("} def");
}

void PsWriter::WritePath(const int32_t* p, int n, bool close) {
  Line("newpath");
  Line(Point(p[0], p[1]) + " moveto");
  for (int i = 1; i < n; ++i) Line(Point(p[2 * i], p[2 * i + 1]) + " lineto");
  if (close) {
    Line("closepath");
    Line("fill");
  } else {
    Line("stroke");
  }
}

// References and arrays come before the layer test, because shapes of this layer may lie in the
// symbol they place; its procedure does its own filtering.
void PsWriter::WriteSymbolObject(const ObjectRecord* r) {
  const ObjectType t = RecordType(r);
  if (t == ObjectType::Reference) return WriteReferenceCall(Int(r, kRefSymbol), ReadMatrix(r, kRefMatrix));
  if (t == ObjectType::Array) return WriteArrayCalls(r);
  if (RecordLayer(r) != layer_) return;
  switch (t) {
    case ObjectType::Rectangle: {
      const int32_t x1 = Int(r, 1), y1 = Int(r, 2), x2 = Int(r, 3), y2 = Int(r, 4);
      const int32_t p[8] = {x1, y1, x2, y1, x2, y2, x1, y2};
      return WritePath(p, 4, true);
    }
    case ObjectType::Box: {
      int32_t p[8];
      BoxToCorners(p, Int(r, kBoxCx), Int(r, kBoxCy), Int(r, kBoxLength), Int(r, kBoxWidth),
                   Int(r, kBoxAngle));
      return WritePath(p, 4, true);
    }
    case ObjectType::Polygon:
      if (PolygonPointCount(r) >= 3) WritePath(PolygonPoints(r), PolygonPointCount(r), true);
      return;
    case ObjectType::Wire: return WriteWire(r);
    case ObjectType::Circle: return WriteCircle(r);
    case ObjectType::Ring: return WriteRing(r);
    case ObjectType::ArcWire: {
      std::vector<int32_t> p = ArcWireToPolygon(r, kCircleSegments);
      if (p.size() < 6) return;
      p.push_back(p[0]);
      p.push_back(p[1]);
      return WritePath(p.data(), static_cast<int>(p.size() / 2), true);
    }
    default: return;
  }
}

// The centre line is stroked at the wire's width, so its ends come from the cap: style 0 is round,
// 1 stops flat at the end points, 2 extends them by half the width. Bends are round for 0 and
// bevelled for 1 and 2.
void PsWriter::WriteWire(const ObjectRecord* r) {
  const int n = WirePointCount(r);
  if (n < 1) return;
  const uint32_t word = static_cast<uint32_t>(Int(r, kWireWidth));
  Line(CFormat("%lf setlinewidth", WidthOf(word) * f_));
  switch (WireEndStyle(word)) {
    case 0: Line("1 setlinecap"), Line("1 setlinejoin"); break;
    case 1: Line("0 setlinecap"), Line("2 setlinejoin"); break;
    case 2: Line("2 setlinecap"), Line("2 setlinejoin"); break;
    default: break;
  }
  WritePath(WirePoints(r), n, false);
}

// A polygon with corners on the circle every 2 degrees, from the lowest point. Before rounding,
// its sides lie inside the circle by at most 0.00015 of the radius, 152 nm for 1 mm.
void PsWriter::WriteCircle(const ObjectRecord* r) {
  const double cx = Int(r, kCircleCx), cy = Int(r, kCircleCy), e = Int(r, kCircleRadius);
  std::vector<int32_t> p(2 * kCircleSegments);
  for (int i = 0; i < kCircleSegments; ++i) {
    const double a = -std::numbers::pi / 2 + 2 * std::numbers::pi * i / kCircleSegments;
    p[2 * i] = dtoi(cx + e * std::cos(a));
    p[2 * i + 1] = dtoi(cy + e * std::sin(a));
  }
  WritePath(p.data(), kCircleSegments, true);
}

void PsWriter::WriteRing(const ObjectRecord* r) {
  std::vector<int32_t> p(2 * kRingPoints + 2);
  RingToPolygon(p.data(), Int(r, kRingCx), Int(r, kRingCy), Int(r, kRingRadius), Int(r, kRingWidth),
                kRingPoints);
  p[2 * kRingPoints] = p[0];
  p[2 * kRingPoints + 1] = p[1];
  WritePath(p.data(), kRingPoints + 1, true);
}

// gsave and grestore keep the placement from reaching later objects. PostScript applies the
// operator nearest the call first, so the symbol is scaled or mirrored, then turned, then moved.
void PsWriter::WriteReferenceCall(int32_t symbol, const TransformMatrix& m) {
  const DecomposedMatrix d = DecomposeMatrix(m);
  std::string call = CFormat("%lf %lf translate ", f_ * d.tx, f_ * d.ty);
  if (std::sin(d.angle) != 0) call += CFormat("%lf rotate ", RadiansToDegrees(d.angle));
  // Without a true magnification only the signs count: sx = 1 with sy = -1 writes "1.0 -1.0
  // scale", and two positive factors write nothing.
  if (ScalesPlacement(d))
    call += CFormat("%lf %lf scale ", d.sx, d.sy);
  else if (d.sx < 0 && d.sy < 0)
    call += "-1.0 -1.0 scale ";
  else if (d.sx < 0)
    call += "-1.0 1.0 scale ";
  else if (d.sy < 0)
    call += "1.0 -1.0 scale ";
  Line("gsave");
  Line(call + CFormat("sym%" PRId32, symbol));
  Line("grestore");
}

void PsWriter::WriteArrayCalls(const ObjectRecord* array) {
  if (ReadDouble(array, kArrayMagnification) == 0) return;
  const int32_t columns = Int(array, kArrayColumns), rows = Int(array, kArrayRows);
  // Each element takes three lines, so an array of 1000 by 1000 writes three million; Full is
  // therefore asked in both loops, not just between objects.
  for (int32_t i = 0; i < columns && !Full(); ++i)
    for (int32_t j = 0; j < rows && !Full(); ++j)
      WriteReferenceCall(Int(array, kArraySymbol), ArrayElementMatrix(array, i, j));
}

}  // namespace

FileResult WritePs(Layout& layout, int layer, const PsOptions& options, std::ostream& out) {
  return PsWriter(layout, layer, options, out).Run();
}

FileResult ExportPsFile(Layout& layout, const std::string& fileName, int layer,
                          const PsOptions& options) {
  return WriteExportFile(fileName, [&](std::ostream& out) { return WritePs(layout, layer, options, out); });
}

std::string LocalDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (!localtime_r(&now, &local)) return {};
  char text[64];
  // strftime returns 0 when the text does not fit, and the buffer must not be read then.
  if (std::strftime(text, sizeof text, "%x %X", &local) == 0) return {};
  return text;
}

}  // namespace lom
