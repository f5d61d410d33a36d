// The definitions of the MEMS unit and its registration.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <initializer_list>
#include <string>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "graphics/drawoutput.h"
#include "netlist/curvepaths.h"
#include "netlist/elmpictured.h"
#include "netlist/mems.h"
#include "netlist/memsparts.h"
#include "netlist/shapeargs.h"
#include "platform/angles.h"

namespace {

using namespace mlShapeArgs;
using Mark = mlDef_Pictured::Mark;

constexpr uint32_t kLineStyle = drawLabelEnd;
// Shared by every base height in these definitions and does not say which one was negative, so an
// element with two negative base heights reports the same text twice at the same position.
const char* const kAdjustedBase = "Base height must be >= 0.0, adjusted to 0.0 ";


// value, set to 0 after the message when it is negative.
double notNegative(mlElmDef& def, double value, const char* text, uint32_t position) {
  // Zero itself passes without a message. Since NaN fails every comparison, it would also take the
  // path below and come out as 0.
  if (value >= 0) return value;
  // The message has the refusal level, yet nothing is refused here: the caller goes on and builds
  // the element with 0.
  def.message(msgRefused, text, static_cast<int32_t>(position));
  return 0;
}

// A count truncated towards zero: refused when not above minimum or past
// the maximum.
bool refuseTruncated(mlElmDef& def, double value, double minimum, const char* below, const char* name,
                     uint32_t position, int32_t& n) {
  // Truncation comes before the tests, so the bound applies to the whole number that will be used:
  // with minimum 0, a count of 0.7 becomes 0 and is refused, while 3.9 becomes 3 and passes. The
  // minimum itself is excluded, so a caller that needs at least two passes 1.
  const double t = std::trunc(value);
  if (refuseWhen(def, t <= minimum, below, position) || refuseCount(def, t, mlMemsMaxCount, name, position))
    return true;
  // Both limits are tested on the double first, because converting a double outside the range of
  // int32_t is undefined behaviour. After a refusal n keeps the value the caller gave it, so it
  // may only be used when false is returned.
  n = static_cast<int32_t>(t);
  return false;
}

// The name has to match one the constructor declared with addReturnValue, such as wBase or
// AcuteRadius; the two are tied together only by their spelling.
void addResult(exprValue& result, const char* name, double value) { result.addAttribute(name, exprValue(value)); }

// Returns a temporary string. The constructors take c_str() of it inside the addClassPath call, so
// that pointer is valid only until the end of that statement.
std::string classFile(const char* file) { return std::string(kCurveLibraryPath) + file; }

}  // namespace

