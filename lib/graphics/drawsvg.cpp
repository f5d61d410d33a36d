// JavaScript (wz_jsgraphics) and SVG pictures written into the report page.
#include "graphics/drawsvg.h"

#include <cstdio>
#include <cstring>

#include "data/inifile_item.h"
#include "data/stderror.h"
#include "data/textfunc.h"
#include "data/txtoutput.h"

namespace {

// Turns drawing calls into text on the report page, either as calls of a jsGraphics object inside
// a script element or as inline SVG elements. The script picture opens at its first accepted shape
// and the SVG picture in its constructor; both finish their markup in the destructor, so the page
// is whole only once the picture is destroyed. The script side remembers the current colour and
// writes it on a change, while each SVG shape carries its own style. Coordinates are flipped in
// 64-bit arithmetic, so points above the picture come out as negative numbers instead of wrapping.
std::string number(int64_t value) { return std::to_string(value); }

std::string hexColour(const btColor& c) {
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", c.red, c.green, c.blue);
  return text;
}

std::string rgb(const btColor& c) {
  char text[32];
  std::snprintf(text, sizeof text, "rgb(%d,%d,%d)", c.red, c.green, c.blue);
  return text;
}

// Pads to four digits, so 7 gives jg0007. The canvas id and the script variable are built from the
// same number, and a page's pictures stay apart only while their numbers differ.
std::string pictureName(const char* stem, int32_t n) {
  char text[40];
  std::snprintf(text, sizeof text, "%s%04d", stem, n);
  return text;
}

// "graph.svg.printable" of "~/bt.ini", written back when missing; a settings
// file that cannot be read leaves the default.
bool printablePictures() {
  try {
    // Built on the first call and kept. If building it throws, the static stays unbuilt and the
    // next call tries again.
    static iniFileItem<bool> printable("graph.svg.printable", false, true);
    return printable.get();
  } catch (const stdError_Range&) {
    return false;
  }
}

}  // namespace

// ---------------------------------------------------------------------------
// JavaScript

drawSVG_JavaScript::drawSVG_JavaScript(txtOutput* output, uint32_t width, uint32_t height, int32_t number,
                                       const btColor& background)
    : drawOutput(output, width, height, background), number_(number), last_(background) {
  setContrastColor(background);
}

drawSVG_JavaScript::~drawSVG_JavaScript() {
  // An unstarted picture never opened its script element, so there is nothing to close. paint() is
  // the call that makes jsGraphics show the shapes it has collected.
  if (started_) raw(" " + pictureName("jg", number_) + ".paint();\n //-->\n</script>\n\n");
  if (output()) output()->pictureEnd(0);
}

void drawSVG_JavaScript::raw(const std::string& text) {
  // Passing the text through %s keeps percent signs in labels and file names from being read as
  // formats.
  if (output()) output()->formattedTextOnly("%s", text.c_str());
}

