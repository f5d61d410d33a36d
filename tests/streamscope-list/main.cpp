// streamscope-list FILE: prints the listing that the streamscope window shows
// and saves (with line feeds). Message boxes go to standard error as
// "Error: text". Exit code 0 when the listing ended normally (at ENDLIB
// without an error), 1 when it ended in an error, 2 on wrong usage.
#include <cstdio>
#include <string>

#include "streamscope/gdslister.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: streamscope-list FILE\n");
    return 2;
  }
  streamscope::TextBuffer text;
  text.StreamTo(stdout);  // printed as it is made, never held whole
  streamscope::ListResult result = streamscope::DumpGdsFile(argv[1], text);
  if (std::fflush(stdout) != 0 || text.WriteFailed()) return 1;
  return result.ok ? 0 : 1;
}
