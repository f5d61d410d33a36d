// The four triangle definitions: their arguments, documentation and create
// checks; the solving itself is triangle_solver.cpp's.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "data/messagelevels.h"
#include "data/txtoutput.h"
#include "result/exprvalue.h"
#include "graphics/drawoutput.h"
#include "netlist/shapeargs.h"
#include "netlist/triangle.h"
#include "platform/angles.h"

namespace {

using namespace mlShapeArgs;
using Values = mlTriangleValues;

// Eight names, the number the constructor also gives as extraPorts, so a port added here changes
// both places.
const char* const kPorts[] = {"Ref", "cia", "coa", "cib", "cob", "cic", "coc", "CG"};

// The closing of the three variants' descriptions: a link to "Triangle".
void linkToTriangle(txtOutput& out) {
  // The callers' texts stop at "as a normal ", so the link word finishes their sentence and the
  // line break has to follow it.
  out.linkTo("triangle", "Triangle");
  out.write("\n");
}

}  // namespace

// ---- the shared part -----------------------------------------------------------------------------

mlDef_Triangle::mlDef_Triangle(stdError_Interface* errorSink, const char* name, uint32_t argumentCount,
                               bool ownArguments)
    : mlDef_Pictured(errorSink, {.name = name, .group = groupNSide, .ports = boundBox, .extraPorts = 8}) {
  for (const char* port : kPorts) addPort(port);
  // The variants pass false and append their own arguments; the ports come before this return so
  // that they have them too.
  if (!ownArguments) return;
  // The position is the index create() gives the value: 0 to 2 the angles A, B, C, then 3 to 5 the
  // sides a, b, c. Another order here would feed the solver the wrong values. The defaults 60, 60
  // and 100 form a solvable set, two angles and a side.
  addArgument(blank("A-angle", 0, unitDegree));
  addArgument(optional("B-angle", 60, unitDegree));
  addArgument(optional("C-angle", 60, unitDegree));
  addArgument(optional("a-side", 100, unitLength));
  addArgument(blank("b-side", 0, unitLength));
  addArgument(blank("c-side", 0, unitLength));
  addClassPath("ptolemy/brantel/layout/library/curve/btTriangle.java");
}

void mlDef_Triangle::writeDescription(txtOutput& out) const {
  out.write("Triangle with three angles, A,B and C and three sides a,b and c, Where side a is opposite to angle A, "
            "etc.\nThree of the six arguments must be specified, the rest is calculated. All six parameters are "
            "returned.\nPorts cia, coa, cib, cob, cic and coc are available, located in the middle of side a, side "
            "b, and side c\nPorts cia, cib and cic point inwards, perpendicular to the line, ports coa, cob and coc "
            "point outwards, perpendicular to the line,\n");
}

// Built without the solver, so the six numbers must already agree: three angles of pi / 3 add up
// to pi and go with three equal sides. The object takes radians, unlike the arguments.
mlNetlistObj* mlDef_Triangle::makeDefaultInstance(mlNetwork*, const mlCS_Def* cs, const refStdFunction&) const {
  return new netTriangle(cs, this, pi / 3, pi / 3, pi / 3, 60, 60, 60);
}

void mlDef_Triangle::drawDocumentation(drawOutput& out) const {
  out.textAt({4, 2}, "a", 8, 4);
  out.textAt({15, 25}, "b", 8, 4);
  out.textAt({-15, 25}, "c", 8, 4);
  out.bezierArrow({-5, 40}, {5, 40}, {10, -20}, {10, 20}, "A", drawDimensionStyle);
  out.bezierArrow({-25, 8}, {-20, 0}, {3, -8}, {0, -10}, "B", drawDimensionStyle);
  out.bezierArrow({20, 0}, {25, 8}, {0, 10}, {3, 8}, "C", drawDimensionStyle);
}

void mlDef_Triangle::listReturnValues(ccVarArray<Arg>& list) const {
  // Names, order and units have to stay those of the attributes that finish() adds.
  for (const char* name : {"A", "B", "C"}) list.append(Arg::makeExpression(name, 0, unitDegree));
  for (const char* name : {"a", "b", "c"}) list.append(Arg::makeExpression(name, 0, unitLength));
}

