/*
 * Turns script placements into curve-shaped elements: centre paths, polynomials, connecting curves
 * and shapes bounded by curves. A definition declares its arguments in its constructor and create
 * reads them by position, so the two must stay in step. Functions and width profiles arrive in a
 * list of their own, numbered apart from the argument values. Where create reads numbers, it
 * refuses non-finite ones before anything else. A null return means that no element was made; a
 * finished element carries its source position. Default instances draw an mlDemoCurve.
 */
#include "netlist/curvedefs.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "data/messagelevels.h"
#include "data/userfiles.h"
#include "data/txtoutput.h"
#include "div/io_object.h"
#include "netlist/curvepaths.h"
#include "netlist/exprcurves.h"
#include "netlist/network.h"
#include "netlist/shapeargs.h"
#include "num/curvefit.h"

namespace {

using namespace mlShapeArgs;

constexpr int32_t kWarning = 40;
constexpr uint32_t kPathKind = kindNoBaseType | kindFluid;
constexpr int32_t kDefaultViewPoints = 100;

const char* const kCenterPathClasses[] = {"ptolemy/brantel/layout/library/curve/btCurveCenterPath.java",
                                          "ptolemy/brantel/actor/optics/layout/IO1x1/curve/optCurveCenterPath.java"};
const char* const kInBetweenClasses[] = {"ptolemy/brantel/layout/library/curve/btCurveInBetween.java",
                                         "ptolemy/brantel/actor/optics/layout/IO1x1/curve/optCurveInBetween.java"};
const char* const kUpDownClasses[] = {"ptolemy/brantel/layout/library/curve/btCurveUpDown.java",
                                      "ptolemy/brantel/actor/optics/layout/IO1x1/curve/optCurveUpDown.java"};
const char* const kSymmetricClasses[] = {"ptolemy/brantel/layout/library/curve/btCurveSymmetric.java",
                                         "ptolemy/brantel/actor/optics/layout/IO1x1/curve/optCurveSymmetric.java"};

using Mark = mlDef_Pictured::Mark;
const Mark kCenterPathMarks[] = {{"Width", 50, 14.3, 50, 17.3, drawDimensionStyle},
                                 {"XY(t)", 10, 1.2, 90, 5.1, markCurveArrow, true, 120, 60, 70, -50}};
const Mark kBoundaryMarks[] = {{"XY(t)", 18, 1, -30, 10, markCurveArrow, true, 60, 60, -40, -60}};
const Mark kUpDownMarks[] = {{"XYup(t)", 1, 12, 48, 4, markCurveArrowMiddle, true, 60, 90, 30, 45},
                             {"XYlow(t)", 1, 7, 48, -2, markCurveArrowMiddle, true, 40, 40, 20, 30}};
const Mark kSymmetricMarks[] = {{"XYsym(t)", 1, 20, 50, 10, markCurveArrowMiddle, true, 20, 30, 30, 20}};

exprArgRecord function(const char* name, const char* body, int32_t unit = unitLength) {
  return exprArgRecord::makeFunction(name, "t", body, unit);
}
// Optional with an undefined default, so that a derivative the script leaves out can be told from
// one it gives; optionalCurve then yields no curve for it.
exprArgRecord blankFunction(const char* name) {
  exprArgRecord record = exprArgRecord::makeFunction(name, "t", "", 0);
  record.optional = true;
  record.undefinedDefault = true;
  return record;
}

// Hands back the same pointer, so that each create can build, stamp and return an element in one
// expression.
mlNetlistObj* placed(mlNetlistObj* made, uint32_t position) {
  made->sourcePosition = position;
  return made;
}

bool functionSet(const exprWidthProfiles& functions, uint32_t index) {
  // The bound is tested first because a placement may supply fewer functions than the definition
  // declares.
  return index < functions.count() && functions[index].get() != nullptr;
}

// The view-point count: argument index when the placement gives it
// (truncated, and kept within what a curve can sample), else 100; a warning
// for 4 or fewer.
int32_t viewPoints(mlElmDef& def, const exprValue* arguments, int32_t count, uint32_t index, uint32_t position) {
  double n = kDefaultViewPoints;
  if (isSet(arguments, count, index)) n = std::trunc(arguments[index].asDouble());
  // The limits are applied while n is still a double, because converting a double outside the
  // int32_t range is undefined. A NaN would slip through these comparisons, so callers must run
  // refuseNonFinite first. An argument of 12.9 gives 12; 4.7 gives 4 and with it the warning, but
  // the count is still used.
  if (n > btCurve::sampleLimit) n = btCurve::sampleLimit;
  if (n < INT32_MIN) n = INT32_MIN;
  if (n <= 4) def.message(kWarning, "Very little point for curve", static_cast<int32_t>(position));
  return static_cast<int32_t>(n);
}

// The curve at function position index when the placement has more than
// needed values and the function is set; else none.
ccRefPtr<btCurve> optionalCurve(mlBoundCenter& def, exprWidthProfiles& functions, uint32_t index, int32_t count,
                                int32_t needed) {
  // The two numbers count different things: index is a position among the functions, needed is the
  // least number of arguments the placement must have for this one to be present.
  if (count < needed || !functionSet(functions, index)) return {};
  return ccRefPtr<btCurve>(def.newExprCurve(functions, index, 0, 1));
}

// The component that placement number value returned, or null after "No source object".
mlNetlistObj* sourceComponent(mlElmDef& def, mlNetwork* network, const exprValue* arguments, int32_t count,
                              uint32_t index, uint32_t position) {
  const double value = number(arguments, count, index);
  mlNetlistObj* source = nullptr;
  // The bounds keep the cast within int32_t. It truncates towards zero, so -0.4 still means
  // component 0, while -1 is rejected. Without a network the source stays null and the message
  // below is given.
  if (network && value > -1 && value < INT32_MAX) source = network->componentAt(static_cast<int32_t>(value));
  if (!source) def.message(kWarning, "No source object", static_cast<int32_t>(position));
  return source;
}

ccRefPtr<btCurve> sourceCurve(mlElmDef& def, mlNetlistObj* source, double location, mlNetwork* network,
                              const exprValue* arguments, int32_t count, uint32_t index, uint32_t position) {
  // Call this only after sourceComponent has accepted the same argument: source is used without a
  // null test, and the cast has no range check of its own.
  const int32_t number = static_cast<int32_t>(arguments[index].asDouble());
  ccRefPtr<btCurve> curve = source->makeCurve(location, network, number);
  if (!curve) def.message(kWarning, "Source can not create a curve", static_cast<int32_t>(position));
  return curve;
}

// The centre paths that take their curves from script functions: "CenterPath"
// (shift 0) and "CenterPathW" (shift 1, the main curve offset by the profile
// after it).
mlNetlistObj* makeScriptPath(mlBoundCenter& def, const mlCS_Def* cs, exprValue* arguments,
                             exprWidthProfiles& functions, int32_t count, uint32_t position, uint32_t shift) {
  if (refuseNonFinite(def, arguments, count, position)) return nullptr;
  // With shift 1 the arguments are XY 0, Width Offset 1, the width 2, ViewPoints 3 and the
  // derivatives 4 to 6. ViewPoints is a value and takes no place among the functions, so there the
  // derivatives are 3 to 5. With shift 0 all of these are one lower, apart from XY.
  const uint32_t widthAt = 1 + shift;
  // A true result means that the profile cannot be used. The test comes before any curve is
  // allocated.
  if (def.checkWidthProfile(functions, widthAt)) return nullptr;
  const int32_t n = viewPoints(def, arguments, count, 2 + shift, position);
  // The argument count at which the first derivative is present: 4 without the offset, 5 with it.
  // Each further derivative needs one more, so a script may give only the first or the first two.
  const int32_t first = static_cast<int32_t>(4 + shift);
  ccRefPtr<btCurve> derivatives[3];
  for (uint32_t i = 0; i < 3; ++i)
    derivatives[i] = optionalCurve(def, functions, 2 + shift + i, count, first + static_cast<int32_t>(i));
  ccRefPtr<btCurve> main;
  if (shift) {
    // Reads two functions, the curve at 0 and the offset profile at 1, whereas the plain variant
    // reads only the one at 0. Both run over t from 0 to 1.
    main = ccRefPtr<btCurve>(def.newExprWidthCurve(functions, 0, 0, 1));
  } else {
    main = ccRefPtr<btCurve>(def.newExprCurve(functions, 0, 0, 1));
  }
  return placed(new netCenterPath(cs, &def, main, derivatives[0], derivatives[1], derivatives[2],
                                  def.widthProfile(functions, widthAt), n),
                position);
}

}  // namespace

