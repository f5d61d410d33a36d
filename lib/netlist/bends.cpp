/*
 * Turns calls of the bend elements into netlist components, and the components into mask elements.
 * A definition's create checks the argument values, swaps most bends that have shrunk to nothing
 * for a netRectangle, and passes the rest through bounded, which drops a bend whose numbers
 * overflow. The component then answers two questions that must agree: makeGeometry lists the arcs
 * and straights, starting at the origin along +x, and portTransform gives the frame in which the
 * last of them ends. Inside the components angles are radians; the polar constructors convert from
 * degrees.
 */
#include "netlist/bends.h"

#include <cmath>
#include <initializer_list>

#include "data/messagelevels.h"
#include "graphics/drawoutput.h"
#include "mask/curveelements.h"
#include "netlist/shapeargs.h"
#include "netlist/straights.h"
#include "num/elementary.h"
#include "num/shapecurve.h"
#include "platform/angles.h"

namespace {

using namespace mlShapeArgs;

// Catches a plain zero or next to it: an offset of 1e-6 still makes a "Bend". The cosine, sine and
// two-arc S-bends compare their offset with a wider 0.005 in create.
constexpr double kZero = 1e-300;
// Below this |sin| of the arcs' end direction the straight of an "SB_Bend"
// would have to be longer than 1e9 times its sideways offset.
constexpr double kParallelSine = 1e-9;

double sign(double x) { return std::fabs(x) < kZero ? 0.0 : (x > 0 ? 1.0 : -1.0); }

// Where an arc of radius R through the signed angle a, starting at the
// origin along +x, ends.
affineTransform arcEnd(double R, double a) {
  // The turn's sign goes into the sideways move alone, so arcs to either side run forward by the
  // same amount. R = 10 and a = -90 degrees end at (10,-10), heading -90 degrees.
  const double s = a < 0 ? -1.0 : 1.0;
  return afTranslateRotate(R * std::sin(std::fabs(a)), s * R * (1 - std::cos(a)), a);
}

refStdFunction fixedWidth(double W) { return refStdFunction(new stdLin(0, W)); }

void append(ccVarArray<btMaskElement::Ref>& list, btMaskElement* element, const affineTransform& at) {
  list.append(maskElementRef(element, at));
}

mlNetlistObj* placed(mlNetlistObj* made, uint32_t position) {
  made->sourcePosition = position;
  return made;
}

bool finiteFrame(const affineTransform& t) {
  for (double v : {t.m00, t.m01, t.m10, t.m11, t.tx, t.ty})
    if (!std::isfinite(v)) return false;
  return true;
}

// The placed bend, or none after the message when a derived size (an arc's
// radius, a straight's length) or its end frame is beyond the number range:
// huge lengths or a vanishing offset beside a long length overflow.
mlNetlistObj* bounded(mlElmDef& def, netObj_Ci2Co* made, std::initializer_list<double> derived, uint32_t position) {
  // Asks the object itself for its end, so the check runs the same arithmetic as later calls. The
  // derived values are for sizes the end frame does not show, such as the radius of a netBend.
  bool finite = finiteFrame(made->portTransform(made->outputPort()));
  for (double v : derived) finite = finite && std::isfinite(v);
  // Until it is returned, the new object belongs to this function, so a refusal has to delete it.
  if (refuseWhen(def, !finite, "Arguments give a bend beyond the number range", position)) {
    delete made;
    return nullptr;
  }
  return placed(made, position);
}

// The shared start of the bends with a width profile: finite arguments and
// a usable profile at position 0 (then in width).
bool profileRefused(mlBoundCenter& def, exprValue* arguments, int32_t count, exprWidthProfiles& profiles,
                    uint32_t position, refStdFunction& width) {
  // The order matters: the profiles are looked at only when the arguments are finite. True means
  // refused, and the callers return null; width is set only when the answer is false.
  if (refuseNonFinite(def, arguments, count, position) || def.checkWidthProfile(profiles, 0)) return true;
  width = def.widthProfile(profiles, 0);
  return false;
}

// The straight a bend without offset or angle turns into.
mlNetlistObj* straightInstead(mlElmDef& def, const mlCS_Def* cs, const refStdFunction& width, double length,
                              const char* note, uint32_t position) {
  // A null note makes the change silent, as for offsets below 0.005. The rectangle carries the
  // bend's own definition, not that of "Rectangle".
  if (note) def.message(msgNote, note, static_cast<int32_t>(position));
  return placed(new netRectangle(cs, &def, width, length, 0), position);
}

}  // namespace

