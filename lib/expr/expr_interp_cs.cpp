// crossSectionLoad and csCall .. etchantArgument but for the material
// definitions' materialCreate and materialProperty:
// cross-section shapes with their positions and anchors, electrical
// boundaries, the transform stack of positions and offsets, the background
// material and the material and etchant argument lists.
#include <cmath>
#include <numbers>

#include "expr/expr_interp.h"
#include "num/planegeometry.h"

namespace {

// Makes object current and moves it by the position popped from the stack.
void placeShape(exprRunState& s, defCS_object_base& object) {
  std::complex<double> at = s.stack.top().complexValue();
  s.stack.dropLast();
  object.x += at.real();
  object.y += at.imag();
  s.runner.currentCrossSection = &object;
}

// Each case takes the shape's sizes off the stack before placeShape runs, because the position was
// pushed before them and only then lies on top. The object made here stays current for the later
// crossSectionMove and crossSectionDone.
void shape(exprRunState& s, int32_t code, int32_t operand) {
  defCS_base& cs = s.runner.crossSections();
  ccVarStack<exprValue>& st = s.stack;
  switch (code) {
    case exprCode::csLine: {
      double w = exprPopNumber(st);
      placeShape(s, cs.line(w));
      break;
    }
    case exprCode::csRect:
    case exprCode::csEllipse: {
      // Declarators in one declaration are initialised left to right, so b gets the value pushed
      // last and a the one below it.
      double b = exprPopNumber(st), a = exprPopNumber(st);
      if (code == exprCode::csRect) placeShape(s, cs.rect(a, b));
      else placeShape(s, cs.ellipse(a, b));
      break;
    }
    case exprCode::csTrap: {
      double c = exprPopNumber(st), b = exprPopNumber(st), a = exprPopNumber(st);
      placeShape(s, cs.trap(a, b, c));
      break;
    }
    default: {
      // Halving the count instead of doubling the operand avoids overflow: with 5 values on the
      // stack, 3 points are refused because 3 > 2. The test comes before cs.polygon(), so a bad
      // count creates no polygon.
      if (operand < 0 || static_cast<uint32_t>(operand) > st.count() / 2) TR2L_RAISE("Empty stack");
      defCS_base::defCS_object_polygon& polygon = cs.polygon();
      const uint32_t n = static_cast<uint32_t>(operand);
      for (uint32_t i = 0; i < n; ++i) {
        // Reads the points in the order they were pushed, x below y: for n = 3 the first point is
        // peek(5), peek(4) and the last is peek(1), peek(0).
        double x = st.peek(2 * n - 1 - 2 * i).asDouble(), y = st.peek(2 * n - 2 - 2 * i).asDouble();
        polygon.points.append(shapePoint{x, y});
      }
      // The pairs go only after all are read, which brings the position below them to the top for
      // placeShape.
      for (uint32_t i = 0; i < 2 * n; ++i) st.dropLast();
      placeShape(s, polygon);
      break;
    }
  }
}

// crossSectionMove: the named anchor point of the current object moves to "CP".
void moveToPoint(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  const char* name = r.stringConstantText(operand);
  if (!name) TR2L_RAISE("Out of bound");
  if (std::string(name) == "CP" || !r.currentCrossSection) return;
  defCS_object_base& object = *r.currentCrossSection;
  exprValue anchors(int32_t{0});
  object.writeAnchors(anchors);
  const exprValue* point = anchors.findAttribute(name);
  if (!point) {
    r.runtimeError("No such point?");
    return;
  }
  std::complex<double> p = point->complexValue();
  // With x = 10 and the anchor at 13, x becomes 10 + 10 - 13 = 7: the shift of -3 brings the
  // anchor to 10, where the object's own position was.
  object.x += object.x - p.real();
  object.y += object.y - p.imag();
}

// crossSectionDone: the finished object goes to the registration.
void finishShape(exprRunState& s) {
  exprRunnerBase& r = s.runner;
  if (!r.currentCrossSection) return;
  defCS_object_base& object = *r.currentCrossSection;
  // The transform is the one on top when the shape is finished, not when it was created, and must
  // be set before the registration reads it.
  object.transform = r.transforms.top();
  exprValue& description = s.stack.top();
  object.writeAnchors(exprOwnValue(description));
  r.crossSections().registerCrossSection(object, object.transform, description);
  // Until another shape is placed, a further move or done finds no current object and does
  // nothing.
  r.currentCrossSection = nullptr;
}

// csElectrode: T stays; the point below it goes.
void electrode(exprRunState& s, int32_t operand) {
  exprRunnerBase& r = s.runner;
  exprNeedValues(s.stack, 2);
  std::complex<double> at = s.stack.peek(1).asComplex();
  // The swap puts the point on top so that dropLast removes it and T remains; its coordinates had
  // to be read before.
  s.stack.top().swap(s.stack.peek(1));
  s.stack.dropLast();
  r.globalValues.append(s.stack.top());
  // The low byte is taken as signed: 0xff gives -1, 0x7f gives 127.
  int32_t kind = static_cast<int8_t>(operand & 0xff);
  r.crossSections().electricalBoundary(shapePoint{at.real(), at.imag()}, kind,
                                       static_cast<int32_t>(r.globalValues.count()) - 1);
}

// offsetNone .. offsetPop.
void transformStack(exprRunState& s, int32_t code, int32_t operand) {
  exprRunnerBase& r = s.runner;
  ccVarStack<affineTransform>& stack = r.transforms;
  if (code == exprCode::offsetPop) {
    // The bottom entry stays, since finishShape and relative offsets read top().
    if (stack.count() <= 1) TR2L_RAISE("Empty stack");
    stack.dropLast();
    return;
  }
  const double sign = operand < 0 ? -1.0 : 1.0;
  affineTransform t;
  if (code == exprCode::offsetX) {
    double x = exprPopNumber(s.stack);
    t = afTranslation(sign * x, 0);
  } else if (code == exprCode::offsetXY) {
    double y = exprPopNumber(s.stack), x = exprPopNumber(s.stack);
    t = afTranslation(sign * x, sign * y);
  } else if (code == exprCode::offsetXYA) {
    double a = exprPopNumber(s.stack), y = exprPopNumber(s.stack), x = exprPopNumber(s.stack);
    t = afTranslateRotate(sign * x, sign * y, sign * a * kRadiansPerDegree);
  }
  // Only operand 0 builds on the current transform. Over a translation of 5, an x of 2 gives 7
  // with operand 0, 2 with operand 1 and -2 with operand -1. Even offsetNone pushes an entry, so
  // each offset needs its own offsetPop.
  if (operand == 0) t = stack.top().compose(t);
  stack.push(t);
}

}  // namespace

