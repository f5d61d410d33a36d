/*
 * Builds filled circles, ellipses and rings whose local origin is their centre, and the
 * definitions that create them. A definition's create first passes the arguments through
 * radiiRefused, and only then constructs the object and stamps it with its source position. The
 * object appends its mask elements around the origin in makeGeometry and turns port codes into
 * frames in portTransform. The lookup goes from the centre to the compass points, then to ports
 * special to the shape, and last to boundaryPortTransform. The port names added in the
 * constructors have to agree with those compared in portTransform.
 */
#include "netlist/circular.h"

#include <cmath>
#include <iterator>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "graphics/drawoutput.h"
#include "mask/curveelements.h"
#include "netlist/shapeargs.h"

namespace {

using namespace mlShapeArgs;

const uint32_t kCentre = mlPortCode("C");

// The frames of the four compass ports at distances x (east, west) and y
// (north, south) from the centre, facing outwards; nothing found: false.
bool compassPort(uint32_t code, const char* names[4], double x, double y, affineTransform& frame) {
  // The names must come in the order north, east, south, west, because the index alone selects the
  // position and heading. With x = 60 and y = 30, names[1] gives (60, 0) with no rotation and
  // names[0] gives (0, 30) turned by pi / 2. When no name matches, frame is left as the caller
  // passed it.
  if (code == mlPortCode(names[0])) frame = afTranslateRotate(0, y, pi / 2);
  else if (code == mlPortCode(names[1])) frame = afTranslation(x, 0);
  else if (code == mlPortCode(names[2])) frame = afTranslateRotate(0, -y, -pi / 2);
  else if (code == mlPortCode(names[3])) frame = afTranslateRotate(-x, 0, pi);
  else return false;
  return true;
}

// Checks the radii of a placement: every one must be given and above 0.
bool radiiRefused(mlElmDef& def, const exprValue* arguments, int32_t count, uint32_t n, uint32_t position) {
  // This runs first so that the comparisons with 0 below work on finite numbers.
  if (refuseNonFinite(def, arguments, count, position)) return true;
  const char* refusal = nullptr;
  // Presence is checked for all n radii before any value is compared. With a first radius of -1
  // and the second missing, the message is "Radius must be given".
  for (uint32_t i = 0; i < n && !refusal; ++i)
    if (!isSet(arguments, count, i)) refusal = "Radius must be given";
  // Written as a negated comparison, so that zero and negative radii are refused, and a NaN would
  // be too.
  for (uint32_t i = 0; i < n && !refusal; ++i)
    if (!(number(arguments, count, i) > 0)) refusal = "Radius must be > 0.0";
  // At most one message is issued per call, since both loops stop once refusal is set.
  if (refusal) def.message(msgRefused, refusal, static_cast<int32_t>(position));
  return refusal != nullptr;
}

const char* kOuterNames[4] = {"N", "E", "S", "W"};

}  // namespace

// Makes the centre the input port, matching the geometry below, which is laid out around the local
// origin.
uint32_t netObj_Centred::inputPort() const { return kCentre; }

// ---- circle --------------------------------------------------------------------------------------

bool netCircle::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  list.append(maskElementRef(new btMaskEllipse(settings, R, R, 0, 1), affineTransform()));
  return true;
}

affineTransform netCircle::portTransform(uint32_t code) {
  // For the centre code the || stops before compassPort, so the frame is returned as default
  // constructed.
  affineTransform frame;
  if (code == kCentre || compassPort(code, kOuterNames, R, R, frame)) return frame;
  return boundaryPortTransform(code);
}

// ---- ellipse -------------------------------------------------------------------------------------

bool netEllipse2::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  list.append(maskElementRef(new btMaskEllipse(settings, a, b, 0, 1), affineTransform()));
  return true;
}

affineTransform netEllipse2::portTransform(uint32_t code) {
  affineTransform frame;
  if (code == kCentre || compassPort(code, kOuterNames, a, b, frame)) return frame;
  // Sorting the radii keeps the difference of squares from going negative, so the root is real
  // whichever axis is longer. Radii 60 and 30 give c = sqrt(3600 - 900), about 51.96.
  const double big = std::fmax(a, b), small = std::fmin(a, b);
  const double c = std::sqrt(big * big - small * small);
  // The foci lie on the longer axis, each facing away from the centre: along x when a > b,
  // otherwise along y. With a = b, c is 0 and both sit at the centre, F1 facing -y and F2 facing
  // +y.
  if (code == mlPortCode("F1")) return a > b ? afTranslateRotate(-c, 0, pi) : afTranslateRotate(0, -c, -pi / 2);
  if (code == mlPortCode("F2")) return a > b ? afTranslation(c, 0) : afTranslateRotate(0, c, pi / 2);
  return boundaryPortTransform(code);
}

// ---- ring ----------------------------------------------------------------------------------------

bool netDonut::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // The ring is drawn as two half-turn bends along its middle radius m with width w. Outer radius
  // 50 and inner radius 40 give m = 45 and w = 10.
  const double m = Ri + (Ro - Ri) / 2, w = Ro - Ri;
  // A bend starts at its own origin along +x and curves left around (0, m). Shifting it by -m puts
  // that centre on the ring's centre, so this half runs from (0, -m) through the east side to (0,
  // m).
  list.append(maskElementRef(new btMaskBend(settings, w, m, pi, 0, 1), afTranslation(0, -m)));
  // Starts where the first half ends, heading along -x, and closes the ring through the west side
  // back to (0, -m).
  list.append(maskElementRef(new btMaskBend(settings, w, m, pi, 0, 1), afTranslateRotate(0, m, pi)));
  return true;
}