// ---- demonstration curves ------------------------------------------------------------------------

shapePoint mlDemoCurve::at(double t) const {
  // For t from 0 to 1 the centre path starts at (0, 0) and ends near (100, 1.5). The boundary is a
  // spiral whose radius grows from 20 to 40 while its angle goes from 0 to 216 degrees.
  switch (shape) {
    case centrePath:
      return {100 * t, 8 - 8 * std::cos(1.8 * pi * t)};
    case boundary:
      return {20 * (t + 1) * std::cos(1.2 * pi * t * t), 20 * (t + 1) * std::sin(1.2 * pi * t * t)};
    case upDown:
      // k matters in this case only, where it scales the swing about y = 6. The default instance
      // uses 12 and 7, for swings of 14.4 and 8.4; both curves start at (0, 6).
      return {50 * t, 1.2 * k * std::sin(1.8 * pi * t) + 6};
    default:
      return {50 * t, 8 * std::sin(1.8 * pi * t) + 25};
  }
}

void mlDemoCurve::evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const {
  if (pos) *pos = at(t);
  // at() knows positions only, so the derivatives are left to the derivatives method, and that
  // work is skipped when the caller asks for none.
  if (d1 || d2 || d3) derivatives(t, d1, d2, d3);
}

// ---- centre paths --------------------------------------------------------------------------------

