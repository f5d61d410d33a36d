#include "platform/large_pages.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace lom {
namespace {

constexpr const char* kVariable = "GLIBC_TUNABLES";
constexpr const char* kSetting = "glibc.malloc.hugetlb=1";

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kOwnAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kOwnAllocator = true;
#else
constexpr bool kOwnAllocator = false;
#endif
#else
constexpr bool kOwnAllocator = false;
#endif

// Whether the kernel hands out huge pages to memory advised for them
// ("always" or "madvise" chosen, not "never").
bool HugePagesOnRequest() {
  std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string modes;
  std::getline(in, modes);
  return modes.find("[always]") != std::string::npos || modes.find("[madvise]") != std::string::npos;
}

}  // namespace

bool CanStartWithLargePages() {
  const char* preloaded = std::getenv("LD_PRELOAD");  // valgrind, or another malloc
  return !kOwnAllocator && (preloaded == nullptr || *preloaded == '\0') && HugePagesOnRequest();
}

void StartWithLargePages(char** argv, const char* self) {
  if (argv == nullptr || argv[0] == nullptr) return;
  const char* tunables = std::getenv(kVariable);
  if (tunables != nullptr) {
    // Started again by the branch below: the setting has been read.
    if (std::strcmp(tunables, kSetting) == 0) unsetenv(kVariable);
    return;
  }
  if (!CanStartWithLargePages()) return;
  if (setenv(kVariable, kSetting, 1) != 0) return;
  execv(self, argv);
  unsetenv(kVariable);  // not started: run on as we are
}

}  // namespace lom