namespace {

// The coordinates are those of the instance makeDefaultInstance builds: width 0 to 6 is 6, pitch 3
// to 17 runs between the middles of two teeth and is 14, the base spans -8 to 8 for 16, and the
// teeth run from 8 to 48 for 40. Change the sizes there and these marks no longer fit the picture.
const Mark kCombMarks[] = {{"Tooth width", 0, 30, 6, 30, drawDimensionStyle},
                           {"Tooth pitch", 3, 20, 17, 20, drawDimensionStyle},
                           {"Base height", 20, -8, 20, 8, drawDimensionStyle},
                           {"Tooth length", 25, 8, 25, 48, drawDimensionStyle}};
// Fits the default instance with bases of 4, teeth of 40 and a separation of 4. The lower base
// ends at 2, its teeth end at 42, and the upper base starts another 4 higher at 46 and ends at 50.
// The separation is marked at the foot of the upper comb's teeth, from 2 to 6.
const Mark kDriveMarks[] = {{"Tooth width", 0, 20, 6, 20, drawDimensionStyle},
                            {"Tooth pitch", 3, 10, 19, 10, drawDimensionStyle},
                            {"Base height lower comb", 19, -2, 19, 2, drawDimensionStyle},
                            {"Base height upper comb", 19, 46, 19, 50, drawDimensionStyle},
                            {"Tooth length", 35, 2, 35, 42, drawDimensionStyle},
                            {"Comb separation", 43, 2, 43, 6, drawDimensionStyle}};
// Fits the default comb with inner radius 50, width 3 and pitch 6: 63.5 and 69.5 are the middles
// of the third and fourth tooth, 50 + 2 * 6 + 1.5 and one pitch further. The base angle runs from
// (0, 35) to (24.8, 24.8), two points about 35 from the centre and 45 degrees apart. Its last two
// pairs, (35, 0) and (25, -25), stand at right angles to the radius at those points.
const Mark kCurvedMarks[] = {{"Base inner radius", 0, 0, 0, 50, drawDimensionStyle},
                             {"Tooth width", 50, 0, 53, 0, drawDimensionStyle},
                             {"Tooth pitch", 63.5, 10, 69.5, 10, drawDimensionStyle},
                             {"Base angle", 0, 35, 24.8, 24.8, drawDimensionStyle, true, 35, 0, 25, -25},
                             {"Tooth angle", 16, 16, 20, -5, drawDimensionStyle, true, 15, -15, -10, -20}};
const Mark kCurvedDriveMarks[] = {{"Base inner radius", 0, 0, 0, 50, drawDimensionStyle},
                                  {"Tooth width", 50, 0, 53, 0, drawDimensionStyle},
                                  {"Tooth pitch", 63.5, 10, 69.5, 10, drawDimensionStyle},
                                  {"Base angle left", 0, 35, 24.8, 24.8, drawDimensionStyle, true, 35, 0, 25, -25},
                                  {"Tooth angle", 16, 16, 20, -5, drawDimensionStyle, true, 15, -15, -10, -20},
                                  {"Base angle right", 8, -40, 24.8, -24.8, drawDimensionStyle, true, 20, 10, 15, 25},
                                  {"Tooth overlap angle", 85, -20, 85, 20, drawDimensionStyle, true, 10, 20, -10, 20}};
// Fits the default spring: four beams of width 20 at pitch 30, centred on y = 0, have their
// middles at -45, -15, 15 and 45. The pitch mark joins the first two, and the width mark covers
// the second from -25 to -5. Along x come the lower base (0 to 20), the beam length (20 to 80) and
// the upper base (80 to 94).
const Mark kSpringMarks[] = {{"Spring length", 20, 45, 80, 45, drawDimensionStyle},
                             {"Base height down", 0, 25, 20, 25, drawDimensionStyle},
                             {"Base height up", 80, 25, 94, 25, drawDimensionStyle},
                             {"Spring width", 30, -5, 30, -25, drawDimensionStyle},
                             {"Spring pitch", 55, -45, 55, -15, drawDimensionStyle}};
// Along x the marks add up the default sizes: base 16, spring 60 up to 76, then base 14 up to 90.
// Along y they show one beam of width 4 around -99, its neighbour one pitch of 10 away at -89, and
// a turn separation of 8 between -67 and -59.
const Mark kFoldedMarks[] = {{"Base height down", 0, -37, 16, -37, drawDimensionStyle},
                             {"Spring length", 16, -32, 76, -32, drawDimensionStyle},
                             {"Base height up", 76, -37, 90, -37, drawDimensionStyle},
                             {"Turn separation", 75, -67, 75, -59, markLabelAtEnd},
                             {"Spring pitch", 50, -99, 50, -89, drawDimensionStyle},
                             {"Spring width", 30, -101, 30, -97, drawDimensionStyle}};
// Length lies along x and width along y, with y = 0 in the middle of the plate. For the default
// instance the overlap of 8 takes the strip from -35 to -27, and the bar marked from 13 to 17 is 4
// wide.
const Mark kPaneMarks[] = {{"Width", 10, -35, 10, 35, drawDimensionStyle},
                           {"Length", 0, -20, 80, -20, drawDimensionStyle},
                           {"Overlap", 45, -27, 45, -35, drawDimensionStyle},
                           {"Bar pitch", 35, -5.5, 35, -15, drawDimensionStyle},
                           {"Bar width", 25, 13, 25, 17, drawDimensionStyle}};
// The default instance is turned by 30 degrees, and the marks follow it: the beam width runs from
// the origin to (-34, -20), about 40 long in a direction 30 degrees off the x axis, and the angle
// mark goes from straight up to about 30 degrees past it.
const Mark kSmootherMarks[] = {{"Radius", 6, 14, 33, 50, drawDimensionStyle},
                               {"", 0, 0, 0, 40, kLineStyle},
                               {"Angle", 0, 30, -14, 25, drawDimensionStyle, true, -10, 0, -10, -5},
                               {"Beam width", 0, 0, -34, -20, drawDimensionStyle}};
const Mark kDualMarks[] = {{"Radius", -11, -35, 55, -70, drawDimensionStyle},
                           {"", -11.5, -20, 17, -39, kLineStyle},
                           {"Angle", 10, -20, 5.5, -31.5, drawDimensionStyle, true, 0, 10, -10, -10},
                           {"Beam width", 24, 20, 24, -20, drawDimensionStyle},
                           {"Radius acute", 42, 34, 77, 57, drawDimensionStyle}};

}  // namespace

// ---- comb ----------------------------------------------------------------------------------------

mlDef_Comb::mlDef_Comb(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Comb",
                            .group = groupMEMS,
                            .ports = boundBox | boundCenter,
                            .extraPorts = 7,
                            .kind = kindMask,
                            .description = "Single comb\n",
                            .marks = kCombMarks}) {
  addPorts({"lto", "lti", "rto", "rti", "lbs", "cbs", "rbs"});
  // The order here fixes the indexes create reads with number(): 0 width, 1 length, 2 pitch, 3
  // count, 4 base height. Moving or inserting an argument means changing create as well.
  addArguments({lengthArgument("Tooth width", 2), lengthArgument("Tooth length", 10), lengthArgument("Tooth pitch", 6),
                numberArgument("Tooth count", 5), lengthArgument("Base height", 4)});
  addClassPath(classFile("btComb.java").c_str());
  addReturnValue(lengthArgument("wBase", 0));
}

