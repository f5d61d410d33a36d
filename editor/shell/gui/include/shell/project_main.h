// The editor's entry: builds the application, the main window (which makes
// the engine), opens the file named on the command line once the event loop
// runs, and runs the loop.
#pragma once

namespace lom {

// Returns the process exit code. With LOM_QUIT_AFTER_MS set in the
// environment the main window closes itself after that many milliseconds
// (tests start the program offscreen this way).
int ProjectMain(int argc, char** argv);

}  // namespace lom
