/*
 * Gives the annotation elements of a mask their text form, their extent and their output to a
 * drawing or a view. Each element keeps its own points and a copy of its text, and hands them on
 * unchanged when it is drawn, displayed or described. The extent is worked out in getBounds alone;
 * getBoundingBox passes through a shared helper to it, so a change of the box is made in one
 * place. Regions have a text form and an extent but draw nothing.
 */
#include "mask/annotations.h"

#include <cmath>
#include <cstring>

#include "data/txtoutput.h"
#include "graphics/drawoutput.h"
#include "num/viewdc.h"

namespace {

// Works on copies of the coordinates, so both points keep their values when getBounds answers 0.
int boxAsPoints(shapes2d<ccNoObject>& shape, shapePoint& lowerLeft, shapePoint& upperRight) {
  double x0 = lowerLeft.x, y0 = lowerLeft.y, x1 = upperRight.x, y1 = upperRight.y;
  int answer = shape.getBounds(x0, y0, x1, y1);
  if (answer) {
    lowerLeft = {x0, y0};
    upperRight = {x1, y1};
  }
  return answer;
}

}  // namespace

// --- texts ------------------------------------------------------------------

btMaskTextBase::btMaskTextBase(double atX, double atY, int32_t code)
    : shapes2d<ccNoObject>(ccNoObject{}, annotationSettings(), false), x(atX), y(atY), placementCode(code) {}

txtOutput& btMaskTextBase::writeDescription(txtOutput& out) {
  // A node label "A" with code 4 at (1.5, 2) gives "btNodeLabel:A,4,1.5,2"; the part after "bt"
  // comes from typeName of the derived class.
  return out.printf("bt%s:%s,%d,%lg,%lg", typeName(), text(), placementCode, x, y);
}

int btMaskTextBase::getBounds(double& x0, double& y0, double& x1, double& y1) {
  // Counts bytes, so a character of several bytes widens the box more than once. "abcde" at (10,
  // 20) gives x from 9.5 to 11 and y from 19.5 to 20.5.
  size_t n = std::strlen(text());
  if (n == 0) n = 1;
  x0 = x - 0.5, y0 = y - 0.5;
  x1 = x + 0.5 + 0.1 * static_cast<double>(n), y1 = y + 0.5;
  return 1;
}

int btMaskTextBase::getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) {
  return boxAsPoints(*this, lowerLeft, upperRight);
}

// The placement code goes only to display; a drawing gets the fixed values 5.0 and 0.
void btMaskTextBase::draw(btMask&, drawOutput& out) { out.textAt({x, y}, text(), 5.0, 0); }

void btMaskTextBase::display(btMask&, viewDC& view) { view.text({x, y}, text(), placementCode); }

// shapes2d is a virtual base, so the most derived class has to construct it. The initializer in
// the abstract btMaskTextBase is not the one that runs, and each concrete class must repeat it.
btNodeLabel::btNodeLabel(const char* label, double atX, double atY, int32_t code)
    : shapes2d<ccNoObject>(ccNoObject{}, annotationSettings(), false), btMaskTextBase(atX, atY, code) {
  // sizeof gives the buffer length only while label_ is an array; with a pointer member it would
  // give the size of the pointer.
  maskCopyText(label_, sizeof label_, label);
}

btMaskComment::btMaskComment(const char* comment, double atX, double atY, int32_t code)
    : shapes2d<ccNoObject>(ccNoObject{}, annotationSettings(), false), btMaskTextBase(atX, atY, code) {
  maskCopyText(comment_, sizeof comment_, comment);
}

// --- arrows -----------------------------------------------------------------

btTextArrow::btTextArrow(const shapePoint& from, const shapePoint& to, const char* text, int32_t styleFlags)
    : shapes2d<ccNoObject>(ccNoObject{}, annotationSettings(), false), p0(from), p1(to), style(styleFlags) {
  maskCopyText(label, sizeof label, text);
}

