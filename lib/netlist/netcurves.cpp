// Curves along components, their cut for the slicer, their value ranges,
// the bodies of symmetric-curve components and the network's slice.
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "data/messagelevels.h"
#include "div/dbgconsole.h"
#include "mask/crosssection.h"
#include "mask/curveelements.h"
#include "netlist/netobj.h"
#include "netlist/network.h"
#include "num/curves.h"
#include "num/shapecurve.h"

// ---- curves ------------------------------------------------------------------------------------

namespace {

// A curve along a mask element that keeps the element alive: the edge curves
// of a shape refer to the shape's width profiles (and symmetric shapes to the
// shape itself), and a rebuild of the component frees its old elements while
// copies of the curve live on in other components. Every question goes to
// the element's curve.
class netElementCurve : public btCurve {
 public:
  netElementCurve(const btMaskElement::Ref& owner, const ccRefPtr<btCurve>& inner)
      : btCurve(inner->ts, inner->te, inner->err_f), element(owner), curve(inner) {}
  void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    curve->evaluate(t, pos, d1, d2, d3);
  }
  double maxDeviation(double t, double dt) const override { return curve->maxDeviation(t, dt); }
  double maxDeviationAt(double t, double dt) const override { return curve->maxDeviationAt(t, dt); }
  double pathStep(double t, double tEnd, double tol) const override { return curve->pathStep(t, tEnd, tol); }
  double angleStep(double t, double tEnd, double angle) const override { return curve->angleStep(t, tEnd, angle); }
  double curvatureRadius(double t) const override { return curve->curvatureRadius(t); }
  double length(double t) const override { return curve->length(t); }
  double speed(double t) const override { return curve->speed(t); }

 private:
  btMaskElement::Ref element;
  ccRefPtr<btCurve> curve;
};

// The element's curve at the width ratio, holding the element; none when the
// element has no curve.
ccRefPtr<btCurve> elementCurve(const btMaskElement::Ref& element, double ratio) {
  ccRefPtr<btCurve> inner = element->makeWidthCurve(ratio);
  if (!inner) return inner;
  return ccRefPtr<btCurve>(new netElementCurve(element, inner));
}

}  // namespace

ccRefPtr<btCurve> netObj_Ci2Co::makeCurve(double offset, mlNetwork* network, int32_t number) {
  affineTransform placement;
  bool made = prepareGeometry(network, number, placement, genQuery, false);
  if (!made && network) {
    const int32_t in = network->setPort(number, inputPort(), true, false);
    const int32_t out = network->setPort(number, outputPort(), true, false);
    bool found = false;
    network->portDifference(in, out, sourcePosition, &found);
    if (found) made = prepareGeometry(network, number, placement, genQuery, false);
  }
  if (!made) {
    if (network)
      network->message(msgInfo, sourcePosition, "A valid curve could not be created for component %d", number);
    return ccRefPtr<btCurve>();
  }
  if (elements.isEmpty()) return ccRefPtr<btCurve>();  // nothing drawn: no curve, and nothing wrong
  if (elements.count() == 1) return elementCurve(elements[0], offset);
  auto* series = new btCurveSeries(elements.count(), t0, t1, 1e-14);
  for (btMaskElement::Ref& element : elements) {
    series->members.append(elementCurve(element, offset));
    series->transforms.append(element->placement);
  }
  return ccRefPtr<btCurve>(series);
}

// ---- cross-section cut -------------------------------------------------------------------------

bool netObj_Ci2Co::sliceCrossSection(mlSliceShapes& shapes, double x, double x0, double, double x1, double,
                                     int32_t number, mlNetwork* network, const affineTransform& t) {
  const double low = std::min(x0, x1), high = std::max(x0, x1);
  affineTransform placement;
  if (!prepareGeometry(network, number, placement, genCrossCut, true)) return false;
  ccVarArray<double> crossings(8);
  for (btMaskElement::Ref& element : elements) {
    element->setPlacement(t.compose(placement).compose(element->placement));
    const uint32_t n = element->sliceAt(x, crossings);
    for (uint32_t i = 0; i + 1 < n; i += 2) {
      // Only what lies between the cut's ends is sliced.
      const double a = std::max(std::min(crossings[i], crossings[i + 1]), low);
      const double b = std::min(std::max(crossings[i], crossings[i + 1]), high);
      if (!(b > a)) continue;
      for (uint32_t p = 0; crossSection && p < crossSection->partCount(); ++p) {
        const ccRefPtr<defMaterial>& partMaterial = crossSection->part(p)->material;
        slice2DobjData payload;
        payload.material = refMaterial(partMaterial, partMaterial ? partMaterial->name.c_str() : "");
        // Through the public shape base: the rectangle's width base is private.
        shapes2d<slice2DobjData>* rect =
            static_cast<shTaperGeneric<slice2DobjData>*>(new shRect<slice2DobjData>(
                3.0, std::fabs(b - a), 0.0, 0.0, 1.0, payload, shapeSettings()));
        rect->applyTransform(afTranslation(std::min(a, b), 0.0));
        shapes.emplace_back(rect);
      }
    }
  }
  return true;
}

