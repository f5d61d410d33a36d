// The drawing surface of the script engine: report pictures, element
// documentation pictures and view drawings all draw through drawOutput.
//
// Callers give points and lengths in window units (doubles, usually
// micrometres); drawOutput maps them to integer device units, y upwards, with
// the window's lower-left corner at (0, 0) and its upper-right corner at
// (width - 1, height - 1). A back end derives from drawOutput and turns the
// primitives (polygon, polyline, and optionally rectangle, ellipse, image and
// text) into its format; drawOutput builds lines, rectangles, labels, arrow
// heads, dimension lines and curved arrows on top of them.
//
// The two point lists xs and ys are the working lists of every composite
// operation: entry i of each forms point i. They are emptied at the start of
// each operation and handed to the primitives by reference, so operations on
// one picture must not overlap. Conversions round to the nearest integer,
// halves away from zero, and saturate to the 32-bit range (a window far off
// the picture or a non-finite coordinate never overflows).
//
// The caller owns a picture and deletes it through the virtual destructor,
// which finishes the back end's text (closing element, trailer, file).
#pragma once

#include <cstdint>

#include "data/fieldvalues.h"
#include "data/store.h"

class txtOutput;

// A colour of three 8-bit components.
struct btColor {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  bool operator==(const btColor& other) const {
    return red == other.red && green == other.green && blue == other.blue;
  }
  bool operator!=(const btColor& other) const { return !(*this == other); }
};

// Flags of the arrow heads (low bits: end head, bits 8-13: start head) and of
// the label places of dimensionLine and bezierArrow.
enum drawArrowFlags : uint32_t {
  drawEndTick = 0x01,          // a cross tick
  drawEndNotchedOn = 0x04,     // a notched head on the line's side
  drawEndTriangleOn = 0x08,    // a triangle on the line's side
  drawEndNotchedOut = 0x10,    // a notched head outside the line
  drawEndTriangleOut = 0x20,   // a triangle outside the line
  drawStartTick = 0x100,
  drawStartNotchedOut = 0x400,
  drawStartTriangleOut = 0x800,
  drawStartNotchedOn = 0x1000,
  drawStartTriangleOn = 0x2000,
  drawLabelStart = 0x10000,
  drawLabelEnd = 0x20000,
  drawLabelMiddle = 0x40000,
  // The dimension lines of element pictures: notched heads at both ends, the label in the middle.
  drawDimensionStyle = drawLabelMiddle | drawStartNotchedOut | drawEndNotchedOn,
  // A one-headed arrow of element pictures, labelled in the middle.
  drawArrowStyle = drawLabelMiddle | drawEndNotchedOn,
};

class drawOutput {
 public:
  using pointList = ccVarArray<int32_t>;

  // A picture of width x height device units on the background colour; the
  // window is 0..width by 0..height until setWindow. output receives the
  // picture's text (not owned; may be null for back ends that write nothing).
  drawOutput(txtOutput* output, uint32_t width, uint32_t height, const btColor& background);
  drawOutput(const drawOutput&) = delete;
  drawOutput& operator=(const drawOutput&) = delete;

