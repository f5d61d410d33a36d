#include "netlist/wire.h"

#include <cmath>

#include "result/exprvalue.h"
#include "mask/fixelements.h"
#include "netlist/polygon.h"
#include "netlist/shapeargs.h"

namespace {

using namespace mlShapeArgs;

// A direction argument: a number is an angle in degrees, a complex or point
// value the direction itself; unset is (0, 0).
shapePoint directionArgument(const exprValue* arguments, int32_t count, uint32_t i) {
  return isSet(arguments, count, i) ? arguments[i].direction() : shapePoint{0, 0};
}

// The points without those that repeat the one before (within 1e-10): a
// segment of no length has no direction and would leave a repeated corner
// in the outline.
void dropRepeatedPoints(ccVarArray<shapePoint>& points) {
  ccVarArray<shapePoint> kept(points.count() + 1);
  for (const shapePoint& p : points) {
    const bool repeated = !kept.isEmpty() && std::fabs(p.x - kept[kept.count() - 1].x) <= 1e-10 &&
                          std::fabs(p.y - kept[kept.count() - 1].y) <= 1e-10;
    if (!repeated) kept.append(p);
  }
  points = kept;
}

}  // namespace

bool netWire::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  list.append(maskElementRef(new btMaskFixWire(settings, width, start, end, points), affineTransform()));
  return true;
}

affineTransform netWire::portTransform(uint32_t code) {
  if (code == outputPort() && !points.isEmpty()) {
    const shapePoint& last = points[points.count() - 1];
    return afTranslateDirection(last.x, last.y, end.x, end.y);
  }
  return standardPortTransform(code);
}

mlDef_Wire::mlDef_Wire(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink, {.name = "Wire", .group = groupNSide, .ports = boundBox | boundSides | boundCenter}) {
  addArgument(exprArgRecord::makeWidthProfile("Width", 0, 1));
  addArgument(exprArgRecord::makeArray("xy", 3, 200, "[0,0],[5,1],[3,7]", unitLength));
  addArgument(blank("a_in", 0, unitDegree));
  addArgument(blank("a_out", 0, unitDegree));
}

mlNetlistObj* mlDef_Wire::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles& profiles,
                                 int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  if (checkWidthProfile(profiles, 0)) return nullptr;
  ccVarArray<shapePoint> points(8);
  if (isSet(arguments, count, 1)) mlPointsOfArray(arguments[1], points);
  dropRepeatedPoints(points);
  if (refuseWhen(*this, points.count() < 2, "Wire needs two different points", position)) return nullptr;
  auto* made = new netWire(cs, this, widthProfile(profiles, 0), points, directionArgument(arguments, count, 2),
                           directionArgument(arguments, count, 3));
  made->sourcePosition = position;
  return made;
}
