/*
 * Computes the anchor points and one-line descriptions of the cross-section shapes, and hands out
 * the shapes themselves. Each writeAnchors sets "CP" to the position, then reduces its shape to
 * three x values per vertical and three heights, which setBox turns into nine named attributes.
 * Each describe passes its sizes to describeAs for the common head. defCS_base holds one object of
 * each kind, so a shape must be used up before the same kind is asked for again.
 */
#include "expr/exprgen.h"

#include <algorithm>
#include <complex>
#include <cstdarg>

#include "data/cformat.h"

namespace {

void setPoint(exprValue& value, const char* name, double x, double y) {
  value.setAttribute(name, exprValue(std::complex<double>(x, y), nullptr));
}

// The nine anchors of a box given by its left, middle and right x and its
// lower, centre and upper y on each of the three verticals.
struct AnchorBox {
  double left[3];    // x of LL, LC, LU
  double middle[3];  // x of ML, MC, MU
  double right[3];   // x of RL, RC, RU
  double lower, centre, upper;
};

void setBox(exprValue& value, const AnchorBox& b) {
  const double ys[3] = {b.lower, b.centre, b.upper};
  const char* names[3][3] = {{"LL", "LC", "LU"}, {"ML", "MC", "MU"}, {"RL", "RC", "RU"}};
  const double* xs[3] = {b.left, b.middle, b.right};
  // The first letter of a name picks the vertical and the second the height: column 2, row 0 is
  // "RL", at right[0] and lower.
  for (int column = 0; column < 3; ++column)
    for (int row = 0; row < 3; ++row) setPoint(value, names[column][row], xs[column][row], ys[row]);
}

void setRange(exprValue& value) {
  value.setAttribute("VL", exprValue(0.0));
  value.setAttribute("VU", exprValue(1.0));
}

}  // namespace

void defCS_object_base::resetPlacement() {
  x = y = 0.0;
  transform = affineTransform{};
}

char* defCS_object_base::describeAs(char* buffer, size_t size, const char* kind, const char* sizes, ...) const {
  if (size == 0) return buffer;
  shapePoint p = transform.map(x, y);
  // The head's length is where the sizes go on. A length of size or more means that the head alone
  // filled the buffer, and a negative one that formatting failed; both end here, as size - head
  // would otherwise wrap round or leave no room.
  int head = tr2lFormat(buffer, size, "%s @ (%lg,%lg) -> ", kind, p.x, p.y);
  if (head < 0 || static_cast<size_t>(head) >= size) return buffer;
  va_list args;
  va_start(args, sizes);
  tr2lFormatV(buffer + head, size - static_cast<size_t>(head), sizes, args);
  va_end(args);
  return buffer;
}

// --- line

void defCS_base::defCS_object_line::writeAnchors(exprValue& value) const {
  setPoint(value, "CP", x, y);
  double a = w / 2;
  // A line has no height, so the lower, centre and upper anchors of each vertical fall on the same
  // point.
  setBox(value, {{x - a, x - a, x - a}, {x, x, x}, {x + a, x + a, x + a}, y, y, y});
}

char* defCS_base::defCS_object_line::describe(char* buffer, size_t size) const {
  return describeAs(buffer, size, "Line", "w=%lg\n", w);
}

// --- rectangle

void defCS_base::defCS_object_rect::writeAnchors(exprValue& value) const {
  setPoint(value, "CP", x, y);
  double a = w / 2, b = h / 2;
  setBox(value, {{x - a, x - a, x - a}, {x, x, x}, {x + a, x + a, x + a}, y - b, y, y + b});
}

char* defCS_base::defCS_object_rect::describe(char* buffer, size_t size) const {
  return describeAs(buffer, size, "Rect", "w=%lg, h=%lg\n", w, h);
}

// --- trapezoid: the bottom edge is we wider than the top

void defCS_base::defCS_object_trap::writeAnchors(exprValue& value) const {
  setPoint(value, "CP", x, y);
  double a = w / 2, b = h / 2;
  // Half of we goes to each side at the bottom and a quarter at mid-height, where a straight side
  // has covered half the way. With x = 0, w = 4 and we = 2 the right side runs through 3, 2.5 and
  // 2.
  setBox(value, {{x - a - we / 2, x - a - we / 4, x - a},
                 {x, x, x},
                 {x + a + we / 2, x + a + we / 4, x + a},
                 y - b,
                 y,
                 y + b});
}