std::string drawSVG_JavaScript::scriptString(const char* text) {
  std::string out;
  for (const char* at = text ? text : ""; *at; ++at) {
    const char c = *at;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\'': out += "\\'"; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      // Neither "</" nor "--" nor an entity may appear inside the script
      // element of an (X)HTML page.
      case '<': out += "\\x3c"; break;
      case '>': out += "\\x3e"; break;
      case '&': out += "\\x26"; break;
      // A hyphen is escaped only next to another one: a-b stays as it is, -- becomes \x2d\x2d.
      // Reading at[1] on the last character finds the terminating zero.
      case '-': out += at[1] == '-' || (at > text && at[-1] == '-') ? "\\x2d" : "-"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  return out;
}

void drawSVG_JavaScript::start() {
  if (started_) return;
  started_ = true;
  const bool printable = printablePictures();
  const std::string canvas = pictureName("myCanvas", number_), jg = pictureName("jg", number_);
  // The div comes before the script, which looks it up by id as it runs. When printing support is
  // off, the setPrintable line is still written, behind a // that disables it.
  raw("<div id='" + canvas + "' style='position:relative;height:" + number(height()) +
      "px;width:" + number(width()) + "px;background:#" + hexColour(background()) +
      ";'></div>\n<script type='text/javascript'>\n <!--\n var " + jg + "=new jsGraphics('" + canvas + "');\n " +
      (printable ? "" : "//") + jg + ".setPrintable(true);\n");
}

void drawSVG_JavaScript::useColor(const btColor& colour) {
  if (colour == last_) return;
  last_ = colour;
  raw(" " + pictureName("jg", number_) + ".setColor(\"#" + hexColour(colour) + "\");\n");
}

// Finishes a call whose opening parenthesis the caller has written. Points (0,0), (10,0), (10,10)
// at height 100 give the arrays 0,10,10 and 100,100,90. The last element also writes the closing
// brackets, so empty lists would leave them open; both callers ask for more than one point.
void drawSVG_JavaScript::writeArrays(pointList& xs, pointList& ys) {
  std::string out = "\n   new Array(";
  const uint32_t n = xs.count();
  for (uint32_t i = 0; i < n; ++i) out += number(xs[i]) + (i + 1 < n ? "," : "),\n   new Array(");
  for (uint32_t i = 0; i < n; ++i) out += number(int64_t{height()} - ys[i]) + (i + 1 < n ? "," : "));\n");
  raw(out);
}

void drawSVG_JavaScript::polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) {
  // Tested before start(), so a rejected shape does not open the canvas.
  if (!matchedPoints(xs, ys) || xs.count() <= 2) return;
  start();
  useColor(colour);
  raw(" " + pictureName("jg", number_) + (fill ? ".fillPolygon(" : ".drawPolygon("));
  writeArrays(xs, ys);
}

void drawSVG_JavaScript::polyline(const btColor& colour, pointList& xs, pointList& ys) {
  if (!matchedPoints(xs, ys) || xs.count() < 2) return;
  start();
  useColor(colour);
  const std::string jg = " " + pictureName("jg", number_);
  if (xs.count() == 2) {
    raw(jg + ".drawLine(" + number(xs[0]) + "," + number(int64_t{height()} - ys[0]) + "," + number(xs[1]) + "," +
        number(int64_t{height()} - ys[1]) + ");\n");
    return;
  }
  raw(jg + ".drawPolyLine(");
  writeArrays(xs, ys);
}

void drawSVG_JavaScript::rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h) {
  start();
  useColor(colour);
  raw(" " + pictureName("jg", number_) + (fill ? ".fillRect(" : ".drawRect(") + number(x) + "," +
      number(int64_t{height()} - y) + "," + number(w) + "," + number(h) + ");\n");
}

void drawSVG_JavaScript::ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx,
                                 int32_t ry) {
  start();
  useColor(colour);
  // jsGraphics takes the top left corner and full size of the enclosing box: centre (50,40) with
  // radii 20 and 10 at height 100 gives 30,50,40,20.
  raw(" " + pictureName("jg", number_) + (fill ? ".fillEllipse(" : ".drawEllipse(") + number(int64_t{cx} - rx) +
      "," + number(int64_t{height()} - cy - ry) + "," + number(2 * int64_t{rx}) + "," + number(2 * int64_t{ry}) +
      ");\n");
}

void drawSVG_JavaScript::text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size,
                              int32_t) {
  start();
  useColor(colour);
  const std::string jg = " " + pictureName("jg", number_);
  raw(jg + ".setFont(\"arial\"," + number(size) + ",Font.PLAIN);\n" + jg + ".drawString(\"" + scriptString(label) +
      "\"," + number(x) + "," + number(int64_t{height()} - y) + ");\n");
}

void drawSVG_JavaScript::image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName) {
  start();
  raw(" " + pictureName("jg", number_) + ".drawImage(\"" + scriptString(fileName) + "\"," + number(a) + "," +
      number(int64_t{d} - b) + "," + number(c) + "," + number(d) + ");\n");
}

// ---------------------------------------------------------------------------
// SVG

namespace {

// The end of every shape element: filled shapes fill in their colour,
// outlines fill nothing.
std::string styleEnd(const btColor& colour, bool fill) {
  // Begins with a quote because each caller leaves its last attribute value open.
  return "\" style=\"fill:" + (fill ? rgb(colour) : std::string("none")) + ";stroke:" + rgb(colour) + "\" />\n";
}

}  // namespace

