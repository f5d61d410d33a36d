// The editor's command-line tool: one run of `lomcli [global options] COMMAND ARGS`.
// Each sub-command is a function in its own file, listed in the table of
// commands.cpp; a new one (a script runner, a renderer, more formats) is one
// more file and one more table row. Commands print through the Driver's
// streams and report message boxes through its sink, so a command can also be
// called from another command (a script of commands) with the same driver.
#pragma once

#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "database/file_options.h"
#include "platform/messages.h"

namespace lom {

class Layout;

inline constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2;

// Message boxes print "Caption: text" on standard error and take their
// default answer, or the one given with --answer.
using DriverMessages = StderrMessages;

struct Driver {
  std::ostream& out;
  std::ostream& err;
  DriverMessages& messages;
  DxfOptions dxf;  // --dxf-unit, --dxf-width, --dxf-resolution
  std::vector<std::string> commandLine;  // as the program was started, its name first

  // A usage error of a command: the message and kExitUsage.
  int Usage(const std::string& message);
  // Opens a file into the layout as the editor does (format by extension)
  // and shows the read's messages; false when it is missing, could not be
  // read or the read reported errors.
  bool Open(Layout& layout, const std::string& path);
  // Saves the layout in the format of the name's extension with the save-as
  // options given and shows the save's messages; false when the file could
  // not be written or the save reported errors. A save without extensions
  // or flattened is an export that leaves the layout as it was.
  bool Save(Layout& layout, const std::string& path, const SaveAsOptions& options);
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
// The files and save-as options (--no-ext, --flatten, --remove-empty,
// --remove-unused) of a save's arguments; the first unknown option, or "".
std::string SaveArguments(const std::vector<std::string>& args, std::vector<std::string>& files,
                          SaveAsOptions& options);
// "" when the picture's name ends in one of the extensions (any letter case);
// else the usage fault, naming the file and the extensions known.
std::string PictureNameRefusal(const std::string& path, std::initializer_list<std::string_view> known);
// Registers the readers and writers of every format library in the build.
void RegisterDriverFormats();
// A global option of a format library (--dxf-unit, --dxf-width,
// --dxf-resolution: the DXF options form's three fields); "" when taken, else
// why not, with the option, the value and what it takes.
std::string SetFormatOption(std::string_view name, const std::string& value, DxfOptions& dxf);
const Command* FindCommand(std::string_view name);
// Keeps the layout a command ends with until the process ends: its memory goes
// back to the system with the process, at once, where freeing it symbol by
// symbol takes a tenth of the time of reading a file of many structures.
// Nothing of the layout runs again (it is only held, as the last thing a command does).
void KeepUntilExit(std::unique_ptr<Layout> layout);

// The arguments of the one-layer commands: files, --layer N, --type K and
// any number of --opt Key=Value.
struct LayerCommandArgs {
  std::vector<std::string> files;
  int layer = -1;
  std::string type;
  std::vector<std::pair<std::string, std::string>> options;
};
// The parsed arguments; the usage fault, or "".
std::string ParseLayerArguments(const std::vector<std::string>& args, LayerCommandArgs& parsed);
// The first --opt that the command ("fracture") or export type ("gerber")
// does not take, as "option Key=Value: ..." with the key, the value and
// what is allowed (the keys known, or what the key takes); "" when all are taken.
std::string LayerOptionRefusal(const std::string& type, const std::vector<std::pair<std::string, std::string>>& options);

// The commands (one file each).
int RunDump(Driver& driver, const std::vector<std::string>& args);
int RunConvert(Driver& driver, const std::vector<std::string>& args);
int RunStats(Driver& driver, const std::vector<std::string>& args);
int RunScript(Driver& driver, const std::vector<std::string>& args);
int RunRender(Driver& driver, const std::vector<std::string>& args);
int RunExport(Driver& driver, const std::vector<std::string>& args);
int RunFracture(Driver& driver, const std::vector<std::string>& args);
int RunCrossSection(Driver& driver, const std::vector<std::string>& args);
int RunMetafile(Driver& driver, const std::vector<std::string>& args);
// Runs the whole command line again in lomcli-draw, beside this program.
int RunInDrawHelper(Driver& driver, const std::vector<std::string>& args);

}  // namespace lom
