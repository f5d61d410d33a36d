/*
 * Builds the shapes of the marker elements: polygons for the arrow, the crosses and the aligner
 * marks, and groups of member elements for the vernier and the resolution target. The polygon
 * classes work out points in their own coordinates and pass them through appendPolygon into the
 * caller's list, whereas the other two add members and place them at nodes tied to their own
 * ports. The crosses share netCrossBase, which places the ports from the sizes that extents
 * reports, so a change of outline needs a matching change there.
 */
#include "netlist/marks.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <numbers>
#include <vector>

#include "mask/fixelements.h"
#include "netlist/masktext.h"
#include "netlist/straights.h"
#include "netlist/triangle.h"
#include "num/width.h"

namespace {

using Points = std::vector<shapePoint>;

// Adds one polygon with the points as they stand, on the layer that settings names. The new
// polygon goes straight into a reference, which the list takes.
void appendPolygon(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings, const Points& points) {
  auto* polygon = new btMaskFixPolygon(settings, static_cast<uint32_t>(points.size()));
  for (const shapePoint& p : points) polygon->append(p);
  list.append(maskElementRef(polygon, affineTransform()));
}

// The points of a flat list of coordinates x0, y0, x1, y1, ...
template <size_t N>
Points fixedPoints(const double (&xy)[N]) {
  Points points;
  for (size_t i = 0; i + 1 < N; i += 2) points.push_back({xy[i], xy[i + 1]});
  return points;
}

// The upper half of a Maltese cross (a = W/2, c = 0.3 W, e = 0.1 W), from
// (-a, c) to (a, c); the lower half is its mirror image.
Points malteseUpper(double W, double sy) {
  // sy = -1 mirrors the half in the x axis. For W = 50 and sy = 1 the points are (-25, 15), (-5,
  // 5), (-15, 25), (15, 25), (5, 5), (25, 15).
  const double a = 0.5 * W, c = 0.3 * W, e = 0.1 * W;
  return {{-a, sy * c}, {-e, sy * e}, {-c, sy * a}, {c, sy * a}, {e, sy * e}, {a, sy * c}};
}

// The 22 points of the upper half of the narrowed-arm cross, from (-a, d)
// to (a, d).
Points brantelUpper(double W) {
  // W = 36 gives a = 18, t = 12, s = 6, d = 3 and f = 2: an arm has half width 3, narrowed to 2
  // between 6 and 12 from the centre.
  const double a = W / 2, t = W / 3, s = W / 6, d = W / 12, f = W / 18;
  return {{-a, d}, {-t, d}, {-t, f}, {-s, f}, {-s, d}, {-d, d}, {-d, s}, {-f, s}, {-f, t}, {-d, t}, {-d, a},
          {d, a},  {d, t},  {f, t},  {f, s},  {d, s},  {d, d},  {s, d},  {s, f},  {t, f},  {t, d},  {a, d}};
}

// The same half turned by pi: the lower half from (a, -d) to (-a, -d).
Points turned(const Points& points) {
  // The order of the points is kept, so the turned half starts right below the end of the upper
  // half and can be appended to it as one outline.
  Points out;
  for (const shapePoint& p : points) out.push_back({-p.x, -p.y});
  return out;
}

Points joined(Points a, std::initializer_list<shapePoint> b) {
  a.insert(a.end(), b);
  return a;
}

}  // namespace

// ---- arrow ---------------------------------------------------------------------------------------

netArrow::netArrow(const mlCS_Def* cs, const mlElmDef* def, double width, double length)
    : netObj_Ci2Co_FixedW(cs, def, constantWidth(width)), W(width), L(length) {}

// A shaft of width W up to x = L - W, then a head W long and 2 W wide: W = 20 and L = 100 give a
// shaft to 80 and the tip at 100. L must be at least W, which mlDef_Arrow::create sees to.
bool netArrow::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  appendPolygon(list, settings,
                {{0, W / 2}, {L - W, W / 2}, {L - W, W}, {L, 0}, {L - W, -W}, {L - W, -W / 2}, {0, -W / 2}});
  return true;
}

affineTransform netArrow::portTransform(uint32_t code) {
  if (code == outputPort()) return afTranslation(L, 0);
  return standardPortTransform(code);
}

// ---- crosses -------------------------------------------------------------------------------------