txtOutput& btTextArrow::writeDescription(txtOutput& out) {
  // Style 0x20008, a closed head at the second end with the label at the end, is written as
  // "20008" without a prefix.
  return out.printf("btArrow:%s,%x,%lg,%lg,%lg,%lg", label, static_cast<unsigned>(style), p0.x, p0.y, p1.x, p1.y);
}

void btTextArrow::draw(btMask&, drawOutput& out) { out.dimensionLine(p0, p1, label, static_cast<uint32_t>(style)); }

void btTextArrow::display(btMask&, viewDC& view) { view.dimensionLine(p0, p1, label, static_cast<uint32_t>(style)); }

int btTextArrow::getBounds(double& x0, double& y0, double& x1, double& y1) {
  // The ends may lie in either order and are not swapped themselves, as the heads depend on which
  // is which. (8, 2) to (3, 6) gives x from 3 to 9 and y from 2 to 6. The curved arrow inherits
  // this box, so its tangents do not count.
  x0 = std::fmin(p0.x, p1.x), x1 = std::fmax(p0.x, p1.x) + 1.0;
  y0 = std::fmin(p0.y, p1.y), y1 = std::fmax(p0.y, p1.y);
  return 1;
}

int btTextArrow::getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) {
  return boxAsPoints(*this, lowerLeft, upperRight);
}

btTextArrowBezier::btTextArrowBezier(const shapePoint& from, const shapePoint& to, const shapePoint& fromTangent,
                                     const shapePoint& toTangent, const char* text, int32_t styleFlags)
    : shapes2d<ccNoObject>(ccNoObject{}, annotationSettings(), false),
      btTextArrow(from, to, text, styleFlags),
      p2(fromTangent),
      p3(toTangent) {}

txtOutput& btTextArrowBezier::writeDescription(txtOutput& out) {
  // The script's order: each end followed by its direction.
  return out.printf("btArrowBezier:%s,%x,%lg,%lg,%lg,%lg,%lg,%lg,%lg,%lg", label, static_cast<unsigned>(style), p0.x,
                    p0.y, p2.x, p2.y, p1.x, p1.y, p3.x, p3.y);
}

void btTextArrowBezier::draw(btMask&, drawOutput& out) {
  // Both ends come first, then both tangents, unlike the text form. All four are shapePoint, so a
  // wrong order would still compile.
  out.bezierArrow(p0, p1, p2, p3, label, static_cast<uint32_t>(style));
}

void btTextArrowBezier::display(btMask&, viewDC& view) {
  view.bezierArrow(p0, p1, p2, p3, label, static_cast<uint32_t>(style));
}

// --- regions ----------------------------------------------------------------

btRegionDefine::btRegionDefine(const shapePoint& low, const shapePoint& high, int32_t regionFlags, const char* zoom)
    : shapes2d<ccNoObject>(ccNoObject{}, annotationSettings(), false),
      lowerLeft(low),
      upperRight(high),
      flags(regionFlags) {
  maskCopyText(zoomName, sizeof zoomName, zoom);
}

txtOutput& btRegionDefine::writeDescription(txtOutput& out) {
  return out.printf("btRegion:%x,%lg,%lg,%lg,%lg", static_cast<unsigned>(flags), lowerLeft.x, lowerLeft.y,
                    upperRight.x, upperRight.y);
}

int btRegionDefine::getBounds(double& x0, double& y0, double& x1, double& y1) {
  // A pure zoom window (flags 2) has no extent, while flags 3 does. The corners are returned as
  // stored, without sorting, so they must be given as lower left and upper right.
  if (!(flags & defineBoundary)) return 0;
  x0 = lowerLeft.x, y0 = lowerLeft.y, x1 = upperRight.x, y1 = upperRight.y;
  return 1;
}

int btRegionDefine::getBoundingBox(shapePoint& low, shapePoint& high) { return boxAsPoints(*this, low, high); }
