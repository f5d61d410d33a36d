// streamscope-list FILE: prints the listing that the streamscope window shows
// and saves (with line feeds). Message boxes go to standard error as
// "Error: text". Exit code 0 when the listing ended normally (at ENDLIB
// without an error), 1 when it ended in an error, 2 on wrong usage; --help
// (or -h) among the arguments prints the usage on standard output and exits 0.
#include <cstdio>
#include <string>

#include "streamscope/gdslister.h"

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: streamscope-list FILE\n";
  for (int i = 1; i < argc; ++i) {
    if (std::string(argv[i]) == "--help" || std::string(argv[i]) == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
  }
  // An option it does not know is named, not read as a file's name.
  if (argc == 2 && argv[1][0] == '-' && argv[1][1] != '\0')
    std::fprintf(stderr, "streamscope-list: unknown option %s; known: --help\n", argv[1]);
  if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0')) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  streamscope::TextBuffer text;
  text.StreamTo(stdout);  // printed as it is made, never held whole
  streamscope::ListResult result = streamscope::DumpGdsFile(argv[1], text);
  if (std::fflush(stdout) != 0 || text.WriteFailed()) return 1;
  return result.ok ? 0 : 1;
}
