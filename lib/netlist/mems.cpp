/*
 * Turns the sizes of the MEMS structures into mask rectangles, member elements and port positions.
 * The comb, the spring and the plate append rectangles to the caller's list and answer port
 * queries from small tables, so drawing and ports must keep to the same formulas. The drives, the
 * curved comb and the folded spring first add members, then use the index from addMember to tie
 * their ports to network nodes and own ports. The theta members are in degrees, the transforms in
 * radians.
 */
#include "netlist/mems.h"

#include <cmath>
#include <iterator>
#include <numbers>

#include "data/messagelevels.h"
#include "result/exprvalue.h"
#include "mask/curveelements.h"
#include "netlist/elmdef.h"
#include "netlist/bends.h"
#include "netlist/memsparts.h"
#include "netlist/portpositioning.h"
#include "netlist/shapeargs.h"
#include "netlist/straights.h"
#include "num/width.h"
#include "platform/angles.h"

namespace {


}  // namespace

// ---- shared pieces -------------------------------------------------------------------------------

void mlAppendRect(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings, double width, double length,
                  double x, double y) {
  // The callers rely on (x, y) being the middle of the left edge: width spreads evenly about y,
  // length runs from x towards +x. A vertical tooth therefore passes its height as width.
  list.append(maskElementRef(new btMaskRect(settings, width, length, 0, 0, 1), afTranslation(x, y)));
}

// Stops at the first number out of range, so a call gives at most one message. Texts, values
// without data or with other than one element, and a null argument list pass.
bool mlRefuseHuge(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position) {
  for (int32_t i = 0; arguments && i < count; ++i) {
    const exprValue& value = arguments[i];
    if (!value.hasData() || value.elementType() == resultText || value.elementCount() != 1) continue;
    // Written as "within the limit, go on" so that a NaN, which fails the comparison, is refused
    // too.
    if (std::fabs(value.asDouble()) <= mlMaxDimension) continue;
    definition.message(msgRefused, "Values must lie within -1e9 and 1e9", static_cast<int32_t>(position));
    return true;
  }
  return false;
}

// True means refused. The first check that refuses ends the chain, so the range check sees only
// arguments the other two let pass.
bool mlRefuseValues(mlElmDef& definition, const exprValue* arguments, int32_t count, uint32_t position) {
  return mlShapeArgs::refuseIncomplete(definition, arguments, count, position) ||
         mlShapeArgs::refuseNonFinite(definition, arguments, count, position) ||
         mlRefuseHuge(definition, arguments, count, position);
}

// The first matching entry wins. Without a match at stays untouched, so the result must be tested;
// the portTransform methods then fall back to standardPortTransform, which is how they answer
// "cin".
bool mlFindPort(const mlPortAt* ports, size_t count, uint32_t port, affineTransform& at) {
  for (size_t i = 0; i < count; ++i) {
    if (mlPortCode(ports[i].name) != port) continue;
    at = afTranslateRotate(ports[i].x, ports[i].y, ports[i].angle);
    return true;
  }
  return false;
}

// ---- comb ----------------------------------------------------------------------------------------

netComb::netComb(const mlCS_Def* cs, const mlElmDef* def, double base, double length, double width, double pitch,
                 int32_t count)
    : netObj_Ci2Co(cs, def),
      a(base), tl(length), tw(width), p(pitch), n(count), profile(new widthConstant(width)) {}

netComb::netComb(mlNetwork& network, const mlCS_Def* cs, double base, double length, double width, double pitch,
                 int32_t count)
    : netComb(cs, network.findDefinition("Comb"), base, length, width, pitch, count) {
  // The lookup happens in the initialiser list, so its result can be tested only after the
  // delegated constructor has run. The spring and the curved comb follow the same pattern.
  if (!definition) TR2L_RAISE("Element creation failed");
}

