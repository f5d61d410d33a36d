// Converts a double far beyond the range of int64_t, the undefined behaviour
// the fuzzer once found in the array hit test. Built with the fuzz build's
// flags, the sanitizer must end the program here.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

int main(int argc, char**) {
  volatile double far = 1e30 * argc;
  const auto n = static_cast<int64_t>(far);
  std::printf("the conversion gave %lld and the program went on\n", static_cast<long long>(n));
  return 0;
}