// Answers false for a code it does not handle, leaving the stack untouched.
bool exprInterpCrossSection(exprRunState& s, const exprInst& in) {
  exprRunnerBase& r = s.runner;
  switch (in.code) {
    case exprCode::crossSectionLoad: s.stack.push(defCS_base::defaultCrossSection()); return true;
    case exprCode::csCall: return true;
    case exprCode::csLine:
    case exprCode::csRect:
    case exprCode::csTrap:
    case exprCode::csEllipse:
    case exprCode::csPolygon: shape(s, in.code, in.operand); return true;
    case exprCode::csElectrode: electrode(s, in.operand); return true;
    case exprCode::crossSectionName: {
      const char* name = r.identifierName(in.operand);
      if (name && std::string(name) != "?") r.crossSectionLabel(s.stack.top(), name);
      return true;
    }
    case exprCode::crossSectionMove: moveToPoint(s, in.operand); return true;
    case exprCode::crossSectionDone: finishShape(s); return true;
    case exprCode::offsetNone:
    case exprCode::offsetX:
    case exprCode::offsetXY:
    case exprCode::offsetXYA:
    case exprCode::offsetPop: transformStack(s, in.code, in.operand); return true;
    case exprCode::csBackground: r.backgroundMaterial = r.currentMaterial; return true;
    case exprCode::materialArgument:
      // Without a current material the list does not grow, but the operand is still pushed, so the
      // stack depth is the same either way.
      if (r.currentMaterial) r.materialArgs.push_back(r.currentMaterial);
      s.stack.push(exprValue(in.operand));
      return true;
    case exprCode::etchantArgument: s.stack.push(exprValue(in.operand)); return true;
    default: return false;
  }
}