bool netComb::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // With a = 2, tl = 10, tw = 1, p = 4 and n = 3 the teeth start at x = 0, 4 and 8 and reach from
  // y = 1, the base's upper edge, to 11; the base is 9 long.
  for (int32_t i = 0; i < n; ++i) mlAppendRect(list, settings, tl, tw, i * p, (a + tl) / 2);
  if (a > 0) mlAppendRect(list, settings, a, baseLength(), 0, 0);
  return true;
}

uint32_t netComb::outputPort() const { return mlPortCode("rbs"); }

// The tooth ports sit on the first and the last tooth, facing up at the tip and down into the base
// at the root. With one tooth the left and right ones coincide.
affineTransform netComb::portTransform(uint32_t port) {
  const double wb = baseLength(), top = a / 2 + tl;
  const mlPortAt ports[] = {
      {"cout", wb, 0, 0},          {"rbs", wb, 0, 0},           {"lbs", 0, 0, std::numbers::pi},
      {"cbs", wb / 2, -a / 2, -std::numbers::pi / 2}, {"lto", tw / 2, top, std::numbers::pi / 2}, {"lti", tw / 2, a / 2, -std::numbers::pi / 2},
      {"rto", wb - tw / 2, top, std::numbers::pi / 2}, {"rti", wb - tw / 2, a / 2, -std::numbers::pi / 2},
  };
  affineTransform at;
  return mlFindPort(ports, std::size(ports), port, at) ? at : standardPortTransform(port);
}

// ---- spring --------------------------------------------------------------------------------------

netSpring::netSpring(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double pitch,
                     int32_t count, double down, double up)
    : netObj_Ci2Co(cs, def),
      sw(width), sl(length), sp(pitch), hd(down), hu(up), n(count), profile(new widthConstant(width)) {}

netSpring::netSpring(mlNetwork& network, const mlCS_Def* cs, double width, double length, double pitch,
                     int32_t count, double down, double up)
    : netSpring(cs, network.findDefinition("Spring"), width, length, pitch, count, down, up) {
  if (!definition) TR2L_RAISE("Element creation failed");
}

bool netSpring::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double s = span();
  if (hd != 0) mlAppendRect(list, settings, s, hd, 0, 0);
  if (hu != 0) mlAppendRect(list, settings, s, hu, sl + hd, 0);
  // The beams are centred about the x axis: n = 3, sw = 2 and sp = 10 give a span of 22 and centre
  // lines at -10, 0 and 10, the outer beams flush with the blocks' ends.
  for (int32_t i = 0; i < n; ++i) mlAppendRect(list, settings, sw, sl, hd, i * sp + sw / 2 - s / 2);
  return true;
}

uint32_t netSpring::outputPort() const { return mlPortCode("co0"); }

// The side ports lie at half the length of each block. netFoldedSpring hangs its connectors there,
// so moving them moves its joints.
affineTransform netSpring::portTransform(uint32_t port) {
  const double s = span(), c = hd + sl + hu;
  const mlPortAt ports[] = {
      {"cout", c, 0, 0},
      {"co0", c, 0, 0},
      {"ci0", 0, 0, std::numbers::pi},
      {"li0", hd / 2, s / 2, std::numbers::pi / 2},
      {"ri0", hd / 2, -s / 2, -std::numbers::pi / 2},
      {"lo0", c - hu / 2, s / 2, std::numbers::pi / 2},
      {"ro0", c - hu / 2, -s / 2, -std::numbers::pi / 2},
  };
  affineTransform at;
  return mlFindPort(ports, std::size(ports), port, at) ? at : standardPortTransform(port);
}

// ---- moving pane ---------------------------------------------------------------------------------

int32_t netMovePane::gaps(double span, double pitch) {
  const double q = span / pitch;
  if (!(pitch > 0) || !(q >= 1)) return 1;  // also for a NaN
  // Capped before the cast, since converting a double beyond the range of int32_t is undefined. A
  // span of 47 at pitch 10 gives 4 gaps.
  return q >= mlMemsMaxCount ? static_cast<int32_t>(mlMemsMaxCount) : static_cast<int32_t>(q);
}