drawSVG_W3C_nb::drawSVG_W3C_nb(txtOutput* output, uint32_t width, uint32_t height, int32_t,
                               const char* attributes)
    : drawOutput(output, width, height, btColor{127, 127, 127}) {
  open(attributes);
}

drawSVG_W3C_nb::drawSVG_W3C_nb(txtOutput* output, uint32_t width, uint32_t height, const btColor& background,
                               const char* attributes)
    : drawOutput(output, width, height, background) {
  open(attributes);
}

void drawSVG_W3C_nb::open(const char* attributes) {
  const std::string w = number(width()), h = number(height());
  // The attributes stand directly before viewBox, so a non-empty text must end in a space. Equal
  // viewBox and size make one device unit one pixel.
  raw(std::string("<svg ") + (attributes ? attributes : "") + "viewBox=\"0 0 " + w + " " + h + "\" width=\"" + w +
      "\" height=\"" + h + "\">\n");
}

drawSVG_W3C_nb::~drawSVG_W3C_nb() {
  raw("</svg>\n");
  if (output()) output()->pictureEnd(2);
}

void drawSVG_W3C_nb::raw(const std::string& text) {
  if (output()) output()->formattedTextOnly("%s", text.c_str());
}

// Takes the shorter list and drops the rest without a message, unlike the script picture.
void drawSVG_W3C_nb::points(std::string& out, pointList& xs, pointList& ys) {
  const uint32_t n = xs.count() < ys.count() ? xs.count() : ys.count();
  for (uint32_t i = 0; i < n; ++i) {
    if (i > 0) out += ' ';
    out += number(xs[i]);
    out += ',';
    out += number(flip(ys[i]));
  }
}

void drawSVG_W3C_nb::polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) {
  std::string out = "  <polygon points=\"";
  points(out, xs, ys);
  raw(out + styleEnd(colour, fill));
}

void drawSVG_W3C_nb::polyline(const btColor& colour, pointList& xs, pointList& ys) {
  std::string out = "  <polyline points=\"";
  points(out, xs, ys);
  // The fill is turned off because SVG otherwise fills the area a polyline spans.
  raw(out + styleEnd(colour, false));
}

// A negative size (a rectangle given from its other corner) is written with
// the corner moved, since SVG refuses negative sizes.
void drawSVG_W3C_nb::rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Held in 64 bits so that negating the smallest 32-bit size cannot overflow. An x of 10 with a w
  // of -20 gives left -10 and width 20.
  int64_t left = x, top = flip(y), across = w, down = h;
  if (across < 0) {
    left += across;
    across = -across;
  }
  if (down < 0) {
    top += down;
    down = -down;
  }
  raw("  <rect x=\"" + number(left) + "px\" y=\"" + number(top) + "px\" width=\"" + number(across) +
      "px\" height=\"" + number(down) + "px" + styleEnd(colour, fill));
}

void drawSVG_W3C_nb::ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  raw("  <ellipse cx=\"" + number(cx) + "px\" cy=\"" + number(flip(cy)) + "px\" rx=\"" + number(rx < 0 ? -int64_t{rx} : rx) +
      "px\" ry=\"" + number(ry < 0 ? -int64_t{ry} : ry) + "px" + styleEnd(colour, fill));
}

void drawSVG_W3C_nb::text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size, int32_t) {
  raw("  <text  x=\"" + number(x) + "px\" y=\"" + number(flip(y)) +
      "px\" style=\"font-family: helvetica; font-size: " + number(size) + "px; fill: #" + hexColour(colour) + "\">" +
      xmlEscape(label) + "</text>\n");
}

drawSVG_W3C::drawSVG_W3C(txtOutput* output, uint32_t width, uint32_t height, int32_t, const btColor& background)
    : drawSVG_W3C_nb(output, width, height, background, "xmlns=\"http://www.w3.org/2000/svg\" ") {
  // The background is a polygon over the four corners, written first because later SVG elements
  // are painted on top. It goes through the picture's shared point lists, which are therefore
  // emptied beforehand. A 50 by 100 picture gives 0,100 50,100 50,0 0,0.
  clearPoints();
  addDevice(0, 0);
  addDevice(width, 0);
  addDevice(width, height);
  addDevice(0, height);
  polygon(background, true, xs(), ys());
  setContrastColor(background);
}