// ---- the components ------------------------------------------------------------------------------

bool netBend::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // The element derives radius and angle from the end point: L = O = 10 gives a quarter circle of
  // radius 10.
  append(list, new btMaskC_BendFunTaper(settings, width, L, O, t0, t1), affineTransform());
  return true;
}

affineTransform netBend::portTransform(uint32_t code) {
  // A chord makes half the arc's turn with the starting direction, so the end heads at twice the
  // chord's angle. For L = O = 10 the chord lies at 45 degrees and the end heads at 90; for L = 0
  // and a positive O it is 90 and 180, a half circle.
  if (code == outputPort()) return afTranslateRotate(L, O, 2 * std::atan2(O, L));
  return standardPortTransform(code);
}

txtOutput& netBend::writeInfo(txtOutput& out) {
  writeWidthRow(out, width);
  return out;
}

netBendPolar::netBendPolar(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double radius,
                           double angleDegrees)
    : netObj_Ci2CoWF(cs, def, width), R(radius), A(lom::DegreesToRadians(angleDegrees)) {}

netBendPolar::netBendPolar(mlNetwork* network, const mlCS_Def* cs, const refStdFunction& width, double radius,
                           double angleDegrees)
    : netBendPolar(cs, network ? network->findDefinition("BendPolar") : nullptr, width, radius, angleDegrees) {
  // Checked after the delegated constructor, because definition is filled in there. A missing
  // network and a network without "BendPolar" both end up here as null.
  if (!definition) TR2L_RAISE("Element creation failed");
}

bool netBendPolar::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  append(list, new btMaskBendFunTaper(settings, width, R, A, t0, t1), affineTransform());
  return true;
}

affineTransform netBendPolar::portTransform(uint32_t code) {
  if (code == outputPort()) return arcEnd(R, A);
  return standardPortTransform(code);
}

txtOutput& netBendPolar::writeInfo(txtOutput& out) {
  writeWidthRow(out, width);
  return out;
}

bool netBendCosine::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  append(list, new btMaskCosBendFunTaper(settings, width, L, O, t0, t1), affineTransform());
  return true;
}

bool netBendSine::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  append(list, new btMaskSinBendFunTaper(settings, width, L, O, t0, t1), affineTransform());
  return true;
}

affineTransform netBendCosine::portTransform(uint32_t code) {
  // Both ends run along the length, so the frame is a move without a turn. It holds for netSBend
  // as well, whose two arcs turn by A and back by -A.
  if (code == outputPort()) return afTranslation(L, O);
  return standardPortTransform(code);
}

txtOutput& netBendCosine::writeInfo(txtOutput& out) {
  writeRow(out, "L", L);
  writeRow(out, "O", O);
  writeWidthRow(out, width);
  return out;
}

// Each arc element runs its profile from 0 to 1, so the width is split into two functions: t0 to
// 0.5 and 0.5 to t1. The base is built first, which is why t0 and t1 can be used here.
netSBend::netSBend(const mlCS_Def* cs, const mlElmDef* def, const refStdFunction& width, double length,
                   double offset)
    : netBendCosine(cs, def, width, length, offset),
      firstHalf(width, t0, 0.5),
      secondHalf(width, 0.5, t1) {}