mlNetlistObj* mlDef_Comb::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // The constructor takes base height, tooth length, tooth width, pitch and count, which is not
  // the order of the arguments. These sizes belong to the picture and its marks and differ from
  // the argument defaults; none of create's checks run on them.
  return new netComb(cs, this, 16, 40, 6, 14, 5);
}

mlNetlistObj* mlDef_Comb::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments, exprWidthProfiles&,
                                 int32_t count, uint32_t position, mlNetwork*) {
  if (mlRefuseValues(*this, arguments, count, position)) return nullptr;
  const double tw = number(arguments, count, 0), tl = number(arguments, count, 1), p = number(arguments, count, 2);
  int32_t n = 0;
  // The chain stops at the first refusal, so the user sees one reason at a time. A width equal to
  // the pitch is let through, which makes neighbouring teeth touch.
  if (refuseTruncated(*this, number(arguments, count, 3), 0, "Amount of teeth must be > 0", "Amount of teeth",
                      position, n) ||
      refuseWhen(*this, tw <= 0, "Witdh of teeth must be > 0", position) ||
      refuseWhen(*this, tl <= 0, "Length of teeth must be > 0", position) ||
      refuseWhen(*this, p <= 0, "Pitch of teeth must be > 0", position) ||
      refuseWhen(*this, tw > p, "Pitch must be larger than tooth width", position))
    return nullptr;
  // Corrected only after the last refusal, so an element that is not created does not also report
  // an adjusted base height.
  const double a = notNegative(*this, number(arguments, count, 4), kAdjustedBase, position);
  // From the outer edge of the first tooth to that of the last: n - 1 pitches and one tooth width.
  // With the defaults this is 4 * 6 + 2 = 26.
  addResult(result, "wBase", (n - 1) * p + tw);
  return withPosition(new netComb(cs, this, a, tl, tw, p, n), position);
}

// ---- comb drive ----------------------------------------------------------------------------------

mlDef_CombDrive::mlDef_CombDrive(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "CombDrive",
                            .group = groupMEMS,
                            .ports = boundBox,
                            .extraPorts = 17,
                            .kind = kindMask,
                            .description = "Combdrive consisting of two single combs\n",
                            .marks = kDriveMarks}) {
  addPorts({"ci0", "co0", "llto", "llti", "lrto", "lrti", "llbs", "lcbs", "lrbs", "urto", "urti", "ulto", "ulti",
           "urbs", "ucbs", "ulbs"});
  // The count is that of the lower comb; the upper one has a tooth less, as the widths in create
  // show. The separation sits at index 4, before the base heights at 5 and 6, although the
  // constructor of netCombDrive takes it last.
  addArguments({lengthArgument("Tooth width", 2), lengthArgument("Tooth length", 10), lengthArgument("Tooth pitch", 8),
                numberArgument("Tooth count lower comb", 5), lengthArgument("Comb separation", 10),
                lengthArgument("Base height lower comb", 4), lengthArgument("Base height upper comb", 4)});
  addClassPath(classFile("btCombDrive.java").c_str());
  addReturnValue(lengthArgument("wBaseUp", 0));
  addReturnValue(lengthArgument("wBaseDown", 0));
}

mlNetlistObj* mlDef_CombDrive::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                   const refStdFunction&) const {
  // The drive takes the network by reference, so without one there is no instance to give, unlike
  // the single comb, which ignores its network.
  return network ? new netCombDrive(*network, cs, this, 4, 4, 40, 6, 16, 7, 4) : nullptr;
}

mlNetlistObj* mlDef_CombDrive::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                      exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork* network) {
  if (mlRefuseValues(*this, arguments, count, position)) return nullptr;
  const double tw = number(arguments, count, 0), tl = number(arguments, count, 1), p = number(arguments, count, 2);
  int32_t n = 0;
  // The minimum is 1 because the upper comb has n - 1 teeth: with two below, one is left above.
  // The pitch must reach two widths because the gap between lower teeth, p - tw, has to hold an
  // upper tooth of width tw; with pitch 8 and width 2 the gap is 6. The network test comes last,
  // so faults in the values are reported first, and it must stay ahead of the dereference at the
  // end.
  if (refuseTruncated(*this, number(arguments, count, 3), 1, "Amount of teeth in lower comb must be > 1",
                      "Amount of teeth", position, n) ||
      refuseWhen(*this, tw <= 0, "Witdh of teeth must be > 0", position) ||
      refuseWhen(*this, tl <= 0, "Length of teeth must be > 0", position) ||
      refuseWhen(*this, p <= 0, "Pitch of teeth must be > 0", position) ||
      refuseWhen(*this, p < 2 * tw, "Pitch must be larger than two tooth widths", position) ||
      refuseWhen(*this, !network, "Element creation failed", position))
    return nullptr;
  const double aL = notNegative(*this, number(arguments, count, 5), kAdjustedBase, position);
  const double aU = notNegative(*this, number(arguments, count, 6), kAdjustedBase, position);
  const double g =
      notNegative(*this, number(arguments, count, 4), "Comb separation must be >= 0.0, adjusted to 0.0 ", position);
  // The upper comb spans one pitch less than the lower one. With the defaults, five teeth of width
  // 2 at pitch 8, it is 3 * 8 + 2 = 26 against 4 * 8 + 2 = 34. For n = 2 the upper width is just
  // tw.
  addResult(result, "wBaseUp", (n - 2) * p + tw);
  addResult(result, "wBaseDown", (n - 1) * p + tw);
  return withPosition(new netCombDrive(*network, cs, this, aL, aU, tl, tw, p, n, g), position);
}