mlDef_ScriptPath::mlDef_ScriptPath(stdError_Interface* sink, const char* name, uint32_t shift)
    : mlDef_Pictured(sink, {.name = name,
                            .group = groupCurve,
                            .ports = boundAll,
                            .extraPorts = 1,
                            .kind = kPathKind,
                            .marks = kCenterPathMarks}),
      shift_(shift) {
  // The order of these calls fixes the positions that makeScriptPath reads; a new argument in
  // between would move all later ones.
  addArgument(function("XY", "t,t"));
  // Any nonzero shift adds exactly one argument, but makeScriptPath adds shift itself to its
  // positions, so only 0 and 1 fit together.
  if (shift) addArgument(widthArgument("Width Offset"));
  addArgument(widthArgument());
  addArgument(optional("ViewPoints", kDefaultViewPoints, 0));
  for (const char* name : {"dXY", "ddXY", "dddXY"}) addArgument(blankFunction(name));
  addPort("Ref");
  addClassPaths(kCenterPathClasses, 2);
}

mlNetlistObj* mlDef_ScriptPath::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                    const refStdFunction& width) const {
  return new netCenterPath(cs, this, ccRefPtr<btCurve>(new mlDemoCurve(mlDemoCurve::centrePath)), width, 100);
}

mlNetlistObj* mlDef_ScriptPath::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                       exprWidthProfiles& functions, int32_t count, uint32_t position, mlNetwork*) {
  return makeScriptPath(*this, cs, arguments, functions, count, position, shift_);
}

bool mlDef_LastPortCurve::defaultPortName(char* buffer) const {
  // The 5 bytes are the four letters and the terminating null, so the buffer must hold at least
  // that many.
  std::memcpy(buffer, "last", 5);
  return true;
}