bool netSBend::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  // Nothing to draw is no failure: the list stays as it is and the answer is true. create has
  // already put a straight in place of such a bend.
  if (std::fabs(O) < kZero) return true;
  // Each arc covers half the move; the radius comes from the chord, so a
  // length of 0 gives two semicircles rather than a vanishing radius.
  const btRA arc = shC_BendGeneric::fromEndPoint(L / 2, O / 2);
  // For L = 100 and O = 10 the first arc ends at (50,5): R = (50*50 + 5*5) / (2*5) = 252.5 and A =
  // 2 * atan(0.1), about 11.4 degrees.
  append(list, new btMaskBendFunTaper(settings, firstHalf, arc.R, arc.A, 0, 1), affineTransform());
  // Starts where the first arc ends, in its direction, and turns back by the same angle, so the
  // bend arrives at (L,O) parallel to its start.
  append(list, new btMaskBendFunTaper(settings, secondHalf, arc.R, -arc.A, 0, 1),
         afTranslateRotate(L / 2, O / 2, arc.A));
  return true;
}

// The sign of the straight's offset is dropped: the straight goes on to the side of the bend
// offset, so Xb alone sets the direction.
netBendSB::netBendSB(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double offsetBend,
                     double offsetStraight)
    : netObj_Ci2Co_FixedW(cs, def, fixedWidth(width)), L(length), Xb(offsetBend), Xs(std::fabs(offsetStraight)) {}

double netBendSB::straightLength() const {
  if (Xs == 0) return 0;
  // The straight lies at the angle the first arc ends with, and Xs is its sideways part. With L =
  // 100, Xb = 10 and Xs = 15 the angle has sine 5/13, so the length is 39.
  return Xs / std::fabs(std::sin(2 * std::atan2(Xb, L / 2)));
}

bool netBendSB::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  if (std::fabs(Xb) < kZero) return true;
  // Each arc takes half the length but the whole Xb, so the two together move sideways by 2 * Xb.
  // With L = 100 and Xb = 10 the radius is (50*50 + 10*10) / (2*10) = 130.
  const btRA arc = shC_BendGeneric::fromEndPoint(L / 2, Xb);
  const double e = straightLength();
  append(list, new btMaskBendFunTaper(settings, width, arc.R, arc.A, t0, 1), affineTransform());
  if (e > 0) append(list, new btMaskFunTaper(settings, width, e, 0, 0, 1), afTranslateRotate(L / 2, Xb, arc.A));
  // With Xs = 15 the straight of 39 covers (36,15), so the last arc starts at (86,25), and after
  // its own (50,10) the bend ends at (136,35).
  append(list, new btMaskBendFunTaper(settings, width, arc.R, -arc.A, 0, t1),
         afTranslateRotate(L / 2 + std::cos(arc.A) * e, Xb + std::sin(arc.A) * e, arc.A));
  return true;
}

affineTransform netBendSB::portTransform(uint32_t code) {
  if (code == outputPort()) {
    // Agrees with makeGeometry, which draws nothing in this case: the output lies on the input.
    if (std::fabs(Xb) < kZero) return affineTransform();
    const double a = std::fabs(2 * std::atan2(Xb, L / 2));
    // The straight's part along the length, Xs / tan(a): 15 * 12/5 = 36, so the end is (136,35) as
    // in makeGeometry. Once |Xb| exceeds L / 2 the arcs turn past 90 degrees, the cosine is
    // negative and the straight runs backwards. Without a straight the first branch avoids
    // dividing by a sine near 0.
    const double along = Xs == 0 ? 0.0 : Xs * std::cos(a) / std::sin(a);
    return afTranslation(L + along, 2 * Xb + sign(Xb) * Xs);
  }
  return standardPortTransform(code);
}

txtOutput& netBendSB::writeInfo(txtOutput& out) {
  writeRow(out, "L", L);
  writeRow(out, "Xb", Xb);
  writeRow(out, "Xs", Xs);
  writeWidthRow(out, width);
  return out;
}

netBendSBPolar::netBendSBPolar(const mlCS_Def* cs, const mlElmDef* def, double width, double length, double radius,
                               double angleDegrees)
    : netObj_Ci2Co_FixedW(cs, def, fixedWidth(width)), L(length), R(radius) {
  setAngle(lom::DegreesToRadians(angleDegrees));
}

