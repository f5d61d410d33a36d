// Pixmill: turns a bitmap into a CIF file of boxes or polygons.
#include "tbmmainform.h"
#include "tool_main.h"

int main(int argc, char** argv) {
  return toolsui::RunTool<pixmill::TBMMainForm>(argc, argv, "Bitmap converter");
}
