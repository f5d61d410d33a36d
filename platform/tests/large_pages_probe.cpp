// Prints GLIBC_TUNABLES ("-" when unset) before and after StartWithLargePages:
//   large_pages_probe [SELF]
#include <cstdlib>
#include <iostream>

#include "platform/large_pages.h"

namespace {
void Show(const char* when) {
  const char* v = std::getenv("GLIBC_TUNABLES");
  std::cout << when << " " << (v ? v : "-") << std::endl;
}
}  // namespace

int main(int argc, char** argv) {
  Show("start");
  if (argc > 1)
    lom::StartWithLargePages(argv, argv[1]);
  else
    lom::StartWithLargePages(argv);
  Show("run");
  return 0;
}