// Finds the angle at which two arcs alone move sideways by offset: each rises R * (1 - cos A),
// half of it. Radius 200 and offset 40 give acos(0.9), about 25.8 degrees. The radius must not be
// 0 nor the offset beyond 4 radii, or acos gets a value outside its range. A straight would add to
// the offset; both callers pass length 0.
netBendSBPolar* netBendSBPolar::fromOffset(const mlCS_Def* cs, const mlElmDef* def, double width, double length,
                                           double radius, double offset) {
  auto* made = new netBendSBPolar(cs, def, width, length, radius, 0);
  if (std::fabs(offset) >= kZero) made->setAngle(sign(offset) * std::acos(1 - std::fabs(offset) / radius / 2));
  return made;
}

// Changes A together with its stored cosine and sine, which the geometry and the port frame use;
// setting A alone would leave them out of step.
void netBendSBPolar::setAngle(double radians) {
  A = radians;
  cosA = std::cos(A);
  sinA = std::sin(A);
}

bool netBendSBPolar::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  const affineTransform first = arcEnd(R, A);
  // Arcs of no angle (no offset) have no length: left out, not drawn as
  // boundaries without area.
  const bool arcs = A != 0;
  if (arcs) append(list, new btMaskBendFunTaper(settings, width, R, A, 0, 1), affineTransform());
  // A straight shorter than 0.001 is not drawn, yet the last arc is still placed after it, in step
  // with portTransform.
  if (L >= 0.001) append(list, new btMaskFunTaper(settings, width, L, 0, 0, 1), first);
  // For L = 30, R = 40 and 45 degrees the first arc ends at about (28.28,11.72) and the straight
  // adds (21.21,21.21), so the second arc starts at (49.50,32.93).
  if (arcs)
    append(list, new btMaskBendFunTaper(settings, width, R, -A, 0, 1),
           afTranslateRotate(first.tx + cosA * L, first.ty + sinA * L, A));
  return true;
}

affineTransform netBendSBPolar::portTransform(uint32_t code) {
  if (code == outputPort()) {
    const affineTransform first = arcEnd(R, A);
    // The second arc turns back and moves by the same amount as the first, hence twice its end
    // plus the straight: about (77.78,44.64) for the numbers above, with no turn left.
    return afTranslation(2 * first.tx + cosA * L, 2 * first.ty + sinA * L);
  }
  return standardPortTransform(code);
}

txtOutput& netBendSBPolar::writeInfo(txtOutput& out) {
  writeRow(out, "L", L);
  writeRow(out, "R", R);
  writeRow(out, "A", A);
  writeWidthRow(out, width);
  return out;
}

netSineBendInBetween::netSineBendInBetween(mlNetwork* network, const mlCS_Def* cs, const mlElmDef* def,
                                           const refStdFunction& width)
    : net_dualportWF(cs, def, width) {
  if (!network) TR2L_RAISE("Element creation failed");
  network_ = network;
}

bool netSineBendInBetween::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  if (!resolveEnds()) return false;
  const affineTransform R = Fin.inverse().compose(Fout);
  // Three cases: a sideways move from 0.001 up makes a sine bend, a smaller one a straight if the
  // ends lie at least 0.00001 apart along the length, and ends that all but coincide get no
  // element but still count as done.
  if (std::fabs(R.ty) >= 0.001)
    append(list, new btMaskSinBendFunTaper(settings, width, R.tx, R.ty, t0, t1), affineTransform());
  else if (std::fabs(R.tx) >= 0.00001)
    append(list, new btMaskFunTaper(settings, width, R.tx, 0, t0, t1), affineTransform());
  return true;
}

// ---- the definitions -----------------------------------------------------------------------------

