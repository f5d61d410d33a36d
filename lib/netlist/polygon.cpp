/*
 * Builds a polygon component from a script's array of corner points and places it in the netlist.
 * The points are kept in the frame of port "C", which is also the input port, so the drawn shape
 * needs no further transform. The corner ports are derived from the polygon's extent each time
 * they are asked for. When only a corner is attached to a node, the placement works back from it
 * to "C".
 */
#include "netlist/polygon.h"

#include "result/exprvalue.h"
#include "mask/fixelements.h"
#include "netlist/shapeargs.h"

namespace {

const uint32_t kCentre = mlPortCode("C");

}  // namespace

// Each element is read as a complex number, real part x and imaginary part y. Points are appended,
// so what the list held before stays.
void mlPointsOfArray(const exprValue& array, ccVarArray<shapePoint>& points) {
  const uint32_t n = array.elementCount();
  for (uint32_t i = 0; i < n; ++i) {
    const std::complex<double> z = array.element(i).asComplex();
    points.append({z.real(), z.imag()});
  }
}

// ---- the component -------------------------------------------------------------------------------

netPolygon::netPolygon(const mlCS_Def* cs, const mlElmDef* def, const ccGenericStore<shapePoint>& points)
    : netObj_StdBase(cs, def), polygon(points.count(), ccNoObject{}, shapeSettings()) {
  for (uint32_t i = 0; i < points.count(); ++i) polygon.append(*points.at(i));
}

uint32_t netPolygon::inputPort() const { return kCentre; }

bool netPolygon::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  list.append(maskElementRef(new btMaskFixPolygon(polygon, settings), affineTransform()));
  return true;
}

// Gives a port's frame relative to "C". Points (0,0), (5,1) and (3,7) have the extent 0..5 by
// 0..7, which puts "Bil" at (0,7) and "Bor" at (5,0). If no extent can be had, the answer is the
// identity.
affineTransform netPolygon::portPlacement(uint32_t code) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  if (polygon.getExtent(x0, y0, x1, y1, false) != 0) return affineTransform();
  if (code == mlPortCode("Bil")) return afTranslation(x0, y1);
  if (code == mlPortCode("Bir")) return afTranslation(x0, y0);
  if (code == mlPortCode("Bol")) return afTranslation(x1, y1);
  if (code == mlPortCode("Bor")) return afTranslation(x1, y0);
  return affineTransform();
}

affineTransform netPolygon::portToPort(uint32_t a, uint32_t b) {
  if (a == kCentre) return b == kCentre ? affineTransform() : portPlacement(b);
  // Goes back from a to "C" and on to b. With the corners above, "Bil" to "Bor" is (0,-7) followed
  // by (5,0), a shift by (5,-7).
  return portPlacement(a).inverse().compose(portPlacement(b));
}

bool netPolygon::placeFromPorts(const mlPortList& ports, mlNetwork& network, int32_t number) {
  // With "C" attached there is nothing to derive, so this test must cover the whole list before a
  // corner is considered.
  for (const mlPortRef& port : ports)
    if (port.code == kCentre) return true;
  for (const mlPortRef& port : ports) {
    if (port.code != mlPortCode("Bil") && port.code != mlPortCode("Bir") && port.code != mlPortCode("Bol") &&
        port.code != mlPortCode("Bor"))
      continue;
    int32_t state = mlNetwork::stateNone;
    const affineTransform frame = network.nodeTransform(port.node, state);
    const affineTransform back = portPlacement(port.code).inverse();
    // frame(C) is the corner's frame after the inverse of its placement: "Bor" at (10,10) with
    // placement (5,0) puts "C" at (5,10). The first corner in the list decides; later ones are not
    // tried.
    if (state == mlNetwork::stateAbsolute) return network.placePortAbsolute(number, kCentre, frame.compose(back));
    // A floating node's frame holds only inside its sub-network: "C" joins it there.
    const int32_t centre = network.setPort(number, kCentre, true, false);
    return network.positionNode(port.node, centre, back);
  }
  return false;
}

// ---- the definition ------------------------------------------------------------------------------

mlDef_Polygon::mlDef_Polygon(stdError_Interface* errorSink)
    : mlDef_Pictured(
          errorSink,
          {.name = "Polygon", .group = groupNSide, .ports = boundBox | boundSides | boundCenter, .extraPorts = 1}) {
  addArgument(exprArgRecord::makeArray("xy", 3, 200, "[0,0],[5,1],[3,7]", mlShapeArgs::unitLength));
  addPort("C");
}

mlNetlistObj* mlDef_Polygon::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                    int32_t count, uint32_t position, mlNetwork*) {
  // Refusing comes before anything is allocated, and the caller must expect null. An argument that
  // is not set yields a polygon without points.
  if (mlShapeArgs::refuseNonFinite(*this, arguments, count, position)) return nullptr;
  ccVarArray<shapePoint> points(8);
  if (mlShapeArgs::isSet(arguments, count, 0)) mlPointsOfArray(arguments[0], points);
  auto* made = new netPolygon(cs, this, points);
  made->sourcePosition = position;
  return made;
}
