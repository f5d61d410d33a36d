// The program's heap in 2 MB pages where the system hands them out on
// request (transparent huge pages): one page fault then brings 512 pages of
// 4 KB, and the fracturing and checks of the exports, which touch tens of
// megabytes afresh for each large shape, run a third faster.
#pragma once

namespace lom {

// Called first thing in main, before anything is written. The C library
// reads its allocator's settings once, when the program starts, so the
// program is started once more in place (same process, same arguments) with
// "glibc.malloc.hugetlb=1" in GLIBC_TUNABLES; that started program takes the
// variable out again, so that the programs it starts find the environment as
// the user left it. Nothing is done when the user has set GLIBC_TUNABLES (to
// any value: "glibc.malloc.hugetlb=0" keeps 4 KB pages), when a library is
// preloaded (valgrind, another allocator), when the system has no huge pages
// to hand out, or in a build under a sanitizer (which brings its own
// allocator). When the start fails the program runs on as it is. `self` is
// the program to start (the running one).
void StartWithLargePages(char** argv, const char* self = "/proc/self/exe");

// Whether StartWithLargePages starts the program again when GLIBC_TUNABLES
// is not set (the system, the build and LD_PRELOAD allow it).
bool CanStartWithLargePages();

}  // namespace lom