int32_t mlDef_Triangle::choice(const exprValue* arguments, int32_t count, uint32_t i) const {
  // The qualifier is needed: inside the class the plain name finds this member and not the
  // function of the namespace.
  return mlShapeArgs::choice(*this, arguments, count, i);
}

// The common end of every create: a refusal text becomes a message and a null result, with no
// attribute added; a null refusal means all six values in t are solved. Two sides of 1e200 show
// the range check at work, as their squares are already infinite.
mlNetlistObj* mlDef_Triangle::finish(const char* refusal, const mlTriangleValues& t, const mlCS_Def* cs,
                                     exprValue& result, uint32_t position) {
  // Huge sides can solve to a side past the number range (the law of
  // cosines squares them): no triangle can be drawn from it.
  if (!refusal && !std::all_of(std::begin(t.v), std::end(t.v), [](double v) { return std::isfinite(v); }))
    refusal = beyondRange;
  if (refusal) {
    message(msgRefused, refusal, static_cast<int32_t>(position));
    return nullptr;
  }
  const char* const names[] = {"A", "B", "C", "a", "b", "c"};
  // Scripts read degrees while t stays in radians for the object below: pi / 3 is returned as 60.
  for (int k = 0; k < 6; ++k) result.addAttribute(names[k], exprValue(k < 3 ? lom::RadiansToDegrees(t.v[k]) : t.v[k]));
  auto* made = new netTriangle(cs, this, t.v[Values::A], t.v[Values::B], t.v[Values::C], t.v[Values::a],
                               t.v[Values::b], t.v[Values::c]);
  made->sourcePosition = position;
  return made;
}

// Solves the variants whose fourth argument chooses what the first three mean. Row targets[which]
// names the value each of them sets. In TriangleL2A the row for "BC" sends 100, 60, 60 to a, B and
// C; the solver then finds A = 60 degrees and b = c = 100.
mlNetlistObj* mlDef_Triangle::createChosen(const int (&targets)[3][3], const mlCS_Def* cs, exprValue& result,
                                           const exprValue* arguments, int32_t count, uint32_t position) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  Values t;
  int given = 0;
  for (uint32_t k = 0; k < 4; ++k) given += isSet(arguments, count, k) ? 1 : 0;
  // This value picks one of the three rows of targets, so anything outside 0 to 2 has to be
  // stopped before the loop reads the table.
  const int32_t which = choice(arguments, count, 3);
  if (given < 3 || which < 0 || which > 2) return finish(allNeeded, t, cs, result, position);
  for (uint32_t k = 0; k < 3; ++k) {
    const int target = targets[which][k];
    t.give(target, number(arguments, count, k) * (target < 3 ? lom::kRadiansPerDegree : 1));
  }
  // The solver fills t while the arguments of finish() are evaluated. This works because finish()
  // takes t by reference; a copy could be made before the solving.
  return finish(mlSolveTriangleGeneral(t), t, cs, result, position);
}

// Exactly three of the six values; fewer cannot fix a triangle.
mlNetlistObj* mlDef_Triangle::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                     exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  Values t;
  for (uint32_t k = 0; k < 6; ++k)
    if (isSet(arguments, count, k)) t.give(static_cast<int>(k), number(arguments, count, k) * (k < 3 ? lom::kRadiansPerDegree : 1));
  // The count is tested first, so the later branches know that exactly three values are set. Three
  // angles fix the shape but not the size. What is left mixes angles and sides: A = 90 degrees, b
  // = 3 and c = 4 gives a = 5, then B = acos(32 / 40), about 36.87 degrees, and C as the rest,
  // 53.13.
  const char* refusal = nullptr;
  if (t.setCount() > 3) refusal = onlyThree;
  else if (t.setCount() < 3) refusal = allNeeded;
  else if (t.set[Values::A] && t.set[Values::B] && t.set[Values::C]) refusal = threeAngles;
  else if (t.set[Values::a] && t.set[Values::b] && t.set[Values::c]) refusal = mlSolveTriangleSides(t);
  else refusal = mlSolveTriangleGeneral(t);
  return finish(refusal, t, cs, result, position);
}

// ---- three sides ---------------------------------------------------------------------------------

mlDef_Triangle3L::mlDef_Triangle3L(stdError_Interface* errorSink) : mlDef_Triangle(errorSink, "Triangle3L", 3, false) {
  for (const char* name : {"a-side", "b-side", "c-side"}) addArgument(optional(name, 100, unitLength));
  addClassPath("ptolemy/brantel/layout/library/curve/btTriangle3L.java");
}

