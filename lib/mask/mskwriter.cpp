/*
 * Turns polygons into MSK text objects below a head that describes the view, the layers and the
 * cell box. The head is built from the mask when the output is opened, so the mask has to hold its
 * layers and elements by then. Each polygon is gathered in one string, to which coordinate appends
 * its columns, and is written in one go; a bad coordinate therefore leaves no half object in the
 * output.
 */
#include "mask/mskwriter.h"

#include <cmath>
#include <cstdio>

#include "data/messagelevels.h"
#include "mask/mask.h"
#include "platform/cnumber.h"

namespace {

constexpr double kMargin = 0.05;

std::string colourHex(const maskLayerColor& colour) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// A string rather than the view, because the pieces of a line are joined with + on std::string.
std::string eol() { return std::string(maskLineEnd); }

}  // namespace

mskwriter::mskwriter(stdError_Interface* errorTarget, btMask* mask, void* context)
    : maskTextWriter(errorTarget, mask, context, "msk", 1000000, 1000000, "MSK") {}

bool mskwriter::writeHead() {
  shapePoint low{0, 0}, high{0, 0};
  if (mask()) mask()->getBounds(&low, &high);
  // Negated as a whole, so that a box with a NaN in it becomes the zero box as well as an inverted
  // one.
  if (!(low.x <= high.x && low.y <= high.y)) low = high = {0, 0};  // an empty mask
  // A box from (0, 0) to (10, 20) gets margins 0.5 and 1, so the view runs from (-0.5, -1) to
  // (10.5, 21).
  const double mx = kMargin * (high.x - low.x), my = kMargin * (high.y - low.y);
  std::string head = "#-#-# MSK written by Brantel B.V. software" + eol();
  head += lom::CFormat("# View Parameters: %16.4f  %16.4f %16.4f %16.4f 10", low.x - mx, low.y - my, high.x + mx,
                       high.y + my) +
          eol();
  if (colours_ && mask()) {
    for (const btMaskLayer& layer : mask()->layers()) {
      maskLayerColor colour;
      if (!layer.enabled || !isLayerSelected(layer.number) || !colourOf(layer.number, colour)) continue;
      head += "# Layer:" + std::to_string(layer.number) + "  RGB:" + colourHex(colour) + "  Label:" + layer.name + eol();
    }
  }
  head += eol() + eol();
  head += lom::CFormat("# Cell rectangle:   %16.4f  %16.4f %16.4f %16.4f", low.x, low.y, high.x, high.y) + eol() + eol();
  return put(head);
}

bool mskwriter::writePolygon(const ccGenericStore<shapePoint>& points) {
  const int32_t layer = selectedLayer();
  if (!isOpen()) return shortWrite();
  // Tested before the colour table and the point count: a polygon on an unselected layer is
  // skipped as a success, whatever else is wrong with it.
  if (!isLayerSelected(layer)) return true;
  // A layer the colour table does not know (the default cross section's)
  // reads as black, as everywhere else the table is read.
  if (!colours_) return fail(3);
  const maskLayerColor colour = colours_->colorOf(static_cast<uint32_t>(layer));
  const uint32_t n = points.count();
  // Also keeps the i % n below from dividing by zero.
  if (n == 0) return fail(4);
  statement_ = "## Object on layer:" + std::to_string(layer) + " RGB:" + colourHex(colour) + "  Cell:0  Text:0" + eol();
  statement_ += "O " + std::to_string(n + 1) + " P;" + eol();
  // Runs to n inclusive and wraps, which repeats the first point: a triangle gives "O 4 P;" and
  // four "N" lines.
  for (uint32_t i = 0; i <= n; ++i) {
    const shapePoint& p = points.get(i % n);
    statement_ += "N ";
    if (!coordinate(p.x)) return false;
    statement_ += " ";
    if (!coordinate(p.y)) return false;
    statement_ += " L;" + eol();
  }
  statement_ += "C L;" + eol() + eol();
  return put(statement_);
}

// Four decimals: every coordinate reads back within 0.1 nm.
bool mskwriter::coordinate(double micrometres) {
  if (!std::isfinite(micrometres) || std::fabs(micrometres) > 1e12) {
    message(msgFailure, lom::CFormat("MSK export error: coordinate %.9g um out of range\n", micrometres).c_str(), 0);
    return fail(codeCoordinate);
  }
  char text[lom::kFixedTextSize + 32];
  char* end = lom::PutFixed(text, micrometres, 4);
  const size_t length = static_cast<size_t>(end - text);
  // Pads on the left only: "12345.6780" gets six blanks, while a text longer than 16 characters is
  // kept whole and widens its column.
  if (length < 16) statement_.append(16 - length, ' ');
  statement_.append(text, length);
  return true;
}

bool mskwriter::close() { return finish(); }
