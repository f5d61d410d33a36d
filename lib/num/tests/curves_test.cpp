// The parametric curves: position and three derivatives against closed forms,
// outputs left alone outside [0, 1], the edges of width curves, series at
// their joints, the curve base's chord distance, turn angle and sampling.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "data/stderror.h"
#include "data/tests/test_support.h"
#include "lambda_function.h"
#include "num/curvefit.h"
#include "num/curves.h"
#include "num/width.h"

namespace {

constexpr double pi = std::numbers::pi;

struct Jet {
  shapePoint p[4];  // position, d1, d2, d3
};

// An exact circular arc of radius R turning left by a, as a width curve
// with a generic edge.
class Arc : public btWCurve {
 public:
  Arc(const widthBase& w, double radius, double angle) : btWCurve(w, 0, 1), R(radius), a(angle) {}
  void evaluateCentre(double t, shapePoint* pos, shapePoint* d1, shapePoint* d2, shapePoint* d3) const override {
    const double c = std::cos(a * t), s = std::sin(a * t);
    if (pos) *pos = {R * s, R * (1 - c)};
    if (d1) *d1 = {R * a * c, R * a * s};
    if (d2) *d2 = {-R * a * a * s, R * a * a * c};
    if (d3) *d3 = {-R * a * a * a * c, -R * a * a * a * s};
  }
  double R, a;
};

Jet evaluateAll(const btCurve& c, double t, bool centre) {
  Jet j;
  const auto* w = dynamic_cast<const btWCurve*>(&c);
  if (centre && w) w->evaluateCentre(t, &j.p[0], &j.p[1], &j.p[2], &j.p[3]);
  else c.evaluate(t, &j.p[0], &j.p[1], &j.p[2], &j.p[3]);
  return j;
}

const widthNone none;
const widthConstant two(2);
const widthLinear flatLinear(0, 0);

ccRefPtr<btCurve> ref(btCurve* c) { return ccRefPtr<btCurve>(c); }

btPolynom* parabola(double scale) {
  ccVarArray<shapePoint> p;
  for (shapePoint q : {shapePoint{0, 0}, shapePoint{1, 0}, shapePoint{0, 1}}) p.append(q);
  return new btPolynom(none, p, scale);
}

// A cubic without a width, so that its evaluation is exact: a0 t^3 + a1 t^2 + a2 t.
btInterconnect* cubicOf(shapePoint a0, shapePoint a1, shapePoint a2) {
  auto* c = new btInterconnect;
  c->a0 = a0;
  c->a1 = a1;
  c->a2 = a2;
  return c;
}

btInterconnect* cubic() {
  auto* c = new btInterconnect;
  c->a0 = {1, 2};
  c->a1 = {3, 4};
  c->a2 = {5, 6};
  c->a3 = {7, 8};
  return c;
}

struct Case {
  const char* name;
  std::function<btCurve*()> make;
  bool centre;  // compare the centre line of a width curve
  std::function<Jet(double)> exact;
  double tolerance[4];  // per order: numerical derivatives are less exact
};

Jet bendJet(double R, double A, double t) {
  const double a = std::fabs(A), s = A < 0 ? -1 : 1, c = std::cos(a * t), n = std::sin(a * t);
  return {{{R * n, s * R * (1 - c)},
           {R * a * c, s * R * a * n},
           {-R * a * a * n, s * R * a * a * c},
           {-R * a * a * a * c, -s * R * a * a * a * n}}};
}

// The circle of radius 2 about the origin, t in radians.
Jet circleJet(double t) {
  const double c = 2 * std::cos(t), s = 2 * std::sin(t);
  return Jet{{{c, s}, {-s, c}, {-c, -s}, {s, -c}}};
}

std::vector<Case> cases() {
  const double exact[4] = {1e-12, 1e-12, 1e-12, 1e-12};
  const double numeric[4] = {1e-12, 1e-7, 1e-4, 2e-1};
  return {
      {"taper", [] { return new btTaper(none, 3, 1); }, true,
       [](double t) { return Jet{{{3 * t, t}, {3, 1}, {0, 0}, {0, 0}}}; }, {exact[0], exact[1], exact[2], exact[3]}},
      {"taper edge", [] { return new btTaper(flatLinear, 3, 1); }, false,
       [](double t) { return Jet{{{3 * t, t}, {3, 1}, {0, 0}, {0, 0}}}; }, {exact[0], exact[1], exact[2], exact[3]}},
      {"bend left", [] { return new btBend(none, 10, pi / 2); }, true,
       [](double t) { return bendJet(10, pi / 2, t); }, {exact[0], exact[1], 1e-11, 1e-11}},
      {"bend right", [] { return new btBend(none, 10, -pi / 2); }, true,
       [](double t) { return bendJet(10, -pi / 2, t); }, {exact[0], exact[1], 1e-11, 1e-11}},
      {"bend edge", [] { return new btBend(none, 10, -pi / 2); }, false,
       [](double t) { return bendJet(10, -pi / 2, t); }, {numeric[0], 1e-6, 1e-3, 1}},
      {"cosine S-bend", [] { return new btCosBend(none, 100, 10); }, true,
       [](double t) {
         return Jet{{{100 * t, 5 * (1 - std::cos(pi * t))},
                     {100, 5 * pi * std::sin(pi * t)},
                     {0, 5 * pi * pi * std::cos(pi * t)},
                     {0, -5 * pi * pi * pi * std::sin(pi * t)}}};
       },
       {1e-12, 1e-12, 1e-11, 1e-10}},
      {"sine S-bend", [] { return new btSinBend(none, 100, 10); }, true,
       [](double t) {
         return Jet{{{100 * t, 10 * (t - std::sin(2 * pi * t) / (2 * pi))},
                     {100, 10 * (1 - std::cos(2 * pi * t))},
                     {0, 20 * pi * std::sin(2 * pi * t)},
                     {0, 40 * pi * pi * std::cos(2 * pi * t)}}};
       },
       {1e-12, 1e-12, 1e-11, 1e-10}},
      {"polynomial", [] { return parabola(2); }, true,
       [](double t) { return Jet{{{2 * t, 4 * t * t}, {2, 8 * t}, {0, 8}, {0, 0}}}; }, {1e-15, 1e-15, 1e-15, 1e-15}},
      {"centre path", [] { return new btCenterPath(none, ref(cubicOf({0, 0}, {0, 4}, {2, 0})), {}, {}, {}); }, true,
       [](double t) { return Jet{{{2 * t, 4 * t * t}, {2, 8 * t}, {0, 8}, {0, 0}}}; }, {1e-15, 1e-15, 1e-15, 1e-15}},
      {"curve mix",
       [] { return new btCurveRatio(ref(cubicOf({0, 0}, {0, 4}, {2, 0})), ref(cubicOf({0, 0}, {0, 0}, {4, 0})), 0); },
       false,
       [](double t) { return Jet{{{3 * t, 2 * t * t}, {3, 4 * t}, {0, 4}, {0, 0}}}; }, {1e-15, 1e-15, 1e-15, 1e-15}},
      {"width ratio", [] {
         static const std::unique_ptr<btInterconnect> base(cubic());
         return new btWratio(none, none, 0.5, base.get());
       },
       true,
       [](double t) {
         return Jet{{{((t + 3) * t + 5) * t + 7, ((2 * t + 4) * t + 6) * t + 8},
                     {(3 * t + 6) * t + 5, (6 * t + 8) * t + 6},
                     {6 * t + 6, 12 * t + 8},
                     {6, 12}}};
       },
       {1e-13, 1e-13, 1e-13, 1e-13}},
      {"interconnect", [] { return cubic(); }, false,
       [](double t) {
         return Jet{{{((t + 3) * t + 5) * t + 7, ((2 * t + 4) * t + 6) * t + 8},
                     {(3 * t + 6) * t + 5, (6 * t + 8) * t + 6},
                     {6 * t + 6, 12 * t + 8},
                     {6, 12}}};
       },
       {1e-13, 1e-13, 1e-13, 1e-13}},
      {"expression", [] {
         return new btExprCurve(refStdFunction(new ComplexLambda([](double t) { return std::polar(2.0, t); })));
       },
       false,
       circleJet,
       {numeric[0], numeric[1], numeric[2], numeric[3]}},
      {"expression width curve", [] {
         return new btExprWidthCurve(none,
                                     refStdFunction(new ComplexLambda([](double t) { return std::polar(2.0, t); })));
       },
       true,
       circleJet,
       {numeric[0], numeric[1], numeric[2], numeric[3]}},
  };
}

TEST(Curves, PositionAndDerivativesAgainstClosedForms) {
  for (const Case& c : cases()) {
    std::unique_ptr<btCurve> curve(c.make());
    for (double t : {0.0, 0.5, 1.0}) {
      const Jet got = evaluateAll(*curve, t, c.centre), want = c.exact(t);
      for (int k = 0; k < 4; ++k) {
        const double scale = 1 + std::hypot(want.p[k].x, want.p[k].y);
        EXPECT_NEAR(got.p[k].x, want.p[k].x, c.tolerance[k] * scale) << c.name << " order " << k << " at " << t;
        EXPECT_NEAR(got.p[k].y, want.p[k].y, c.tolerance[k] * scale) << c.name << " order " << k << " at " << t;
      }
    }
  }
}

TEST(Curves, OutputsUntouchedJustOutsideTheRange) {
  RecordingSink sink;  // numerical derivatives warn outside their range
  stdErrorSinkScope scope(&sink);
  const shapePoint mark{-123, 456};
  for (const Case& c : cases()) {
    if (std::string(c.name) == "curve mix") continue;  // mixes write (0, 0) there
    std::unique_ptr<btCurve> curve(c.make());
    for (double t : {-1e-7, 1.0000001}) {
      Jet j{{mark, mark, mark, mark}};
      curve->evaluate(t, &j.p[0], &j.p[1], &j.p[2], &j.p[3]);
      for (int k = 0; k < 4; ++k) EXPECT_EQ(j.p[k], mark) << c.name << " order " << k << " at " << t;
    }
  }
}

// A positive width puts the edge on the left of travel, whichever way the
// curve turns; a negative width on the right.
TEST(Curves, EdgeOnTheLeftOfTravelInBothSenses) {
  const widthConstant minusTwo(-2);
  for (double angle : {pi / 2, -pi / 2, 3.0, -0.2}) {
    for (const widthBase* w : {static_cast<const widthBase*>(&two), static_cast<const widthBase*>(&minusTwo)}) {
      const btBend bend(*w, 10, angle);
      const Arc arcWithGenericEdge(*w, 10, 1);  // the generic edge, for comparison
      for (const btWCurve* curve : {static_cast<const btWCurve*>(&bend), static_cast<const btWCurve*>(&arcWithGenericEdge)}) {
        for (double t : {0.0, 0.3, 1.0}) {
          shapePoint c, d, edge;
          curve->evaluateCentre(t, &c, &d, nullptr, nullptr);
          curve->evaluate(t, &edge, nullptr, nullptr, nullptr);
          const double L = std::hypot(d.x, d.y);
          const shapePoint left{-d.y / L, d.x / L};
          EXPECT_NEAR((edge.x - c.x) * left.x + (edge.y - c.y) * left.y, w->value(t) / 2, 1e-12)
              << "angle " << angle << " width " << w->value(t) << " at " << t;
        }
      }
    }
  }
}

// The edge answers its own third derivative: on an arc of radius R with a
// constant width w it is the arc of radius R - w/2.
TEST(Curves, EdgeHasItsOwnThirdDerivative) {
  const widthConstant ten(10);
  const Arc arc(ten, 20, 1.2);
  for (double t : {0.0, 0.5, 1.0}) {
    shapePoint d1, d2, d3;
    arc.evaluate(t, nullptr, &d1, &d2, &d3);
    const double rho = 15, a = 1.2, c = std::cos(a * t), s = std::sin(a * t);
    EXPECT_NEAR(d1.x, rho * a * c, 1e-10);
    EXPECT_NEAR(d1.y, rho * a * s, 1e-10);
    EXPECT_NEAR(d2.x, -rho * a * a * s, 1e-10);
    EXPECT_NEAR(d2.y, rho * a * a * c, 1e-10);
    // Third differences of positions: a few tenths (the centre's would be off by 8).
    EXPECT_NEAR(d3.x, -rho * a * a * a * c, 0.3) << t;
    EXPECT_NEAR(d3.y, -rho * a * a * a * s, 0.3) << t;
  }
}

// Widths within 0.001 are widened to 0.001 of their sign; an exact 0 and a
// standing centre line give the centre itself.
TEST(Curves, EdgeAtTinyAndZeroWidth) {
  const struct {
    double width, offset;
  } rows[] = {{0.0004, 0.0005}, {-0.0004, -0.0005}, {0.001, 0.0005}, {0.0, 0.0}, {0.004, 0.002}};
  for (const auto& row : rows) {
    const widthConstant w(row.width);
    const btCosBend bend(w, 100, 10);
    shapePoint c, d, edge;
    bend.evaluateCentre(0.3, &c, &d, nullptr, nullptr);
    bend.evaluate(0.3, &edge, nullptr, nullptr, nullptr);
    const double L = std::hypot(d.x, d.y);
    EXPECT_NEAR((edge.x - c.x) * -d.y / L + (edge.y - c.y) * d.x / L, row.offset, 1e-15) << row.width;
  }
  const btTaper standing(two, 0, 0);
  const btPolynom still(two, 0, 1);  // no coefficients: the origin, zero speed
  shapePoint pos{9, 9}, d1{9, 9}, d2{9, 9}, d3{9, 9};
  still.evaluate(0.5, &pos, &d1, &d2, &d3);
  for (const shapePoint& p : {pos, d1, d2, d3}) EXPECT_EQ(p, (shapePoint{0, 0}));
}

// Member k covers [ts + k e, ts + (k + 1) e]; at a joint the later member
// answers, at te the last one at its local 1.
TEST(Curves, SeriesMembersAtTheirJoints) {
  btCurveSeries series(2, 0, 1, 1e-14);
  series.members.append(ref(new btTaper(none, 1, 0)));
  series.members.append(ref(new btTaper(none, 1, 0)));
  series.transforms.append(afTranslation(0, 0));
  series.transforms.append(afTranslateRotate(1, 0, pi / 2));
  const struct {
    double t;
    shapePoint pos, d1;
  } rows[] = {{0, {0, 0}, {2, 0}}, {0.25, {0.5, 0}, {2, 0}}, {0.5, {1, 0}, {0, 2}}, {0.75, {1, 0.5}, {0, 2}},
              {1, {1, 1}, {0, 2}}};
  for (const auto& row : rows) {
    shapePoint pos, d1, d2;
    series.evaluate(row.t, &pos, &d1, &d2, nullptr);
    EXPECT_NEAR(pos.x, row.pos.x, 1e-15) << row.t;
    EXPECT_NEAR(pos.y, row.pos.y, 1e-15) << row.t;
    EXPECT_NEAR(d1.x, row.d1.x, 1e-15) << row.t;
    EXPECT_NEAR(d1.y, row.d1.y, 1e-15) << row.t;
  }
  shapePoint pos;
  EXPECT_THROW(series.evaluate(1.7, &pos, nullptr, nullptr, nullptr), stdError_Range);
  EXPECT_THROW(series.evaluate(-0.2, &pos, nullptr, nullptr, nullptr), stdError_Range);
  btCurveSeries empty(0, 0, 1, 1e-14);
  pos = {3, 3};
  empty.evaluate(0.5, &pos, nullptr, nullptr, nullptr);
  EXPECT_EQ(pos, (shapePoint{3, 3}));
}

// (t - (ts + k e)) / e at t = te rounds above 1 for 3, 6, 7, 9 and 12
// members; the last member refused it and the series gave its start.
TEST(Curves, SeriesOfEveryLengthEndsAtItsLastMembersEnd) {
  for (uint32_t n = 2; n <= 12; ++n) {
    btCurveSeries series(n, 0, 1, 1e-14);
    for (uint32_t k = 0; k < n; ++k) {
      series.members.append(ref(new btTaper(none, 1, 0)));
      series.transforms.append(afTranslateRotate(k, k, 0));  // member k from (k, k) to (k + 1, k)
    }
    for (double t : {1.0, std::nextafter(1.0, 0.0), 1 - 1e-12}) {
      shapePoint pos{-7, -7}, d1;
      series.evaluate(t, &pos, &d1, nullptr, nullptr);
      EXPECT_NEAR(pos.x, n, 1e-9) << n << " members at " << t;
      EXPECT_NEAR(pos.y, n - 1, 1e-15) << n << " members at " << t;
      EXPECT_NEAR(d1.x, n, 1e-9) << n;
    }
  }
}

TEST(Curves, MixEndsPassTheirCurveThrough) {
  const btCurveRatio first(ref(parabola(1)), ref(new btTaper(none, 4, 0)), 1);
  const btCurveRatio second(ref(parabola(1)), ref(new btTaper(none, 4, 0)), -1);
  shapePoint p, q;
  first.evaluate(0.5, &p, nullptr, nullptr, nullptr);
  second.evaluate(0.5, &q, nullptr, nullptr, nullptr);
  EXPECT_EQ(p, (shapePoint{0.5, 0.25}));
  EXPECT_EQ(q, (shapePoint{2, 0}));
}

TEST(CurveBase, ChordDistanceTurnAngleAndCurvature) {
  const btBend bend(none, 10, pi / 2);
  EXPECT_EQ(bend.chordDistance(0.2, 0.4, 0), 0);
  EXPECT_EQ(bend.chordDistance(0.2, 0.4, 0.4), 0);
  EXPECT_EQ(bend.chordDistance(0.2, 0, 0), 0);
  EXPECT_THROW(bend.chordDistance(0.2, 0.4, -0.1), stdError_Range);
  EXPECT_THROW(bend.chordDistance(0.2, 0.4, 0.5), stdError_Range);
  // The sagitta of a quarter circle of radius 10.
  const btCosBend straightish(none, 1, 0);
  EXPECT_NEAR(straightish.maxDeviation(0.1, 0.5), 0, 1e-12);
  const Arc arc(none, 10, pi / 2);
  EXPECT_NEAR(arc.maxDeviation(0, 1), 10 * (1 - std::cos(pi / 4)), 1e-5);
  EXPECT_NEAR(arc.maxDeviationAt(0, 1), 0.5, 1e-5);
  EXPECT_NEAR(arc.curvatureRadius(0.3), 10, 1e-12);
  EXPECT_NEAR(bend.turnAngle(0, 1), pi / 2, 1e-10);
  // Parallel tangents: the cosine may round past 1, the angle stays 0.
  const btTaper line(none, -29820377.243416086, 82271609.582235366);  // |a|^2 / (|a| |a|) rounds above 1
  for (double t : {0.0, 0.1, 0.37}) EXPECT_EQ(line.turnAngle(t, 0.5), 0) << t;
}

// A taper with a linear width is straight: no deviation, the rest in one step.
TEST(CurveBase, LinearTaperStepsOverTheRest) {
  const widthLinear w(1, 3);
  const btTaper taper(w, 10, 2);
  EXPECT_EQ(taper.maxDeviation(0.2, 0.3), 0);
  EXPECT_EQ(taper.pathStep(0.2, 1, 0.001), 0.8);
  EXPECT_EQ(taper.angleStep(0.2, 1, 0.01), 0.8);
}

TEST(CurveBase, FixedCountSampling) {
  const btCosBend bend(none, 100, 10, 0.2, 0.7);
  ccVarArray<double> list;
  shapeSettings settings;
  EXPECT_EQ(bend.sample(&settings, list, 7), 50u);
  EXPECT_EQ(list[0], 0.2);
  EXPECT_EQ(list[49], 0.7);
  EXPECT_NEAR(list[1] - list[0], 0.5 / 49, 1e-15);
  EXPECT_EQ(bend.sample(nullptr, list, 3), 3u);
  EXPECT_NEAR(list[1], 0.45, 1e-15);
  EXPECT_EQ(bend.sample(nullptr, list, 1), 1u);  // one count: ts alone
  EXPECT_EQ(list[0], 0.2);
}

// The adaptive walk starts at ts, ends at te, rises strictly, and moves on
// even when the angle step it is given is not positive.
TEST(CurveBase, AdaptiveSamplingWalks) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  const btBend bend(two, 10, pi / 2);
  const btCosBend sbend(none, 100, 10);
  const struct {
    int32_t flags;
    double angle, path;
  } rows[] = {{1, 0.01, 0.001}, {2, 0.05, 0.001}, {3, 0.05, 0.01}, {2, 0, 0.001}, {2, -0.1, 0.001}, {4, 0.1, 0.1}};
  for (const btCurve* curve : {static_cast<const btCurve*>(&bend), static_cast<const btCurve*>(&sbend)}) {
    for (const auto& row : rows) {
      shapeSettings settings;
      settings.flags = row.flags;
      settings.angleStep = row.angle;
      settings.pathStep = row.path;
      ccVarArray<double> list;
      const uint32_t n = curve->sample(&settings, list, 0);
      ASSERT_GE(n, 2u) << row.flags;
      EXPECT_EQ(list[0], 0);
      EXPECT_EQ(list[n - 1], 1);
      for (uint32_t i = 1; i < n; ++i) ASSERT_GT(list[i], list[i - 1]) << row.flags << " at " << i;
    }
  }
  EXPECT_TRUE(sink.log.empty()) << sink.log.front().text;
}

// A speed that is not integrable at t = 0.5 defeats the quadrature: the
// length warns and answers the part it had summed, not 0.
TEST(CurveBase, ArcLengthThatMissesItsBudgetWarns) {
  class HalfDefined : public btNoIO_Curve {
   public:
    HalfDefined() : btNoIO_Curve(0, 1, 1e-14) {}
    void evaluate(double t, shapePoint* pos, shapePoint* d1, shapePoint*, shapePoint*) const override {
      if (pos) *pos = {t, 0};
      if (d1) *d1 = {1 / std::fabs(t - 0.5), 0};
    }
  } kinked;
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  const double length = kinked.length(1);
  ASSERT_EQ(sink.log.size(), 1u);
  EXPECT_EQ(sink.log[0].text, "Arc length did not reach the requested accuracy");
  EXPECT_GT(length, 1);
  EXPECT_TRUE(std::isfinite(length));
  EXPECT_NEAR(btBend(none, 10, 1).length(1), 10, 1e-12);
  EXPECT_NEAR(btBend(none, 10, 1).length(0.5), 5, 1e-12);
}

}  // namespace
