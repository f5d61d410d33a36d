// Lomira 4. Until the main window exists this prints what the layout database
// makes of a small demo layout built in memory.
#include <cstdio>

#include "database/layout.h"
#include "demo_layout.h"
#include "layout_report.h"

int main(int argc, char** argv) {
  if (argc > 1)
    std::fprintf(stderr, "note: reading layout files is not built yet; showing the demo layout "
                         "instead of %s\n", argv[1]);
  lom::Layout layout;
  lom::BuildDemoLayout(layout);
  std::printf("Lomira 4 - demo layout in memory\n\n");
  lom::PrintLayoutReport(layout, stdout);
  return 0;
}