namespace {

constexpr int32_t kBendPorts = boundBox | boundSides | boundCenter;
constexpr uint32_t kBendKind = kindNoBaseType | kindFluid;
constexpr uint32_t kOffsetStyle = markFromTick;
const char* const kCurvePath = "ptolemy/brantel/layout/library/curve/";
const char* const kCombinePath = "ptolemy/brantel/layout/library/combine/comb1st/";

std::string classPath(const char* folder, const char* file) { return std::string(folder) + file; }

// The coordinates follow the sizes in makeDefaultInstance, here length 100 and offset 10; whoever
// changes one has to change the other.
const mlDef_Pictured::Mark kBendMarks[] = {{"Width", 25, -1, 25, 2, drawDimensionStyle},
                                           {"Length", 10, 0, 90, 0, drawDimensionStyle},
                                           {"Offset", 95, 0, 95, 10, kOffsetStyle}};
const mlDef_Pictured::Mark kPolarMarks[] = {{"Width", 8, 0.2, 8, 4, drawDimensionStyle},
                                            {"Radius", 0, 0, 0, 50, drawDimensionStyle},
                                            {"Angle", 0, 40, 10, 50, drawDimensionStyle, true, 20, 0, 0, 20}};
const mlDef_Pictured::Mark kCosineMarks[] = {{"Width", 25, 0, 25, 3, drawDimensionStyle},
                                             {"Length", 10, 0, 90, 0, drawDimensionStyle},
                                             {"Offset", 95, 0, 95, 10, kOffsetStyle}};
const mlDef_Pictured::Mark kSineMarks[] = {{"Width", 25, -0.5, 25, 2.5, drawDimensionStyle},
                                           {"Length", 10, 0, 90, 0, drawDimensionStyle},
                                           {"Offset", 95, 0, 95, 10, kOffsetStyle}};
const mlDef_Pictured::Mark kBendSMarks[] = {{"Width", 25, 0, 25, 3, drawDimensionStyle},
                                            {"Radius", 0, 0, 0, 40, drawDimensionStyle},
                                            {"Offset", 165, 0, 165, 40, kOffsetStyle}};
// The heights add up the default instance's offsets: 10 for the bend, 10 + 15 = 25 after the
// straight, 35 after the second bend.
const mlDef_Pictured::Mark kSBMarks[] = {{"Width", 15, -2, 15, 3, drawDimensionStyle},
                                         {"Length/2", 0, 5, 50, 5, drawDimensionStyle},
                                         {"Offset bend", 50, 0, 50, 10, drawDimensionStyle},
                                         {"Offset straight", 65, 10, 65, 25, drawDimensionStyle},
                                         {"Offset bend", 80, 25, 80, 35, drawDimensionStyle}};
const mlDef_Pictured::Mark kSBPolarMarks[] = {{"Width", 8, -1, 8, 4, drawDimensionStyle},
                                              {"Length", 24.5, 7.5, 52, 35, drawDimensionStyle},
                                              {"Radius", 0, 30, 22.5, 7.5, drawDimensionStyle},
                                              {"Angle", 0, 10, 12, 16, drawDimensionStyle, true, 10, 0, 10, 10}};

const std::string kBendPath = classPath(kCurvePath, "btBend.java");
const std::string kPolarPath = classPath(kCurvePath, "btPolarBend.java");
const std::string kCosPath = classPath(kCurvePath, "btBendCos.java");
const std::string kSinPath = classPath(kCurvePath, "btBendSin.java");
const std::string kSBPath = classPath(kCombinePath, "btBendSB.java");
const std::string kSBPolarPath = classPath(kCombinePath, "btPolarBendSB.java");

// "Width", "Length" and "Offset" of the cosine, sine and two-arc S-bends
// (length and offset unset when omitted).
const exprArgRecord kOffsetBendArguments[] = {widthArgument(), unsetWhenOmitted("Length", 1000, unitLength),
                                               unsetWhenOmitted("Offset", 50, unitLength)};

}  // namespace

mlDef_Bend::mlDef_Bend(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Bend",
                            .group = groupBend,
                            .ports = kBendPorts,
                            .kind = kBendKind,
                            .description = "Offset is the offset in longitudinal direction.\n",
                            .marks = kBendMarks}) {
  addClassPath(kBendPath.c_str());
  // The order fixes the numbers create reads by: 0 width, 1 length, 2 offset.
  addArgument(widthArgument());
  addArgument(lengthArgument("Length", 100));
  addArgument(lengthArgument("Offset", 50));
}

mlNetlistObj* mlDef_Bend::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction& width) const {
  return new netBend(cs, this, width, 100, 10);
}

