// The two-dimensional shapes of mask geometry: the shape base.
//
// A shape lives in its own (local) coordinates; `placement` maps them into the
// mask, after the shape's own `baseTransform`. Most questions about a shape
// that is not itself a polygon are answered by its outline polygon, the
// shape's *source*: made on first use (makeSource with option 0, its points
// already in mask coordinates), then cached until the placement or the
// settings change. The bounding box is cached in mask coordinates as well.
//
// The payload T rides along into every polygon a shape makes (ccNoObject for
// the ordinary shape, slice2DobjData for shapes the mask slicer cuts).
// Shapes belong to whoever made them; nothing here deletes a shape except a
// source the shape owns.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>

#include "data/fieldvalues.h"
#include "data/pairs.h"
#include "data/store.h"
#include "data/txtoutput.h"
#include "data/refptr.h"
#include "num/affine.h"
#include "num/curve.h"
#include "num/maskexport_interface.h"
#include "num/shapesettings.h"
#include "num/shapeslice.h"
#include "num/viewdc.h"
#include "graphics/drawoutput.h"

template <class T>
class shapeFixPolygon;

template <class T>
class shapes2d {
 public:
  shapes2d(const T& payloadValue, const shapeSettings& shapeSet, bool ownsSourceShape)
      : payload(payloadValue), ownsSource(ownsSourceShape), settings(shapeSet) {}
  shapes2d(const affineTransform& place, const T& payloadValue, const shapeSettings& shapeSet, bool ownsSourceShape)
      : payload(payloadValue), ownsSource(ownsSourceShape), placement(place), settings(shapeSet) {}
  shapes2d(const shapes2d&) = delete;
  shapes2d& operator=(const shapes2d&) = delete;

  // 0 outside, 1 inside, 2 on the boundary. With useLocal the local point is
  // tested (polygons), otherwise the global one.
  virtual int classifyPoint(double lx, double ly, double gx, double gy, bool useLocal) {
    shapes2d* outline = sourceShape();
    return outline ? outline->classifyPoint(lx, ly, gx, gy, false) : 0;
  }
  // The box of the shape; non-zero when the caller must still map it through
  // the placement. The outline's box is in mask coordinates already, however
  // few points it has, so a forwarding shape answers 0.
  virtual int getExtent(double& x0, double& y0, double& x1, double& y1, bool transformed) {
    (void)transformed;
    shapes2d* outline = sourceShape();
    if (!outline) return 1;
    outline->getExtent(x0, y0, x1, y1, true);
    return 0;
  }
  // The outline polygon in mask coordinates (the shape itself or a new one).
  virtual shapes2d* makeSource(int option) = 0;
  virtual txtOutput& writeDescription(txtOutput& out) = 0;
  virtual ~shapes2d() { releaseSource(); }

  // 0 / 1 / 2 for a point in mask coordinates; far points never reach the
  // polygon test.
  virtual int isInside(double x, double y) {
    computeBounds();
    if (x < xmin || x > xmax || y < ymin || y > ymax) return 0;
    shapePoint local = toLocal(x, y);
    return classifyPoint(local.x, local.y, x, y, true);
  }
  // Draws the outline into a picture, or shows it on a view.
  virtual void draw(drawOutput& out) {
    if (shapes2d* outline = sourceShape()) outline->draw(out);
  }
  virtual void drawInView(viewDC& view) {
    if (shapes2d* outline = sourceShape()) outline->drawInView(view);
  }
  // Hands the outline to a mask writer; the writer's answer, false without an
  // outline. An outline made for the writer alone is not kept: a file of
  // many shapes is written without holding all their outlines at once.
  virtual bool writeToMask(maskExport_Interface& writer);
  // The cached box in mask coordinates; both answer 1 (a shape with an
  // extent). Mask elements without geometry of their own override them.
  virtual int getBoundingBox(shapePoint& lowerLeft, shapePoint& upperRight) {
    computeBounds();
    lowerLeft = {xmin, ymin};
    upperRight = {xmax, ymax};
    return 1;
  }
  virtual int getBounds(double& x0, double& y0, double& x1, double& y1) {
    computeBounds();
    x0 = xmin, y0 = ymin, x1 = xmax, y1 = ymax;
    return 1;
  }
  virtual const char* typeName() const = 0;
  virtual char* getTypeName(char* buffer) const { return std::strcpy(buffer, typeName()); }
  virtual double area() {
    shapes2d* outline = sourceShape();
    return outline ? outline->area() : 0.0;
  }
  // Appends the outline's x and y values; true.
  virtual bool getCoordinates(ccVarArray<double>& xs, ccVarArray<double>& ys);
  virtual shapePoint getCenter() {
    shapePoint lowerLeft, upperRight;
    getBoundingBox(lowerLeft, upperRight);
    return {(lowerLeft.x + upperRight.x) / 2, (lowerLeft.y + upperRight.y) / 2};
  }
  // Where the line x = X runs inside the outline: the count of values, the
  // y values of the intervals in ascending pairs (see sliceOutline).
  virtual uint32_t sliceAt(double X, ccVarArray<double>& values);
  virtual affineTransform transformAt(double t, double s) = 0;
  // The curve along the shape at the width ratio (-1 one edge, 0 the
  // middle, +1 the other edge); an empty reference for shapes without one.
  virtual ccRefPtr<btCurve> makeWidthCurve(double ratio) {
    (void)ratio;
    return ccRefPtr<btCurve>();
  }
  // A new polygon (the caller's) of the outline cut to the window, with
  // identity placement and this shape's payload and settings; empty, never
  // null, when nothing is left.
  virtual shapeFixPolygon<T>* clipToWindow(double left, double top, double right, double bottom, bool useSource) {
    (void)useSource;
    shapes2d* outline = sourceShape();
    return outline ? outline->clipToWindow(left, top, right, bottom, false) : clippedPolygon(nullptr, 0, 0, 0, 0);
  }
  // The outline's points, one "%14.6lf\t%14.6lf\n" line each.
  virtual void writePoints(txtOutput& out);

