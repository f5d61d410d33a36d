// The placed triangle: its outline and its ports.
#include <cmath>

#include "mask/fixelements.h"
#include "netlist/shapeargs.h"
#include "netlist/triangle.h"
#include "platform/angles.h"

namespace {

using mlShapeArgs::pi;

}  // namespace

// Derives outline, ports and printed rows from the six stored values without solving or checking
// them. The outline uses a, B and c while the ports on side b use b and C, so the values must
// agree or those ports leave the outline.
uint32_t netTriangle::inputPort() const {
  static const uint32_t code = mlPortCode("Ref");
  return code;
}

uint32_t netTriangle::outputPort() const {
  static const uint32_t code = mlPortCode("coc");
  return code;
}

bool netTriangle::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  auto* outline = new btMaskFixPolygon(settings, 3);
  outline->append({-a / 2, 0});
  outline->append({a / 2, 0});
  // Vertex A, reached from vertex B along side c: sides 3, 4, 5 give (1.5, 4).
  outline->append({c * std::cos(B) - a / 2, c * std::sin(B)});
  list.append(maskElementRef(outline, affineTransform()));
  return true;
}

affineTransform netTriangle::portTransform(uint32_t code) {
  if (code == mlPortCode("cia")) return afTranslateRotate(0, 0, pi / 2);
  if (code == mlPortCode("coa")) return afTranslateRotate(0, 0, -pi / 2);
  // Middle of side b, going back from vertex C: (1.5, 2) for 3, 4, 5.
  const double xb = (a - b * std::cos(C)) / 2, yb = b * std::sin(C) / 2;
  if (code == mlPortCode("cib")) return afTranslateRotate(xb, yb, -pi / 2 - C);
  if (code == mlPortCode("cob")) return afTranslateRotate(xb, yb, pi / 2 - C);
  const double xc = (c * std::cos(B) - a) / 2, yc = c * std::sin(B) / 2;
  if (code == mlPortCode("cic")) return afTranslateRotate(xc, yc, B - pi / 2);
  if (code == mlPortCode("coc")) return afTranslateRotate(xc, yc, B + pi / 2);
  if (code == mlPortCode("CG")) {
    const double half = std::tan(B / 2);
    // The circle touches side a at rho / tan(B/2) from B and rho / tan(C/2) from C; these add up
    // to a, which gives rho. For 3, 4, 5 the tangents are 0.5 and 1, so rho is 1 and the centre
    // (0.5, 1).
    const double rho = a * half / (half / std::tan(C / 2) + 1);
    return afTranslateRotate(rho / half - a / 2, rho, pi / 2);
  }
  return standardPortTransform(code);
}

txtOutput& netTriangle::writeInfo(txtOutput& out) {
  // Angles are stored in radians but printed in degrees.
  mlShapeArgs::writeRow(out, "A", lom::RadiansToDegrees(A));
  mlShapeArgs::writeRow(out, "B", lom::RadiansToDegrees(B));
  mlShapeArgs::writeRow(out, "C", lom::RadiansToDegrees(C));
  mlShapeArgs::writeRow(out, "a", a);
  mlShapeArgs::writeRow(out, "b", b);
  mlShapeArgs::writeRow(out, "c", c);
  return out;
}