netCrossBase::netCrossBase(const mlCS_Def* cs, const mlElmDef* def, double width)
    : netObj_Ci2Co_FixedW(cs, def, constantWidth(width)), W(width) {}

// Crosses enter at the centre and leave at the outer east end, not at cin and cout. The code is
// worked out once, on the first call.
uint32_t netCrossBase::inputPort() const {
  static const uint32_t code = mlPortCode("C");
  return code;
}

uint32_t netCrossBase::outputPort() const {
  static const uint32_t code = mlPortCode("Eo");
  return code;
}

// The derived class reports its outer and inner half sizes through extents. Outer ports face away
// from the centre, inner ones towards it: a netICross with a box 120 long around a hole of 80 has
// Eo at x = 60 with angle 0 and Ei at x = 40 with angle pi.
affineTransform netCrossBase::portTransform(uint32_t code) {
  double xo = 0, xi = 0, yo = 0, yi = 0;
  extents(xo, xi, yo, yi);
  struct Port {
    const char* name;
    double x, y, angle;
  };
  const Port ports[] = {{"C", 0, 0, 0},         {"No", 0, yo, std::numbers::pi / 2},  {"Ni", 0, yi, -std::numbers::pi / 2},
                        {"Eo", xo, 0, 0},       {"Ei", xi, 0, std::numbers::pi},      {"So", 0, -yo, -std::numbers::pi / 2},
                        {"Si", 0, -yi, std::numbers::pi / 2}, {"Wo", -xo, 0, std::numbers::pi},     {"Wi", -xi, 0, 0}};
  for (const Port& p : ports)
    if (mlPortCode(p.name) == code) return afTranslateRotate(p.x, p.y, p.angle);
  return standardPortTransform(code);
}

bool netCross::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double v = W / 2, h = H / 2, b = B / 2;
  appendPolygon(list, settings,
                {{-h, b}, {-b, b}, {-b, v}, {b, v}, {b, b}, {h, b}, {h, -b}, {b, -b}, {b, -v}, {-b, -v}, {-b, -b},
                 {-h, -b}});
  return true;
}

// Without a box, outer and inner ports share their places and differ just in direction.
void netCross::extents(double& xo, double& xi, double& yo, double& yi) const {
  xo = xi = H / 2;
  yo = yi = W / 2;
}

// A box with a hole is drawn as two polygons that meet on the x axis. Each follows the hole from
// (-l, 0) to (l, 0), steps out to (q, 0) and returns round the box.
bool netICross::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double w = W / 2, l = L / 2, b = B / 2, p = BW / 2, q = BL / 2;
  for (double s : {1.0, -1.0})
    appendPolygon(list, settings,
                  {{-l, 0}, {-l, s * b}, {-b, s * b}, {-b, s * w}, {b, s * w}, {b, s * b}, {l, s * b}, {l, 0}, {q, 0},
                   {q, s * p}, {-q, s * p}, {-q, 0}});
  return true;
}

void netICross::extents(double& xo, double& xi, double& yo, double& yi) const {
  xo = BL / 2, xi = L / 2, yo = BW / 2, yi = W / 2;
}

bool netMaltese::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  Points points = malteseUpper(W, 1);
  for (const shapePoint& p : turned(malteseUpper(W, 1))) points.push_back(p);
  appendPolygon(list, settings, points);
  return true;
}

void netMaltese::extents(double& xo, double& xi, double& yo, double& yi) const { xo = xi = yo = yi = W / 2; }

bool netIMaltese::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double a = W / 2, p = BW / 2;
  for (double s : {1.0, -1.0}) {
    Points points{{-a, 0}};
    for (const shapePoint& q : malteseUpper(W, s)) points.push_back(q);
    appendPolygon(list, settings, joined(points, {{a, 0}, {p, 0}, {p, s * p}, {-p, s * p}, {-p, 0}}));
  }
  return true;
}

void netIMaltese::extents(double& xo, double& xi, double& yo, double& yi) const {
  xo = yo = BW / 2;
  xi = yi = W / 2;
}

bool netBrantelCross::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  Points points = brantelUpper(W);
  for (const shapePoint& p : turned(brantelUpper(W))) points.push_back(p);
  appendPolygon(list, settings, points);
  return true;
}

