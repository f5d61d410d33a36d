// lomira_builtin(name, ...): calls Octave's own function name, as builtin() does. The
// bridge registers it with autoload from its absolute file when Octave starts, and makes
// every call of its own through it. An autoloaded function comes before the working
// folder and the path, so no .m file that a script's cd or addpath brings in (builtin.m
// itself among them) stands in for the bridge's calls.
//
// lomira_builtin('lomira_child', fcn, ...) calls fcn(...) in a child process of this Octave
// (with no standard input, killed when this Octave dies) and answers true when fcn returned
// and false when it failed, called exit or the child was killed. Whatever the child changes
// in Octave (autoloads, command-line functions, globals, onCleanup objects, breakpoints,
// hooks) ends with it: the runner runs every script so, and this Octave stays as the
// editor made it.
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include <octave/oct.h>
#include <octave/interpreter.h>
#include <octave/symtab.h>

namespace {

void FlushOutput() {
  octave_stdout.flush();
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
}

// The child's side: standard input from /dev/null (the editor's next commands are the
// parent's), SIGKILL when the parent dies, fcn called; _exit, so that nothing of Octave's
// own exit (onCleanup objects, atexit functions) runs.
[[noreturn]] void RunChild(octave::interpreter& interp, const octave_value_list& args, pid_t parent) {
  int status = 1;
  const int none = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (none >= 0 && dup2(none, 0) == 0 && prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent) {
    try {
      interp.feval(args(1), args.slice(2, args.length() - 2), 0);
      status = 0;
    } catch (...) {
    }
  }
  FlushOutput();
  _exit(status);
}

octave_value_list RunInChild(octave::interpreter& interp, const octave_value_list& args) {
  if (args.length() < 2) error("lomira_builtin: lomira_child needs a function");
  FlushOutput();  // else the child would print the parent's pending output again
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) error("lomira_builtin: cannot start a child process: %s", std::strerror(errno));
  if (child == 0) RunChild(interp, args, parent);
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return ovl(false);
  }
  return ovl(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}  // namespace

DEFMETHOD_DLD(lomira_builtin, interp, args, nargout,
              "lomira_builtin (NAME, ...): call Octave's own function NAME")
{
  if (args.length() == 0) print_usage();
  const std::string name = args(0).xstring_value("lomira_builtin: NAME must be a string");
  if (name == "lomira_child") return RunInChild(interp, args);
  const octave_value fcn = interp.get_symbol_table().builtin_find(name);
  if (fcn.is_undefined()) error("lomira_builtin: no function '%s'", name.c_str());
  return interp.feval(fcn.function_value(), args.splice(0, 1), nargout);
}
