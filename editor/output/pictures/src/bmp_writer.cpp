#include "output/bmp_writer.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <optional>
#include <vector>

#include "database/layout.h"
#include "database/settings.h"
#include "database/symbol.h"
#include "draw/layer_looks.h"
#include "draw/canvas.h"
#include "draw/draw_target.h"
#include "draw/symbol_drawer.h"
#include "output/layer_content.h"
#include "platform/cnumber.h"
#include "viewmodel/draw_budget.h"
#include "viewmodel/draw_settings.h"

namespace lom {
namespace {

constexpr int kHeaderBytes = 14 + 40 + 8;
// How many times over the drawing may cover a picture too large for the
// drawing's own cost bound.
constexpr int64_t kBmpCoverings = 16;

void PutU16(std::string& s, uint32_t v) {
  s += char(v & 0xFF);
  s += char((v >> 8) & 0xFF);
}
void PutU32(std::string& s, uint32_t v) {
  PutU16(s, v & 0xFFFF);
  PutU16(s, v >> 16);
}

int64_t RowBytes(int64_t width) { return (width + 31) / 32 * 4; }

// File header, info header and the palette: index 0 black, 1 white.
std::string BmpHeader(int64_t width, int64_t height) {
  const int64_t image = RowBytes(width) * height;
  std::string s;
  s += "BM";
  PutU32(s, static_cast<uint32_t>(kHeaderBytes + image));
  PutU32(s, 0);
  PutU32(s, kHeaderBytes);
  PutU32(s, 40);
  PutU32(s, static_cast<uint32_t>(width));
  PutU32(s, static_cast<uint32_t>(height));
  PutU16(s, 1);
  PutU16(s, 1);
  PutU32(s, 0);
  PutU32(s, static_cast<uint32_t>(image));
  PutU32(s, 3780);  // 96 dpi
  PutU32(s, 3780);
  PutU32(s, 2);
  PutU32(s, 2);
  PutU32(s, 0x00000000);
  PutU32(s, 0x00FFFFFF);
  return s;
}

class BmpWriter {
 public:
  // The one-layer drawing follows every level.
  BmpWriter(Layout& layout, int layer, const BmpOptions& options, std::ostream& out)
      : layout_(layout), layer_(layer), o_(options), out_(out) {
    settings_.Levels = SymbolDrawer::kMaxLayerDepth;
  }

  FileResult Run();

 private:
  void DrawBand(int64_t firstRow, int64_t rows);
  void WriteRow(const QRgb* drawnRow, std::string& packed) const;