// ---- curved combs --------------------------------------------------------------------------------

namespace {

// The values and refusals the curved comb and the curved drive share: the
// count (above minimum) at 3 and the inner radius at radiusIndex.
struct CurvedValues {
  // At is the tooth angle in degrees and is passed on to the elements that way, whereas the fillet
  // elements further down convert their angle to radians first.
  double tw = 0, At = 0, p = 0, Ri = 0;
  int32_t n = 0;
};

// Returns true after a refusal, and v may then be only partly filled, so callers use it only after
// false. That result also means network is not null, which is what lets both create methods
// dereference it without a test of their own.
bool refuseCurved(mlElmDef& def, const exprValue* arguments, int32_t count, uint32_t radiusIndex, double minimum,
                  const char* below, uint32_t position, const mlNetwork* network, CurvedValues& v) {
  if (mlRefuseValues(def, arguments, count, position)) return true;
  v.tw = number(arguments, count, 0), v.At = number(arguments, count, 1), v.p = number(arguments, count, 2);
  // The index differs because the drive has its overlap angle at 4, which moves the inner radius
  // to 5; the single comb has the radius at 4. Width, angle, pitch and count stand at 0 to 3 in
  // both.
  v.Ri = number(arguments, count, radiusIndex);
  return refuseTruncated(def, number(arguments, count, 3), minimum, below, "Amount of teeth", position, v.n) ||
         refuseWhen(def, v.tw <= 0, "Witdh of teeth must be > 0", position) ||
         refuseWhen(def, v.At <= 0, "Angle of teeth must be > 0", position) ||
         refuseWhen(def, v.p <= 0, "Pitch of teeth must be > 0", position) ||
         refuseWhen(def, v.Ri <= 0, "Base radius must be > 0", position) ||
         refuseWhen(def, v.tw > v.p, "Pitch must be larger than tooth width", position) ||
         refuseWhen(def, !network, "Element creation failed", position);
}

// r0 is the inner edge of the innermost tooth and r1 the outer edge of the outermost. With the
// defaults, five teeth of width 2 at pitch 6 from radius 50, r1 is 4 * 6 + 50 + 2 = 76.
void addRadii(exprValue& result, int32_t n, double p, double Ri, double tw) {
  addResult(result, "r0", Ri);
  addResult(result, "r1", (n - 1) * p + Ri + tw);
}

}  // namespace

mlDef_CurvedComb::mlDef_CurvedComb(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "CurvedComb",
                            .group = groupMEMS,
                            .ports = boundBox,
                            .extraPorts = 10,
                            .kind = kindMask,
                            .description = "Single curved comb\n",
                            .marks = kCurvedMarks}) {
  addPorts({"C", "Crot", "ci0", "co0", "lbs", "rbs", "lto", "rto", "lti", "rti"});
  addArguments({lengthArgument("Tooth width", 2), angleArgument("Tooth angle", 30), lengthArgument("Tooth pitch", 6),
                numberArgument("Tooth count", 5), lengthArgument("Base inner radius", 50),
                angleArgument("Base angle", 45)});
  addClassPath(classFile("btCurvedComb.java").c_str());
  addReturnValue(lengthArgument("r0", 0));
  addReturnValue(lengthArgument("r1", 0));
}

mlNetlistObj* mlDef_CurvedComb::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                    const refStdFunction&) const {
  // The order is base angle, inner radius, tooth angle, width, pitch, count, which create follows
  // too. The angles are in degrees.
  return network ? new netCurvedComb(*network, cs, this, 45, 50, 60, 3, 6, 5) : nullptr;
}

mlNetlistObj* mlDef_CurvedComb::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                       exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork* network) {
  CurvedValues v;
  // Radius at index 4, and one tooth is enough here.
  if (refuseCurved(*this, arguments, count, 4, 0, "Amount of teeth must be > 0", position, network, v)) return nullptr;
  const double Ab =
      notNegative(*this, number(arguments, count, 5), "Base angle must be >= 0.0, adjusted to 0.0 ", position);
  addRadii(result, v.n, v.p, v.Ri, v.tw);
  return withPosition(new netCurvedComb(*network, cs, this, Ab, v.Ri, v.At, v.tw, v.p, v.n), position);
}

