// Lists of script values beside plain double arrays: a 10^5-element list of
// doubles (each element a script value holding a double scalar) against a
// btResArrayItemSub<double> of the same numbers, for the element arithmetic
// (operateAllScalar), the norm (valueAsDouble), writing the object text and
// reading it back. Then the script value itself: copies and clones of a
// 1000-element array value (beside copying a shared_ptr and the 1000 doubles)
// and addAssign of two double arrays beside a plain C++ loop. Prints the
// times and the cost per element, the plain C++ in the "plain" column;
// asserts nothing.
#include <cstdlib>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

#include "bench_timing.h"
#include "result/resultarray.h"

namespace {

std::string Written(IO_Object& object) {
  std::ostringstream out;
  object.write(out, 0);
  return out.str();
}

void Read(const std::string& text) { delete Parse_IO_Object::readText(text.data(), text.size()); }

// copies of a value (two count changes each) beside shared_ptr copies, and
// clones beside copying the doubles.
void CopyBenches(long copies, long clones) {
  exprValue array(new btResArrayItemSub<double>(1000, "a", 0));
  auto shared = std::make_shared<std::vector<double>>(1000, 1.0);
  Compare("exprValue copy (1000 elements)", copies,
          [&] {
            for (long k = 0; k < copies; ++k) {
              exprValue copy = array;
              Escape(&copy);
            }
          },
          [&] {
            for (long k = 0; k < copies; ++k) {
              auto copy = shared;
              Escape(&copy);
            }
          });
  Compare("exprValue clone (1000 elements)", clones,
          [&] {
            for (long k = 0; k < clones; ++k) {
              exprValue copy = array.clone();
              Escape(&copy);
            }
          },
          [&] {
            for (long k = 0; k < clones; ++k) {
              std::vector<double> copy(*shared);
              Escape(copy.data());
            }
          });
}

void AddAssignBench(long n) {
  const auto count = static_cast<uint32_t>(n);
  exprValue a(new btResArrayItemSub<double>(count)), b(new btResArrayItemSub<double>(count));
  std::vector<double> x(count), y(count);
  for (uint32_t i = 0; i < count; ++i) {
    x[i] = 1e-3 * i;
    y[i] = 2.0 - 1e-3 * i;
  }
  auto* left = static_cast<btResArrayItemSub<double>*>(a.result());
  auto* right = static_cast<btResArrayItemSub<double>*>(b.result());
  for (uint32_t i = 0; i < count; ++i) {
    *left->elements.at(i) = x[i];
    *right->elements.at(i) = y[i];
  }
  Compare("addAssign (double arrays)", n, [&] { a.addAssign(b); },
          [&] {
            for (uint32_t i = 0; i < count; ++i) x[i] += y[i];
            Escape(x.data());
          });
}

}  // namespace

int main(int argc, char** argv) {
  registerResultClasses();
  const long n = argc > 1 ? std::atol(argv[1]) : 100000;
  const auto count = static_cast<uint32_t>(n);
  btResArrayItemSub<exprValue> values(count, "v", 0);
  btResArrayItemSub<double> doubles(count, "d", 0);
  for (uint32_t i = 0; i < count; ++i) {
    values.setElementAt(exprValue(1e-3 * i), i);
    *doubles.elements.at(i) = 1e-3 * i;
  }
  Compare("operateAllScalar (x 1.5)", n, [&] { values.operateAllScalar(1.5, opMultiply); },
          [&] { doubles.operateAllScalar(1.5, opMultiply); });
  Compare("valueAsDouble (norm)", n, [&] { sink = values.valueAsDouble(); }, [&] { sink = doubles.valueAsDouble(); });
  std::string valueText, doubleText;
  Compare("write object text", n, [&] { valueText = Written(values); }, [&] { doubleText = Written(doubles); });
  Escape(valueText.data());
  std::printf("%-34s %9zu bytes (double array %zu bytes)\n", "text size", valueText.size(), doubleText.size());
  Compare("read object text", n, [&] { Read(valueText); }, [&] { Read(doubleText); });
  CopyBenches(argc > 2 ? std::atol(argv[2]) : 10000000, argc > 3 ? std::atol(argv[3]) : 100000);
  AddAssignBench(argc > 4 ? std::atol(argv[4]) : 10000000);
  return 0;
}