mlDef_CenterPathCC::mlDef_CenterPathCC(stdError_Interface* sink)
    : mlDef_LastPortCurve(
          sink,
          {.name = "CopyCenterPath", .group = groupCurve, .ports = boundAll, .extraPorts = 1, .kind = kPathKind}) {
  // The positions are Element 0, the width 1, Location 2 and ViewPoints 3. The width is the only
  // function, so create finds its profile at function 0 although it is argument 1.
  addArgument(exprArgRecord::makeExpression("Element", 0, 0));
  addArgument(widthArgument());
  addArgument(optional("Location [-1..1]", 0, 0));
  addArgument(optional("ViewPoints", kDefaultViewPoints, 0));
  addPort("Ref");
  addClassPaths(kCenterPathClasses, 2);
}

mlNetlistObj* mlDef_CenterPathCC::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                         exprWidthProfiles& functions, int32_t count, uint32_t position,
                                         mlNetwork* network) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  // The source is looked up before the profile is checked, so a wrong element number is reported
  // first. The curve is requested last, once everything else has been accepted.
  mlNetlistObj* source = sourceComponent(*this, network, arguments, count, 0, position);
  if (!source || checkWidthProfile(functions, 0)) return nullptr;
  const double location = number(arguments, count, 2);
  const int32_t n = viewPoints(*this, arguments, count, 3, position);
  ccRefPtr<btCurve> curve = sourceCurve(*this, source, location, network, arguments, count, 0, position);
  if (!curve) return nullptr;
  return placed(new netCenterPath(cs, this, curve, widthProfile(functions, 0), n), position);
}

mlDef_CenterPathFile::mlDef_CenterPathFile(stdError_Interface* sink)
    : mlDef_LastPortCurve(
          sink,
          {.name = "CenterPathFile", .group = groupCurve, .ports = boundAll, .extraPorts = 1, .kind = kPathKind}) {
  // The positions are the file name 0, the width 1 and ViewPoints 2. The default name is repeated
  // in create, so change it in both places.
  addArgument(exprArgRecord::makeFilename("Curve file", "curve.crv", "*.crv"));
  addArgument(widthArgument());
  addArgument(optional("ViewPoints", kDefaultViewPoints, 0));
  addPort("Ref");
  addClassPaths(kCenterPathClasses, 2);
}

namespace {

// The curve stored in a curve file, or none after a message (level 75): a
// file that cannot be read (missing, too large, or no regular file: a FIFO
// or a device is never waited on) or holds no object, or an object that is
// not a stored curve.
ccRefPtr<btCurve> readCurveFile(mlElmDef& def, const char* name, uint32_t position) {
  char expanded[userPathSize];
  expandUserPath(name, expanded, sizeof expanded);
  // 64 characters more than the path leave room for the wording of either message, so a path that
  // fills its buffer is not cut off in the report.
  char text[userPathSize + 64];
  IO_Object* object = nullptr;
  bool refused = false;
  std::string bytes;
  if (Parse_IO_Object::fileText(expanded, bytes) == lom::ReadResult::ok) {
    // The reader can only create objects of classes it knows, so the curve classes are registered
    // before parsing.
    registerCurveClasses();
    try {
      // When the reader throws, the assignment does not take place and object stays null. The
      // refused flag then tells this case from an unreadable file. Exceptions of other types leave
      // the function.
      object = Parse_IO_Object::readFirstOfText(bytes.data(), bytes.size());
    } catch (stdError_Interface::stdError_Range) {
      // The reader refused the file (a fit without pieces, a damaged text):
      // there is no curve to draw, whatever the file's class name says.
      refused = true;
    }
  }
  // A refused file was read but held bad data, so it skips this message and gets the one about
  // unsuitable data below.
  if (!object && !refused) {
    std::snprintf(text, sizeof text, "Can not read file '%s'", expanded);
    def.message(msgConflict, text, static_cast<int32_t>(position));
    return {};
  }
  // Starts empty so that without an object the prefix test below fails, which sends a refused file
  // to the second message.
  char type[256] = "";
  if (object) object->getTypeName(type);
  auto* curve = dynamic_cast<btCurve*>(object);
  // Both tests are needed: the cast proves that the object is a curve, and the prefix that its
  // type name is one of a stored curve.
  if (std::strncmp(type, "Curve_", 6) != 0 || !curve) {
    // The object belongs to this function until it is handed on, so it is deleted here. After a
    // refused file the pointer is null, and deleting null does nothing.
    delete object;
    std::snprintf(text, sizeof text, "No suitable data read from file '%s'", expanded);
    def.message(msgConflict, text, static_cast<int32_t>(position));
    return {};
  }
  // From here the reference owns the object, so no path may delete it afterwards.
  return ccRefPtr<btCurve>(curve);
}

}  // namespace