bool netIBrantelCross::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double a = W / 2, p = BW / 2;
  appendPolygon(list, settings, joined(brantelUpper(W), {{a, 0}, {p, 0}, {p, p}, {-p, p}, {-p, 0}, {-a, 0}}));
  // The turned half runs from right to left, so the box corners follow in the opposite order to
  // those of the upper half; otherwise the outline would cross itself.
  appendPolygon(list, settings, joined(turned(brantelUpper(W)), {{-a, 0}, {-p, 0}, {-p, -p}, {p, -p}, {p, 0}, {a, 0}}));
  return true;
}

// ---- the aligner's mark set ----------------------------------------------------------------------

namespace {

// The opening is part of the same outline, reached by a slit: the path goes round the outside,
// returns from (-4, 50) to (-4, 33) and then follows the opening. kGroup3 and kFrame do likewise,
// so their repeated points must stay.
const double kGroup1[] = {-4, 33,  -4,  50,  25, 50,  50, 25,  50,  -25, 25,  -50, -25, -50, -50, -25,
                          -50, 25, -25, 50,  -4, 50,  -4, 33,  -4,  25,  -25, 25,  -25, 4,   -33, 4,
                          -33, -4, -25, -4,  -25, -25, -4, -25, -4,  -33, 4,   -33, 4,   -25, 25,  -25,
                          25, -4,  33,  -4,  33, 4,   25, 4,   25,  25,  4,   25,  4,   33};
const double kGroup2a[] = {2.5, 16,   2.5,  2.5, 16, 2.5,  16,  -2.5, 2.5,  -2.5, 2.5, -16,
                           -2.5, -16, -2.5, -2.5, -16, -2.5, -16, 2.5, -2.5, 2.5,  -2.5, 16};
const double kGroup2b[] = {2.5, 91.5,  2.5,  82.5, 50,  82.5, 50,  77.5, 2.5,  77.5, 2.5,  67.5,
                           -2.5, 67.5, -2.5, 77.5, -50, 77.5, -50, 82.5, -2.5, 82.5, -2.5, 91.5};
const double kGroup3[] = {0,    7.5,  2.5,  5,    2.5,  2.5,  22,   2.5,  24.5, 0,    22,   -2.5, 2.5,  -2.5, 2.5, -5,
                          0,    -7.5, -2.5, -5,   -2.5, -2.5, -22,  -2.5, -24.5, 0,   -22,  2.5,  -2.5, 2.5,  -2.5, 5,
                          -0.5, 7,    -0.5, 2.5,  -0.5, 0.5,  -2.5, 0.5,  -2.5, -0.5, -0.5, -0.5, -0.5, -2.5, 0.5, -2.5,
                          0.5,  -0.5, 2.5,  -0.5, 2.5,  0.5,  0.5,  0.5,  0.5,  2.5,  -0.5, 2.5,  -0.5, 7};
const double kGroup4[] = {1,  20,  1,  13,  2,  13,  2,  4,   1,  4,   1,  1,   4,   1,   4,   2,   13,  2,   13,  1,   20,  1,
                          20, -1,  13, -1,  13, -2,  4,  -2,  4,  -1,  1,  -1,  1,   -4,  2,   -4,  2,   -13, 1,   -13, 1,   -20,
                          -1, -20, -1, -13, -2, -13, -2, -4,  -1, -4,  -1, -1,  -4,  -1,  -4,  -2,  -13, -2,  -13, -1,  -20, -1,
                          -20, 1,  -13, 1,  -13, 2,  -4, 2,   -4, 1,   -1, 1,   -1,  4,   -2,  4,   -2,  13,  -1,  13,  -1,  20};
const double kFrame[] = {27.5,  27.5,  27.5,  22.5,  27.5,  -22.5, 27.5,  -27.5, 22.5,  -27.5, -22.5, -27.5,
                         -27.5, -27.5, -27.5, -22.5, -27.5, 22.5,  -27.5, 27.5,  -22.5, 27.5,  -22.5, 22.5,
                         -22.5, -22.5, 22.5,  -22.5, 22.5,  22.5,  -22.5, 22.5,  -22.5, 27.5,  22.5,  27.5};
const double kCornerUR[] = {19.5, 19.5, 19.5, 14.5, 19.5, 2.5, 14.5, 2.5, 14.5, 14.5, 2.5, 14.5, 2.5, 19.5, 14.5, 19.5};
const double kCornerUL[] = {-2.5,  19.5, -2.5,  14.5, -14.5, 14.5, -14.5, 2.5,
                            -19.5, 2.5,  -19.5, 14.5, -19.5, 19.5, -14.5, 19.5};
const double kPlus[] = {1, 3.5, 1, 1, 3.5, 1, 3.5, -1, 1, -1, 1, -3.5, -1, -3.5, -1, -1, -3.5, -1, -3.5, 1, -1, 1, -1, 3.5};
const double kCornerLR[] = {19.5, -2.5,  19.5, -14.5, 19.5, -19.5, 14.5, -19.5,
                            2.5,  -19.5, 2.5,  -14.5, 14.5, -14.5, 14.5, -2.5};
const double kCornerLL[] = {-14.5, -2.5,  -14.5, -14.5, -2.5,  -14.5, -2.5,  -19.5,
                            -14.5, -19.5, -19.5, -19.5, -19.5, -14.5, -19.5, -2.5};

// The polygons of group k, in order.
std::vector<Points> alignGroup(int k) {
  switch (k) {
    case 1: return {fixedPoints(kGroup1)};
    case 2: return {fixedPoints(kGroup2a), fixedPoints(kGroup2b)};
    case 3: return {fixedPoints(kGroup3)};
    case 4: return {fixedPoints(kGroup4)};
    default:
      return {fixedPoints(kFrame), fixedPoints(kCornerUR), fixedPoints(kCornerUL), fixedPoints(kPlus),
              fixedPoints(kCornerLR), fixedPoints(kCornerLL)};
  }
}

}  // namespace

