// Linear interpolation and resampling of one-dimensional items on their axis,
// with numpy.interp as the peer on random ascending grids.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "data/tests/test_support.h"
#include "num/tests/python_peer.h"
#include "result/resultarray.h"

namespace {

using Complex = std::complex<double>;

template <class T>
std::unique_ptr<btResArrayItemSub<T>> itemOn(const std::vector<double>& axis, const std::vector<T>& values) {
  auto item = std::make_unique<btResArrayItemSub<T>>(static_cast<uint32_t>(values.size()), "wave", btUnit::Volt);
  item->axis(0)->clear();
  for (double p : axis) item->axis(0)->append(p);
  item->axis(0)->unit = btUnit::Meter;
  item->axis(0)->label = "position";
  for (uint32_t i = 0; i < values.size(); ++i) *item->elements.at(i) = values[i];
  return item;
}

ccVarArray<double> storeOf(const std::vector<double>& values) {
  ccVarArray<double> store;
  for (double v : values) store.append(v);
  return store;
}

template <class T>
std::vector<T> elementsOf(const btResult* result) {
  auto* item = dynamic_cast<const btResArrayItemSub<T>*>(result);
  if (!item) return {};
  return std::vector<T>(item->elements.begin(), item->elements.end());
}

TEST(ResultInterpolation, BetweenAndOutsideTheAxis) {
  auto item = itemOn<double>({0, 0.5, 1}, {10, 20, 40});
  EXPECT_EQ(item->interpolate(0.25).asDouble(), 15.0);
  EXPECT_EQ(item->interpolate(0.0).asDouble(), 10.0);
  EXPECT_EQ(item->interpolate(1.0).asDouble(), 40.0);
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({}, {})->interpolate(0.0); }), "Boundary fail 0<=0<0");
  auto z = itemOn<Complex>({0, 1}, {{0, 0}, {2, -4}});
  EXPECT_EQ(z->interpolate(0.5).complexValue(), Complex(1, -2));
  EXPECT_EQ(z->interpolate2D(0.5, 0).asDouble(), 0.0);
  auto p = itemOn<shapePoint>({0, 1}, {{0, 0}, {2, -4}});
  exprValue mid = p->interpolate(0.25);
  EXPECT_EQ(mid.result()->typeCode(), resultPoint);
  EXPECT_EQ(mid.asComplex(), Complex(0.5, -1));
  auto f = itemOn<VectFld>({0, 1}, {VectFld(), VectFld(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24)});
  exprValue halfway = f->interpolate(0.5);
  auto* half = asScalarItem<VectFld>(halfway.result());
  ASSERT_TRUE(half);
  EXPECT_TRUE(half->value == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  exprValue outside = item->interpolate(1.5);
  EXPECT_EQ(outside.asDouble(), 0.0);
  EXPECT_EQ(outside.result()->typeCode(), resultDouble);
  EXPECT_STREQ(outside.result()->name.c_str(), "");
  EXPECT_EQ(item->interpolate2D(0.75, 99).asDouble(), 30.0);
  EXPECT_EQ(item->interpolate(std::nan("")).asDouble(), 0.0);
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({1.0}, {5.0})->interpolate(1.0); }), "Boundary fail 0<=1<1");
  // An axis longer than the row reads past the elements.
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({0, 1, 2}, {1, 2})->interpolate(1.5); }), "Out of bound");
  // Equal neighbours take the left element.
  EXPECT_EQ(itemOn<double>({0, 1, 1, 2}, {0, 5, 7, 9})->interpolate(1.0).asDouble(), 5.0);
}

TEST(ResultInterpolation, OtherTypesAnswerIntegerZero) {
  btResArrayItemSub<strLabelSize<768>> texts(2);
  exprValue zero = texts.interpolate(0.5);
  EXPECT_EQ(zero.result()->typeCode(), resultInt);
  EXPECT_EQ(zero.asDouble(), 0.0);
}