mlNetlistObj* mlDef_CenterPathFile::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                           exprWidthProfiles& functions, int32_t count, uint32_t position,
                                           mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  if (checkWidthProfile(functions, 0)) return nullptr;
  // Runs before the file is opened, so the warning about too few points appears even when reading
  // then fails.
  const int32_t n = viewPoints(*this, arguments, count, 2, position);
  // The text is kept in a local object because readCurveFile receives only a pointer into it.
  const strLabelSize<768> name = isSet(arguments, count, 0) ? arguments[0].asText() : strLabelSize<768>("curve.crv");
  ccRefPtr<btCurve> curve = readCurveFile(*this, name.c_str(), position);
  if (!curve) return nullptr;
  return placed(new netCenterPath(cs, this, curve, widthProfile(functions, 0), n), position);
}

// ---- polynomial and connection -------------------------------------------------------------------

mlDef_Polynom::mlDef_Polynom(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "Polynom", .group = groupCurve, .ports = boundAll, .kind = kPathKind}) {
  addArgument(widthArgument());
  addArgument(exprArgRecord::makeArray("x-Coef", 2, 100, "0,1", unitLength));
  addArgument(exprArgRecord::makeArray("y-Coef", 2, 100, "0,1", unitLength));
  addArgument(optional("t-scale", 1, 0));
}

mlNetlistObj* mlDef_Polynom::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                    exprWidthProfiles& functions, int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  if (checkWidthProfile(functions, 0)) return nullptr;
  // Omitting the scale leaves t unscaled, with the same 1 that the constructor declares as the
  // default.
  const double scale = count >= 4 && isSet(arguments, count, 3) ? arguments[3].asDouble() : 1.0;
  // Stands in for coefficient arrays the placement does not have. x and y are references and may
  // refer to it, so it must live until the element has been built.
  const exprValue none;
  const exprValue& x = count > 1 ? arguments[1] : none;
  const exprValue& y = count > 2 ? arguments[2] : none;
  return placed(new netElmPolynom(cs, this, widthProfile(functions, 0), x, y, scale), position);
}

mlDef_CurveInBetween::mlDef_CurveInBetween(stdError_Interface* sink)
    : mlDef_Pictured(sink, {.name = "InBetween",
                            .group = groupCurve,
                            .ports = boundAll,
                            .description = "For this flexible element some examples are put in the Library.\n"}) {
  addArgument(widthArgument());
  // These have no value when omitted; create then puts in 1 for each, the same number as declared
  // here.
  addArgument(unsetWhenOmitted("L0", 1, unitLength));
  addArgument(unsetWhenOmitted("L1", 1, unitLength));
  addClassPaths(kInBetweenClasses, 2);
}

bool mlDef_CurveInBetween::defaultPortName(char* buffer) const {
  // 26 bytes are the 25 characters and the terminating null. Unlike the definitions that answer
  // "last", this one returns false after filling the buffer.
  std::memcpy(buffer, "cin->[0,0],cout->[100,10]", 26);
  return false;
}

