// The drawing surface: window mapping, composite drawings, arrow heads,
// dimension lines and curved arrows over the back end's primitives.
#include "graphics/drawoutput.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "data/messagelevels.h"
#include "data/stderror.h"
#include "platform/angles.h"

namespace {


// Round half away from zero, saturated to 32 bits; NaN gives 0.
int32_t roundDevice(double c) {
  if (std::isnan(c)) return 0;
  // Half a unit is added away from zero and the fraction cut off: 2.5 becomes 3 and -2.5 becomes
  // -3.
  c = c < 0 ? std::trunc(c - 0.5) : std::trunc(c + 0.5);
  // The limits are tested before the cast, because converting a double outside the 32-bit range is
  // undefined in C++.
  if (c >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (c <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(c);
}

int32_t saturate(int64_t v) {
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

int64_t absolute(int64_t v) { return v < 0 ? -v : v; }

// The window of one axis: origin and scale; an empty or non-finite extent
// becomes one unit centred on the lower coordinate.
void windowAxis(double lower, double upper, double& origin, double& scale) {
  const double extent = upper - lower;
  // A zero extent would divide by zero. With lower and upper both 5 the origin is 4.5 and the
  // scale 1, so 5 lands in the middle of the picture. A negative extent passes through and mirrors
  // the axis.
  if (extent == 0.0 || !std::isfinite(extent)) {
    origin = lower - 0.5;
    scale = 1.0;
  } else {
    origin = lower;
    scale = 1.0 / extent;
  }
}

// All three components must agree, so a mixed colour such as (200, 0, 0), or one with a component
// of 127, is neither dark nor light.
bool isDark(const btColor& c) { return c.red <= 126 && c.green <= 126 && c.blue <= 126; }
bool isLight(const btColor& c) { return c.red >= 128 && c.green >= 128 && c.blue >= 128; }

}  // namespace

drawOutput::drawOutput(txtOutput* output, uint32_t width, uint32_t height, const btColor& background)
    : width_(width),
      height_(height),
      scaleX_(1.0 / width),
      scaleY_(1.0 / height),
      background_(background),
      output_(output) {}

drawOutput::~drawOutput() = default;

// ---------------------------------------------------------------------------
// Default primitives

void drawOutput::rectangle(const btColor& colour, bool fill, int32_t x, int32_t y, int32_t w, int32_t h) {
  clearPoints();
  // The far corners are summed in 64 bits, so x + w cannot overflow before addDevice saturates it.
  // The lower edge is y - h because device y runs upwards.
  addDevice(x, y);
  addDevice(int64_t{x} + w, y);
  addDevice(int64_t{x} + w, int64_t{y} - h);
  addDevice(x, int64_t{y} - h);
  polygon(colour, fill, xs_, ys_);
}

void drawOutput::ellipse(const btColor& colour, bool fill, int32_t cx, int32_t cy, int32_t rx, int32_t ry) {
  clearPoints();
  // The angles run from 0 to 355 degrees; the first point is not repeated at the end. The points
  // bypass the duplicate test, so even a tiny ellipse hands over 72 of them.
  for (int degrees = 0; degrees < 360; degrees += 5) {
    const double a = lom::DegreesToRadians(degrees);
    xs_.append(roundDevice(std::cos(a) * rx + cx));
    ys_.append(roundDevice(std::sin(a) * ry + cy));
  }
  polygon(colour, fill, xs_, ys_);
}

void drawOutput::image(int32_t, int32_t, int32_t, int32_t, const char*) {}

void drawOutput::text(const btColor&, int32_t, int32_t, const char*, int32_t, int32_t) {}

// ---------------------------------------------------------------------------
// Window, colours, conversions

void drawOutput::setWindow(const shapePoint& lower, const shapePoint& upper) {
  // Each axis gets its own scale, so a window whose proportions differ from the picture's is
  // stretched.
  windowAxis(lower.x, upper.x, originX_, scaleX_);
  windowAxis(lower.y, upper.y, originY_, scaleY_);
}

void drawOutput::setContrastColor(const btColor& colour) {
  // One component of 127 or more is enough to propose black. The proposal still passes through
  // setTextColor, which may swap it to suit the picture's background.
  const bool anyBright = colour.red >= 127 || colour.green >= 127 || colour.blue >= 127;
  setTextColor(anyBright ? btColor{0, 0, 0} : btColor{255, 255, 255});
}

void drawOutput::setTextColor(const btColor& proposal) {
  const btColor black{0, 0, 0};
  const btColor white{255, 255, 255};
  // Only exact black on a dark background and exact white on a light one are swapped; other
  // proposals are taken as they are.
  if (isDark(background_) && proposal == black) {
    textColor_ = white;
  } else if (isLight(background_) && proposal == white) {
    textColor_ = black;
  } else {
    textColor_ = proposal;
  }
}

// width - 1 and height - 1 are unsigned 32-bit numbers, as the device extent.
int32_t drawOutput::toColumn(double x) const {
  // With a window of 0 to 10 and a width of 101, x = 5 gives 5 * 100 * 0.1 = 50.
  return roundDevice((x - originX_) * static_cast<double>(width_ - 1u) * scaleX_);
}

int32_t drawOutput::toRow(double y) const {
  return roundDevice((y - originY_) * static_cast<double>(height_ - 1u) * scaleY_);
}

int32_t drawOutput::toDeviceX(double length) const {
  // A length ignores the origin and is rounded by itself, so it can differ by one from the
  // distance between two converted points. At one device unit per window unit, 0.4 and 0.8 become
  // 0 and 1, but the length 0.4 becomes 0.
  return roundDevice(length * static_cast<double>(width_ - 1u) * scaleX_);
}

int32_t drawOutput::toDeviceY(double length) const {
  return roundDevice(length * static_cast<double>(height_ - 1u) * scaleY_);
}

// ---------------------------------------------------------------------------
// Point lists

bool drawOutput::matchedPoints(const pointList& xs, const pointList& ys) {
  if (xs.count() == ys.count()) return true;
  static const char kText[] = "Graph output: unmatched point count";
  if (stdError_Interface* sink = stdError_InstalledSink()) {
    sink->message(msgWarning, kText, 0);
  } else {
    std::fprintf(stderr, "%s\n", kText);
  }
  return false;
}

void drawOutput::clearPoints() {
  xs_.clear();
  ys_.clear();
}

void drawOutput::addPoint(double x, double y) {
  const int32_t column = toColumn(x);
  const int32_t row = toRow(y);
  const uint32_t n = xs_.count();
  // The test compares device units, so distinct window points that round to the same place count
  // as one. A list may therefore end up shorter than the number of points added, and callers that
  // index it must check the count.
  if (n > 0 && ys_.count() == n && xs_[n - 1] == column && ys_[n - 1] == row) return;
  xs_.append(column);
  ys_.append(row);
}

void drawOutput::addLength(double dx, double dy) {
  // Lengths are appended unconditionally, so their index stays predictable even when they equal
  // the entry before them.
  xs_.append(toDeviceX(dx));
  ys_.append(toDeviceY(dy));
}

void drawOutput::addDevice(int64_t x, int64_t y) {
  xs_.append(saturate(x));
  ys_.append(saturate(y));
}

// ---------------------------------------------------------------------------
// Composite drawings

void drawOutput::line(const shapePoint& p, const shapePoint& q) {
  clearPoints();
  addPoint(p);
  addPoint(q);
  polyline(color_, xs_, ys_);
}

void drawOutput::rectangleAt(const shapePoint& corner, double dx, double dy, bool fill) {
  clearPoints();
  addPoint(corner);
  addLength(dx, dy);
  // The values are copied out first, because the default rectangle empties and refills these same
  // lists.
  const int32_t x = xs_[0], y = ys_[0], w = xs_[1], h = ys_[1];
  rectangle(color_, fill, x, y, w, h);
}

void drawOutput::rectangleBetween(const shapePoint& p1, const shapePoint& p2, bool fill) {
  // The upper-left corner takes x from p1 and y from p2: for (1, 2) and (4, 6) it is (1, 6), with
  // the size 3 by 4.
  rectangleAt(shapePoint{p1.x, p2.y}, p2.x - p1.x, p2.y - p1.y, fill);
}

void drawOutput::polylineOf(const ccGenericStore<shapePoint>& points) {
  clearPoints();
  for (uint32_t i = 0; i < points.count(); ++i) addPoint(points.get(i));
  polyline(color_, xs_, ys_);
}

void drawOutput::polygonOf(const ccGenericStore<shapePoint>& points, bool fill) {
  clearPoints();
  for (uint32_t i = 0; i < points.count(); ++i) addPoint(points.get(i));
  polygon(color_, fill, xs_, ys_);
}

void drawOutput::textAt(const shapePoint& at, const char* label, double size, int32_t placement) {
  if (!enabled_) return;
  clearPoints();
  addPoint(at);
  // The size as a share of the device extent, whatever the window.
  const double share = size / 100.0;
  // The larger of the two sizes is used: at size 5 a picture of 801 by 601 gives 40 and 30, so the
  // label gets 40.
  const int32_t sizeX = roundDevice(share * static_cast<double>(width_ - 1u));
  const int32_t sizeY = roundDevice(share * static_cast<double>(height_ - 1u));
  text(textColor_, xs_[0], ys_[0], label ? label : "", sizeX > sizeY ? sizeX : sizeY, placement);
}

// ---------------------------------------------------------------------------
// Arrow heads

namespace {

enum headPart { partTick, partNotchedOut, partTriangleOut, partNotchedOn, partTriangleOn };

struct headBit {
  uint32_t bit;
  headPart part;
};

// Parts in increasing bit order; "out" heads lie along the direction from
// the point, "on" heads against it.
constexpr headBit kStartParts[] = {{0x100, partTick},
                                   {0x400, partNotchedOut},
                                   {0x800, partTriangleOut},
                                   {0x1000, partNotchedOn},
                                   {0x2000, partTriangleOn}};
// Both ends receive the same direction, from start to end, in dimensionLine. An "on" head at the
// end and an "out" head at the start therefore both lie over the line, which is the pairing in
// drawDimensionStyle.
constexpr headBit kEndParts[] = {{0x01, partTick},
                                 {0x04, partNotchedOn},
                                 {0x08, partTriangleOn},
                                 {0x10, partNotchedOut},
                                 {0x20, partTriangleOut}};

}  // namespace

void drawOutput::arrowHeadStart(int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t flags) {
  arrowHead(x, y, dx, dy, flags, true);
}

void drawOutput::arrowHeadEnd(int32_t x, int32_t y, int32_t dx, int32_t dy, uint32_t flags) {
  arrowHead(x, y, dx, dy, flags, false);
}

void drawOutput::arrowHead(int64_t x, int64_t y, int32_t dx, int32_t dy, uint32_t flags, bool atStart) {
  // Squaring in doubles avoids the overflow that 32-bit products would have.
  const double length = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
  int64_t g = static_cast<int64_t>(length);
  // Only the direction (0, 0) gets here with 0; the offsets are then all 0 and the head shrinks to
  // its point.
  if (g == 0) g = 1;
  // (C, B): 5 units along the direction; (H, C): 5 units across it.
  const int64_t H = (-5 * int64_t{dy}) / g, C = (5 * int64_t{dx}) / g, B = (5 * int64_t{dy}) / g;
  const int64_t DX2 = (2 * int64_t{dx}) / g, DY2 = (2 * int64_t{dy}) / g;
  for (const headBit& entry : atStart ? kStartParts : kEndParts) {
    if (!(flags & entry.bit)) continue;
    clearPoints();
    switch (entry.part) {
      case partTick:
        addDevice(x - H, y - C);
        addDevice(x + H, y + C);
        polyline(color_, xs_, ys_);
        // A tick is an open line, so this goes on to the next flag and skips the filled polygon
        // below.
        continue;
      case partNotchedOut:
      case partTriangleOut:
        // The tip is the point itself and the two barbs lie 5 units along and 5 across. With (30,
        // 40) from the origin they are (7, 1) and (-1, 7); the notched form adds (1, 1) between
        // them as a fourth point.
        addDevice(x + C - H, y + B - C);
        addDevice(x, y);
        addDevice(x + C + H, y + B + C);
        if (entry.part == partNotchedOut) addDevice(x + DX2, y + DY2);
        break;
      case partNotchedOn:
      case partTriangleOn:
        // The same head turned by 180 degrees about its tip: the barbs of the example become (1,
        // -7) and (-7, -1), and the notch (-1, -1).
        addDevice(x - C - H, y - B - C);
        addDevice(x, y);
        addDevice(x + H - C, y + C - B);
        if (entry.part == partNotchedOn) addDevice(x - DX2, y - DY2);
        break;
    }
    polygon(color_, true, xs_, ys_);
  }
}

// ---------------------------------------------------------------------------
// Dimension lines and curved arrows

void drawOutput::labels(int64_t startX, int64_t startY, int64_t endX, int64_t endY, int64_t midX, int64_t midY,
                        const char* label, uint32_t flags) {
  const char* textOrEmpty = label ? label : "";
  // The three places are independent, so one label can be drawn up to three times.
  if (flags & drawLabelStart) text(textColor_, saturate(startX), saturate(startY), textOrEmpty, kLabelSize, 4);
  if (flags & drawLabelEnd) text(textColor_, saturate(endX), saturate(endY), textOrEmpty, kLabelSize, 4);
  if (flags & drawLabelMiddle) text(textColor_, saturate(midX), saturate(midY), textOrEmpty, kLabelSize, 4);
}

void drawOutput::dimensionLine(const shapePoint& p, const shapePoint& q, const char* label, uint32_t flags) {
  if (!enabled_) return;
  clearPoints();
  addPoint(p);
  addPoint(q);
  // Ends that fall on one device point leave a single entry: there is no direction for the heads
  // and no second point to read.
  if (xs_.count() < 2) return;
  polyline(color_, xs_, ys_);
  // The ends are copied before the heads are drawn, since arrowHead reuses the lists. In 64 bits
  // the differences below cannot overflow.
  const int64_t c = xs_[0], d = ys_[0], e = xs_[1], f = ys_[1];
  const int64_t g = e - c, h = f - d;
  arrowHeadStart(saturate(c), saturate(d), saturate(g), saturate(h), flags);
  arrowHeadEnd(saturate(e), saturate(f), saturate(g), saturate(h), flags);

  const int64_t L = kLabelSize;
  const uint64_t characters = label ? std::strlen(label) : 0;
  // The label's width is estimated at three quarters of its size per character: 4 characters give
  // 4 * 9 * 3 / 4 = 27. It matters only for a line running leftwards, whose end labels are pushed
  // outwards by that much.
  const int64_t m = e < c ? static_cast<int64_t>((characters * L * 3) >> 2) : 0;
  const int64_t o = f >= d ? 1 : -1;
  const bool steep = absolute(h) > absolute(g);
  // On a flat line t * o is L whichever way the line runs, so both end labels sit 9 units lower.
  // On a steep line they move 9 to the right instead, and at exactly 45 degrees neither shift
  // applies. From (0, 0) to (100, 20) the labels go to (0, -9), (100, 11) and (50, 5).
  const int64_t t = absolute(g) > absolute(h) ? L * o : 0;
  labels(c + (steep ? L : m), d - t * o, e + (steep ? L : -m), f - t * o, (c + e) / 2, (d + f - L * o) / 2, label,
         flags);
}

void drawOutput::bezierArrow(const shapePoint& p0, const shapePoint& p1, const shapePoint& v0, const shapePoint& v1,
                             const char* label, uint32_t flags) {
  if (!enabled_) return;
  clearPoints();
  addPoint(p0);
  addPoint(p1);
  // This must come before the lengths are added: with one point dropped, entry 1 would be a
  // tangent instead of the end point. A curve that returns to its starting place is thus not
  // drawn.
  if (xs_.count() < 2) return;
  addLength(v0.x, v0.y);
  addLength(v1.x, v1.y);
  // Entries 0 and 1 are the ends, 2 and 3 the tangents; they are saved here because each head
  // empties the lists.
  const int32_t c = xs_[0], d = ys_[0], e = xs_[1], f = ys_[1];
  const int32_t tx0 = xs_[2], ty0 = ys_[2], tx1 = xs_[3], ty1 = ys_[3];
  arrowHeadStart(c, d, tx0, ty0, flags);
  arrowHeadEnd(e, f, tx1, ty1, flags);

  // P(t) = P0 + V0 t + (3D - 2V0 - V1) t^2 + (V0 + V1 - 2D) t^3, D = P1 - P0.
  const double Dx = p1.x - p0.x, Dy = p1.y - p0.y;
  // These are the coefficients of t^2 and t^3. They make the curve reach p1 at t = 1 with the
  // slope v1; when v0 and v1 both equal D, both vanish and the curve is a straight line.
  const double ax = 3 * Dx - 2 * v0.x - v1.x, ay = 3 * Dy - 2 * v0.y - v1.y;
  const double bx = v0.x + v1.x - 2 * Dx, by = v0.y + v1.y - 2 * Dy;
  clearPoints();
  int32_t midX = c, midY = d;
  for (int k = 0; k <= 100; ++k) {
    // Computing t from the integer k keeps rounding errors from adding up, so the last step lands
    // on p1.
    const double t = k * 0.01;
    addPoint(p0.x + t * (v0.x + t * (ax + t * bx)), p0.y + t * (v0.y + t * (ay + t * by)));
    if (k == 50) {
      // The last entry is the curve's middle even if addPoint dropped it, because a dropped point
      // equals the one already there.
      midX = xs_[xs_.count() - 1];
      midY = ys_[ys_.count() - 1];
    }
  }
  polyline(color_, xs_, ys_);
  labels(c, d, e, f, midX, midY, label, flags);
}