mlNetlistObj* mlDef_Bend::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles& profiles,
                                 int32_t count, uint32_t position, mlNetwork*) {
  refStdFunction width;
  if (profileRefused(*this, arguments, count, profiles, position, width)) return nullptr;
  const double L = number(arguments, count, 1), O = number(arguments, count, 2);
  // A length of 0 passes: with an offset it makes a half circle.
  if (refuseWhen(*this, L < 0, "Length is too small", position)) return nullptr;
  if (std::fabs(O) < kZero)
    return straightInstead(*this, cs, width, L, "No offset for bend, switching to Rectangle", position);
  // The end frame of L = 1e200 and O = 1 is finite, but the radius, about 5e399, is not, so it is
  // passed for the check as well. The test of O above must come first, since an offset of 0 has no
  // finite radius.
  return bounded(*this, new netBend(cs, this, width, L, O), {shC_BendGeneric::fromEndPoint(L, O).R}, position);
}

mlDef_BendPolar::mlDef_BendPolar(stdError_Interface* sink)
    : mlDef_Pictured(
          sink, {.name = "BendPolar",
                 .group = groupBend,
                 .ports = kBendPorts,
                 .kind = kBendKind,
                 .description =
                     "Angle is in degrees, it is calculated from the center of the bend. Radius is calculated from "
                     "the center of the bend.\n",
                 .marks = kPolarMarks}) {
  addClassPath(kPolarPath.c_str());
  addArgument(widthArgument());
  addArgument(lengthArgument("Radius", 1000));
  addArgument(angleArgument("Angle", 10));
}

mlNetlistObj* mlDef_BendPolar::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                   const refStdFunction& width) const {
  auto* made = new netBendPolar(cs, this, width, 50, 0);
  made->A = pi / 2;
  return made;
}

mlNetlistObj* mlDef_BendPolar::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                      exprWidthProfiles& profiles, int32_t count, uint32_t position, mlNetwork*) {
  refStdFunction width;
  if (profileRefused(*this, arguments, count, profiles, position, width)) return nullptr;
  const double R = number(arguments, count, 1), A = number(arguments, count, 2);
  // 0 is allowed here: the arc then turns on the spot, and the output frame has a turn but no
  // move.
  if (refuseWhen(*this, R < 0, "Radius is too small", position)) return nullptr;
  // An arc without an angle has no length either, hence a rectangle of length 0.
  if (std::fabs(A) < kZero) return straightInstead(*this, cs, width, 0, "No angle, switching to Rectangle", position);
  return bounded(*this, new netBendPolar(cs, this, width, R, A), {}, position);
}

namespace {

// "BendCosine" and "BendSine": between the ports without a length, a
// straight for a negligible offset, the bend otherwise.
template <class Bend>
mlNetlistObj* makeOffsetBend(mlBoundCenter& def, const mlCS_Def* cs, exprValue* arguments, exprWidthProfiles& profiles,
                             int32_t count, uint32_t position, mlNetwork* network) {
  refStdFunction width;
  if (profileRefused(def, arguments, count, profiles, position, width)) return nullptr;
  // An omitted length selects the form that stretches between its two ports; the offset is then
  // not read.
  if (!isSet(arguments, count, 1)) return placed(new netSineBendInBetween(network, cs, &def, width), position);
  const double L = number(arguments, count, 1), O = number(arguments, count, 2);
  if (refuseWhen(def, L < 0, "Length is too small", position)) return nullptr;
  // An offset such as 0.004 gives a plain straight of length L, without a note.
  if (std::fabs(O) < 0.005) return straightInstead(def, cs, width, L, nullptr, position);
  return bounded(def, new Bend(cs, &def, width, L, O), {}, position);
}

}  // namespace

mlDef_BendCosine::mlDef_BendCosine(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "BendCosine",
                            .group = groupBend,
                            .ports = kBendPorts,
                            .kind = kBendKind,
                            .description = "This bend is made by center curve constructed by widthArgument.\n",
                            .marks = kCosineMarks}) {
  addClassPath(kCosPath.c_str());
  for (const exprArgRecord& a : kOffsetBendArguments) addArgument(a);
}

mlNetlistObj* mlDef_BendCosine::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                    const refStdFunction& width) const {
  return new netBendCosine(cs, this, width, 100, 10);
}