  // Drops the cached outline (deleting it when owned and not the shape itself).
  void releaseSource() {
    if (!sourceDerived) return;
    if (ownsSource && source && source != this) delete source;
    source = nullptr;
  }
  // placement = placer after baseTransform; the box and the outline are made anew.
  void applyTransform(const affineTransform& placer) {
    placement = placer.compose(baseTransform);
    boundsValid = 0;
    releaseSource();
  }
  // A new placement as it stands (mask elements placed by a walk); the box and
  // the outline are made anew.
  void setPlacement(const affineTransform& place) {
    placement = place;
    boundsValid = 0;
    releaseSource();
  }
  void setSettings(const shapeSettings& shapeSet) {
    settings = shapeSet;
    releaseSource();
  }
  void setBounds(double x0, double y0, double x1, double y1) {
    xmin = x0, ymin = y0, xmax = x1, ymax = y1;
    boundsValid = 1;
  }
  // A mask point in the shape's coordinates ("Inverse mat fail" when the
  // placement is singular).
  shapePoint toLocal(double x, double y) const { return placement.inverse().map(x, y); }
  void computeBounds();
  // The cached outline, made when missing; null when the shape has none.
  shapes2d* sourceShape() {
    if (!source) source = makeSource(0);
    return source;
  }
  // A new polygon holding a copy of the outline's points (identity placement).
  shapeFixPolygon<T>* toPolygon();
  // A new polygon of the points cut to the window, with this shape's payload
  // and settings (no points for no outline).
  shapeFixPolygon<T>* clippedPolygon(const ccGenericStore<shapePoint>* points, double left, double top, double right,
                                     double bottom);

  T payload;
  int32_t sourceDerived = 1;
  shapes2d* source = nullptr;
  bool ownsSource;
  int32_t boundsValid = 0;
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
  affineTransform placement;
  affineTransform baseTransform;
  shapeSettings settings;
};

#include "num/shapepolygon.h"

// ---------------------------------------------------------------------------

template <class T>
bool shapes2d<T>::writeToMask(maskExport_Interface& writer) {
  (void)writer.context();  // no shape of this family builds its outline with it
  const bool cached = source != nullptr;
  shapes2d* outline = sourceShape();
  auto* points = dynamic_cast<ccGenericStore<shapePoint>*>(outline);
  const bool written = points ? writer.addPolygon(*points) : false;
  if (!cached) releaseSource();
  return written;
}

template <class T>
void shapes2d<T>::computeBounds() {
  if (boundsValid) return;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (getExtent(x0, y0, x1, y1, true) != 0) {
    shapePoint a = placement.map(x0, y0), b = placement.map(x1, y1);
    x0 = a.x < b.x ? a.x : b.x, x1 = a.x < b.x ? b.x : a.x;
    y0 = a.y < b.y ? a.y : b.y, y1 = a.y < b.y ? b.y : a.y;
  }
  setBounds(x0, y0, x1, y1);
}

template <class T>
shapeFixPolygon<T>* shapes2d<T>::toPolygon() {
  auto* points = dynamic_cast<ccGenericStore<shapePoint>*>(sourceShape());
  uint32_t n = points ? points->count() : 0;
  auto* copy = new shapeFixPolygon<T>(n, payload, settings);
  for (uint32_t i = 0; i < n; ++i) copy->append(points->get(i));
  return copy;
}

template <class T>
bool shapes2d<T>::getCoordinates(ccVarArray<double>& xs, ccVarArray<double>& ys) {
  shapeFixPolygon<T>* copy = toPolygon();
  for (const shapePoint& p : *copy) {
    xs.append(p.x);
    ys.append(p.y);
  }
  delete copy;
  return true;
}

template <class T>
void shapes2d<T>::writePoints(txtOutput& out) {
  const std::unique_ptr<shapeFixPolygon<T>> copy(toPolygon());  // the output may end the call
  for (const shapePoint& p : *copy) out.printf("%14.6lf\t%14.6lf\n", p.x, p.y);
}

template <class T>
uint32_t shapes2d<T>::sliceAt(double X, ccVarArray<double>& values) {
  shapeFixPolygon<T>* copy = toPolygon();
  const uint32_t count = sliceOutline(*copy, X, values);
  delete copy;
  return count;
}

template <class T>
shapeFixPolygon<T>* shapes2d<T>::clippedPolygon(const ccGenericStore<shapePoint>* points, double left, double top,
                                                 double right, double bottom) {
  ccVarArray<shapePoint> kept;
  if (points) clipOutline(*points, left, top, right, bottom, kept);
  auto* clipped = new shapeFixPolygon<T>(kept.count(), payload, settings);
  for (const shapePoint& p : kept) clipped->append(p);
  return clipped;
}
