// The layout test driver: one run of `lomcli [global options] COMMAND ARGS`.
// Each sub-command is a function in its own file, listed in the table of
// commands.cpp; a new one (a script runner, a renderer, more formats) is one
// more file and one more table row. Commands print through the Driver's
// streams and report message boxes through its sink, so a command can also be
// called from another command (a script of commands) with the same driver.
#pragma once

#include <iosfwd>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/messages.h"

namespace lom {

class Layout;

inline constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

// Message boxes print "Caption: text" on standard error and take their
// default answer, or the one given with --answer; the driver remembers the
// texts shown, so that a command can tell a failed save from an export.
class DriverMessages : public StderrMessages {
 public:
  MsgAnswer MessageBox(const std::string& caption, const std::string& text, MsgButtons buttons,
                       MsgKind kind, MsgAnswer defaultAnswer) override;
  bool Shown(std::string_view textStart) const;
  void Forget() { texts_.clear(); }

 private:
  std::vector<std::string> texts_;
};

struct Driver {
  std::ostream& out;
  std::ostream& err;
  DriverMessages& messages;

  // A usage error of a command: the message and kExitUsage.
  int Usage(const std::string& message);
  // Opens a file into the layout as the editor does (format by extension);
  // false after a message when it is missing or could not be read.
  bool Open(Layout& layout, const std::string& path);
};

// A sub-command: its arguments after its name; returns the exit code.
using CommandFunction = int (*)(Driver& driver, const std::vector<std::string>& args);

struct Command {
  const char* name;
  const char* arguments;  // for the usage text
  const char* summary;
  CommandFunction run;
};

std::span<const Command> Commands();
// Registers the readers and writers of every format library in the build.
void RegisterDriverFormats();
// A global option of a format library (--dxf-unit, --dxf-width,
// --dxf-resolution: the DXF options form's three fields); false when unknown.
bool SetFormatOption(std::string_view name, const std::string& value);
const Command* FindCommand(std::string_view name);

// The commands (one file each).
int RunDump(Driver& driver, const std::vector<std::string>& args);
int RunConvert(Driver& driver, const std::vector<std::string>& args);
int RunStats(Driver& driver, const std::vector<std::string>& args);
int RunScript(Driver& driver, const std::vector<std::string>& args);
int RunRender(Driver& driver, const std::vector<std::string>& args);

}  // namespace lom