mlDef_CurvedCombDrive::mlDef_CurvedCombDrive(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "CurvedCombDrive",
                            .group = groupMEMS,
                            .ports = boundBox | boundSides | boundCenter,
                            .numbered = true,
                            .inputs = 0,
                            .outputs = 0,
                            .extraPorts = 16,
                            .kind = kindMask,
                            .description = "Curved comb drive",
                            .marks = kCurvedDriveMarks}) {
  addPorts({"C", "Crot", "ci0", "llto", "llti", "lrto", "lrti", "llbs", "lrbs", "co0", "urto", "urti", "ulto", "ulti",
           "urbs", "ulbs"});
  addArguments({lengthArgument("Tooth width", 2), angleArgument("Tooth angle", 30), lengthArgument("Tooth pitch", 6),
                numberArgument("Tooth count", 5), angleArgument("Tooth overlap angle", 25),
                lengthArgument("Base inner radius", 50), angleArgument("Base angle left", 15),
                angleArgument("Base angle right", 10)});
  addClassPath(classFile("btCurvedCombDrive.java").c_str());
  addReturnValue(lengthArgument("r0", 0));
  addReturnValue(lengthArgument("r1", 0));
}

mlNetlistObj* mlDef_CurvedCombDrive::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                         const refStdFunction&) const {
  return network ? new netCurvedCombDrive(*network, cs, this, 45, 30, 50, 60, 25, 2, 8, 5) : nullptr;
}

mlNetlistObj* mlDef_CurvedCombDrive::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                            exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork* network) {
  CurvedValues v;
  // Radius at index 5, and at least two teeth: a count of 1.9 is truncated to 1 and refused.
  if (refuseCurved(*this, arguments, count, 5, 1, "Amount of teeth must be > 1", position, network, v)) return nullptr;
  const double AL =
      notNegative(*this, number(arguments, count, 6), "Base angle left must be >= 0.0, adjusted to 0.0 ", position);
  const double AR =
      notNegative(*this, number(arguments, count, 7), "Base angle right must be >= 0.0, adjusted to 0.0 ", position);
  // An overlap greater than the tooth angle is cut back to it, with a message, and the drive is
  // still built: with a tooth angle of 30, an overlap of 40 becomes 30. The comparison needs v.At,
  // so it can only follow refuseCurved.
  double Ao = number(arguments, count, 4);
  if (Ao > v.At) {
    message(msgRefused, "Tooth overlap must be <= tooth angle, adjusted to tooth angle ",
            static_cast<int32_t>(position));
    Ao = v.At;
  }
  addRadii(result, v.n, v.p, v.Ri, v.tw);
  return withPosition(new netCurvedCombDrive(*network, cs, this, AL, AR, v.Ri, v.At, Ao, v.tw, v.p, v.n), position);
}

// ---- springs -------------------------------------------------------------------------------------

namespace {

// The refusals both springs share; the count in n.
bool refuseSpring(mlElmDef& def, const exprValue* arguments, int32_t count, uint32_t position, int32_t& n) {
  // Reads indexes 0 to 3, which both springs must therefore keep for width, length, pitch and
  // count. Both callers run mlRefuseValues earlier in the same || chain, so values that it refuses
  // never get here.
  const double sw = number(arguments, count, 0), sl = number(arguments, count, 1), sp = number(arguments, count, 2);
  // The pitch needs no test against 0: once the width is above 0 and not above the pitch, the
  // pitch is positive too. The count comes last, so n is set only when everything else has passed.
  return refuseWhen(def, sw <= 0, "Witdh of spring must be > 0", position) ||
         refuseWhen(def, sl <= 0, "Length of spring must be > 0", position) ||
         refuseWhen(def, sw > sp, "Pitch must be larger than spring width", position) ||
         refuseTruncated(def, number(arguments, count, 3), 0, "Amount of springs must be > 0", "Amount of springs",
                         position, n);
}

}  // namespace

mlDef_Spring::mlDef_Spring(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Spring",
                            .group = groupMEMS,
                            .ports = boundBox | boundCenter,
                            .extraPorts = 6,
                            .kind = kindMask,
                            .description = "Spring",
                            .marks = kSpringMarks}) {
  addPorts({"ci0", "li0", "ri0", "co0", "lo0", "ro0"});
  // The base heights are at 4 and 5 here but at 6 and 7 in the folded spring, which puts its turn
  // separation and turn count in between.
  addArguments({lengthArgument("Spring width", 2), lengthArgument("Spring length", 20),
                lengthArgument("Spring pitch", 10), numberArgument("Spring count", 4),
                lengthArgument("Base height down", 6), lengthArgument("Base height up", 4)});
  addClassPath(classFile("btSpring.java").c_str());
}

mlNetlistObj* mlDef_Spring::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // Here the constructor order is that of the arguments: width, length, pitch, count, lower base,
  // upper base.
  return new netSpring(cs, this, 20, 60, 30, 4, 20, 14);
}