void mlDef_CurveInBetween::writeExample(txtOutput& out) const {
  // Take two aligned ports 10 apart with L0 and L1 both 1. Measured along the line, P0 is 0, P1 is
  // 10 and both end derivatives are 10. The four conditions then give a3 = 0, a2 = 10 and a1 = a0
  // = 0, which is a straight guide.
  out.write("The InBetween is a very flexible connection element that connects two ports of arbitrary orientation "
            "with a connection guide.\nWith the points P0 and P1 and the unit directions dP0 and dP1 of the two "
            "ports, the guide is the third-order polynomial f(t) = a0*t^3 + a1*t^2 + a2*t + a3, with the derivative "
            "3*a0*t^2 + 2*a1*t + a2, under the conditions:\n");
  out.tableOpenWidths(0, 10, 30, 0);
  out.bodyRow("f(0)=", "P0", nullptr);
  out.bodyRow("f(1)=", "P1", nullptr);
  out.bodyRow("df(0)/dt=", "L0*|P1-P0|*dP0\n", nullptr);
  out.bodyRow("df(1)/dt=", "L1*|P1-P0|*dP1\n", nullptr);
  out.tableClose();
  out.write("The coefficients follow from these four conditions; the factor |P1-P0| normalises the scaling. P0, P1, "
            "dP0 and dP1 come from the ports the element is connected to, so only the stretching factors L0 and L1 "
            "are given.\n");
}

mlNetlistObj* mlDef_CurveInBetween::create(const mlCS_Def* cs, exprValue&, exprValue* arguments,
                                           exprWidthProfiles& functions, int32_t count, uint32_t position,
                                           mlNetwork* network) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  const double L0 = isSet(arguments, count, 1) ? arguments[1].asDouble() : 1.0;
  const double L1 = isSet(arguments, count, 2) ? arguments[2].asDouble() : 1.0;
  // The factors scale the derivatives at the ends, so near zero the curve would lose its direction
  // at that port. Only the size counts: -0.5 passes, while 0.0005 and 0 are refused. The element
  // is not made, and the message names the position.
  if (std::fabs(L0) < 0.001 || std::fabs(L1) < 0.001) {
    message(msgRefused, "Coef. is too small", static_cast<int32_t>(position));
    return nullptr;
  }
  if (checkWidthProfile(functions, 0)) return nullptr;
  // The element is given the network because its end points and directions come from the ports it
  // is connected to, not from the arguments.
  return placed(new netCurveInBetween(network, cs, this, widthProfile(functions, 0), L0, L1), position);
}

// ---- boundary curves -----------------------------------------------------------------------------

mlDef_CurveBoundary::mlDef_CurveBoundary(stdError_Interface* sink)
    : mlDef_Pictured(
          sink,
          {.name = "CurveBoundary", .group = groupCurve, .ports = boundBox | boundCenter, .marks = kBoundaryMarks}) {
  addArgument(function("XY", "cos(t*physics::PI*1.5),sin(t*physics::PI*1.5)"));
}

// The width handed in is ignored, since the curve alone describes the shape.
mlNetlistObj* mlDef_CurveBoundary::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netCurveBoundary(cs, this, ccRefPtr<btCurve>(new mlDemoCurve(mlDemoCurve::boundary)));
}

// XY is the only argument and it is a function, so there are no values to test and no width
// profile to check. The curve runs over t from 0 to 1.
mlNetlistObj* mlDef_CurveBoundary::create(const mlCS_Def* cs, exprValue&, exprValue*, exprWidthProfiles& functions,
                                          int32_t, uint32_t position, mlNetwork*) {
  return placed(new netCurveBoundary(cs, this, ccRefPtr<btCurve>(newExprCurve(functions, 0, 0, 1))), position);
}

mlDef_CurveSymmetric::mlDef_CurveSymmetric(stdError_Interface* sink)
    : mlDef_Pictured(sink,
                     {.name = "CurveSymmetric", .group = groupCurve, .ports = boundAll, .marks = kSymmetricMarks}) {
  addArgument(function("XYsym", "t,t"));
  addClassPaths(kSymmetricClasses, 2);
}

mlNetlistObj* mlDef_CurveSymmetric::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs,
                                                        const refStdFunction&) const {
  return new netCurveSymmetric(cs, this, ccRefPtr<btCurve>(new mlDemoCurve(mlDemoCurve::symmetric)));
}

mlNetlistObj* mlDef_CurveSymmetric::create(const mlCS_Def* cs, exprValue&, exprValue*, exprWidthProfiles& functions,
                                           int32_t, uint32_t position, mlNetwork*) {
  // XYsym is function 0, the single one declared, so this needs neither a width check nor a look
  // at the argument values.
  return placed(new netCurveSymmetric(cs, this, ccRefPtr<btCurve>(newExprCurve(functions, 0, 0, 1))), position);
}