netAlignEVG620::netAlignEVG620(const mlCS_Def* cs, const mlElmDef* def, std::initializer_list<int32_t> maskLayers)
    : netObj_Ci2Co(cs, def) {
  int k = 0;
  for (int32_t layer : maskLayers)
    if (k < 5) layers[k++] = layer;
}

uint32_t netAlignEVG620::inputPort() const {
  static const uint32_t code = mlPortCode("C");
  return code;
}

bool netAlignEVG620::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  for (int k = 1; k <= 5; ++k) {
    // Layer 0 leaves a group out: layers 1, 0, 3, 0, 0 draw groups 1 and 3. The settings are
    // copied below so that one group's layer does not carry over to the next.
    if (layers[k - 1] == 0) continue;
    shapeSettings onLayer = settings;
    onLayer.layer = layers[k - 1];
    for (const Points& points : alignGroup(k)) appendPolygon(list, onLayer, points);
  }
  return true;
}

// ---- vernier -------------------------------------------------------------------------------------

netVernier::netVernier(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double width, double resolution,
                       double stroke, bool isReference)
    : netCombiner_FixedW(network, cs, def, "Vernier", constantWidth(width)),
      W(width), r(resolution), S(stroke), reference(isReference ? 1 : 0) {}

// Counts the teeth on one side of the middle one. The factor 1 + 1e-9 saves a quotient rounded
// just below a whole number: 0.3 / 0.1 is 2.9999999999999996 in double, yet gives 3 + 1 = 4. NaN
// and negative quotients give 1, and large ones are capped before the cast could overflow.
int32_t netVernier::ticks(double stroke, double resolution) {
  const double q = stroke / resolution;
  if (!(q >= 0)) return 1;
  if (q >= mlVernierMaxTicks) return static_cast<int32_t>(mlVernierMaxTicks);
  return static_cast<int32_t>(q * (1 + 1e-9)) + 1;
}

