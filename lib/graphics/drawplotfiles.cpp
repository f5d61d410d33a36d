// PostScript and HPGL picture files, and the bitmap kinds without a device.
#include "graphics/drawplotfiles.h"

#include "data/stderror.h"
#include "data/txtoutput.h"

namespace {

// Writes pictures as PostScript and HPGL plot files and holds the pixel classes of the bitmap
// kinds. A plot constructor writes the file header, each drawing call appends one path or label,
// and the destructor writes the trailer before closing the file. Plot shapes check for an open
// file first and matched lists second, so a rejected shape leaves no partial path. HPGL also keeps
// its pen table from shape to shape.
double fraction(uint8_t component) { return component / 255.0; }

}  // namespace

// ---------------------------------------------------------------------------
// PostScript

drawSVG_PostScript::drawSVG_PostScript(const char* prefix, int32_t number, const btColor& background)
    : drawFileOutput(prefix, "ps", number, 14042, 18000, background, true) {
  if (!isOpen()) return;
  // The short operators defined here are used by pathStart, polygon, polyline and text, so a
  // rename must reach them all. putf reads a doubled percent sign as one.
  putf("%%!PS-Adobe-2.0\n%%%%BoundingBox: 0 0 608 862\n%%%%Creator: Brantel\n%%%%EndComments\n"
       "/c {closepath} def\n/rgb {setrgbcolor} def\n/m {moveto} def\n/l {lineto} def\n/s {stroke} def\n"
       "/n {newpath} def\n2 setlinejoin\n0.01 setlinewidth\n0.035 0.035 scale\nn\n0 0 m\n0 0 m\ns\nn\n"
       "%4.2f %4.2f %4.2f rgb\n0 0 m\n18000 0 l\n18000 14042 l\n0 14042 l\nc\n",
       fraction(background.red), fraction(background.green), fraction(background.blue));
  setContrastColor(background);
}

drawSVG_PostScript::~drawSVG_PostScript() {
  // put takes no format, so both percent signs reach the file as written.
  if (isOpen()) put("%%Trailer\nshowpage\n\n");
  closeFile();
  pictureEnd(1);
}

std::string drawSVG_PostScript::psString(const char* text) {
  std::string out;
  for (const char* at = text ? text : ""; *at; ++at) {
    switch (*at) {
      case '(': out += "\\("; break;
      case ')': out += "\\)"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      default: out += *at;
    }
  }
  return out;
}

// newpath drops whatever path came before, and the colour set here serves a later fill as well as
// a stroke.
void drawSVG_PostScript::pathStart(const btColor& colour, int32_t x, int32_t y) {
  putf("n\n%4.2f %4.2f %4.2f rgb\n%d %d m\n", fraction(colour.red), fraction(colour.green), fraction(colour.blue), x,
       y);
}

void drawSVG_PostScript::polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) {
  if (!isOpen() || !matchedPoints(xs, ys) || xs.count() == 0) return;
  pathStart(colour, xs[0], ys.get(0));
  for (uint32_t i = 1; i < xs.count(); ++i) putf("%d %d l\n", xs[i], ys.get(i));
  putf("c\n%s\n", fill ? "fill" : "s");
}

// All points: a move, a line to each further point, a stroke; a polyline is
// not closed.
void drawSVG_PostScript::polyline(const btColor& colour, pointList& xs, pointList& ys) {
  if (!isOpen() || !matchedPoints(xs, ys)) return;
  // Empty lists match each other, so get(0) is what stops them, with a range error before a byte
  // is written.
  pathStart(colour, xs.get(0), ys.get(0));
  for (uint32_t i = 1; i < xs.count(); ++i) putf("%d %d l\n", xs[i], ys.get(i));
  put("s\n");
}

void drawSVG_PostScript::text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size,
                              int32_t) {
  if (!isOpen()) return;
  // findfont leaves the font on the operand stack; rgb takes only its three numbers, so scalefont
  // still finds the font below the size.
  putf("/Helvetica findfont\n%4.2f %4.2f %4.2f rgb\n%d scalefont setfont\n%d %d m\n(%s) show\n",
       fraction(colour.red), fraction(colour.green), fraction(colour.blue), size, x, y, psString(label).c_str());
}

// ---------------------------------------------------------------------------
// HPGL

bool drawSVG_HPGL::paperSize(char series, int size, uint32_t& width, uint32_t& height) {
  // Long sides in millimetres; each size's short side is the next size's long side.
  static const uint32_t kA[12] = {1189, 841, 594, 420, 297, 210, 148, 105, 74, 52, 37, 26};
  static const uint32_t kB[12] = {1414, 1000, 707, 500, 353, 250, 176, 125, 88, 62, 44, 31};
  if (size < 0 || size > 10 || (series != 'A' && series != 'B')) return false;
  const uint32_t* sides = series == 'A' ? kA : kB;
  // A4 takes entries 5 and 4: 210 and 297 mm become 21000 by 29700. Size 10 reads the twelfth
  // entry, which is why the tables run one past the last size.
  width = sides[size + 1] * 100;
  height = sides[size] * 100;
  return true;
}

