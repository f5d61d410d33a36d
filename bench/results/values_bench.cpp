// Lists of script values beside plain double arrays: a 10^5-element list of
// doubles (each element a script value holding a double scalar) against a
// btResArrayItemSub<double> of the same numbers, for the element arithmetic
// (operateAllScalar), the norm (valueAsDouble), writing the object text and
// reading it back. Prints the times and the cost per element, the double
// array in the "plain" column; asserts nothing.
#include <cstdlib>
#include <memory>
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
  return 0;
}
