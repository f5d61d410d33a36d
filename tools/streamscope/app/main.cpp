// streamscope: shows the records of a GDS-II stream file as annotated text.
#include "tformgdsmain.h"
#include "tool_main.h"

int main(int argc, char** argv) {
  return toolsui::RunTool<streamscope::TFormGDSMain>(argc, argv, "StreamScope");
}