mlNetlistObj* mlDef_BendCosine::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                       exprWidthProfiles& profiles, int32_t count, uint32_t position,
                                       mlNetwork* network) {
  return makeOffsetBend<netBendCosine>(*this, cs, arguments, profiles, count, position, network);
}

mlDef_BendSine::mlDef_BendSine(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "BendSine",
                            .group = groupBend,
                            .ports = kBendPorts,
                            .kind = kBendKind,
                            .description = "This bend is made by center curve with width profiles.\n",
                            .marks = kSineMarks}) {
  addClassPath(kSinPath.c_str());
  for (const exprArgRecord& a : kOffsetBendArguments) addArgument(a);
}

mlNetlistObj* mlDef_BendSine::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                  const refStdFunction& width) const {
  return new netBendSine(cs, this, width, 100, 10);
}

mlNetlistObj* mlDef_BendSine::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                     exprWidthProfiles& profiles, int32_t count, uint32_t position,
                                     mlNetwork* network) {
  return makeOffsetBend<netBendSine>(*this, cs, arguments, profiles, count, position, network);
}

mlDef_SBend::mlDef_SBend(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "SBend",
                            .group = groupBend,
                            .ports = kBendPorts,
                            .kind = kBendKind,
                            .description = "This bend is made by combining 2 bends.\n",
                            .marks = kSineMarks}) {
  for (const exprArgRecord& a : kOffsetBendArguments) addArgument(a);
}

mlNetlistObj* mlDef_SBend::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction& width) const {
  return new netSBend(cs, this, width, 100, 10);
}

mlNetlistObj* mlDef_SBend::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles& profiles,
                                  int32_t count, uint32_t position, mlNetwork*) {
  refStdFunction width;
  if (profileRefused(*this, arguments, count, profiles, position, width)) return nullptr;
  // An omitted length counts as 0: two semicircles side by side.
  const double L = number(arguments, count, 1), O = number(arguments, count, 2);
  if (refuseWhen(*this, L < 0, "Length is too small", position)) return nullptr;
  if (std::fabs(O) < 0.005) return straightInstead(*this, cs, width, L, nullptr, position);
  // The radius is that of one arc, over half the move as in makeGeometry. The end frame is just
  // (L,O) and would not show its overflow.
  return bounded(*this, new netSBend(cs, this, width, L, O), {shC_BendGeneric::fromEndPoint(L / 2, O / 2).R},
                 position);
}

mlDef_BendS::mlDef_BendS(stdError_Interface* sink)
    : mlDef_Pictured(
          sink,
          {.name = "BendS",
           .group = groupBend,
           .ports = kBendPorts,
           .kind = kBendKind,
           .description = "This bend is made by combining curves: bends and blocks(Rectangles). The width is fixed to "
                          "simplify the connecting process between different curves.\nOffset for Rectangle = 0 will "
                          "create S-Bend\n",
           .marks = kBendSMarks}) {
  addArgument(lengthArgument("Width", 5));
  addArgument(lengthArgument("Radius", 1000));
  addArgument(lengthArgument("Offset", 100));
}

mlNetlistObj* mlDef_BendS::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // Length 0 leaves the two arcs: radius 200 and offset 40 give about 25.8 degrees, so the curve
  // ends near x = 174.
  return netBendSBPolar::fromOffset(cs, this, 5, 0, 200, 40);
}

mlNetlistObj* mlDef_BendS::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                  int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double W = number(arguments, count, 0), R = number(arguments, count, 1), O = number(arguments, count, 2);
  if (refuseWhen(*this, W < 0, "Width is too small", position)) return nullptr;
  // A radius of 0 has no arcs; two arcs of radius R move sideways by 4R at most.
  if (refuseWhen(*this, R <= 0, "Radius is too small", position)) return nullptr;
  // Beyond 4R the angle would be undefined: R = 100 allows up to 400, where both arcs are half
  // circles.
  if (refuseWhen(*this, std::fabs(O) > 4 * R, "Offset is too large for the radius", position)) return nullptr;
  // An offset of 0 gets through: the angle is 0, no arc and no straight is drawn, and the output
  // lies on the input.
  return bounded(*this, netBendSBPolar::fromOffset(cs, this, W, 0, R, O), {}, position);
}

