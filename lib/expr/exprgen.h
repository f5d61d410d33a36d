// The cross-section primitives of the runner: a line, a rectangle, a
// trapezoid, an ellipse and a polygon.
//
// The cross-section instructions take a primitive from the runner's base
// defCS_base (each use resets its position and transform), give it a size,
// a position and the current transform, and hand it on. A primitive can
// describe itself in one line and write its named anchor points ("CP", "LL"
// ... "RU") into a script value as complex attributes x + iy. Anchors are
// taken at the untransformed position; the description shows the position
// through the transform.
#pragma once

#include <cstddef>
#include <cstdint>

#include "data/store.h"
#include "result/exprvalue.h"
#include "num/affine.h"

class defCS_object_base {
 public:
  virtual ~defCS_object_base() = default;
  // Sets the anchor points as attributes of value, replacing those of the
  // same names.
  virtual void writeAnchors(exprValue& value) const = 0;
  // One line of text into the caller's buffer of size bytes (cut to fit,
  // always terminated); answers the buffer.
  virtual char* describe(char* buffer, size_t size) const = 0;

  double x = 0.0;
  double y = 0.0;
  affineTransform transform;

  // Position (0, 0), the identity transform.
  void resetPlacement();

 protected:
  // "<kind> @ (x,y) -> " with the position through the transform, then the
  // sizes; answers the buffer.
  char* describeAs(char* buffer, size_t size, const char* kind, const char* sizes, ...) const
      __attribute__((format(printf, 5, 6)));
};

class defCS_base {
 public:
  class defCS_object_line : public defCS_object_base {
   public:
    void writeAnchors(exprValue& value) const override;
    char* describe(char* buffer, size_t size) const override;
    double w = 1.0;
  };

  class defCS_object_rect : public defCS_object_base {
   public:
    void writeAnchors(exprValue& value) const override;
    char* describe(char* buffer, size_t size) const override;
    double w = 1.0, h = 1.0;
  };

  // w the top width, h the height, we the extra width of the bottom edge.
  class defCS_object_trap : public defCS_object_base {
   public:
    void writeAnchors(exprValue& value) const override;
    char* describe(char* buffer, size_t size) const override;
    double w = 1.0, h = 1.0, we = 0.1;
  };

  class defCS_object_ellipse : public defCS_object_base {
   public:
    void writeAnchors(exprValue& value) const override;
    char* describe(char* buffer, size_t size) const override;
    double rx = 1.0, ry = 1.0;  // half axes
  };

  // Points are offsets from the position; the anchors are those of their
  // bounding box.
  class defCS_object_polygon : public defCS_object_base {
   public:
    void writeAnchors(exprValue& value) const override;
    char* describe(char* buffer, size_t size) const override;
    ccVarArray<shapePoint> points{8};
  };

  defCS_base() = default;
  virtual ~defCS_base() = default;
  defCS_base(const defCS_base&) = delete;
  defCS_base& operator=(const defCS_base&) = delete;

  // Each resets the primitive to position (0, 0) and the identity, sets its
  // sizes and yields it.
  virtual defCS_object_line& line(double w);
  virtual defCS_object_rect& rect(double w, double h);
  virtual defCS_object_trap& trap(double w, double h, double we);
  virtual defCS_object_ellipse& ellipse(double rx, double ry);
  // A fresh polygon: no points, identity transform.
  virtual defCS_object_polygon& polygon();
  // A finished object with its transform and its description value; the
  // runners of this library do nothing with it.
  virtual void registerCrossSection(defCS_object_base& object, const affineTransform& transform,
                                    exprValue& description);
  // An electrical boundary (kind 0 voltage, 1 power, 2 temperature) at a
  // point, its value in the static slot; nothing here.
  virtual void electricalBoundary(const shapePoint& point, int32_t kind, int32_t slot);

  // The default cross-section descriptor that "CSthis load" pushes: the
  // double 5.0 with the attributes "Width" 5.0 and "Ybase" 0.5.
  static exprValue defaultCrossSection();

 private:
  defCS_object_line line_;
  defCS_object_rect rect_;
  defCS_object_trap trap_;
  defCS_object_ellipse ellipse_;
  defCS_object_polygon polygon_;
};