TEST(ResultInterpolation, ResamplingKeepsEndsAndLeavesOutsideZero) {
  auto item = itemOn<double>({0, 1, 2}, {0, 10, 20});
  std::unique_ptr<btResult> r(item->resampleOnAxis(storeOf({-1, 0.5, 2, 3})));
  ASSERT_TRUE(r);
  EXPECT_EQ(elementsOf<double>(r.get()), (std::vector<double>{0, 5, 20, 0}));
  const btResult::Axis* axis = r->constAxis(0);
  EXPECT_EQ(std::vector<double>(axis->begin(), axis->end()), (std::vector<double>{-1, 0.5, 2, 3}));
  EXPECT_EQ(axis->unit, btUnit::Meter);
  EXPECT_STREQ(axis->label.c_str(), "position");
  EXPECT_STREQ(r->name.c_str(), "wave");
  EXPECT_EQ(r->unit, btUnit::Volt);

  std::unique_ptr<btResult> same(item->resampleOnAxis(storeOf({0, 1, 2})));
  EXPECT_EQ(elementsOf<double>(same.get()), (std::vector<double>{0, 10, 20}));
  // Both ends included even when the new positions start below the axis.
  std::unique_ptr<btResult> ends(item->resampleOnAxis(storeOf({-5, 0, 2, 7})));
  EXPECT_EQ(elementsOf<double>(ends.get()), (std::vector<double>{0, 0, 20, 0}));
  std::unique_ptr<btResult> ends2(itemOn<double>({0, 1, 2}, {3, 10, 20})->resampleOnAxis(storeOf({-5, 0, 2, 7})));
  EXPECT_EQ(elementsOf<double>(ends2.get()), (std::vector<double>{0, 3, 20, 0}));

  std::unique_ptr<btResult> z(
      itemOn<Complex>({0, 1, 2}, {{0, 0}, {10, 1}, {20, 2}})->resampleOnAxis(storeOf({-1, 0.5, 2, 3})));
  EXPECT_EQ(elementsOf<Complex>(z.get()), (std::vector<Complex>{{0, 0}, {5, 0.5}, {20, 2}, {0, 0}}));
  std::unique_ptr<btResult> p(
      itemOn<shapePoint>({0, 1, 2}, {{0, 0}, {10, -1}, {20, -2}})->resampleOnAxis(storeOf({-1, 0.5, 2, 3})));
  EXPECT_EQ(elementsOf<shapePoint>(p.get()),
            (std::vector<shapePoint>{{0, 0}, {5, -0.5}, {20, -2}, {0, 0}}));
  std::unique_ptr<btResult> f(itemOn<VectFld>({0, 1}, {VectFld(), VectFld(2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24)})
                                  ->resampleOnAxis(storeOf({0.5, 1.5})));
  std::vector<VectFld> fields = elementsOf<VectFld>(f.get());
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_TRUE(fields[0] == VectFld(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12));
  EXPECT_TRUE(fields[1].isZero());

  EXPECT_EQ(raisedMessage([&] { item->resampleOnAxis(storeOf({})); }), "Boundary fail 0<=0<0");
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({}, {})->resampleOnAxis(storeOf({1})); }), "Boundary fail 0<=0<0");
  EXPECT_EQ(raisedMessage([&] { itemOn<double>({1.0}, {4.0})->resampleOnAxis(storeOf({1})); }),
            "Boundary fail 0<=1<1");
  EXPECT_EQ(std::unique_ptr<btResult>(btResArrayItemSub<int32_t>(3).resampleOnAxis(storeOf({0.5}))), nullptr);
  EXPECT_EQ(std::unique_ptr<btResult>(btResArrayItemSub<lowTime>(3).resampleOnAxis(storeOf({0.5}))), nullptr);
}

// Random ascending grids, interpolated here and by numpy.interp (0 outside).
TEST(ResultInterpolationPeer, AgreesWithNumpyInterp) {
  TR2L_REQUIRE_PYTHON_MODULES("numpy");
  std::mt19937_64 random(37);
  std::uniform_real_distribution<double> step(1e-3, 2.0), value(-1e3, 1e3);
  std::ostringstream script;
  script.precision(17);
  script << "import numpy\ncases = []\n";
  std::vector<std::unique_ptr<btResult>> results;
  for (int c = 0; c < 20; ++c) {
    std::vector<double> x, y, u;
    double at = value(random) / 100;
    for (int i = 0, n = 2 + c * 7; i < n; ++i) {
      x.push_back(at);
      y.push_back(value(random));
      at += step(random);
    }
    double from = x.front() - 1.0, span = x.back() - x.front() + 2.0;
    for (int i = 0, m = 5 + c * 11; i < m; ++i) u.push_back(from + span * i / (m - 1));
    u.push_back(x.front());
    u.push_back(x.back());
    std::sort(u.begin(), u.end());
    results.emplace_back(itemOn<double>(x, y)->resampleOnAxis(storeOf(u)));
    auto list = [&](const std::vector<double>& v) {
      script << "[";
      for (double d : v) script << d << ",";
      script << "]";
    };
    script << "cases.append((";
    list(x);
    script << ",";
    list(y);
    script << ",";
    list(u);
    script << "))\n";
  }
  script << "for x, y, u in cases:\n  print(' '.join(repr(float(v)) for v in numpy.interp(u, x, y, left=0.0, "
            "right=0.0)))\n";
  std::optional<std::string> out = runPython(script.str());
  ASSERT_TRUE(out);
  std::istringstream lines(*out);
  for (const auto& r : results) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream numbers(line);
    std::vector<double> ours = elementsOf<double>(r.get());
    for (double mine : ours) {
      double theirs = 0;
      ASSERT_TRUE(numbers >> theirs);
      EXPECT_NEAR(mine, theirs, 1e-9 * (1 + std::fabs(theirs)));
    }
    double extra;
    EXPECT_FALSE(numbers >> extra);
  }
}

}  // namespace
