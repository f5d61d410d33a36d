/*
 * Turns a picture into CIF text. Converter classifies the rows from the top and either writes
 * their runs as boxes at once or marks them in a PixelMap, which a second pass scans from the
 * bottom row to grow polygons. The text goes through CifSink, which passes it on in blocks when it
 * has a file and otherwise just collects it. WriteCif checks the range and creates the file before
 * it converts, because the preview changes the picture and a refusal must leave it alone.
 */
#include "pixmill/cifwriter.h"

#include <cstdio>
#include <memory>
#include <new>
#include <optional>

#include "pixmill/polygon.h"
#include "platform/cnumber.h"
#include "platform/fileutil.h"
#include "platform/messages.h"

namespace pixmill {
namespace {

// Collects the CIF text and hands it to the file in large blocks.
class CifSink {
 public:
  explicit CifSink(lom::AtomicFile* file) : file_(file) {}
  void Put(const std::string& s) {
    text_ += s;
    if (file_ && text_.size() >= (1u << 16)) Flush();
  }
  // Line ends are CR LF.
  void Line(const std::string& s) { Put(s + "\r\n"); }
  // A failed write is remembered in ok_, so a later successful block cannot hide it. Text below 64
  // KiB stays here until the caller flushes at the end.
  bool Flush() {
    if (file_ && !text_.empty()) {
      ok_ &= file_->Write(text_);
      text_.clear();
    }
    return ok_;
  }
  std::string& Text() { return text_; }

 private:
  lom::AtomicFile* file_;
  std::string text_;
  bool ok_ = true;
};

class Converter {
 public:
  // Keeps references only, so the arguments must outlive Run. A pixel of 10 micrometres gives a
  // size_ of 1000 units, computed in 64 bits.
  Converter(const PixelPicture& p, const ConvertSettings& s, CifSink& out, const Progress& progress)
      : pic_(p), set_(s), out_(out), progress_(progress), size_(int64_t{s.pixelSize} * 100) {}
  void Run();

 private:
  bool IsShape(int x, int y) const;
  void ClassifyRow(int y, std::vector<uint8_t>& shape) const;
  void WriteBoxRuns(int y, const std::vector<uint8_t>& shape);
  void WriteBox(int64_t w, int64_t h, int64_t cx, int64_t cy);
  void WritePolygon(const std::vector<Node>& nodes);
  void Report(int percent) const {
    if (progress_) progress_(percent);
  }

