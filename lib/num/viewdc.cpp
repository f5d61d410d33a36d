/*
 * Forwards drawing requests to a picture held by pointer, adding the little state that they share.
 * setPen stores the fill mode that later drawPolygon and drawWire calls read, so a pen is chosen
 * before drawing. Points are passed on as given; the inherited placement stack is not applied to
 * them here.
 */
#include "num/viewdc.h"

#include <cmath>

#include "graphics/drawoutput.h"
#include "num/width.h"

viewDC::viewDC(drawOutput& output, int32_t kind) : affineStack(64), output_(&output), kind_(kind) {}

viewDC::~viewDC() = default;

bool viewDC::accepts(int32_t) { return true; }

void viewDC::setWindow(const shapePoint& lower, const shapePoint& upper) { output_->setWindow(lower, upper); }

void viewDC::setRect(const shapePoint& p1, const shapePoint& p2) {
  x1_ = p1.x;
  y1_ = p1.y;
  x2_ = p2.x;
  y2_ = p2.y;
}

bool viewDC::getRect(double& left, double& top, double& right, double& bottom) const {
  left = x1_;
  top = y2_;
  right = x2_;
  bottom = y1_;
  return true;
}

void viewDC::setPen(const uint8_t*, uint8_t fillMode) {
  output_->setColor(0, 0, 0);
  fillMode_ = fillMode;
}

void viewDC::drawPolygon(const ccGenericStore<shapePoint>& points) { output_->polygonOf(points, fillMode_ != 0); }

void viewDC::drawWire(const ccGenericStore<shapePoint>& centre, const widthBase& width,
                      const ccGenericStore<shapePoint>& outline) {
  // Widths may be negative, as for an opposite edge, so only the magnitude counts. The profile is
  // sampled at its two ends alone.
  const double h0 = std::fabs(width.value(0) / 2), h1 = std::fabs(width.value(1) / 2);
  // Both axes are tested because a window can scale x and y differently; one length over the limit
  // selects the outline.
  const bool thin = output_->toDeviceX(h0) <= 1 && output_->toDeviceY(h0) <= 1 && output_->toDeviceX(h1) <= 1 &&
                    output_->toDeviceY(h1) <= 1;
  if (thin) {
    output_->polylineOf(centre);
  } else {
    output_->polygonOf(outline, fillMode_ != 0);
  }
}

void viewDC::text(const shapePoint& at, const char* label, int32_t flags) { output_->textAt(at, label, 1, flags); }

void viewDC::dimensionLine(const shapePoint& from, const shapePoint& to, const char* label, uint32_t style) {
  output_->dimensionLine(from, to, label, style);
}

void viewDC::bezierArrow(const shapePoint& from, const shapePoint& to, const shapePoint& control1,
                         const shapePoint& control2, const char* label, uint32_t style) {
  output_->bezierArrow(from, to, control1, control2, label, style);
}