mlDef_BendSB::mlDef_BendSB(stdError_Interface* sink)
    : mlDef_Pictured(
          sink, {.name = "SB_Bend",
                 .group = groupBend,
                 .ports = kBendPorts,
                 .kind = kBendKind,
                 .description =
                     "This bend is made by combining curves: bends and straights. The width is fixed to simplify the "
                     "connecting process between different curves.\nOffset for Rectangle = 0 will create S-Bend\n",
                 .marks = kSBMarks}) {
  addClassPath(kSBPath.c_str());
  addArgument(lengthArgument("Width", 50));
  addArgument(lengthArgument("Length", 1000));
  addArgument(lengthArgument("Offset bend", 25));
  addArgument(lengthArgument("Offset straight", 0));
}

mlNetlistObj* mlDef_BendSB::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netBendSB(cs, this, 5, 100, 10, 15);
}

mlNetlistObj* mlDef_BendSB::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                   int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double W = number(arguments, count, 0), L = number(arguments, count, 1);
  const double Ob = number(arguments, count, 2), Os = number(arguments, count, 3);
  if (refuseWhen(*this, W < 0, "Width is too small", position)) return nullptr;
  if (refuseWhen(*this, L < 0, "Length is too small", position)) return nullptr;
  // Without a bend offset the arcs vanish: the straight of the bend's length.
  if (std::fabs(Ob) < kZero)
    return straightInstead(*this, cs, fixedWidth(W), L, "No offset for bend, switching to Rectangle", position);
  auto* made = new netBendSB(cs, this, W, L, Ob, Os);
  const double e = made->straightLength();
  // The second test asks whether |sin| is below kParallelSine without dividing by it. A length of
  // 0 with offsets 25 and 10 ends the first arc at 180 degrees: the sine is about 1e-16, the
  // straight about 8e16 long, and 8e7 > 10 refuses it. With a straight offset of 0 the length is 0
  // and the bend passes.
  if (!std::isfinite(e) || e * kParallelSine > made->Xs) {
    delete made;
    refuseWhen(*this, true, "Offset straight cannot be reached: the bends end parallel to the length", position);
    return nullptr;
  }
  return bounded(*this, made, {shC_BendGeneric::fromEndPoint(L / 2, Ob).R}, position);
}

mlDef_BendSBPolar::mlDef_BendSBPolar(stdError_Interface* sink)
    : mlDef_Pictured(
          sink,
          {.name = "SBBendPolar",
           .group = groupBend,
           .ports = kBendPorts,
           .kind = kBendKind,
           .description = "This bend is made by combining curves:  polar bends and straights. The width is fixed to "
                          "simplify the connecting process between different curvesLength = 0 will create S-Bend\n",
           .marks = kSBPolarMarks}) {
  addClassPath(kSBPolarPath.c_str());
  addArgument(lengthArgument("Width", 50));
  addArgument(lengthArgument("Length", 100));
  addArgument(lengthArgument("Radius", 1000));
  addArgument(angleArgument("Angle", 10));
}

mlNetlistObj* mlDef_BendSBPolar::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netBendSBPolar(cs, this, 5, 30, 40, 45);
}

mlNetlistObj* mlDef_BendSBPolar::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                        int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double W = number(arguments, count, 0), L = number(arguments, count, 1);
  const double R = number(arguments, count, 2), A = number(arguments, count, 3);
  if (refuseWhen(*this, W < 0, "Width is too small", position)) return nullptr;
  // A radius of 0 passes: the end is then the straight's alone, (L * cos A, L * sin A).
  if (refuseWhen(*this, R < 0, "Radius is too small", position)) return nullptr;
  // Without an angle only the straight between the arcs is left.
  if (std::fabs(A) < kZero)
    return straightInstead(*this, cs, fixedWidth(W), L, "No angle, switching to Rectangle", position);
  return bounded(*this, new netBendSBPolar(cs, this, W, L, R, A), {}, position);
}