  Layout& layout_;
  int layer_;
  const BmpOptions& o_;
  std::ostream& out_;
  DrawSettings settings_;
  std::optional<DrawBudget> budget_;
  LayerLooks looks_;
  int64_t drawnWidth_ = 0, drawnHeight_ = 0, width_ = 0, height_ = 0;
  QImage band_;
};

FileResult BmpWriter::Run() {
  FileResult result;
  if (!layout_.MainSymbol()) return result.Fail();
  if (o_.resolution < 2) {
    result.Error("The resolution must be at least 0.002 um per pixel.");
    return result.Fail();
  }
  drawnWidth_ = BmpDrawnPixels(o_.xmin, o_.xmax, o_.resolution);
  drawnHeight_ = BmpDrawnPixels(o_.ymin, o_.ymax, o_.resolution);
  width_ = drawnWidth_ / 2, height_ = drawnHeight_ / 2;
  if (width_ <= 0 || height_ <= 0) {
    result.Error("The window of the bitmap is empty.");
    return result.Fail();
  }
  if (double(RowBytes(width_)) * double(height_) > kBmpMaxBytes || drawnWidth_ > INT32_MAX / 4) {
    result.Error("The bitmap would be larger than 100 MB.");
    return result.Fail();
  }
  // A layer the flattening writers refuse is refused here too, as the
  // PostScript export does: a picture of its frames would pass for the layer.
  const LayerContent content = InspectLayer(layout_, layer_);
  if (!Refuse(result, content.refusal)) return result;
  if (!content.any) result.Info(EmptyLayerText(layer_));
  // The bands share one bound, the drawing's; a large picture may cost more,
  // up to covering it a number of times.
  const int64_t drawnPixels = drawnWidth_ * drawnHeight_;
  budget_.emplace(layout_, settings_, DbSettings().maxFlatObjects,
                  std::max(kDrawCostLimit, kBmpCoverings * drawnPixels));
  out_ << BmpHeader(width_, height_);
  // Rows go bottom first; a band is an even number of drawn rows of 32 bits
  // a pixel (the painter's own format: several times faster than 8 bits).
  const int64_t bandRows = std::max<int64_t>(2, o_.bandBytes / (4 * drawnWidth_) / 2 * 2);
  std::string packed;
  for (int64_t end = height_; end > 0;) {
    const int64_t first = std::max<int64_t>(0, end - bandRows / 2);
    DrawBand(2 * first, 2 * (end - first));
    for (int64_t j = end - 1; j >= first; --j) {
      WriteRow(reinterpret_cast<const QRgb*>(band_.constScanLine(static_cast<int>(2 * (j - first) + 1))), packed);
      out_ << packed;
    }
    end = first;
  }
  // What the drawing's cost left out are its crossed frames: shapes lost.
  if (budget_->Bounded()) result.Add(MsgKind::Warning, kShapesLostCaption, DrawLimitMessage(budget_->Bound()));
  return result;
}

// Drawn rows [firstRow, firstRow + rows) counted from the top of the window.
// Every band maps the layout as the whole picture would (its top at the
// window's top, resolution / 2 units a pixel) and moves the painter up by
// its first row, so that the bands join without a seam. Only the objects
// that reach near the band are drawn; polygons are cut 64 rows away
// from it, where the cut points (on whole pixels) move edges inside it by
// far less than a pixel.
void BmpWriter::DrawBand(int64_t firstRow, int64_t rows) {
  const int64_t d = o_.resolution / 2;
  if (band_.isNull() || band_.height() != rows)
    band_ = QImage(static_cast<int>(drawnWidth_), static_cast<int>(rows), QImage::Format_RGB32);
  std::memset(band_.bits(), 0xFF, static_cast<size_t>(band_.sizeInBytes()));  // white, in this thread
  QPainter painter(&band_);
  painter.translate(0, -static_cast<double>(firstRow));
  Canvas canvas(painter, static_cast<int>(drawnWidth_), static_cast<int>(firstRow + rows));
  canvas.SetPen(Qt::NoPen);  // fill only: a pixel is black when its centre is inside
  canvas.SetBrush(Qt::black);
  DrawTarget t;
  t.canvas = &canvas;
  t.layout = &layout_;
  t.settings = &settings_;
  t.looks = &looks_;
  t.budget = &*budget_;
  // Two drawn pixels wide: the reduction keeps every second one.
  t.layerFramePen = QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  t.map = DeviceMap{double(o_.xmin), double(o_.ymax), 1.0 / double(d), 1.0 / double(d)};
  const int64_t top = int64_t{o_.ymax} - firstRow * d, bottom = top - rows * d;
  const int64_t margin = 64 * d;
  t.window = UnitRect{o_.xmin, ClampCoordinate(bottom - margin),
                      ClampCoordinate(int64_t{o_.xmin} + drawnWidth_ * d), ClampCoordinate(top + margin)};
  t.pickTolerance = layout_.pickTolerance;
  t.halfPickTolerance = layout_.halfPickTolerance;
  SymbolDrawer(t).DrawLayer(*layout_.MainSymbol(), layer_, TransformMatrix::Identity());
}

// Keeps the odd pixels of a drawn row, one bit each, 1 for white.
void BmpWriter::WriteRow(const QRgb* drawn, std::string& packed) const {
  packed.assign(static_cast<size_t>(RowBytes(width_)), '\0');
  for (int64_t i = 0; i < width_; ++i)
    if (qGreen(drawn[2 * i + 1]) >= 128) packed[static_cast<size_t>(i >> 3)] |= char(0x80 >> (i & 7));
}

}  // namespace

FileResult WriteBmp(Layout& layout, int layer, const BmpOptions& options, std::ostream& out) {
  return BmpWriter(layout, layer, options, out).Run();
}

FileResult ExportBmpFile(Layout& layout, const std::string& fileName, int layer,
                           const BmpOptions& options) {
  return WriteExportFile(fileName, [&](std::ostream& out) { return WriteBmp(layout, layer, options, out); });
}

}  // namespace lom
