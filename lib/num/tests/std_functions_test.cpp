// The elementary function objects and the wrappers: values the script
// language promises, exact derivatives and antiderivatives checked against
// the numerical defaults, complex values, and the reference wrappers.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "data/txtreadyoutputs.h"
#include "num/complexinverse.h"
#include "num/elementary.h"
#include "num/quadrature.h"
#include "num/random.h"

namespace {

// Compares the elementary function objects with the C library, with closed forms and with
// numerical results obtained from the same functions. Most objects are temporaries built with
// their parameters and asked once for a value, derivative or integral; the table-driven tests hold
// them through shared_ptr to a base class. Later tests put functions into refStdFunction, which
// shares them by counting references, and into fWrap, which evaluates them on a shifted and scaled
// argument. The random generator is the one piece of global state, and its test seeds it before
// drawing.
constexpr double kPi = std::numbers::pi;

TEST(StdFunctions, ValuesTheScriptsSee) {
  struct Case {
    const char* name;
    double got, want;
  };
  // Halves round away from zero. The case 0.49999999999999994 catches rounding by floor(x + 0.5),
  // because that sum already rounds up to 1. Cases beyond 2^31 and 2^32 catch a detour through a
  // 32-bit integer, and mod keeps the sign of the dividend, so mod(-7, 3) is -1.
  const Case cases[] = {
      {"rad(180)", stdLin(kPi / 180, 0).value(180), kPi},
      {"degree(pi)", stdLin(180 / kPi, 0).value(kPi), 180},
      {"round(2.5)", stdRound().value(2.5), 3},
      {"round(-2.5)", stdRound().value(-2.5), -3},
      {"round(0.49999999999999994)", stdRound().value(0.49999999999999994), 0},
      {"round(3e9)", stdRound().value(3e9), 3e9},
      {"round(-3e9 - 0.5)", stdRound().value(-3e9 - 0.5), -3e9 - 1},
      {"round(2^53 + 2)", stdRound().value(9007199254740994.0), 9007199254740994.0},
      {"trunc(-2.7)", stdTrunc().value(-2.7), -2},
      {"trunc(1e300)", stdTrunc().value(1e300), 1e300},
      {"trunc(-4294967297.5)", stdTrunc().value(-4294967297.5), -4294967297.0},
      {"frac(-2.7)", stdFrac().value(-2.7), -2.7 + 2},
      {"frac(1e20)", stdFrac().value(1e20), 0},
      {"frac(inf)", stdFrac().value(INFINITY), 0},
      {"log2(8)", stdLogN(2).value(8), 3},
      {"log10(1000)", std10log().value(1000), 3},
      {"mod(-7, 3)", stdMod(3).value(-7), -1},
      {"abs(-2)", stdAbs().value(-2), 2},
      {"asinh(1)", stdArcSinh().value(1), std::asinh(1.0)},
      {"asinh(-1)", stdArcSinh().value(-1), std::asinh(-1.0)},
      {"asinh(1e200)", stdArcSinh().value(1e200), std::asinh(1e200)},
      {"acosh(2)", stdArcCosh().value(2), std::acosh(2.0)},
      {"atanh(0.5)", stdArcTanh().value(0.5), std::atanh(0.5)},
      {"atanh(1e-10)", stdArcTanh().value(1e-10), std::atanh(1e-10)},
      {"atanh(2) real part", stdArcTanh().value(2), 0.5493061443340549},
      {"cos", stdCos(1, 0, 1).value(0.7), std::cos(0.7)},
      {"sin", stdSin(1, 0, 1).value(0.7), std::sin(0.7)},
      {"exp", stdExp(1, 0, 1).value(0.7), std::exp(0.7)},
      {"im2loss(1.5, 1e-6)", im2loss(1.5, 1e-6), 2 * kPi / 1.5e-6 * 1e-6 * 0.2 / std::log(10.0)},
      {"loss2im(im2loss)", loss2im(1.55, im2loss(1.55, 3e-5)), 3e-5},
  };
  // The tolerance is absolute up to 1 and relative above it: 1e-15 for an expected 0, but 3e-6 for
  // 3e9.
  for (const Case& c : cases) EXPECT_NEAR(c.got, c.want, 1e-15 * std::max(1.0, std::fabs(c.want))) << c.name;

  // No negative zero comes out of the truncating functions.
  for (double x : {-0.4, -0.0, -0.49999999999999994}) {
    // -0.0 == 0.0 holds, so EXPECT_EQ could not see a negative zero; signbit can.
    EXPECT_FALSE(std::signbit(stdRound().value(x))) << "round " << x;
    EXPECT_FALSE(std::signbit(stdTrunc().value(x))) << "trunc " << x;
  }
  EXPECT_FALSE(std::signbit(stdFrac().value(-3.0)));
  EXPECT_FALSE(std::signbit(stdFrac().value(-0.0)));
  EXPECT_TRUE(std::isnan(stdRound().value(NAN)));
}

TEST(StdFunctions, DomainErrorsOfTheRealInverses) {
  EXPECT_EQ(raisedMessage([] { stdArcSin().value(1.5); }), "asin: out of range");
  // The ends of [-1, 1] are valid, as the two checks below show, while a step of 1e-7 past them
  // raises an error instead of giving NaN.
  EXPECT_EQ(raisedMessage([] { stdArcCos().value(-1.0000001); }), "acos: out of range");
  EXPECT_DOUBLE_EQ(stdArcSin().value(1), kPi / 2);
  EXPECT_DOUBLE_EQ(stdArcCos().value(-1), kPi);
  // Everything else follows the C library on its domain edges.
  EXPECT_TRUE(std::isnan(stdSqrt().value(-1)));
  EXPECT_EQ(stdLn().value(0), -INFINITY);
}

// Complex values where the table promises them, and the conventions on the cuts.
TEST(StdFunctions, ComplexValues) {
  // Real and imaginary parts are compared separately, so a wrong sign on a branch cut fails even
  // where the modulus is right.
  auto near = [](stdComplex got, stdComplex want, const char* name) {
    EXPECT_NEAR(got.real(), want.real(), 1e-14) << name;
    EXPECT_NEAR(got.imag(), want.imag(), 1e-14) << name;
  };
  const stdComplex z(0.3, -1.2);
  near(stdAbs().valueComplex({3, 4}), {5, 0}, "abs(3+4i)");
  // Real arguments beyond 1 in size lie on the cuts, where the sign of the imaginary part is a
  // convention. Here asin takes +acosh(1.5) = 0.9624 on both sides, and acos(1.5) follows as pi/2
  // - asin(1.5), which gives -0.9624i.
  near(stdArcSin().valueComplex({1.5, 0}), {kPi / 2, 0.9624236501192069}, "asin(1.5+0i)");
  near(stdArcSin().valueComplex({-1.5, 0}), {-kPi / 2, 0.9624236501192069}, "asin(-1.5+0i)");
  near(stdArcCos().valueComplex({1.5, 0}), {0, -0.9624236501192069}, "acos(1.5+0i)");
  // On its cuts atanh stays odd: the imaginary part is -pi/2 at 2 and +pi/2 at -2, and the real
  // part is ln(3) / 2 with the sign of the argument.
  near(stdArcTanh().valueComplex({2, 0}), {0.5493061443340549, -kPi / 2}, "atanh(2)");
  near(stdArcTanh().valueComplex({-2, 0}), {-0.5493061443340549, kPi / 2}, "atanh(-2)");
  near(stdArcTan().valueComplex({0, 2}), {kPi / 2, 0.5493061443340549}, "atan(2i)");
  near(stdArcCosh().valueComplex({2, 0}), {std::acosh(2.0), 0}, "acosh(2)");
  // The imaginary part of the argument is ignored, so this is not the complex cosh.
  near(stdCosh().valueComplex(z), {std::cosh(0.3), 0}, "cosh uses the real part");
  near(stdSqr().valueComplex(z), z * z, "sqr");
  near(stdSqrt().valueComplex({-4, 0}), {0, 2}, "sqrt(-4)");
  near(stdLn().valueComplex(z), std::log(z), "ln");
  near(std10log().valueComplex(z), std::log10(z), "log10");
  near(stdLogN(2).valueComplex({8, 0}), {3, 0}, "log2(8+0i)");
  near(stdExp(1, 0, 1).valueComplex(z), std::exp(z), "exp");
  // The constructor arguments are a, b, c in c * f(a z + b); three different values reveal a
  // swapped pair.
  near(stdExp(2, 0.5, 3).valueComplex(z), 3.0 * std::exp(2.0 * z + 0.5), "c exp(a z + b)");
  near(stdCos(2, 1, 3).valueComplex(z), 3.0 * std::cos(2.0 * z + 1.0), "cos");
  near(stdSin(2, 1, 3).valueComplex(z), 3.0 * std::sin(2.0 * z + 1.0), "sin");
  near(stdTan().valueComplex(z), std::tan(z), "tan");
  near(stdXN(3).valueComplex(z), z * z * z, "x^3");
  near(stdLin(2, 1).valueComplex(z), 2.0 * z + 1.0, "lin");
  // Huge arguments stay finite where the true value is.
  EXPECT_NEAR(complexArcSin({1e300, 1e300}).imag(), std::log(2 * std::hypot(1e300, 1e300)), 1e-12 * 700);
}

// Every exact derivative agrees with the numerical one of the base class, and
// valueAndDerivative with value and derivative.
TEST(StdFunctions, ExactDerivativesMatchTheStencils) {
  std::vector<std::pair<const char*, std::shared_ptr<stdFunction>>> functions = {
      {"lin", std::make_shared<stdLin>(2.5, -1)},   {"xn", std::make_shared<stdXN>(3.5)},
      {"logN", std::make_shared<stdLogN>(3)},       {"cos", std::make_shared<stdCos>(1.3, 0.2, 2)},
      {"sin", std::make_shared<stdSin>(1.3, 0.2, 2)}, {"exp", std::make_shared<stdExp>(0.7, 0.1, 1.5)},
      {"sqr", std::make_shared<stdSqr>()},          {"tan", std::make_shared<stdTan>()},
      {"asin", std::make_shared<stdArcSin>()},      {"acos", std::make_shared<stdArcCos>()},
      {"atan", std::make_shared<stdArcTan>()},      {"ln", std::make_shared<stdLn>()},
      {"log10", std::make_shared<std10log>()},
  };
  // Overriding value() alone leaves the derivatives to the base class, which works them out from
  // values of the same function. That gives the exact formulas an independent reference.
  struct Numeric : stdFunction {  // only the value: every derivative numerical
    explicit Numeric(const stdFunction& g) : f(g) {}
    double value(double x) const override { return f.value(x); }
    // Borrowed, not owned: the wrapped function must outlive this object. In the loop below the
    // vector's shared_ptr keeps it alive.
    const stdFunction& f;
  };
  for (auto& [name, f] : functions) {
    const Numeric numeric(*f);
    // Both points lie inside the domains of the listed functions, asin and acos needing |x| < 1
    // and ln needing x > 0, with room on either side for the neighbouring points of a difference
    // formula.
    for (double x : {0.3, 0.6}) {
      EXPECT_NEAR(f->derivative(x), numeric.derivative(x), 1e-8 * std::max(1.0, std::fabs(f->derivative(x))))
          << name << " at " << x;
      // The tolerance widens from 1e-8 to 1e-5 and 1e-3 because each further difference divides
      // the rounding error by another power of the step.
      EXPECT_NEAR(f->derivative2(x), numeric.derivative2(x), 1e-5 * std::max(1.0, std::fabs(f->derivative2(x))))
          << name << " at " << x;
      EXPECT_NEAR(f->derivative3(x), numeric.derivative3(x), 1e-3 * std::max(1.0, std::fabs(f->derivative3(x))))
          << name << " at " << x;
      double v = 0, slope = 0;
      f->valueAndDerivative(x, v, slope);
      EXPECT_NEAR(v, f->value(x), 1e-15 * std::fabs(v)) << name;
      EXPECT_NEAR(slope, f->derivative(x), 1e-14 * std::fabs(slope)) << name;
    }
  }
}

// Antiderivatives give exact, oriented integrals that match the quadrature.
TEST(StdFunctions, AntiderivativesMatchTheQuadrature) {
  EXPECT_EQ(stdSqr().integral(0, 3, 1e-1), 9.0);  // exact, whatever the tolerance
  // Swapped limits flip the sign. A tolerance of 0 is fine because x^3 / 3 is evaluated at the two
  // ends and nothing is iterated.
  EXPECT_EQ(stdSqr().integral(3, 0, 0), -9.0);
  struct Case {
    const char* name;
    std::shared_ptr<stdFunctionF> f;
    double a, b;
  };
  // The interval 2 to 3 lies past pi/2, where the cosine is negative, so the antiderivative
  // -ln|cos x| needs its absolute value there. No interval crosses a pole of the tangent.
  const Case cases[] = {
      {"lin", std::make_shared<stdLin>(2, 1), -1, 2},  {"xn", std::make_shared<stdXN>(2.5), 0.5, 2},
      {"cos", std::make_shared<stdCos>(2, 1, 3), 0, 2}, {"sin", std::make_shared<stdSin>(2, 1, 3), 0, 2},
      {"exp", std::make_shared<stdExp>(0.5, 1, 2), -1, 1}, {"tan", std::make_shared<stdTan>(), -1, 1.2},
      {"tan beyond pi/2", std::make_shared<stdTan>(), 2, 3}, {"ln", std::make_shared<stdLn>(), 0.5, 4},
  };
  for (const Case& c : cases) {
    // The quadrature works to 1e-12, tighter than the 1e-10 allowed below, so its own error does
    // not decide the comparison.
    ccQuadrature<double> quadrature(*c.f, 1e-12);
    EXPECT_NEAR(c.f->integral(c.a, c.b, 1e-12), quadrature.split(c.a, c.b), 1e-10) << c.name;
  }
}

TEST(StdFunctions, TextFormsAndShapeQueries) {
  strLabelSize<128> text;
  EXPECT_TRUE(stdLin(2, 1).textForm(text));
  EXPECT_STREQ(text.c_str(), "2*t+1");
  // With slope 0 the term in t is dropped and the constant stands alone.
  EXPECT_TRUE(stdLin(0, 1.5).textForm(text));
  EXPECT_STREQ(text.c_str(), "1.5");
  EXPECT_TRUE(stdSqr().textForm(text));
  EXPECT_STREQ(text.c_str(), "sqr(t)");
  EXPECT_TRUE(stdSqrt().textForm(text));
  EXPECT_STREQ(text.c_str(), "sqrt(t)");
  // A function without a text form returns false and also clears the buffer, which still held
  // "sqrt(t)" from the call before.
  EXPECT_FALSE(stdCos(1, 0, 1).textForm(text));
  EXPECT_TRUE(text.empty());

  txtStringOutput out(64);
  // writeText returns the stream it was given, so that calls can be chained.
  EXPECT_EQ(&stdLin(-0.5, 3).writeText(out), &out);
  stdCos(1, 0, 1).writeText(out);  // no text form: nothing written
  out.write(" ");
  stdSqrt().writeText(out);
  EXPECT_STREQ(out.text(), "-0.5*t+3 sqrt(t)");

  // A slope counts as zero somewhere between 1e-301 and 1e-299, so isConstant does not demand an
  // exact 0.
  EXPECT_TRUE(stdLin(1e-301, 4).isConstant());
  EXPECT_FALSE(stdLin(1e-299, 4).isConstant());
  EXPECT_TRUE(stdLin(1, 0).isPiecewiseLinear());
  EXPECT_TRUE(stdAbs().isPiecewiseLinear());
  EXPECT_FALSE(stdSqr().isPiecewiseLinear());
}

TEST(StdFunctions, ReferenceWrapper) {
  // A default-constructed reference holds no function and evaluates to 0 throughout. Passing a
  // null pointer, or wrapping an empty reference, raises an error instead.
  refStdFunction empty;
  // The outputs start at 1, so a call that left one of them untouched would show up in the sum
  // below.
  double v = 1, slope = 1, re = 1, im = 1;
  EXPECT_EQ(empty.value(2), 0);
  EXPECT_EQ(empty.derivative3(2), 0);
  EXPECT_EQ(empty.integral(0, 1, 1e-6), 0);
  empty.valueAndDerivative(1, v, slope);
  empty.valuePair(1, re, im);
  EXPECT_EQ(v + slope + re + im, 0);
  // Although its value is 0 everywhere, an empty reference claims neither property.
  EXPECT_FALSE(empty.isConstant());
  EXPECT_FALSE(empty.isPiecewiseLinear());
  EXPECT_EQ(raisedMessage([] { refStdFunction r(nullptr); }), "Invalid function");
  EXPECT_EQ(raisedMessage([&] { refStdFunction r(empty, 0, 1); }), "Invalid function");

  refStdFunction sqr(new stdSqr);
  // Copying shares the function object and raises its count to 2; the function itself is not
  // duplicated.
  refStdFunction copy = sqr;
  EXPECT_EQ(sqr.useCount(), 2);
  EXPECT_EQ(copy.get(), sqr.get());
  EXPECT_EQ(copy.value(3), 9);
  EXPECT_EQ(copy.integral(0, 3, 1), 9);
  EXPECT_EQ(copy.valueComplex({0, 2}), stdComplex(-4, 0));

  refStdFunction lin(new stdLin(0, 7));
  // The shape queries are passed on to the wrapped function, here a line with slope 0.
  EXPECT_TRUE(lin.isConstant());
  EXPECT_TRUE(lin.isPiecewiseLinear());
}

// fWrap through the reference constructor: t = 0 .. 1 covers x0 .. x1.
TEST(StdFunctions, WrapScalesOntoT) {
  refStdFunction cube(new stdXN(3));
  refStdFunction wrapped(cube, 1, 3);  // g(t) = (1 + 2t)^3
  EXPECT_EQ(cube.useCount(), 2);       // the wrap shares the function
  EXPECT_DOUBLE_EQ(wrapped.value(0.5), 8);
  // At t = 0.5 the inner argument is x = 1 + 2t = 2. Each derivative brings in another factor of
  // the scale 2: 3x^2 * 2 = 24, then 6x * 4 = 48, then 6 * 8 = 48.
  EXPECT_DOUBLE_EQ(wrapped.derivative(0.5), 3 * 4 * 2);
  EXPECT_DOUBLE_EQ(wrapped.derivative2(0.5), 6 * 2 * 4);
  EXPECT_DOUBLE_EQ(wrapped.derivative3(0.5), 6 * 8);
  EXPECT_DOUBLE_EQ(wrapped.integral(0, 1, 1e-9), (81.0 / 4 - 1.0 / 4) / 2);  // (1/s) * integral of x^3 over [1, 3]
  // The wrap has to keep its own reference, since the inner refStdFunction is a temporary that
  // ends with this statement. The integral of sqrt(4t) over [0, 1] is 4/3.
  refStdFunction wrappedSqrt(refStdFunction(new stdSqrt), 0, 4);                // numerical integral, complex too
  EXPECT_NEAR(wrappedSqrt.integral(0, 1, 1e-10), 16.0 / 3 / 4, 1e-9);
  EXPECT_NEAR(wrappedSqrt.integralComplex(0, 1, 1e-10).real(), 16.0 / 3 / 4, 1e-9);

  // The direct constructor takes an offset and a scale, whereas the reference constructor above
  // takes the two end points.
  fWrap direct(cube, 2, -1);  // g(t) = (2 - t)^3
  EXPECT_DOUBLE_EQ(direct.value(1), 1);
  EXPECT_DOUBLE_EQ(direct.derivative(1), -3);
  EXPECT_EQ(direct.eps, 1e-14);
}

TEST(StdFunctions, RandomNumbers) {
  stdRandomSeed(7);
  std::vector<int32_t> first;
  // Each starts at the opposite end of the range, so the first draw already replaces them.
  int32_t lowest = 32767, highest = 0;
  for (int i = 0; i < 20000; ++i) {
    const int32_t r = stdRandom15();
    if (i < 5) first.push_back(r);
    lowest = std::min(lowest, r);
    highest = std::max(highest, r);
  }
  EXPECT_GE(lowest, 0);
  EXPECT_LE(highest, 32767);
  EXPECT_GT(highest - lowest, 32000);  // spread over the whole range
  // The same seed must replay the same sequence, so the first five draws have to come back in
  // order.
  stdRandomSeed(7);
  for (int32_t r : first) EXPECT_EQ(stdRandom15(), r);
  for (int i = 0; i < 100; ++i) {
    // The argument sets the far end of the range, and a negative one gives values from -4 to 0.
    const double v = stdRandom1().value(-4);
    EXPECT_LE(v, 0);
    EXPECT_GE(v, -4);
  }
}

}  // namespace
