// draw-probe --kind K --out PAGE [--bare]: draws one test picture of picture
// kind K (a test driver, not shipped). The picture is a grey background with
// a filled red rectangle, an unfilled blue polygon, a green ellipse, the label
// a<b & "c" (d)\, a dimension line with heads and labels and a curved arrow
// with a text. PAGE is an XHTML page holding (or linking) the picture; file
// pictures go beside it as PAGE0001.<extension>. With --bare PAGE receives
// the picture's page text alone (for kind 0 only the script).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "data/store.h"
#include "data/txtreadyoutputs.h"
#include "graphics/drawoutput.h"
#include "html/reportoutputs.h"
#include "html/txthtmloutput.h"

namespace {

int usage() {
  std::fputs("usage: draw-probe --kind K --out PAGE [--bare]\n", stderr);
  return 2;
}

void drawProbe(drawOutput& draw) {
  draw.setWindow({0, 0}, {100, 75});
  draw.setColor(255, 0, 0);
  draw.rectangleBetween({5, 5}, {35, 30}, true);
  draw.setColor(0, 0, 255);
  ccVarArray<shapePoint> polygon;
  for (const shapePoint& p : {shapePoint{45, 5}, shapePoint{70, 10}, shapePoint{62, 35}, shapePoint{48, 28}})
    polygon.append(p);
  draw.polygonOf(polygon, false);
  draw.setColor(0, 160, 0);
  draw.ellipse(draw.color(), true, draw.toColumn(85), draw.toRow(20), draw.toDeviceX(10), draw.toDeviceY(12));
  draw.textAt({5, 62}, "a<b & \"c\" (d)\\", 5, 4);
  draw.setColor(0, 0, 0);
  draw.dimensionLine({5, 42}, {45, 42}, "40 um", 0x70404);
  draw.bezierArrow({55, 45}, {95, 68}, {60, 0}, {0, 60}, "curve", 0x40404);
}

// The text between the script element's tags.
std::string scriptOf(const std::string& page) {
  const std::string open = "<script type='text/javascript'>\n";
  const size_t from = page.find(open);
  const size_t to = page.rfind("</script>");
  if (from == std::string::npos || to == std::string::npos || to < from) return "";
  return page.substr(from + open.size(), to - from - open.size());
}

int drawBare(int kind, const char* out) {
  txtStringOutputStream text(4096);
  {
    txtHtmlCSSOutput page(&text, false);
    const uint8_t grey[3] = {128, 128, 128};
    drawOutput* draw = page.newPicture(kind, 400, 300, grey, out);
    if (!draw) return 1;
    drawProbe(*draw);
    delete draw;
  }
  std::string written = text.text();
  if (kind == 0) written = scriptOf(written);
  // An SVG picture ends its line after the element; the picture is the element.
  const size_t svgEnd = written.rfind("</svg>\n");
  if ((kind == 2 || kind == 3) && svgEnd != std::string::npos) written.resize(svgEnd + 7);
  std::ofstream file(out, std::ios::binary);
  file << written;
  return file ? 0 : 1;
}

int drawPage(int kind, const char* out) {
  txtFileCssHtmlOutput page(out, "w");
  page.setPreformatted(false);
  page.pageOpen("draw-probe", nullptr, 0);
  page.heading("Picture kind", 1);
  const uint8_t grey[3] = {128, 128, 128};
  drawOutput* draw = page.newPicture(kind, 400, 300, grey, nullptr);
  if (!draw) return 1;
  drawProbe(*draw);
  delete draw;
  page.newLine(1);
  return page.isOpen() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int kind = -1;
  const char* out = nullptr;
  bool bare = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--kind") == 0 && i + 1 < argc) {
      kind = std::atoi(argv[++i]);
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else if (std::strcmp(argv[i], "--bare") == 0) {
      bare = true;
    } else {
      return usage();
    }
  }
  if (kind < 0 || !out) return usage();
  registerReportOutputs();
  try {
    return bare ? drawBare(kind, out) : drawPage(kind, out);
  } catch (...) {
    std::fputs("draw-probe: the picture failed\n", stderr);
    return 1;
  }
}