mlNetlistObj* mlDef_Spring::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                   int32_t count, uint32_t position, mlNetwork*) {
  int32_t n = 0;
  // The order of the two calls matters: mlRefuseValues has to pass before refuseSpring compares
  // the values.
  if (mlRefuseValues(*this, arguments, count, position) || refuseSpring(*this, arguments, count, position, n))
    return nullptr;
  const double hd = notNegative(*this, number(arguments, count, 4), kAdjustedBase, position);
  const double hu = notNegative(*this, number(arguments, count, 5), kAdjustedBase, position);
  return withPosition(new netSpring(cs, this, number(arguments, count, 0), number(arguments, count, 1),
                                    number(arguments, count, 2), n, hd, hu),
                      position);
}

mlDef_FoldedSpring::mlDef_FoldedSpring(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "FoldedSpring",
                            .group = groupMEMS,
                            .ports = boundBox,
                            .extraPorts = 7,
                            .kind = kindMask,
                            .marks = kFoldedMarks}) {
  addPorts({"cin", "ci0", "li0", "ri0", "co0", "lo0", "ro0"});
  addArguments({lengthArgument("Spring width", 2), lengthArgument("Spring length", 20),
                lengthArgument("Spring pitch", 10), numberArgument("Spring count", 4),
                lengthArgument("Turn separation", 8), numberArgument("Turn count", 3),
                lengthArgument("Base height down", 6), lengthArgument("Base height up", 4)});
  addClassPath(classFile("btFoldedSpring.java").c_str());
}

mlNetlistObj* mlDef_FoldedSpring::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                      const refStdFunction&) const {
  return network ? new netFoldedSpring(*network, cs, this, 4, 60, 10, 4, 8, 3, 16, 14) : nullptr;
}

mlNetlistObj* mlDef_FoldedSpring::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                         int32_t count, uint32_t position, mlNetwork* network) {
  // n counts the springs and N the turns; their product is limited further down.
  int32_t n = 0, N = 0;
  // Only read here; the chain below judges it after mlRefuseValues and the shared spring tests
  // have passed.
  const double ts = number(arguments, count, 4);
  // The product test must follow both counts, since n and N are only set by the calls before it.
  // Each count may be within its own limit while the two together are not, hence the separate
  // limit of ten times mlMemsMaxCount. One factor is cast to double because an int32_t product
  // could overflow: 100000 * 100000 is 1e10, past 2147483647.
  if (mlRefuseValues(*this, arguments, count, position) || refuseSpring(*this, arguments, count, position, n) ||
      refuseWhen(*this, ts <= 0, "Separation of turns must be > 0", position) ||
      refuseTruncated(*this, number(arguments, count, 5), 0, "Amount of turns must be > 0", "Amount of turns",
                      position, N) ||
      refuseCount(*this, static_cast<double>(n) * N, mlMemsMaxCount * 10, "Amount of springs times turns",
                  position) ||
      refuseWhen(*this, !network, "Element creation failed", position))
    return nullptr;
  const double hd = notNegative(*this, number(arguments, count, 6), kAdjustedBase, position);
  const double hu = notNegative(*this, number(arguments, count, 7), kAdjustedBase, position);
  return withPosition(new netFoldedSpring(*network, cs, this, number(arguments, count, 0),
                                          number(arguments, count, 1), number(arguments, count, 2), n, ts, N, hd, hu),
                      position);
}

// ---- moving pane ---------------------------------------------------------------------------------

mlDef_MovePane::mlDef_MovePane(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "MovePane",
                            .group = groupMEMS,
                            .ports = boundBox | boundCenter,
                            .extraPorts = 3,
                            .kind = kindMask,
                            .marks = kPaneMarks}) {
  addPorts({"C", "Lbs", "Rbs"});
  // Length comes before width here, while the combs and springs start with a width. create and the
  // constructor of netMovePane keep the same order.
  addArguments({lengthArgument("Length", 40), lengthArgument("Width", 30), lengthArgument("Bar width", 2),
                lengthArgument("Bar pitch", 10), lengthArgument("Overlap", 2)});
  addClassPath(classFile("btMovePane.java").c_str());
}

mlNetlistObj* mlDef_MovePane::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netMovePane(cs, this, 80, 70, 4, 10, 8);
}