bool netVernier::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const int32_t n = ticks(S, r);
  // The outermost teeth are centred n * d to either side, and half a base more at each end makes
  // the bar flush with them.
  const double d = pitch(), Lb = 2 * n * d + W;
  // A tooth is an isosceles triangle on base W. tan(alpha) = 11 makes it 5.5 W high, and the law
  // of sines gives its leg e: for W = 4 the height is 22 and e about 22.09.
  const double alpha = std::atan(11.0), e = W * std::sin(alpha) / std::sin(std::numbers::pi - 2 * alpha);
  const mlElmDef* triangle = memberDefinition("Triangle");
  const mlElmDef* straight = memberDefinition("Rectangle");
  const int32_t centre = ownPortNode("cin");
  net.relateNodes(ownPortNode("cout"), centre, afRotation(std::numbers::pi), sourcePosition);
  const int32_t scale = net.newNodeId();
  // The scale's axis lies one tooth height plus 0.5 from the port, 22.5 for W = 4. The measurement
  // vernier has its scale turned by pi.
  net.relateNodes(scale, centre, afTranslateRotate(0, 5.5 * W + 0.5, reference ? 0 : std::numbers::pi), sourcePosition);
  static const uint32_t inward = mlPortCode("cia"), outward = mlPortCode("coa"), in = mlPortCode("cin");
  // A tick with its base centred on x of the scale's axis.
  const auto tick = [&](double x) {
    const int32_t spike = addMember(new netTriangle(cs, triangle, std::numbers::pi - 2 * alpha, alpha, alpha, W, e, e));
    net.placeAtNode(scale, spike, inward, afTranslation(x, 0).compose(afRotation(std::numbers::pi / 2)), sourcePosition);
    return spike;
  };
  const auto tail = [&](int32_t spike, double length) {
    const int32_t piece = addMember(new netRectangle(cs, straight, width, length, 0));
    net.joinPorts(spike, outward, piece, in, affineTransform(), sourcePosition);
  };
  tail(tick(0), 2 * W);
  const int32_t bar = addMember(new netRectangle(cs, straight, width, Lb, 0));
  // Moved back by half its length to centre it on the middle tooth, and by W / 2 so that its edge,
  // not its middle line, lies on the scale's axis.
  net.placeAtNode(scale, bar, in, afTranslation(-Lb / 2, -W / 2), sourcePosition);
  // Teeth come in pairs, 2 n + 1 with the middle one. Tails make them countable: for W = 4 the
  // tail is 6 long at k = 5 and 8 at k = 10, like that of the middle tooth.
  for (int32_t k = 1; k <= n; ++k) {
    const int32_t right = tick(k * d), left = tick(-k * d);
    if (k % 5 != 0) continue;
    const double length = k % 10 == 0 ? 2 * W : 1.5 * W;
    tail(right, length);
    tail(left, length);
  }
  return true;
}

// ---- resolution target ---------------------------------------------------------------------------

netResolutionTarget::netResolutionTarget(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double size)
    : netCombiner(network, cs, def, "ResolutionTarget"), w(size), profile(constantWidth(size)) {}

uint32_t netResolutionTarget::inputPort() const {
  static const uint32_t code = mlPortCode("wher");
  return code;
}

bool netResolutionTarget::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  if (w <= 0.001) return false;
  const mlElmDef* straight = memberDefinition("Rectangle");
  const int32_t origin = ownPortNode("wher");
  static const uint32_t in = mlPortCode("cin");
  const auto piece = [&](double length, const affineTransform& at) {
    const int32_t made = addMember(new netRectangle(cs, straight, profile, length, 0));
    net.placeAtNode(origin, made, in, at, sourcePosition);
  };
  for (int i = 0; i < 5; ++i)
    for (int j = 0; j < 5; ++j) piece(w, afTranslation(2 * w * i, 2 * w * j));
  // The squares end at 9 w, so these lines start one w beyond them, level with the rows. Their
  // lengths of 200 and 300 do not scale with w.
  for (int i = 0; i < 5; ++i) piece(i == 2 ? 300 : 200, afTranslateRotate(10 * w, 2 * w * i, 0));
  // A turned line is centred on its x, so 0.5 w is added to bring it over its column: the squares
  // of column 1 span 2 w to 3 w, and their line lies at 2.5 w.
  for (int i = 0; i < 5; ++i) piece(i == 2 ? 300 : 200, afTranslateRotate((2 * i + 0.5) * w, 9.5 * w, std::numbers::pi / 2));
  char label[64];
  std::snprintf(label, sizeof label, "%g UM", w);
  const int32_t text = addMember(new netSysText(cs, memberDefinition("SysText"), label, true, sysSystem, 40));
  // At 12 w both ways the label starts in the corner left free between the two groups of lines,
  // which reach no further than 9 w across.
  net.placeAtNode(origin, text, mlPortCode("wher"), afTranslation(12 * w, 12 * w), sourcePosition);
  return true;
}