void mlDef_Triangle3L::writeDescription(txtOutput& out) const {
  out.write("Triangle where only three lengths a,b and c are defined. Ports and return values as a normal ");
  linkToTriangle(out);
}

mlNetlistObj* mlDef_Triangle3L::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                       exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork*) {
  if (refuseNonFinite(*this, arguments, count, position)) return nullptr;
  Values t;
  for (uint32_t k = 0; k < 3; ++k)
    if (isSet(arguments, count, k)) t.give(Values::a + static_cast<int>(k), number(arguments, count, k));
  // The solver runs only when all three sides were given. Sides 3, 4, 5 give C = 90 degrees; 1, 2,
  // 3 is refused, since c must be strictly shorter than a + b.
  return finish(t.setCount() < 3 ? allNeeded : mlSolveTriangleSides(t), t, cs, result, position);
}

// ---- one side and two angles ---------------------------------------------------------------------

mlDef_TriangleL2A::mlDef_TriangleL2A(stdError_Interface* errorSink)
    : mlDef_Triangle(errorSink, "TriangleL2A", 4, false) {
  addArgument(optional("a-side", 100, unitLength));
  addArgument(optional("angle 1", 60, unitDegree));
  addArgument(optional("angle 2", 60, unitDegree));
  // The labels stand in the order of the rows of kTargets in create(); reordering one without the
  // other assigns the angles wrongly.
  addArgument(exprArgRecord::makeList("Which angles", "BC", "AB\tBC\tAC", 0));
  addClassPath("ptolemy/brantel/layout/library/curve/btTriangleL2A.java");
}

void mlDef_TriangleL2A::writeDescription(txtOutput& out) const {
  out.write("Triangle where only one length a and two angles from A,B and C are defined\nPorts and return values as "
            "a normal ");
  linkToTriangle(out);
}

// The third angle is found before any side, because the sine rule divides by the sine of A, which
// "BC" leaves open. With a = 100, B = 90 and C = 45, A becomes 45 degrees, b about 141.4 and c =
// 100.
mlNetlistObj* mlDef_TriangleL2A::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                        exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork*) {
  // "AB", "BC", "AC": where "a-side", "angle 1" and "angle 2" go.
  static const int kTargets[3][3] = {
      {Values::a, Values::A, Values::B}, {Values::a, Values::B, Values::C}, {Values::a, Values::A, Values::C}};
  return createChosen(kTargets, cs, result, arguments, count, position);
}

// ---- two sides and angle A -----------------------------------------------------------------------

mlDef_Triangle2LA::mlDef_Triangle2LA(stdError_Interface* errorSink)
    : mlDef_Triangle(errorSink, "Triangle2LA", 4, false) {
  addArgument(optional("side 1", 100, unitLength));
  addArgument(optional("side 2", 100, unitLength));
  addArgument(optional("A-angle", 60, unitDegree));
  addArgument(exprArgRecord::makeList("Which sides", "bc", "ab\tbc\tac", 0));
  addClassPath("ptolemy/brantel/layout/library/curve/btTriangle2LA.java");
}

void mlDef_Triangle2LA::writeDescription(txtOutput& out) const {
  out.write("Triangle where only one Angle A and two lenghts from a,b and c are defined. Ports and return values as "
            "a normal ");
  linkToTriangle(out);
}

// The choice decides the method. With "bc" the angle A is enclosed and the law of cosines gives a.
// With "ab" or "ac" it lies opposite a, and the sine rule applies: a = 100, b = 50, A = 90 gives
// sin B = 0.5, so B = 30 and C = 60 degrees. With a = 50, b = 100, A = 60 the sine would be 1.73,
// which is refused.
mlNetlistObj* mlDef_Triangle2LA::create(const mlCS_Def* cs, exprValue& result, exprValue* arguments,
                                        exprWidthProfiles&, int32_t count, uint32_t position, mlNetwork*) {
  // "ab", "bc", "ac": where "side 1", "side 2" and "A-angle" go.
  static const int kTargets[3][3] = {
      {Values::a, Values::b, Values::A}, {Values::b, Values::c, Values::A}, {Values::a, Values::c, Values::A}};
  return createChosen(kTargets, cs, result, arguments, count, position);
}
