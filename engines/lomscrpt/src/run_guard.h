// The guard of a C script's run: the runner process that the host starts, which runs the
// script in a child of its own and ends everything below it when the run ends.
//
// The guard is a sub-reaper: a process below it whose parent ends is handed to the guard,
// never to init. So whatever the script starts stays below the guard, also a child that
// leaves the process group or the session (setpgid, setsid) or clears its parent-death
// signal, and the guard can end it. It does so when the script's process ended, when the
// host asks it (SIGTERM) and when the host dies (its parent-death signal is SIGTERM).
#pragma once

#include <sys/types.h>

namespace lomscrpt {

// Makes the guard and returns in the script's process. Returns in the runner itself when
// no child could be made. Never returns in the guard, which calls sendRest with the
// message pipe once the script's process and everything below ended. A first argument that
// is not the pid of the runner's parent (the host ended already) ends the runner with
// status 3.
void GuardScript(int argc, char** argv, void (*sendRest)(int fd));

// Ends every process below this one (see above) and collects them; gives up after a few
// seconds against a script that forks faster than it is ended.
void EndDescendants();

}  // namespace lomscrpt
