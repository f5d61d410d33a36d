// Lomira 4, the mask-layout editor.
#include "platform/large_pages.h"
#include "shell/project_main.h"

int main(int argc, char** argv) {
  lom::StartWithLargePages(argv);
  return lom::ProjectMain(argc, argv);
}
