// Lomira 4, the mask-layout editor.
#include "shell/project_main.h"

int main(int argc, char** argv) { return lom::ProjectMain(argc, argv); }
