/*
 * Turns a script's straight into mask geometry, either as a piece of given length or as a span
 * between two connected ports. Both definitions' create calls run through makeStraight, which
 * checks the arguments and then picks the component by whether a length is set. The component
 * draws later in makeGeometry: netRectangle from its stored L and O, netStraightInBetween from the
 * end frames found by resolveEnds, so its nodes must be attached and placed by then. Both describe
 * the outline in the frame of the near end and append at most one taper.
 */
#include "netlist/straights.h"

#include <cmath>
#include <iterator>

#include "data/messagelevels.h"
#include "graphics/drawoutput.h"
#include "mask/curveelements.h"
#include "netlist/shapeargs.h"

namespace {

using namespace mlShapeArgs;

const char* const kStraightClass = "ptolemy/brantel/layout/library/curve/generic/btStraight.java";

// The component of a straight placement (shared by both definitions):
// with a length a piece of that length, else the straight between its ports.
mlNetlistObj* makeStraight(mlBoundCenter& def, const mlCS_Def* cs, exprValue* arguments, exprWidthProfiles& profiles,
                           int32_t count, uint32_t position, mlNetwork* network, bool withOffset) {
  // Has to run before the length test: a NaN length compares false with 0 and would pass there.
  if (refuseNonFinite(def, arguments, count, position)) return nullptr;
  if (def.checkWidthProfile(profiles, 0)) return nullptr;
  const refStdFunction width = def.widthProfile(profiles, 0);
  mlNetlistObj* made = nullptr;
  // The indices follow the addArgument order in the constructors: 0 Width, 1 Length, 2 Offset.
  // Width keeps its slot although its value is taken from the profiles.
  if (isSet(arguments, count, 1)) {
    const double length = arguments[1].asDouble();
    // Zero is accepted and gives a piece whose two ports coincide.
    if (length < 0) {
      def.message(msgRefused, "Length is too small", static_cast<int32_t>(position));
      return nullptr;
    }
    const double offset = withOffset ? number(arguments, count, 2) : 0.0;
    made = new netRectangle(cs, &def, width, length, offset);
  } else {
    // A given Offset is not read here; the ports fix the shift, and the flag just chooses shear or
    // chord.
    made = new netStraightInBetween(network, cs, &def, width, withOffset ? 1 : 0);
  }
  made->sourcePosition = position;
  return made;
}

}  // namespace

// ---- the components ------------------------------------------------------------------------------

bool netRectangle::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  list.append(maskElementRef(new btMaskFunTaper(settings, width, L, O, t0, t1), affineTransform()));
  return true;
}

affineTransform netRectangle::portTransform(uint32_t code) {
  // Must name the same end point as the taper in makeGeometry, or the next element would not meet
  // the drawn end.
  if (code == outputPort()) return afTranslation(L, O);
  return standardPortTransform(code);
}

txtOutput& netRectangle::writeInfo(txtOutput& out) {
  writeRow(out, "L", L);
  writeRow(out, "O", O);
  writeWidthRow(out, width);
  return out;
}

netStraightInBetween::netStraightInBetween(mlNetwork* network, const mlCS_Def* cs, const mlElmDef* def,
                                           const refStdFunction& width, uint8_t offsetFlag)
    : net_dualportWF(cs, def, width), offset(offsetFlag) {
  if (!network) TR2L_RAISE("Element creation failed");
  network_ = network;
}

bool netStraightInBetween::makeGeometry(ccVarArray<btMaskElement::Ref>& list, const shapeSettings& settings) {
  if (!resolveEnds()) return false;
  // The far end seen from the near end, so a common shift or turn of both cancels. The rotation in
  // R is not used: the far end's angle does not change the outline.
  const affineTransform R = Fin.inverse().compose(Fout);
  const double dx = R.tx, dy = R.ty;
  // A sideways distance below 0.001 is dropped for both kinds, e.g. (100, 0.0005) is drawn 100
  // long along x. If dx is below 0.00001 too, nothing is appended, yet the call succeeds.
  if (std::fabs(dy) < 0.001) {
    if (std::fabs(dx) >= 0.00001)
      list.append(maskElementRef(new btMaskFunTaper(settings, width, dx, 0, t0, t1), affineTransform()));
  } else if (offset) {
    list.append(maskElementRef(new btMaskFunTaper(settings, width, dx, dy, t0, t1), affineTransform()));
  } else {
    // For a far end at (40, 30) this is a piece of length 50 turned along (0.8, 0.6), its end
    // edges square to the chord.
    list.append(maskElementRef(new btMaskFunTaper(settings, width, std::hypot(dx, dy), 0, t0, t1),
                               afDirection(dx, dy)));
  }
  return true;
}

// ---- the definitions -----------------------------------------------------------------------------

namespace {

using Mark = mlDef_Pictured::Mark;

constexpr uint32_t kStraightKind = kindNoBaseType | kindFluid;
const Mark kBlockMarks[] = {{"Width", 25, -1.5, 25, 1.5, drawDimensionStyle},
                            {"Length", 10, 0, 90, 0, drawDimensionStyle}};
// The default instance rises 2 over 100, so at x = 25 its centre line is at 0.5 and the Width mark
// runs 1.5 to either side, from -1 to 2.
const Mark kOffsetMarks[] = {{"Width", 25, -1, 25, 2, drawDimensionStyle},
                             {"Length", 10, 0, 85, 0, drawDimensionStyle},
                             {"Offset", 95, 0, 95, 2, markFromTick}};

}  // namespace

mlDef_Block::mlDef_Block(stdError_Interface* errorSink, const char* name, int32_t groupCode)
    : mlDef_Pictured(errorSink, {.name = name,
                                 .group = groupCode,
                                 .ports = boundBox | boundSides | boundCenter,
                                 .kind = kStraightKind,
                                 .marks = kBlockMarks}) {
  addArgument(exprArgRecord::makeWidthProfile("Width", 0, 1));
  addArgument(unsetWhenOmitted("Length", 100, unitLength));
  addClassPath(kStraightClass);
}

mlNetlistObj* mlDef_Block::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction& width) const {
  // A netRectangle needs no network, whereas netStraightInBetween raises without one.
  return new netRectangle(cs, this, width, 100, 0);
}

mlNetlistObj* mlDef_Block::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles& profiles,
                                  int32_t count, uint32_t position, mlNetwork* network) {
  return makeStraight(*this, cs, arguments, profiles, count, position, network, false);
}

mlDef_StraightOffset::mlDef_StraightOffset(stdError_Interface* errorSink)
    : mlDef_Pictured(errorSink, {.name = "StraightOffset",
                                 .group = groupNSide,
                                 .ports = boundBox | boundSides | boundCenter,
                                 .kind = kStraightKind,
                                 .marks = kOffsetMarks}) {
  addArgument(exprArgRecord::makeWidthProfile("Width", 0, 1));
  addArgument(unsetWhenOmitted("Length", 100, unitLength));
  addArgument(blank("Offset", 0, unitLength));
  addClassPath(kStraightClass);
}

mlNetlistObj* mlDef_StraightOffset::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                        const refStdFunction& width) const {
  return new netRectangle(cs, this, width, 100, 2);
}

mlNetlistObj* mlDef_StraightOffset::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                           exprWidthProfiles& profiles, int32_t count, uint32_t position,
                                           mlNetwork* network) {
  return makeStraight(*this, cs, arguments, profiles, count, position, network, true);
}
