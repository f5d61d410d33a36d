// Timed making and releasing of scalar results: 10^7 double scalars and 10^6
// text scalars, each made as a script value (a new item behind a new counted
// reference), shared once and released; beside them the same number of plain
// heap allocations of a double and of a 768-byte text. Then the element
// arithmetic of a 10^7-element double array (operateAllScalar, applyFunction
// with a sine, valueAsDouble), interpolate at 10^6 positions and
// resampleOnAxis from 10^6 onto 2*10^6 positions, each beside a plain C++ loop
// doing the same. Prints the times and the cost per value; asserts nothing.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "result/exprvalue.h"
#include "num/elementary.h"
#include "result/resultarray.h"
#include "bench_timing.h"

namespace {

template <class Make>
double Time(long count, Make make) {
  auto start = Clock::now();
  double sum = 0;
  for (long i = 0; i < count; ++i) sum += make(i);
  sink = sum;
  return Seconds(start);
}

// Linear interpolation on ascending x, 0 outside: the plain peer.
double PlainInterpolate(const std::vector<double>& x, const std::vector<double>& y, double at) {
  if (!(at >= x.front() && at <= x.back())) return 0.0;
  size_t j = std::upper_bound(x.begin(), x.end(), at) - x.begin();
  if (j == x.size()) j = x.size() - 1;
  size_t i = j - 1;
  double w = (at - x[i]) / (x[j] - x[i]);
  return (1 - w) * y[i] + w * y[j];
}

void ArrayBenches(long n, long positions) {
  btResArrayItemSub<double> array(static_cast<uint32_t>(n), "a", 0);
  std::vector<double> plain(n);
  for (long i = 0; i < n; ++i) plain[i] = *array.elements.at(static_cast<uint32_t>(i)) = 1e-3 * i;
  Compare("operateAllScalar (x 1.5)", n, [&] { array.operateAllScalar(1.5, opMultiply); },
          [&] {
            for (double& e : plain) e = 1.5 * e;
            Escape(plain.data());
          });
  stdSin sine(1, 0, 1);
  Compare("applyFunction (sine)", n, [&] { array.applyFunction(sine); },
          [&] {
            for (double& e : plain) e = std::sin(e);
            Escape(plain.data());
          });
  Compare("valueAsDouble (norm)", n, [&] { sink = array.valueAsDouble(); },
          [&] {
            double sum = 0;
            for (double e : plain) sum += e * e;
            sink = std::sqrt(sum);
          });

  btResArrayItemSub<double> wave(static_cast<uint32_t>(positions), "w", 0);
  std::vector<double> x(positions), y(positions);
  for (long i = 0; i < positions; ++i) {
    x[i] = (*wave.axis(0))[static_cast<uint32_t>(i)];
    y[i] = *wave.elements.at(static_cast<uint32_t>(i)) = std::sin(20.0 * x[i]);
  }
  Compare("interpolate (exprValue each)", positions,
          [&] {
            double sum = 0;
            for (long i = 0; i < positions; ++i) sum += wave.interpolate((i + 0.5) / positions).asDouble();
            sink = sum;
          },
          [&] {
            double sum = 0;
            for (long i = 0; i < positions; ++i) sum += PlainInterpolate(x, y, (i + 0.5) / positions);
            sink = sum;
          });
  ccVarArray<double> u(static_cast<uint32_t>(2 * positions));
  std::vector<double> plainU(2 * positions), plainOut(2 * positions);
  for (long i = 0; i < 2 * positions; ++i) u.append(plainU[i] = -0.25 + 1.5 * i / (2 * positions - 1));
  Compare("resampleOnAxis (new positions)", 2 * positions,
          [&] { delete wave.resampleOnAxis(u); },
          [&] {
            for (long i = 0; i < 2 * positions; ++i) plainOut[i] = PlainInterpolate(x, y, plainU[i]);
            Escape(plainOut.data());
          });
}

}  // namespace

int main(int argc, char** argv) {
  long doubles = argc > 1 ? std::atol(argv[1]) : 10000000;
  long texts = argc > 2 ? std::atol(argv[2]) : 1000000;

  double plainDouble = Time(doubles, [](long i) {
    auto value = std::make_unique<double>(static_cast<double>(i));
    Escape(value.get());
    return *value;
  });
  double valueDouble = Time(doubles, [](long i) {
    exprValue value(static_cast<double>(i));
    exprValue shared = value;
    return shared.asDouble();
  });
  Report("double scalars (exprValue)", doubles, valueDouble, plainDouble);

  double plainText = Time(texts, [](long i) {
    auto text = std::make_unique<strLabelSize<768>>();
    Escape(text.get());
    text->format("%ld", i);
    return static_cast<double>(text->length());
  });
  double valueText = Time(texts, [](long i) {
    strLabelSize<768> text;
    text.format("%ld", i);
    exprValue value(text, "t");
    exprValue shared = value;
    return static_cast<double>(shared.asText().length());
  });
  Report("text scalars (exprValue)", texts, valueText, plainText);

  long elements = argc > 3 ? std::atol(argv[3]) : 10000000;
  long positions = argc > 4 ? std::atol(argv[4]) : 1000000;
  ArrayBenches(elements, positions);
  return 0;
}