  // ---- primitives, device units -----------------------------------------
  virtual void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) = 0;
  virtual void polyline(const btColor& colour, pointList& xs, pointList& ys) = 0;
  // (x, y) is the upper-left corner; the rectangle reaches w to the right and
  // h downwards. Default: the four corners as a polygon.
  virtual void rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h);
  // Default: a polygon of 72 points, one every 5 degrees.
  virtual void ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx, int32_t ry);
  // Default: nothing.
  virtual void image(int32_t a, int32_t b, int32_t c, int32_t d, const char* fileName);
  // A label whose base line starts at (x, y), size in device units. Default:
  // nothing.
  virtual void text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size,
                    int32_t placement);
  virtual ~drawOutput();

  // ---- window, colours, switches -----------------------------------------
  // The window from its lower-left to its upper-right corner. An extent of 0
  // (a picture of texts at one place) becomes one window unit centred on the
  // coordinate; a non-finite extent is taken as 1 as well.
  void setWindow(const shapePoint& lower, const shapePoint& upper);
  void setColor(const btColor& colour) { color_ = colour; }
  void setColor(uint8_t red, uint8_t green, uint8_t blue) { color_ = btColor{red, green, blue}; }
  // The label colour that reads on a background of this colour.
  void setContrastColor(const btColor& colour);
  // Labels, arrow heads and dimension lines draw only while enabled.
  void setEnabled(bool on) { enabled_ = on; }

  // ---- conversions ---------------------------------------------------------
  // Window x and y to device column and row.
  int32_t toColumn(double x) const;
  int32_t toRow(double y) const;
  // Window lengths to device lengths.
  int32_t toDeviceX(double length) const;
  int32_t toDeviceY(double length) const;

  // ---- composite drawing, window units -----------------------------------
  void line(const shapePoint& p, const shapePoint& q);
  // A rectangle with its upper-left corner at corner (in device terms) and
  // the size (dx, dy).
  void rectangleAt(const shapePoint& corner, double dx, double dy, bool fill);
  // The rectangle between a lower-left and an upper-right point.
  void rectangleBetween(const shapePoint& p1, const shapePoint& p2, bool fill);
  void polylineOf(const ccGenericStore<shapePoint>& points);
  void polygonOf(const ccGenericStore<shapePoint>& points, bool fill);
  // A label whose size is size percent of the picture's larger extent.
  void textAt(const shapePoint& at, const char* label, double size, int32_t placement);
  // A straight line from p to q with the arrow heads and labels of flags
  // (virtual, so that a recording picture can take the marks as given).
  virtual void dimensionLine(const shapePoint& p, const shapePoint& q, const char* label, uint32_t flags);
  // A cubic curve from p0 to p1 with the end tangents v0 and v1, arrow heads
  // along the tangents and labels of flags.
  virtual void bezierArrow(const shapePoint& p0, const shapePoint& p1, const shapePoint& v0, const shapePoint& v1,
                   const char* label, uint32_t flags);
  // Arrow heads at the device point (x, y) for the device direction (dx, dy).
  void arrowHeadStart(int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t flags);
  void arrowHeadEnd(int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t flags);

  // ---- state -----------------------------------------------------------------
  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  double originX() const { return originX_; }
  double originY() const { return originY_; }
  const btColor& color() const { return color_; }
  const btColor& textColor() const { return textColor_; }
  const btColor& background() const { return background_; }
  bool enabled() const { return enabled_; }
  txtOutput* output() const { return output_; }
  pointList& xs() { return xs_; }
  pointList& ys() { return ys_; }

  // The label size of dimension lines and curved arrows, in device units.
  static constexpr int32_t kLabelSize = 9;

 protected:
  void clearPoints();
  // Converts and appends a point, dropping a duplicate of the last point.
  void addPoint(double x, double y);
  void addPoint(const shapePoint& p) { addPoint(p.x, p.y); }
  // Converts and appends a length (no duplicate test).
  void addLength(double dx, double dy);
  // Appends a device point as it is.
  void addDevice(int64_t x, int64_t y);
  void setTextColor(const btColor& proposal);
  void setOutput(txtOutput* output) { output_ = output; }
  // Whether the two lists of a polygon or polyline have one length; when
  // not, "Graph output: unmatched point count" (level 30) goes to the error
  // sink (standard error without one), never into the picture's text.
  static bool matchedPoints(const pointList& xs, const pointList& ys);

 private:
  // One head: its parts in increasing bit order (atStart: bits 8-13).
  void arrowHead(int64_t x, int64_t y, int32_t dx, int32_t dy, uint32_t flags, bool atStart);
  void labels(int64_t startX, int64_t startY, int64_t endX, int64_t endY, int64_t midX, int64_t midY,
              const char* label, uint32_t flags);

  uint32_t width_;
  uint32_t height_;
  double scaleX_;
  double scaleY_;
  double originX_ = 0.0;
  double originY_ = 0.0;
  btColor color_{255, 255, 255};
  btColor textColor_{0, 0, 0};
  btColor background_;
  txtOutput* output_;
  pointList xs_{256};
  pointList ys_{256};
  bool enabled_ = true;
};

// The declarations of a back end that draws every shape and label itself:
// polygon, polyline, rectangle, ellipse and text.
#define DRAW_OVERRIDE_SHAPES                                                                               \
  void polygon(const btColor& colour, bool fill, pointList& xs, pointList& ys) override;                   \
  void polyline(const btColor& colour, pointList& xs, pointList& ys) override;                             \
  void rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h) override;   \
  void ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx, int32_t ry) override; \
  void text(const btColor& colour, int32_t x, int32_t y, const char* label, int32_t size, int32_t placement) override