bool netMovePane::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const double rows = B - 2 * ov - bw, columns = L - 2 * ov - bw;
  const int32_t e = gaps(rows, bp), g = gaps(columns, bp);
  // Adapts the pitch so that the last bar ends exactly ov from the edge; at least one gap means no
  // division by zero. B = 100, ov = 2, bw = 4 and bp = 15 give rows = 92, 6 gaps and qy = 15.33,
  // with centre lines from -46 to 46.
  const double qy = rows / e, qx = columns / g;
  for (int32_t k = 0; k <= e; ++k) mlAppendRect(list, settings, bw, L, 0, k * qy + bw / 2 - B / 2 + ov);
  for (int32_t k = 0; k <= g; ++k) mlAppendRect(list, settings, B, bw, k * qx + ov, 0);
  return true;
}

affineTransform netMovePane::portTransform(uint32_t port) {
  const mlPortAt ports[] = {
      {"cout", L, 0, 0}, {"C", L / 2, 0, 0}, {"Lbs", L / 2, B / 2, std::numbers::pi / 2}, {"Rbs", L / 2, -B / 2, -std::numbers::pi / 2}};
  affineTransform at;
  return mlFindPort(ports, std::size(ports), port, at) ? at : standardPortTransform(port);
}

// ---- comb drive ----------------------------------------------------------------------------------

bool netCombDrive::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  const int32_t lower = addMember(new netComb(net, cs, aL, tl, tw, p, n));
  const int32_t upper = addMember(new netComb(net, cs, aU, tl, tw, p, n - 1));
  exportPortByName(lower, "cin", "ci0");
  exportPortByName(lower, "cout", "co0");
  // "cbs" faces down, so the negative distance leads up to the back of the turned comb. For aL =
  // 4, aU = 6, tl = 20 and g = 3 it is 33, from y = -2 to 31; the upper base ends at 25 and the
  // tips at 5, 3 above the lower base. Joining the middles of combs that differ by one tooth
  // shifts the teeth by p / 2, into the gaps.
  net.joinPorts(lower, mlPortCode("cbs"), upper, mlPortCode("cbs"), afTranslateRotate(-(g + tl + aU + aL), 0, std::numbers::pi),
                sourcePosition);
  // The tables are matched by index and the loops run to the size of kComb, so all three must
  // change together.
  static const char* const kComb[] = {"lto", "lti", "rto", "rti", "lbs", "cbs", "rbs"};
  static const char* const kLower[] = {"llto", "llti", "lrto", "lrti", "llbs", "lcbs", "lrbs"};
  // Left and right swap on the turned upper comb.
  static const char* const kUpper[] = {"urto", "urti", "ulto", "ulti", "urbs", "ucbs", "ulbs"};
  for (size_t i = 0; i < std::size(kComb); ++i) exportPortByName(lower, kComb[i], kLower[i]);
  for (size_t i = 0; i < std::size(kComb); ++i) exportPortByName(upper, kComb[i], kUpper[i]);
  return true;
}

// ---- curved comb ---------------------------------------------------------------------------------

netCurvedComb::netCurvedComb(mlNetwork& network, const mlCS_Def* cs, const mlElmDef* def, double baseAngle,
                             double innerRadius, double toothAngle, double width, double pitch, int32_t count)
    : netCombiner(network, cs, def, "CurvedComb"),
      thetaB(baseAngle), Ri(innerRadius), thetaT(toothAngle), tw(width), p(pitch), n(count) {}

netCurvedComb::netCurvedComb(mlNetwork& network, const mlCS_Def* cs, double baseAngle, double innerRadius,
                             double toothAngle, double width, double pitch, int32_t count)
    : netCurvedComb(network, cs, network.findDefinition("CurvedComb"), baseAngle, innerRadius, toothAngle, width,
                    pitch, count) {
  if (!definition) TR2L_RAISE("Element creation failed");
}

