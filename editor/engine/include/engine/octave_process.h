// GNU Octave's command-line program standing in for MATLAB's automation server: started
// once and reused, driven over its standard input, output and error, in a private working
// folder that is removed when it ends.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace lom {

class OctaveProcess {
 public:
  enum class Status { Done, TimedOut, Died, NotStarted };
  struct Result {
    Status status = Status::NotStarted;
    std::string output;  // what the command printed on standard output
    std::string errors;  // and on standard error
  };

  // With a caller file (lomira_builtin.oct), Octave registers it by autoload as it starts,
  // before anything else runs, and every call of this class goes through it (Caller()).
  explicit OctaveProcess(std::string program = "octave-cli", std::string callerFile = {})
      : program_(std::move(program)), callerFile_(std::move(callerFile)) {}
  ~OctaveProcess() { Quit(); }
  OctaveProcess(const OctaveProcess&) = delete;
  OctaveProcess& operator=(const OctaveProcess&) = delete;

  // Starts the program when it does not run; false, with the reason in error, when it
  // cannot be started.
  bool Start(std::string* error = nullptr);
  bool Running() const { return pid_ > 0; }

  // Sends the command (one or more lines) and waits until Octave has run it, at most
  // seconds. A command that times out or an Octave that dies ends the process; the next
  // Start makes a new one.
  Result Execute(const std::string& command, double seconds);
  // The same for a command that prints the end marker itself, on a line of its own (made
  // by command from the marker).
  Result ExecuteMarked(const std::function<std::string(const std::string& marker)>& command, double seconds);

  // Asks Octave to exit, waits a moment, and kills it when it does not.
  void Quit();
  // Ends Octave without asking: for one whose functions can no longer be trusted to be
  // the editor's (an exit command could run a script's own code).
  void Kill();

  // The function through which Octave's own functions are called: "lomira_builtin" with
  // a caller file, else "builtin".
  const char* Caller() const { return callerFile_.empty() ? "builtin" : "lomira_builtin"; }
  // Octave's private working folder while it runs.
  const std::string& Folder() const { return folder_; }
  // Removes the code that the commands left in the working folder (function and MEX files,
  // class, package and private folders, PKG_ADD): no file of one run stands in for a
  // function of the next. Data files stay. True when there was code.
  bool RemoveCode();
  // A file outside the working folder, for what a run reports to the editor.
  std::string ReportFile() const;

 private:
  void CloseDescriptors();
  void RemoveFolder();
  Result Converse(const std::string& input, const std::string& marker, double seconds);

  std::string program_;
  std::string callerFile_;
  pid_t pid_ = -1;
  int input_ = -1, output_ = -1, errors_ = -1;
  uint64_t serial_ = 0;
  std::string folder_;  // Octave's private working folder while it runs
  std::string reports_;  // a private folder of the editor's own while Octave runs
};

// A file or folder name that Octave takes for code where it finds it in a folder of its
// path: a function or MEX file (.m, .oct, .mex*), a class, package or private folder, or a
// PKG_ADD or PKG_DEL file.
bool OctaveCodeName(const std::string& name);

// text as an Octave double-quoted string literal, with its escapes.
std::string OctaveStringLiteral(const std::string& text);
// text as an Octave single-quoted string literal (quotes doubled); line breaks become blanks.
std::string OctaveQuoted(const std::string& text);

}  // namespace lom