// ---- ranges ------------------------------------------------------------------------------------

void mlNetlistObj::ranges(double& angleMin, double& angleMax, matComplex& indexMin, matComplex& indexMax) {
  angleMin = 1e100, angleMax = -1e100;
  for (double offset : {-1.0, 0.0, 1.0}) {
    const ccRefPtr<btCurve> curve = makeCurve(offset, nullptr, 0);
    if (!curve) continue;
    for (double t : {0.0, 0.25, 0.5, 0.75, 1.0}) {
      shapePoint direction;
      curve->evaluate(t, nullptr, &direction, nullptr, nullptr);
      const double angle = std::atan2(direction.y, direction.x);
      angleMin = std::min(angleMin, angle);
      angleMax = std::max(angleMax, angle);
    }
  }
  indexMin = matComplex(1e100, 0), indexMax = matComplex(-1e100, 0);
  for (uint32_t p = 0; crossSection && p < crossSection->partCount(); ++p) {
    const refMaterial partMaterial(crossSection->part(p)->material, "");
    const matComplex n = std::sqrt(partMaterial.indexSquared(1.55));
    if (n.real() < 1.0 || n.real() >= 4.0) continue;
    if (n.real() < indexMin.real()) indexMin = n;
    if (n.real() > indexMax.real()) indexMax = n;
  }
}

// ---- components bounded by a curve and its mirror image ----------------------------------------

bool netSymmetricCurveBase::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& s) {
  if (!curve) return false;
  list.append(maskElementRef(new btMaskCurveSymmetric(s, curve, t0, t1), affineTransform()));
  return true;
}

affineTransform netSymmetricCurveBase::frameBetween(double a, double b) const {
  if (!curve) return affineTransform();
  const double s = std::fabs(b) / 2;
  shapePoint p0, d0, p1, d1;
  curve->evaluate(s, &p0, &d0, nullptr, nullptr);
  curve->evaluate(1 - s, &p1, &d1, nullptr, nullptr);
  if (b < 0) p0.y = -p0.y, d0.y = -d0.y, p1.y = -p1.y, d1.y = -d1.y;
  const double x = p0.x + a * (p1.x - p0.x), y = p0.y + a * (p1.y - p0.y);
  const double dx = d0.x + a * (d1.x - d0.x), dy = d0.y + a * (d1.y - d0.y);
  const affineTransform frame = afTranslateRotate(x, y, std::atan2(dy, dx));
  if (std::fabs(b) < 1e-300) return frame;
  return frame.compose(afRotation(b > 0 ? std::numbers::pi / 2 : -std::numbers::pi / 2));
}

// ---- the network's slice -----------------------------------------------------------------------

namespace {

// The values of the set copied in ascending order, each at least 1e-13 from
// the one copied before it.
void copyDistinct(const ccSortedVarArray<double>& set, ccVarArray<double>& out) {
  for (uint32_t i = 0; i < set.count(); ++i)
    if (out.isEmpty() || std::fabs(set[i] - out[out.count() - 1]) >= 1e-13) out.append(set[i]);
}

// The axis's output: the grid made from the set when one is asked for and
// can be made (two distinct break points at least), else the set itself.
void axisPositions(const ccSortedVarArray<double>& set, GridSetup* setup, ccVarArray<double>& out) {
  out.clear();
  if (setup) {
    setup->grid = ccRefPtr<GridSpec>(makeGrid(*setup, set));
    if (const GridSpec* grid = setup->grid.get()) {
      for (int32_t i = 0; i < grid->count(); ++i) out.append(grid->at(i));
      return;
    }
  }
  copyDistinct(set, out);
}

void addWithin(ccSortedVarArray<double>& set, const ccVarArray<double>& values, double low, double high) {
  for (double v : values)
    if (v >= low && v <= high) set.insert(v, false);
}

}  // namespace

bool mlNetwork::slice(mlSliceRequest& request) {
  dbgCmdConsole console(request.host, "Network-sim");
  const uint32_t total = components_.count();
  for (uint32_t c = 1; c < total; ++c) {
    if (console.host() && console.host()->stopRequested()) break;
    console.progressValue(100.0 * c / total);
    if (mlNetlistObj* component = components_[c].get())
      component->sliceCrossSection(request.shapes, request.coordinate, request.x0, request.y0, request.x1,
                                   request.y1, static_cast<int32_t>(c), this, request.transform);
  }
  if (request.shapes.empty()) return false;
  ccSortedVarArray<double> xSet(1024), ySet(1024);
  xSet.insert(request.x0, false), xSet.insert(request.x1, false);
  ySet.insert(request.y0, false), ySet.insert(request.y1, false);
  ccVarArray<double> xs(64), ys(64);
  for (const auto& shape : request.shapes) {
    xs.clear(), ys.clear();
    shape->getCoordinates(xs, ys);
    addWithin(xSet, xs, std::min(request.x0, request.x1), std::max(request.x0, request.x1));
    addWithin(ySet, ys, std::min(request.y0, request.y1), std::max(request.y0, request.y1));
  }
  axisPositions(xSet, request.gridX, request.xs);
  axisPositions(ySet, request.gridY, request.ys);
  return true;
}