drawSVG_HPGL::drawSVG_HPGL(const char* prefix, int32_t number, const btColor& background, uint32_t paperWidth,
                           uint32_t paperHeight)
    : drawFileOutput(prefix, "hpgl", number, paperWidth, paperHeight, background, true) {
  if (!isOpen()) return;
  setContrastColor(background);
  putf("IN;SC0 %u 0 %u;SP1;PA;VS0.0;\n", paperWidth, paperHeight);
}

drawSVG_HPGL::~drawSVG_HPGL() {
  if (isOpen()) put("PU0,0;SP0;AF;\n");
  closeFile();
  pictureEnd(10);
}

void drawSVG_HPGL::selectPen(const btColor& colour) {
  // The pen is selected again for each shape, even when the colour has not changed: red, blue, red
  // gives SP1, SP2, SP1.
  const hpglPenTable::Choice choice = pens_.select(colour.red, colour.green, colour.blue);
  if (choice.added) {
    putf("SP%u;", static_cast<uint32_t>(choice.pen));
  } else {
    putf("SP%d;", choice.pen);
  }
}

// A polygon is closed by a line back to its first point unless it ends there.
// Lists of unequal length draw nothing (see matchedPoints).
void drawSVG_HPGL::polygon(const btColor& colour, bool, pointList& xs, pointList& ys) {
  if (!isOpen() || !matchedPoints(xs, ys)) return;
  // Read before the pen is chosen, so that empty lists raise the range error without using up a
  // pen number or leaving a stray command.
  const int32_t x0 = xs.get(0), y0 = ys.get(0);
  selectPen(colour);
  putf("PU%d %d;PD", x0, y0);
  const uint32_t n = xs.count();
  for (uint32_t i = 1; i < n; ++i) putf(i > 1 ? " %d %d" : "%d %d", xs[i], ys.get(i));
  if (xs[n - 1] != x0 || ys.get(n - 1) != y0) putf(n > 1 ? " %d %d" : "%d %d", x0, y0);
  put(";\n");
}

void drawSVG_HPGL::polyline(const btColor& colour, pointList& xs, pointList& ys) {
  if (!isOpen() || !matchedPoints(xs, ys)) return;
  const int32_t x0 = xs.get(0), y0 = ys.get(0);
  selectPen(colour);
  putf("PU%d %d;PD", x0, y0);
  for (uint32_t i = 1; i < xs.count(); ++i) putf(i > 1 ? " %d %d" : "%d %d", xs[i], ys.get(i));
  put(";\n");
}

// ---------------------------------------------------------------------------
// Bitmap kinds

drawPwxDC::drawPwxDC(void* device, uint32_t width, uint32_t height, const btColor& background)
    : txtStringOutput(size_t{0}), drawOutput(this, width, height, background) {
  if (!device) TR2L_NULL_POINTER(device);
}

void drawPwxDC::polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) {
  pen_ = colour;
  brush_ = colour;
  brushFill_ = fill;
  // Unequal lists are cut to the shorter one here, where the plot files refuse them.
  const uint32_t n = xs.count() < ys.count() ? xs.count() : ys.count();
  if (n < 3) return;
  buffer_.clear();
  for (uint32_t i = 0; i < n; ++i) {
    buffer_.append(xs[i]);
    // Widened to 64 bits because height is unsigned: a y above the height must give a negative
    // number instead of wrapping. Height 100 and y 130 give -30.
    buffer_.append(static_cast<int32_t>(int64_t{height()} - ys[i]));
  }
  if (xs[n - 1] != xs[0] || ys[n - 1] != ys[0]) {
    buffer_.append(xs[0]);
    buffer_.append(static_cast<int32_t>(int64_t{height()} - ys[0]));
  }
}

void drawPwxDC::polyline(const btColor& colour, pointList&, pointList&) { pen_ = colour; }

// The null device makes the device_ member throw while it is being built, so no object results and
// only the already finished base is destroyed.
drawPDC::drawPDC(const char* prefix, int32_t number, const char* extension, uint32_t width, uint32_t height,
                 const btColor& background)
    : drawFileOutput(prefix, extension, number, width, height, background, false),
      device_(nullptr, width, height, background) {}

void drawPDC::polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) {
  device_.polygon(colour, fill, xs, ys);
}

void drawPDC::polyline(const btColor& colour, pointList& xs, pointList& ys) { device_.polyline(colour, xs, ys); }
