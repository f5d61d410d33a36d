// streamscope [FILE]: shows the records of a GDS-II stream file as annotated
// text; with FILE the window opens listing it.
#include <string>

#include "tformgdsmain.h"
#include "tool_main.h"

int main(int argc, char** argv) {
  std::string file = argc > 1 ? argv[1] : "";
  return toolsui::RunTool<streamscope::TFormGDSMain>(
      argc, argv, "StreamScope", [&file](streamscope::TFormGDSMain& form) {
        if (!file.empty()) form.OpenFile(QString::fromLocal8Bit(file.c_str()));
      });
}
