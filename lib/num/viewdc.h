// The drawing context through which shapes and element pictures draw
// themselves onto a picture (drawOutput). It is a stack of placements
// (affineStack) with the picture, a rectangle of interest and a fill mode.
// Subclasses choose their pens (selectPen) and may filter layers (accepts).
#pragma once

#include <cstdint>

#include "data/fieldvalues.h"
#include "data/store.h"
#include "num/affine.h"

class drawOutput;
class widthBase;

class viewDC : public affineStack {
 public:
  // output is drawn on, not owned; it must outlive the context.
  viewDC(drawOutput& output, int32_t kind);
  ~viewDC() override;
  viewDC(const viewDC&) = delete;
  viewDC& operator=(const viewDC&) = delete;

  virtual void selectPen(int32_t index) = 0;
  // Whether shapes of the layer are drawn; every layer by default.
  virtual bool accepts(int32_t layer);

  // The picture's window, from the lower to the upper corner.
  void setWindow(const shapePoint& lower, const shapePoint& upper);
  void setRect(const shapePoint& p1, const shapePoint& p2);
  // left = x1, top = y2, right = x2, bottom = y1; always true.
  bool getRect(double& left, double& top, double& right, double& bottom) const;
  // Draws in black whatever the colour asked for; keeps the fill mode.
  void setPen(const uint8_t colour[3], uint8_t fillMode);
  void drawPolygon(const ccGenericStore<shapePoint>& points);
  // A wire whose ends are both at most one device unit wide draws as its
  // centre line; otherwise its outline draws as a polygon.
  void drawWire(const ccGenericStore<shapePoint>& centre, const widthBase& width,
                const ccGenericStore<shapePoint>& outline);
  void text(const shapePoint& at, const char* label, int32_t flags);
  void dimensionLine(const shapePoint& from, const shapePoint& to, const char* label, uint32_t style);
  void bezierArrow(const shapePoint& from, const shapePoint& to, const shapePoint& control1,
                   const shapePoint& control2, const char* label, uint32_t style);

  drawOutput& output() const { return *output_; }
  uint8_t fillMode() const { return fillMode_; }
  int32_t kind() const { return kind_; }

 private:
  drawOutput* output_;
  double x1_ = 0, y1_ = 0, x2_ = 1, y2_ = 1;
  uint8_t fillMode_ = 0;
  int32_t kind_;
};