affineTransform netDonut::portTransform(uint32_t code) {
  static const char* outer[4] = {"No", "Eo", "So", "Wo"};
  affineTransform frame;
  if (code == kCentre || compassPort(code, outer, Ro, Ro, frame)) return frame;
  // The inner ports face the centre.
  if (code == mlPortCode("Ni")) return afTranslateRotate(0, Ri, -pi / 2);
  if (code == mlPortCode("Ei")) return afTranslateRotate(Ri, 0, pi);
  if (code == mlPortCode("Si")) return afTranslateRotate(0, -Ri, pi / 2);
  // West needs no rotation, because from (-Ri, 0) the centre lies along +x.
  if (code == mlPortCode("Wi")) return afTranslation(-Ri, 0);
  return boundaryPortTransform(code);
}

// ---- the definitions -----------------------------------------------------------------------------

namespace {

using Mark = mlDef_Pictured::Mark;

// The 40 matches the radius makeDefaultInstance uses, so the two have to change together.
const Mark kCircleMarks[] = {{"Radius", 0, 0, 0, 40, drawDimensionStyle}};
// These marks reach to 40 and 50, the inner and outer radii of the default ring.
const Mark kDonutMarks[] = {{"Inner radius", 0, -10, 40, -10, drawDimensionStyle},
                            {"Outer radius", 0, -20, 50, -20, drawDimensionStyle}};
const Mark kEllipseMarks[] = {{"Radius (Z axis)", 0, -10, 60, -10, drawDimensionStyle},
                              {"Radius (X axis)", -10, 0, -10, 30, drawDimensionStyle}};

}  // namespace

mlDef_Circle::mlDef_Circle(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink, {.name = "Circle",
                                 .group = groupCircular,
                                 .ports = boundBox,
                                 .extraPorts = 5,
                                 .description = "Circle with radius.\nPorts C=center N=North E=East S=South W=West\n",
                                 .marks = kCircleMarks}) {
  addArgument(optional("Radius", 10, unitLength));
  // Five names, as many as extraPorts states. portTransform has to know each of them, or the code
  // falls through to boundaryPortTransform.
  for (const char* port : {"C", "N", "E", "S", "W"}) addPort(port);
  addClassPath("ptolemy/brantel/layout/library/curve/btCircle.java");
}

mlNetlistObj* mlDef_Circle::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netCircle(cs, this, 40);
}

mlNetlistObj* mlDef_Circle::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                   int32_t count, uint32_t position, mlNetwork*) {
  // Must come before the argument is read, as nothing after it checks for a missing or
  // non-positive radius. A refused placement yields nullptr.
  if (radiiRefused(*this, arguments, count, 1, position)) return nullptr;
  auto* made = new netCircle(cs, this, arguments[0].asDouble());
  made->sourcePosition = position;
  return made;
}

mlDef_Donut::mlDef_Donut(stdError_Interface* errorSink)
    : mlDef_Pictured(
          errorSink,
          {.name = "Donut",
           .group = groupCircular,
           .ports = boundBox,
           .extraPorts = 9,
           .description =
               "Donut with inner and outer radius.\nPorts C=center Nx=North Ex=East Sx=South Wx=West, With x "
               "being o for port on the outer radius and i for port on the inner radius\n",
           .marks = kDonutMarks}) {
  // The outer radius is argument 0 and the inner one argument 1, the order in which create hands
  // them to netDonut.
  addArgument(optional("Outer radius", 10, unitLength));
  addArgument(optional("Inner radius", 2, unitLength));
  for (const char* port : {"C", "No", "Eo", "So", "Wo", "Ni", "Ei", "Si", "Wi"}) addPort(port);
  addClassPath("ptolemy/brantel/layout/library/curve/btDonut.java");
}

mlNetlistObj* mlDef_Donut::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netDonut(cs, this, 50, 40);
}

mlNetlistObj* mlDef_Donut::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                  int32_t count, uint32_t position, mlNetwork*) {
  if (radiiRefused(*this, arguments, count, 2, position)) return nullptr;
  auto* made = new netDonut(cs, this, arguments[0].asDouble(), arguments[1].asDouble());
  made->sourcePosition = position;
  return made;
}

mlDef_Ellipse2::mlDef_Ellipse2(stdError_Interface* errorSink)
    : mlDef_Pictured(
          errorSink,
          {.name = "Ellipse",
           .group = groupCircular,
           .ports = boundBox,
           .extraPorts = 7,
           .description = "Ellipse with radii in the x direction and the z direction\nPorts C=center N=North E=East "
                          "S=South W=West F1=focal point1 F2=focal point2\n",
           .marks = kEllipseMarks}) {
  // Argument 0 becomes a, the radius along the local x axis of the frames, and argument 1 becomes
  // b, the one along local y. The labels name these axes Z and X instead.
  addArgument(optional("Radius (Z axis)", 10, unitLength));
  addArgument(optional("Radius (X axis)", 15, unitLength));
  for (const char* port : {"C", "N", "E", "S", "W", "F1", "F2"}) addPort(port);
  addClassPath("ptolemy/brantel/layout/library/curve/btEllipse.java");
}

mlNetlistObj* mlDef_Ellipse2::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // 60 and 30 are the lengths that kEllipseMarks spans in the picture.
  return new netEllipse2(cs, this, 60, 30);
}

mlNetlistObj* mlDef_Ellipse2::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                     int32_t count, uint32_t position, mlNetwork*) {
  if (radiiRefused(*this, arguments, count, 2, position)) return nullptr;
  auto* made = new netEllipse2(cs, this, arguments[0].asDouble(), arguments[1].asDouble());
  made->sourcePosition = position;
  return made;
}
