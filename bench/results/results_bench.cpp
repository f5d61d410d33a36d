// Timed making and releasing of scalar results: 10^7 double scalars and 10^6
// text scalars, each made as a script value (a new item behind a new counted
// reference), shared once and released; beside them the same number of plain
// heap allocations of a double and of a 768-byte text. Prints the times and the
// cost per value; asserts nothing.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "expr/exprvalue.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Keeps the optimizer from dropping the loops and the plain allocations.
volatile double sink = 0;
void Escape(void* p) { asm volatile("" : : "g"(p) : "memory"); }

template <class Make>
double Time(long count, Make make) {
  auto start = Clock::now();
  double sum = 0;
  for (long i = 0; i < count; ++i) sum += make(i);
  sink = sum;
  return Seconds(start);
}

void Report(const char* what, long count, double seconds, double plain) {
  std::printf("%-34s %9ld  %7.3f s  %6.1f ns each  (plain allocation %6.1f ns, ratio %.1f)\n", what, count, seconds,
              1e9 * seconds / count, 1e9 * plain / count, seconds / plain);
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
  return 0;
}