uint32_t netCurvedComb::inputPort() const { return mlPortCode("C"); }
uint32_t netCurvedComb::outputPort() const { return mlPortCode("C"); }

bool netCurvedComb::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  // wb is the base's extent along the radius, rb the radius of its centre line: Ri = 100, tw = 2,
  // p = 6 and n = 3 give 14 and 107.
  const double wb = (n - 1) * p + tw, rb = Ri + wb / 2;
  const int32_t centre = ownPortNode("C");
  mlNetlistObj* arc = nullptr;
  // A base angle of 0 gets a zero offset instead of an arc, so that there is still a member whose
  // "cin" and "cout" can be tied below.
  if (thetaB > 0) arc = new netBendPolar(&net, cs, refStdFunction(new widthConstant(wb)), rb, -thetaB);
  else arc = new netElmOffset(cs, memberDefinition("Offset"), 0, 0, 0);
  const int32_t base = addMember(arc);
  const int32_t start = net.newNodeId();
  net.relateNodes(centre, start, afTranslation(0, rb), sourcePosition);
  net.setPortNode(base, mlPortCode("cin"), start);
  net.relateNodes(start, ownPortNode("ci0"), afRotation(std::numbers::pi), sourcePosition);
  const int32_t end = exportPortByName(base, "cout", "co0");
  // The middle of the base, facing the centre, and its two edges there.
  const int32_t middle = net.newNodeId();
  // In degrees this is 90 + thetaB / 2. The arc starts above the centre and turns clockwise, so
  // for thetaB = 60 its middle lies at 60 and faces back at -120.
  net.relateNodes(middle, centre, afRotation((thetaB / 180 + 1) * std::numbers::pi / 2), sourcePosition);
  net.relateNodes(ownPortNode("lbs"), middle, afTranslation(Ri, 0), sourcePosition);
  net.relateNodes(ownPortNode("rbs"), middle, afRotation(std::numbers::pi).compose(afTranslation(wb + Ri, 0)), sourcePosition);
  for (int32_t i = 0; i < n; ++i) {
    // The radius grows by p per tooth: 101, 107 and 113 with the numbers above. The offset given
    // to placePort is rb less that radius, 6, 0 and -6, which keeps all arcs about one centre.
    const int32_t tooth =
        addMember(new netBendPolar(&net, cs, refStdFunction(new widthConstant(tw)), Ri + tw / 2 + i * p, -thetaT));
    // The tooth's start lies i pitches inwards of the base's outer edge
    // (on the base's end node itself for the middle tooth).
    net.placePort(tooth, mlPortCode("cin"), end, afTranslation(0, wb / 2 - tw / 2 - i * p), sourcePosition);
    const int32_t in = net.setPort(tooth, mlPortCode("cin"), false, false);
    if (i == 0) {
      net.relateNodes(ownPortNode("lti"), in, afRotation(std::numbers::pi), sourcePosition);
      net.setPortNode(tooth, mlPortCode("cout"), ownPortNode("lto"));
    }
    if (i == n - 1) {
      net.relateNodes(ownPortNode("rti"), in, afRotation(std::numbers::pi), sourcePosition);
      // A single tooth's "cout" already has the node of "lto", so "rto" is laid on that node by an
      // identity relation.
      if (n == 1) net.relateNodes(ownPortNode("lto"), ownPortNode("rto"), affineTransform(), sourcePosition);
      else net.setPortNode(tooth, mlPortCode("cout"), ownPortNode("rto"));
    }
  }
  return true;
}

// ---- curved comb drive ---------------------------------------------------------------------------

uint32_t netCurvedCombDrive::inputPort() const { return mlPortCode("C"); }
uint32_t netCurvedCombDrive::outputPort() const { return mlPortCode("Crot"); }