char* defCS_base::defCS_object_trap::describe(char* buffer, size_t size) const {
  return describeAs(buffer, size, "Trap", "w=%lg, h=%lg, we=%lg\n", w, h, we);
}

// --- ellipse

void defCS_base::defCS_object_ellipse::writeAnchors(exprValue& value) const {
  setPoint(value, "CP", x, y);
  // The corner anchors are those of the enclosing box and lie off the curve; LC, RC, ML and MU are
  // on it.
  setBox(value, {{x - rx, x - rx, x - rx}, {x, x, x}, {x + rx, x + rx, x + rx}, y - ry, y, y + ry});
  setRange(value);
}

char* defCS_base::defCS_object_ellipse::describe(char* buffer, size_t size) const {
  return describeAs(buffer, size, "Ellipse", "rx=%lg, ry=%lg\n", rx, ry);
}

// --- polygon

void defCS_base::defCS_object_polygon::writeAnchors(exprValue& value) const {
  setPoint(value, "CP", x, y);
  // Without points there is no box to start from, so "CP" is the one attribute set, and the range
  // is left out too.
  if (points.isEmpty()) return;
  // Starting from the first point instead of 0 keeps the position's surroundings out of the box.
  // Offsets (0,0), (4,0), (0,2) at position (1,1) give x from 1 to 5 and y from 1 to 3, so "MC" is
  // (3,2) while "CP" stays (1,1).
  double xmin = x + points[0].x, xmax = xmin, ymin = y + points[0].y, ymax = ymin;
  for (const shapePoint& p : points) {
    xmin = std::min(xmin, x + p.x);
    xmax = std::max(xmax, x + p.x);
    ymin = std::min(ymin, y + p.y);
    ymax = std::max(ymax, y + p.y);
  }
  double xm = (xmin + xmax) / 2, ym = (ymin + ymax) / 2;
  setBox(value, {{xmin, xmin, xmin}, {xm, xm, xm}, {xmax, xmax, xmax}, ymin, ym, ymax});
  setRange(value);
}

// Without points there is no first point to show.
char* defCS_base::defCS_object_polygon::describe(char* buffer, size_t size) const {
  if (points.isEmpty()) return describeAs(buffer, size, "Polygon", "no points\n");
  return describeAs(buffer, size, "Polygon", "%lg,%lg),...\n", points[0].x, points[0].y);
}

// --- the base

defCS_base::defCS_object_line& defCS_base::line(double w) {
  // The reference is to the one line object of this base: a later call changes what an earlier
  // caller still holds, and the reference lasts as long as the base.
  line_.resetPlacement();
  line_.w = w;
  return line_;
}

defCS_base::defCS_object_rect& defCS_base::rect(double w, double h) {
  rect_.resetPlacement();
  rect_.w = w;
  rect_.h = h;
  return rect_;
}

defCS_base::defCS_object_trap& defCS_base::trap(double w, double h, double we) {
  trap_.resetPlacement();
  trap_.w = w;
  trap_.h = h;
  trap_.we = we;
  return trap_;
}

defCS_base::defCS_object_ellipse& defCS_base::ellipse(double rx, double ry) {
  ellipse_.resetPlacement();
  ellipse_.rx = rx;
  ellipse_.ry = ry;
  return ellipse_;
}

defCS_base::defCS_object_polygon& defCS_base::polygon() {
  polygon_.resetPlacement();
  // resetPlacement does not touch the points, so those of the previous polygon have to be removed
  // here.
  polygon_.points.clear();
  return polygon_;
}

void defCS_base::registerCrossSection(defCS_object_base&, const affineTransform&, exprValue&) {}

void defCS_base::electricalBoundary(const shapePoint&, int32_t, int32_t) {}

exprValue defCS_base::defaultCrossSection() {
  exprValue value(5.0);
  value.addAttribute("Width", exprValue(5.0));
  value.addAttribute("Ybase", exprValue(0.5));
  return value;
}