// The plate must hold the two bars of a pitch inside its overlaps; the
// overlap counts with its correction (a negative one would let the bars
// out), and a pitch of 0 would leave no bar count.
mlNetlistObj* mlDef_MovePane::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                     int32_t count, uint32_t position, mlNetwork*) {
  if (mlRefuseValues(*this, arguments, count, position)) return nullptr;
  double L = number(arguments, count, 0), W = number(arguments, count, 1);
  const double bw = number(arguments, count, 2), bp = number(arguments, count, 3), given = number(arguments, count, 4);
  // Two bars one pitch apart reach bp + bw from outer edge to outer edge, and the overlap is added
  // on both sides. With the defaults that is 2 * 2 + 2 + 10 = 16, well inside a plate of 40 by 30.
  const double m = 2 * std::max(given, 0.0) + bw + bp;
  if (W <= m) {
    message(msgRefused, "Witdh must at least fit overlap and 2 bars, adjusted", static_cast<int32_t>(position));
    W = m;
  }
  if (L <= m) {
    message(msgRefused, "Length must at least fit overlap and 2 bars, adjusted", static_cast<int32_t>(position));
    L = m;
  }
  // A bar width or pitch that is not positive has already gone into m, and L or W may have been
  // raised with it; these refusals drop the element, so such sizes are never used. They also have
  // to come before the division by bp below.
  if (refuseWhen(*this, bw <= 0, "Bar width must be > 0.0", position) ||
      refuseWhen(*this, bp <= 0, "Bar pitch must be > 0.0", position) ||
      refuseWhen(*this, bp < bw, "Pitch must be larger than bar width", position))
    return nullptr;
  // Gives the same value as the std::max in m, this time with the message, so the sizes tested
  // against m still fit the overlap that is used.
  const double ov = notNegative(*this, given, "Overlap must be >= 0.0, adjusted to 0.0 ", position);
  // The number of pitches that fit between the first and last bar in each direction. The defaults
  // give (30 - 4 - 2) / 10 = 2.4 and (40 - 4 - 2) / 10 = 3.4. As W and L are at least m, neither
  // falls below 1 apart from rounding.
  const double rows = (W - 2 * ov - bw) / bp, columns = (L - 2 * ov - bw) / bp;
  // Testing the larger of the two is enough to limit both directions.
  if (refuseCount(*this, std::max(rows, columns), mlMemsMaxCount, "Amount of bars", position)) return nullptr;
  return withPosition(new netMovePane(cs, this, L, W, bw, bp, ov), position);
}

// ---- beam-end fillets ----------------------------------------------------------------------------

namespace {

// The thinnest fillet a mask can hold: one database unit of the mask files (um).
constexpr double kThinnestFillet = 0.001;

// All but the last value given, the angle strictly inside +-90 degrees. A
// fillet of radius R in a corner that turns by pi/2 - A is R (1/cos(turn/2)
// - 1) thick at its middle; as A nears 90 degrees it thins to nothing, and a
// fillet thinner than the mask's grid is refused rather than drawn without
// area. flattest: the largest angle of a fillet the placement makes.
bool refuseFillet(mlElmDef& def, const exprValue* arguments, int32_t count, const char* missing, double R, double A,
                  double flattest, uint32_t position) {
  // Stops one short of count, so the optional last argument may stay unset: the single fillet
  // needs indexes 0 and 1, the dual one 0 to 2.
  for (int32_t i = 0; i + 1 < count; ++i)
    if (refuseWhen(def, !arguments[i].hasData(), missing, position)) return true;
  // The angle limits also protect the calculation below: with flattest strictly between -90 and
  // 90, turn / 2 stays between 0 and 90 degrees, so its cosine is above 0 and the division is
  // defined.
  if (refuseNonFinite(def, arguments, count, position) || mlRefuseHuge(def, arguments, count, position) ||
      refuseWhen(def, R <= 0, "Radius must be > 0.0", position) ||
      refuseWhen(def, A <= -90 || A >= 90, "Angle must be within -90 and 90 degrees", position))
    return true;
  // With R = 40 and 15 degrees, the turn is 75 degrees and the middle about 10.4 thick. At 89
  // degrees about 0.0015 is left, which still passes; at 89.5 degrees it is about 0.0004 and
  // refused.
  const double turn = lom::DegreesToRadians(90 - flattest);
  return refuseWhen(def, R * (1 / std::cos(turn / 2) - 1) < kThinnestFillet,
                    "Angle is too close to 90 degrees: the fillet would have no area", position);
}

}  // namespace

mlDef_BeamEndSmoother::mlDef_BeamEndSmoother(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "BeamEndSmoother",
                            .group = groupMEMS,
                            .ports = boundBox,
                            .extraPorts = 7,
                            .kind = kindMask,
                            .marks = kSmootherMarks}) {
  addPorts({"C", "Cper", "Coff", "Cof2", "Crot", "Lbs", "Rbs"});
  addArguments(
      {lengthArgument("Radius", 40), angleArgument("Angle", 15), unsetWhenOmitted("Beam width", 0, unitLength)});
  addClassPath(classFile("BeamEndSmoother.java").c_str());
  addDescriptionLines({"A rounding piece that can be placed in the corner of two beams that cross each other",
                   "at any angle between -90 and 90 degrees",
                   "Application e.g. in stress relieve for mechanical structures, such as springs",
                   "When a beam width is specified, port Coff can be used to connect the beam."});
}

mlNetlistObj* mlDef_BeamEndSmoother::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                         const refStdFunction&) const {
  // The angle is in radians here, as the constructor of netCornerPiece takes it; only the user's
  // argument is in degrees.
  return new netCornerPiece(cs, this, 100, pi / 6, 40);
}