  const PixelPicture& pic_;
  const ConvertSettings& set_;
  CifSink& out_;
  const Progress& progress_;
  const int64_t size_;  // S: one pixel in CIF units
};

bool Converter::IsShape(int x, int y) const {
  // A grey value equal to the threshold counts as dark: 127 at threshold 127 is shape unless
  // inverted.
  bool light = pic_.Grey(x, y) > set_.threshold;
  return set_.invert ? light : !light;
}

void Converter::ClassifyRow(int y, std::vector<uint8_t>& shape) const {
  for (int x = 0; x < pic_.width; ++x) {
    // Classified before painting, since Paint overwrites the colour the decision rests on.
    shape[x] = IsShape(x, y);
    if (set_.preview) pic_.Paint(x, y, shape[x]);
  }
}

void Converter::WriteBox(int64_t w, int64_t h, int64_t cx, int64_t cy) {
  out_.Line(lom::CFormat("B %lld %lld %lld %lld;", static_cast<long long>(w),
                         static_cast<long long>(h), static_cast<long long>(cx),
                         static_cast<long long>(cy)));
}

// One box per run of shape pixels, from column s to e - 1.
void Converter::WriteBoxRuns(int y, const std::vector<uint8_t>& shape) {
  // Exact, as size_ is a multiple of 100.
  const int64_t half = size_ / 2;
  for (int s = 0; s < pic_.width;) {
    if (!shape[s]) {
      ++s;
      continue;
    }
    int e = s;
    while (e < pic_.width && shape[e]) ++e;
    // Picture rows count down while CIF's y goes up. With size_ 1000 and height 4, columns 2 to 4
    // of row 0 give "B 3000 1000 3500 3500", which covers x 2000 to 5000 and y 3000 to 4000.
    WriteBox((e - s) * size_, size_, (s + e) * half, (pic_.height - y) * size_ - half);
    s = e;
  }
}

// Four nodes make a box; else "P" with four points on its line and five on
// each following one.
void Converter::WritePolygon(const std::vector<Node>& n) {
  const int64_t half = size_ / 2;
  if (n.size() == 4) {
    // Nodes 0 and 2 are opposite corners: (0,0) and (3,2) with size_ 1000 give "B 3000 2000 1500
    // 1000".
    return WriteBox(size_ * std::abs(n[2].x - n[0].x), size_ * std::abs(n[2].y - n[0].y),
                    half * (n[0].x + n[2].x), half * (n[0].y + n[2].y));
  }
  std::string p = "P";
  for (size_t i = 0; i < n.size(); ++i) {
    if (i >= 4 && i % 5 == 4) p += "\r\n";
    p += lom::CFormat(" %lld %lld", static_cast<long long>(size_ * n[i].x),
                      static_cast<long long>(size_ * n[i].y));
  }
  out_.Line(p + ";");
}

void Converter::Run() {
  const int w = pic_.width, h = pic_.height;
  Report(0);
  out_.Line("(CIF written by Lomira Pixmill Import);");
  out_.Line("(1 CIF unit = 0.01 micron);");
  out_.Line(lom::CFormat("(Each pixel is converted to an area of %d x %d microns);",
                         set_.pixelSize, set_.pixelSize));
  // No line end here, so the first shape follows on the same line.
  out_.Put("L L1;");
  // Also serves as the mode switch: while it is null, rows are written as boxes and the second
  // pass is skipped.
  std::unique_ptr<PixelMap> map;
  if (set_.polygons) {
    try {
      map = std::make_unique<PixelMap>(w, h);
    } catch (const std::bad_alloc&) {
      // Without room for the map the picture is written as boxes.
    }
  }
  std::vector<uint8_t> shape(static_cast<size_t>(w));
  for (int y = 0; y < h; ++y) {
    ClassifyRow(y, shape);
    if (!map) WriteBoxRuns(y, shape);
    for (int x = 0; map && x < w; ++x) {
      // Flips the row, top row 0 going to map row h - 1. The map must be complete before any
      // growing, since a polygon can spread over many rows.
      if (shape[x]) map->Set(x, h - 1 - y);
    }
    // Row 100 of 200 reports 25 with a map, as the second pass takes the other half, and 50
    // without.
    Report(static_cast<int>(int64_t{y} * (map ? 50 : 100) / h));
  }
  for (int row = 0; map && row < h; ++row) {
    for (int x = 0; x < w; ++x) {
      // GrowPolygon clears what it takes, so cells before the scan position are already clear.
      // Pixels left over at the node limit lie further on and start polygons of their own.
      if (map->At(x, row)) WritePolygon(GrowPolygon(*map, x, row, set_.maxNodes));
    }
    Report(static_cast<int>(50 + int64_t{row} * 50 / h));
  }
  out_.Line("E");
  Report(100);
}

}  // namespace

bool FitsCoordinateRange(const PixelPicture& picture, const ConvertSettings& settings,
                         std::string* message) {
  const int64_t size = int64_t{settings.pixelSize} * 100;
  // Coordinates start at 0, so the longer side gives the largest one. At 10 micrometres a pixel,
  // 100000 pixels just fit.
  const int64_t extent = int64_t{std::max(picture.width, picture.height)} * size;
  if (extent <= kMaxCifCoordinate) return true;
  if (message) {
    *message = lom::CFormat(
        "The picture of %d x %d pixels of %d microns would measure %lld microns, more than "
        "the %lld microns a layout can hold. Choose a smaller pixel size.",
        picture.width, picture.height, settings.pixelSize, static_cast<long long>(extent / 100),
        static_cast<long long>(kMaxCifCoordinate / 100));
  }
  return false;
}

std::string ConvertToCif(const PixelPicture& picture, const ConvertSettings& settings,
                         const Progress& progress) {
  CifSink sink(nullptr);
  Converter(picture, settings, sink, progress).Run();
  return std::move(sink.Text());
}

CifResult WriteCif(const std::string& path, const PixelPicture& picture,
                   const ConvertSettings& settings, const Progress& progress) {
  std::string tooLarge;
  if (!FitsCoordinateRange(picture, settings, &tooLarge)) {
    lom::ShowError(tooLarge);
    return CifResult::NotWritten;
  }
  // The file replaces an older one only when complete.
  lom::AtomicFile file(path);
  if (!file.Ok()) {
    lom::ShowError("Cannot create the file " + path + ".");
    return CifResult::NotWritten;
  }
  CifSink sink(&file);
  Converter(picture, settings, sink, progress).Run();
  // The last block is still in the sink, so Flush comes before Commit; a failed write skips
  // Commit.
  const bool ok = sink.Flush() && file.Commit();
  if (ok) return CifResult::Written;
  lom::ShowError("Cannot write the file " + path + ". The CIF file is incomplete.");
  return CifResult::Incomplete;
}

}  // namespace pixmill
