// Width profiles: values, slopes, higher derivatives, the constant and linear
// answers and both text forms of every class in one table; the exponential
// profile at its ends and at rate 0, the parabolic one at and below t = 0.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/txtreadyoutputs.h"
#include "num/elementary.h"
#include "num/width.h"

namespace {

std::string longForm(const widthBase& w) {
  txtStringOutput out(64);
  w.writeText(out);
  return out.text();
}

std::string shortForm(const widthBase& w) {
  txtStringOutput out(64);
  w.writeShort(out);
  return out.text();
}

// One row of the table. make builds a fresh profile, and value, slope and second are the closed
// formulas it is compared with, written independently of the class under test.
struct Case {
  const char* name;
  std::function<std::unique_ptr<widthBase>()> make;
  std::function<double(double)> value, slope, second;
  bool constant, linear;
  const char* longText;
  const char* shortText;
};

// These live at namespace scope because widthNegative and widthRatio keep only pointers to them. A
// local inside a make lambda would be gone before the profile is evaluated.
const widthConstant one(1), three(3);
const widthLinear oneToThree(1, 3);

TEST(WidthProfiles, ValuesSlopesAndTextForms) {
  // B and D follow the formula in the header for a = 1, b = 2, k = 1: B = (2 - e)/(1 - e), about
  // 0.418, and D = 1 - B, about 0.582. Their sum is 1, the width at t = 0.
  const double e = std::exp(1.0), B = (2 - e) / (1 - e), D = 1 - B;
  // The ratio row uses r = 0, halfway between 1 and 1 + 2t, hence 1 + t. It is linear but not
  // constant, as only one of its two profiles is constant. The function row expects stdLin(-2, 5)
  // to mean 5 - 2t, slope first.
  const std::vector<Case> cases = {
      {"none", [] { return std::make_unique<widthNone>(); }, [](double) { return 0.0; },
       [](double) { return 0.0; }, [](double) { return 0.0; }, true, true, "-", ""},
      {"constant", [] { return std::make_unique<widthConstant>(2.5); }, [](double) { return 2.5; },
       [](double) { return 0.0; }, [](double) { return 0.0; }, true, true, "wfix(2.5)", "WC(2.5)"},
      {"negative constant", [] { return std::make_unique<widthNConstant>(-2.5); }, [](double) { return -2.5; },
       [](double) { return 0.0; }, [](double) { return 0.0; }, true, true, "wfix(-2.5)", "WC(-2.5)"},
      {"linear", [] { return std::make_unique<widthLinear>(1, 3); }, [](double t) { return 1 + 2 * t; },
       [](double) { return 2.0; }, [](double) { return 0.0; }, false, true, "wlin(1,3)", "WL(1,3)"},
      {"parabolic", [] { return std::make_unique<widthParabolic>(0, 4); }, [](double t) { return 4 * std::sqrt(t); },
       [](double t) { return 2 / std::sqrt(t); }, [](double t) { return -1 / (t * std::sqrt(t)); }, false, false,
       "par(0,4)", "WP(0,4)"},
      {"exponential", [] { return std::make_unique<widthExponential>(1, 2, 1); },
       [=](double t) { return D * std::exp(t) + B; }, [=](double t) { return D * std::exp(t); },
       [=](double t) { return D * std::exp(t); }, false, false, "exp(1,2,1)", "WE(1,2,1)"},
      {"negative", [] { return std::make_unique<widthNegative>(oneToThree); }, [](double t) { return -1 - 2 * t; },
       [](double) { return -2.0; }, [](double) { return 0.0; }, false, true, "-wlin(1,3)", ""},
      {"ratio", [] { return std::make_unique<widthRatio>(one, oneToThree, 0); }, [](double t) { return 1 + t; },
       [](double) { return 1.0; }, [](double) { return 0.0; }, false, true, "ratio 0 wfix(1)wlin(1,3)",
       "ratio 0 wfix(1)wlin(1,3)"},
      {"function", [] { return std::make_unique<widthFunction>(refStdFunction(new stdLin(-2, 5))); },
       [](double t) { return 5 - 2 * t; }, [](double) { return -2.0; }, [](double) { return 0.0; }, false, true,
       "fun(...)", "-WF-()"},
  };
  for (const Case& c : cases) {
    const auto w = c.make();
    // t = 0 is left out because the parabolic formulas for slope and second derivative divide by
    // sqrt(t). At 0.25 they give 4 and -8.
    for (double t : {0.25, 0.5, 1.0}) {
      EXPECT_NEAR(w->value(t), c.value(t), 1e-14) << c.name << " at " << t;
      EXPECT_NEAR(w->derivative(t), c.slope(t), 1e-9) << c.name << " at " << t;
      // The tolerance is wide because widthParabolic has no derivative2 of its own and relies on
      // the numerical one.
      EXPECT_NEAR(w->derivative2(t), c.second(t), 1e-4) << c.name << " at " << t;
      double v = 0, s = 0;
      w->valueAndDerivative(t, v, s);
      // Equality is exact here: asking for the pair must give the very number that value gives,
      // not merely a close one.
      EXPECT_EQ(v, w->value(t)) << c.name << " at " << t;
      EXPECT_NEAR(s, c.slope(t), 1e-9) << c.name << " at " << t;
    }
    EXPECT_EQ(w->isConstant(), c.constant) << c.name;
    EXPECT_EQ(w->isLinear(), c.linear) << c.name;
    EXPECT_EQ(longForm(*w), c.longText) << c.name;
    EXPECT_EQ(shortForm(*w), c.shortText) << c.name;
  }
}

TEST(WidthProfiles, RatioRunsFromTheFirstToTheSecond) {
  // With constants 1 and 3 the mix is 1 + 2(r + 1)/2 = r + 2, so -1, 0 and 1 give 1, 2 and 3.
  // Mixing two constants must also report itself as constant.
  for (const auto& [r, want] : {std::pair{-1.0, 1.0}, std::pair{0.0, 2.0}, std::pair{1.0, 3.0}}) {
    const widthRatio ratio(one, three, r);
    EXPECT_EQ(ratio.value(0.3), want) << r;
    EXPECT_TRUE(ratio.isConstant());
  }
}

TEST(WidthProfiles, ExponentialEndsAndRateZero) {
  // The rates cover growth, decay, a nearly straight curve and a steep one. At 1e-9 a plain exp(k)
  // - 1 would keep only about seven digits and miss the 1e-12 tolerance between the ends; expm1
  // keeps them.
  for (double k : {1.0, -3.0, 1e-9, 40.0}) {
    const widthExponential w(1, 2, k);
    EXPECT_NEAR(w.value(0), 1, 1e-12) << k;
    EXPECT_NEAR(w.value(1), 2, 1e-12) << k;
    EXPECT_FALSE(w.isLinear()) << k;
  }
  // Rate 0 is the limit of the formula: the straight profile from a to b.
  const widthExponential flat(1, 2, 0);
  for (double t : {0.0, 0.5, 1.0}) {
    EXPECT_EQ(flat.value(t), 1 + t);
    EXPECT_EQ(flat.derivative(t), 1);
    EXPECT_EQ(flat.derivative2(t), 0);
    EXPECT_EQ(flat.derivative3(t), 0);
  }
  EXPECT_TRUE(flat.isLinear());
  // This rate is tiny but not flat, so it still takes the exponential branch. D is about 1e12 and
  // expm1(5e-13) about 5e-13, which together add the expected 0.5.
  const widthExponential nearlyFlat(1, 2, 1e-12);
  EXPECT_NEAR(nearlyFlat.value(0.5), 1.5, 1e-9);
  EXPECT_NEAR(nearlyFlat.derivative(0.5), 1, 1e-9);
}

// The square root is taken at 1e-24 where t is not positive, in the value as
// in the slope: finite at and below 0.
TEST(WidthProfiles, ParabolicAtAndBelowZero) {
  const widthParabolic w(0, 4);
  EXPECT_EQ(w.value(0.25), 2);
  EXPECT_EQ(w.derivative(0.25), 4);
  // The substitute argument 1e-24 has the root 1e-12, so the value is 4 * 1e-12 and the slope 4 /
  // (2 * 1e-12) = 2e12. The same numbers must come out for zero and for negative t, however small.
  for (double t : {0.0, -1e-30, -0.5}) {
    double v = 0, s = 0;
    w.valueAndDerivative(t, v, s);
    EXPECT_DOUBLE_EQ(v, 4e-12) << t;
    EXPECT_DOUBLE_EQ(s, 2e12) << t;
    EXPECT_DOUBLE_EQ(w.value(t), 4e-12) << t;
  }
}

// The braces keep this an expression; with parentheses the statement would declare a function
// named refStdFunction.
TEST(WidthProfiles, FunctionNeedsItsFunction) { EXPECT_THROW(widthFunction{refStdFunction()}, stdError_Range); }

}  // namespace