mlNetlistObj* mlDef_BeamEndSmoother::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                            int32_t count, uint32_t position, mlNetwork*) {
  const double R = number(arguments, count, 0), A = number(arguments, count, 1);
  // There is one fillet, so its own signed angle is also the flattest. A negative angle makes the
  // corner turn further and the fillet thicker: -60 degrees gives a turn of 150.
  if (refuseFillet(*this, arguments, count, "Only the beam width is optional", R, A, A, position)) return nullptr;
  return withPosition(new netCornerPiece(cs, this, R, lom::DegreesToRadians(A), number(arguments, count, 2)), position);
}

mlDef_DualBeamEndSmoother::mlDef_DualBeamEndSmoother(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "DualBeamEndSmoother",
                            .group = groupMEMS,
                            .ports = boundBox,
                            .extraPorts = 5,
                            .kind = kindMask,
                            .marks = kDualMarks}) {
  addPorts({"C", "Coff", "Crot", "Lbs", "Rbs"});
  // The acute radius shows 0 as its default but stays unset when left out. create depends on that
  // difference: unset means a calculated radius, while a given 0 means no fillet in that corner.
  addArguments({lengthArgument("Radius", 40), angleArgument("Angle", 15), lengthArgument("Beam width", 20),
           unsetWhenOmitted("Radius Acute Corner", 0, unitLength)});
  addClassPath(classFile("DualBeamEndSmoother.java").c_str());
  addDescriptionLines({"Two pieces that can be placed in the corners of two beams that cross each other",
                   "at any angle between -90 and 90 degrees",
                   "The spacing between the pieces is such that a beam with width \"Beam width\" fits",
                   "The Radius is always used in the obtuse corner. When the radius for the acute corner is left "
                   "open it is chosen such that the starting points of the pieces match, otherwise the given one is "
                   "used; the acute radius is always returned in the attribute \"AcuteRadius\"",
                   "Application e.g. in stress relieve for mechanical structures, such as springs"});
  addReturnValue(lengthArgument("AcuteRadius", 0));
}

mlNetlistObj* mlDef_DualBeamEndSmoother::makeDefaultInstance(mlNetwork* network, const mlCS_Def* cs,
                                                             const refStdFunction&) const {
  // 33 is the rounded result of create's formula for these values: (1 - 0.5) * 100 / (1 + 0.5) =
  // 33.3.
  return network ? new netDualCornerPiece(*network, cs, this, 100, pi / 6, 40, 33) : nullptr;
}

mlNetlistObj* mlDef_DualBeamEndSmoother::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                                exprWidthProfiles&, int32_t count, uint32_t position,
                                                mlNetwork* network) {
  const double R = number(arguments, count, 0), A = number(arguments, count, 1), Wb = number(arguments, count, 2);
  // The two corners turn by 90 - |A| and 90 + |A| degrees. The first is the obtuse one, which uses
  // R and is the flatter, so the absolute value picks it for either sign of the angle.
  if (refuseFillet(*this, arguments, count, "Only the Radius for the acute angle is optional", R, A, std::fabs(A),
                   position) ||
      refuseWhen(*this, Wb < 0, "Beam width must be >= 0.0", position) ||
      refuseWhen(*this, !network, "Element creation failed", position))
    return nullptr;
  const double alpha = lom::DegreesToRadians(A), s = std::sin(std::fabs(alpha));
  // A fillet starts at its radius times tan(turn / 2) from the corner. For the obtuse corner that
  // tangent is sqrt((1 - s) / (1 + s)) and for the acute one its inverse, so equal distances give
  // Ra = R (1 - s) / (1 + s). With R = 40 and 15 degrees s is about 0.259 and Ra about 23.55; at 0
  // degrees both radii are equal.
  const double Ra = isSet(arguments, count, 3) ? number(arguments, count, 3) : (1 - s) * R / (1 + s);
  // A given acute radius of 0 (the default the documentation shows) leaves the
  // acute corner sharp, without a fillet; a negative one is refused.
  if (refuseWhen(*this, isSet(arguments, count, 3) && Ra < 0, "Radius Acute Corner must be >= 0.0", position))
    return nullptr;
  // Set after the last refusal, and for a given radius as well as a calculated one, so a script
  // can read it in either case.
  addResult(result, "AcuteRadius", Ra);
  return withPosition(new netDualCornerPiece(*network, cs, this, R, alpha, Wb, Ra), position);
}

// Each definition class above needs its own line here, or this function does not register it. The
// pointers are handed to the registry and not kept, so nothing here deletes them.
void registerElement_MEMS(mlElementRegistry& registry, stdError_Interface* sink) {
  registry.add(new mlDef_Comb(sink));
  registry.add(new mlDef_CombDrive(sink));
  registry.add(new mlDef_Spring(sink));
  registry.add(new mlDef_FoldedSpring(sink));
  registry.add(new mlDef_CurvedComb(sink));
  registry.add(new mlDef_CurvedCombDrive(sink));
  registry.add(new mlDef_MovePane(sink));
  registry.add(new mlDef_BeamEndSmoother(sink));
  registry.add(new mlDef_DualBeamEndSmoother(sink));
}