mlDef_UpDownCurves::mlDef_UpDownCurves(stdError_Interface* sink, const char* name, bool withWidths)
    : mlDef_Pictured(sink, {.name = name, .group = groupCurve, .ports = boundAll, .marks = kUpDownMarks}),
      withWidths_(withWidths) {
  // With widths the functions come as XYup, its offset, XYlow, its offset; without them as XYup,
  // XYlow. create relies on this order, and both names of an offset argument are the same, so only
  // the position tells them apart.
  for (const char* curve : {"XYup", "XYlow"}) {
    addArgument(function(curve, "t,t"));
    if (withWidths) addArgument(widthArgument("Width-offset"));
  }
  addClassPaths(kUpDownClasses, 2);
}

mlNetlistObj* mlDef_UpDownCurves::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  // The larger factor goes to the upper curve. As both start at the same point, the drawing opens
  // from there.
  return new netCurveUpDown(cs, this, ccRefPtr<btCurve>(new mlDemoCurve(mlDemoCurve::upDown, 12)),
                            ccRefPtr<btCurve>(new mlDemoCurve(mlDemoCurve::upDown, 7)));
}

// Curve k (0 upper, 1 lower); with widths each curve's functions are
// followed by its profile.
mlNetlistObj* mlDef_UpDownCurves::create(const mlCS_Def* cs, exprValue&, exprValue*, exprWidthProfiles& functions,
                                         int32_t, uint32_t position, mlNetwork*) {
  auto curve = [&](uint32_t k) {
    // The step of 2 skips the offset profile after each curve: the lower curve is function 2 with
    // widths and function 1 without.
    if (withWidths_) return ccRefPtr<btCurve>(newExprWidthCurve(functions, 2 * k, 0, 1));
    return ccRefPtr<btCurve>(newExprCurve(functions, k, 0, 1));
  };
  ccRefPtr<btCurve> up = curve(0);
  ccRefPtr<btCurve> down = curve(1);
  return placed(new netCurveUpDown(cs, this, up, down), position);
}

mlDef_CurveUpDownCC::mlDef_CurveUpDownCC(stdError_Interface* sink)
    : mlDef_LastPortCurve(sink, {.name = "CopyCurveUpDown", .group = groupCurve, .ports = boundAll}) {
  // Two pairs of element and location: 0 and 1 for the upper curve, 2 and 3 for the lower one. The
  // default locations, -1 and 1, are the two ends of the range given in the label.
  addArgument(exprArgRecord::makeExpression("Element", 0, 0));
  addArgument(exprArgRecord::makeExpression("Location [-1..1]", -1, 0));
  addArgument(exprArgRecord::makeExpression("Element", 0, 0));
  addArgument(exprArgRecord::makeExpression("Location [-1..1]", 1, 0));
  addClassPaths(kUpDownClasses, 2);
}

mlNetlistObj* mlDef_CurveUpDownCC::create(const mlCS_Def* cs, exprValue&, exprValue* arguments, exprWidthProfiles&,
                                          int32_t count, uint32_t position, mlNetwork* network) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  // Both elements are looked up before a curve is made, so a wrong second number costs no work on
  // the first. The search stops at the first failure, and only that one is reported.
  mlNetlistObj* first = sourceComponent(*this, network, arguments, count, 0, position);
  if (!first) return nullptr;
  mlNetlistObj* second = sourceComponent(*this, network, arguments, count, 2, position);
  if (!second) return nullptr;
  ccRefPtr<btCurve> up = sourceCurve(*this, first, number(arguments, count, 1), network, arguments, count, 0, position);
  if (!up) return nullptr;
  ccRefPtr<btCurve> down =
      sourceCurve(*this, second, number(arguments, count, 3), network, arguments, count, 2, position);
  // The upper curve exists by now, but its reference releases it on this return, so nothing has to
  // be cleaned up by hand.
  if (!down) return nullptr;
  return placed(new netCurveUpDown(cs, this, up, down), position);
}