bool netCurvedCombDrive::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  // The angle between the outer ends of the two combs. With thetaL = thetaR = 10, thetaT = 20 and
  // thetaO = 15 it is 45; each comb covers 30, which leaves an overlap of 15.
  const double phi = lom::DegreesToRadians(2 * thetaT + thetaL + thetaR - thetaO);
  const int32_t a = addMember(new netCurvedComb(net, cs, thetaL, Ri, thetaT, tw, p, n));
  // Half a pitch further out, the teeth fall midway between those of the first comb: for Ri = 100,
  // tw = 2 and p = 6 one fills 103 to 105 between 100 to 102 and 106 to 108.
  const int32_t b = addMember(new netCurvedComb(net, cs, thetaR, Ri + p / 2, thetaT, tw, p, n - 1));
  exportPortByName(a, "C", "C");
  net.placePort(a, mlPortCode("C"), ownPortNode("Crot"), afRotation(-phi), sourcePosition);
  static const char* const kComb[] = {"ci0", "lto", "lti", "rto", "rti", "lbs", "rbs"};
  static const char* const kFirst[] = {"ci0", "llto", "llti", "lrto", "lrti", "llbs", "lrbs"};
  static const char* const kSecond[] = {"co0", "urto", "urti", "ulto", "ulti", "urbs", "ulbs"};
  for (size_t i = 0; i < std::size(kComb); ++i) exportPortByName(a, kComb[i], kFirst[i]);
  for (size_t i = 0; i < std::size(kComb); ++i) exportPortByName(b, kComb[i], kSecond[i]);
  // The mirror makes the second comb sweep towards the first about the same centre, hence the
  // swapped sides in kSecond.
  net.joinPorts(a, mlPortCode("C"), b, mlPortCode("C"), afMirror(1).compose(afRotation(phi)), sourcePosition);
  return true;
}

// ---- folded spring -------------------------------------------------------------------------------

uint32_t netFoldedSpring::inputPort() const { return mlPortCode("cin"); }

bool netFoldedSpring::makeGeometry(mlNetwork& net, const mlCS_Def* cs) {
  int32_t spring = addMember(new netSpring(net, cs, sw, sl, sp, n, hd, hu));
  for (const char* port : {"cin", "ci0", "li0", "ri0"}) exportPortByName(spring, port, port);
  if (N == 1) {
    for (const char* port : {"co0", "lo0", "ro0"}) exportPortByName(spring, port, port);
    return true;
  }
  int32_t current = net.setPortNode(spring, mlPortCode("ro0"), net.newNodeId());
  const mlElmDef* straight = memberDefinition("Rectangle");
  for (int32_t i = 1; i < N; ++i) {
    const bool odd = i % 2 == 1;
    // A connector is as wide as the blocks it joins: odd ones link the right blocks of length hu,
    // even ones the left blocks of length hd.
    const int32_t link = addMember(
        new netRectangle(cs, straight, refStdFunction(new widthConstant(odd ? hu : hd)), ts, 0));
    net.setPortNode(link, mlPortCode("cin"), current);
    const int32_t k = net.setPortNode(link, mlPortCode("cout"), net.newNodeId());
    const int32_t m = net.newNodeId();
    // The connector ends heading down, while "li0" faces up out of its spring. The mirror reverses
    // the heading, so the next spring lies below the connector and runs back the other way.
    net.relateNodes(k, m, afMirror(1), sourcePosition);
    // A spring running back starts at the right, so its block lengths are swapped to keep hu on
    // the right.
    spring = addMember(new netSpring(net, cs, sw, sl, sp, n, odd ? hu : hd, odd ? hd : hu));
    net.setPortNode(spring, mlPortCode("li0"), m);
    if (i < N - 1) {
      current = net.setPortNode(spring, mlPortCode("ro0"), net.newNodeId());
      continue;
    }
    exportPortByName(spring, "co0", "co0");
    // When N is even the last spring is mirrored; exchanging the names keeps "lo0" to the left of
    // the direction in which "co0" faces.
    exportPortByName(spring, odd ? "ro0" : "lo0", "lo0");
    exportPortByName(spring, odd ? "lo0" : "ro0", "ro0");
  }
  return true;
}
