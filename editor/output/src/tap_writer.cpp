/*
 * Writes the circles and rings of one layer as a drill file, sorted by tool. The layer is walked
 * once for each tool, and each pass writes just the holes whose diameter falls in that tool's step
 * of a tenth of a millimetre, so nothing has to be collected or sorted in memory. The passes share
 * the current and previous tool and a pending flag that holds back the tool line until a first
 * hole needs it. Findings about the layer are gathered in the first pass alone and reported at the
 * end.
 */
#include "output/tap_writer.h"

#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <climits>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "database/units.h"
#include "output/export_result.h"
#include "platform/cnumber.h"

namespace lom {
namespace {

constexpr const char* kOtherShapes =
    "The layer contains shapes other than circles and rings. These objects have been ignored.";

// Divided rather than multiplied by 0.00002, so that whole diameters such as
// 2.4 mm land exactly on their tool.
double DiameterInTenthMm(double radius) { return 2 * radius / 100000; }

class TapWriter {
 public:
  TapWriter(const Layout& layout, int layer, const TapOptions& options, std::ostream& out)
      : layout_(layout), layer_(layer), options_(options), out_(out) {}

  FileResult Run();

 private:
  void Line(const std::string& text) { out_ << text << "\r\n"; }
  void WriteHeader();
  void Object(const ObjectRecord* r, const TransformMatrix& m);
  void WriteHole(int32_t x, int32_t y, double radius);
  std::string Coordinate(char axis, int32_t v) const;

  const Layout& layout_;
  int layer_;
  const TapOptions& options_;
  std::ostream& out_;
  // A pass takes diameters above previous_ up to and including tool_, in tenths of a millimetre.
  // Starting at -1 lets the first tool take a diameter of zero as well.
  int tool_ = 1, previous_ = -1;
  bool toolLinePending_ = false;
  bool otherShapes_ = false;
  bool anything_ = false;
  bool full_ = false;  // the file reached the size limit
  int64_t oversize_ = 0;
  double divisor_ = 1;
  int digits_ = 6;
};

FileResult TapWriter::Run() {
  FileResult result;
  if (!layout_.MainSymbol()) return result.Fail();
  if (options_.Decimals < 0 || options_.Decimals > kTapMaxDecimals) {
    result.Error(CFormat("A drill file holds 0 to %d decimals, not %" PRId32 ".", kTapMaxDecimals,
                         options_.Decimals));
    return result.Fail();
  }
  WriteHeader();
  digits_ = static_cast<int>(options_.Integers + options_.Decimals);
  divisor_ = std::pow(10.0, kTapMaxDecimals - options_.Decimals) * (options_.Inch ? 25.4 : 1.0);
  HierarchyWalk walk(layout_, layer_, [this](const ObjectRecord* r, const TransformMatrix& m) { Object(r, m); });
  for (tool_ = 1; tool_ <= kTapTools; ++tool_) {
    toolLinePending_ = true;
    // A layout the walk refuses (too many objects, too deep) is refused whole.
    if (!walk.Run() && !Refuse(result, walk.RefusalMessage())) return result;
    previous_ = tool_;
  }
  Line("M30");
  if (full_) {
    result.Error(TooLargeText(options_.maxBytes));
    return result.Fail();
  }
  // Shapes that cannot be drilled count here too, so a layer holding only those gets the warning
  // below and not the note on an empty layer.
  if (!anything_) result.Info(EmptyLayerText(layer_));
  if (otherShapes_) result.Warning(kOtherShapes);
  if (oversize_ > 0)
    result.Warning(CFormat("%" PRId64 " holes larger than 4.0 mm have not been written: "
                           "no drill tool takes them.", oversize_));
  return result;
}

void TapWriter::WriteHeader() {
  Line("; TAP file created by Lomira, version 3.1");
  Line("; Tool selection: TnCm");
  Line(";  n = tool index (corresponds to diameter in 0.1 mm)");
  Line(";  m = drill diameter in inches or millimeter");
  Line(CFormat("; Coordinate format: %" PRId32 ".%" PRId32, options_.Integers, options_.Decimals));
  Line(CFormat("; Unit: %s", options_.Inch ? "inch" : "mm"));
  Line("%");
}

void TapWriter::Object(const ObjectRecord* r, const TransformMatrix& m) {
  const bool firstPass = tool_ == 1;
  if (firstPass) anything_ = true;
  const ObjectType t = RecordType(r);
  int32_t radius = 0;
  if (t == ObjectType::Circle) {
    radius = Int(r, kCircleRadius);
  } else if (t == ObjectType::Ring) {
    // Half the width is added to reach the ring's outer edge, so the hole covers the whole ring.
    radius = static_cast<int32_t>(int64_t{Int(r, kRingRadius)} + Int(r, kRingWidth) / 2);
  } else {
    if (firstPass) otherShapes_ = true;
    return;
  }
  int32_t p[4] = {Int(r, kCircleCx), Int(r, kCircleCy), 0, Int(r, kCircleCy)};
  // A second point on the rim goes through the transformation with the centre, and their distance
  // afterwards is the radius as placed: 1,200,000 under a scale of 2 becomes 2,400,000, tool 48.
  // The clamp keeps the rim point within 32 bits.
  p[2] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{p[0]} + radius, INT32_MIN, INT32_MAX));
  TransformPoints(p, 2, m);
  const double r2 = std::hypot(double(p[2]) - p[0], double(p[3]) - p[1]);
  if (firstPass && DiameterInTenthMm(r2) > kTapTools) ++oversize_;
  WriteHole(p[0], p[1], r2);
}

void TapWriter::WriteHole(int32_t x, int32_t y, double radius) {
  const double d = DiameterInTenthMm(radius);
  // A diameter of 2.35 mm is 23.5 and passes only while previous_ is 23 and tool_ is 24, so no
  // hole is written twice.
  if (!(previous_ < d && d <= tool_) || full_) return;
  // The size is tested before a hole is written, so the output can pass the limit by that hole's
  // lines. Once full_ is set, the remaining holes are dropped and Run fails the export.
  if (static_cast<int64_t>(out_.tellp()) > options_.maxBytes) {
    full_ = true;
    return;
  }
  if (toolLinePending_) {
    // Tool 24 is written as 2.400 in mm and, from 24 / 254, as 0.094 in inches.
    const double diameter = options_.Inch ? tool_ / 254.0 : tool_ / 10.0;
    Line(CFormat("T%dC%5.3lfF200S100", tool_, diameter));
    toolLinePending_ = false;
  }
  Line(Coordinate('X', dtoi(x / divisor_)) + Coordinate('Y', dtoi(y / divisor_)));
}

std::string TapWriter::Coordinate(char axis, int32_t v) const {
  // The sign is written apart so that it takes no place from the zeros: with 6 digits, -1234 gives
  // -001234. The leading zeros matter, since a reader that fills up trailing zeros would take 1234
  // for 123400. In 64 bits the magnitude of the lowest 32-bit value still fits.
  const int64_t magnitude = std::llabs(int64_t{v});
  return CFormat("%c%s%0*" PRId64, axis, v < 0 ? "-" : "", digits_, magnitude);
}

}  // namespace

FileResult WriteTap(const Layout& layout, int layer, const TapOptions& options, std::ostream& out) {
  return TapWriter(layout, layer, options, out).Run();
}

FileResult ExportTapFile(const Layout& layout, const std::string& fileName, int layer,
                           const TapOptions& options) {
  return WriteExportFile(fileName, [&](std::ostream& out) { return WriteTap(layout, layer, options, out); });
}

}  // namespace lom
