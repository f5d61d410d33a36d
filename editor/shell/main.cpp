// Lomira 4. Until the main window exists this starts the application engine
// as the editor does (first-run registry defaults, settings file, layer map,
// file association) and prints what the layout database makes of a small demo
// layout built in memory. The engine writes lomira.ini and layers.map at exit.
#include <cstdio>

#include "database/layout.h"
#include "demo_layout.h"
#include "engine/lom_engine.h"
#include "engine/registry_setup.h"
#include "layout_report.h"

int main(int argc, char** argv) {
  if (argc > 1)
    std::fprintf(stderr, "note: reading layout files is not built yet; showing the demo layout "
                         "instead of %s\n", argv[1]);
  lom::WriteToolPanelDefaults();
  lom::TLomEngine engine;
  lom::RegisterFileTypes();
  lom::Layout layout;
  lom::BuildDemoLayout(layout);
  std::printf("Lomira 4 - demo layout in memory\n\n");
  lom::PrintLayoutReport(layout, stdout);
  if (engine.SettingsPath()) std::printf("\nSettings: %s\n", engine.SettingsPath()->c_str());
  return 0;
}
