// lomcli: the editor's command-line tool. It drives the same layout document,
// file readers and writers as the editor, headless, for scripts, tests and
// benchmarks.
//
//   lomcli [--answer yes|no|cancel] [--script-engines none|all|c,matlab,trellis,lua]
//          [--dxf-unit U] [--dxf-width W] [--dxf-resolution R] COMMAND ARGS...
//
// Exit codes: 0 success, 1 an operation failed (a read or write that could
// not be done or reported errors), 2 a usage error.
#include <iostream>
#include <optional>

#include "database/script_engines.h"
#include "driver.h"
#include "platform/large_pages.h"

namespace lom {
namespace {

void PrintUsage(std::ostream& err) {
  err << "usage: lomcli [--answer yes|no|cancel] [--script-engines LIST]\n"
         "              [--dxf-unit U] [--dxf-width W] [--dxf-resolution R] COMMAND ARGS...\n"
         "commands:\n";
  for (const Command& c : Commands())
    err << "  " << c.name << " " << c.arguments << "\n      " << c.summary << "\n";
}

std::optional<MsgAnswer> ParseAnswer(std::string_view text) {
  if (text == "yes") return MsgAnswer::Yes;
  if (text == "no") return MsgAnswer::No;
  if (text == "cancel") return MsgAnswer::Cancel;
  return std::nullopt;
}

// The script engines the editor's start-up probe would have found. Files keep
// their script objects either way (reading one runs nothing); `run` probes
// the machine's engines for the objects it runs.
bool SetScriptEngines(std::string_view list) {
  ScriptEngineFlags flags;
  const bool all = list == "all";
  if (list != "none" && !all) {
    for (size_t begin = 0; begin <= list.size();) {
      const size_t comma = std::min(list.find(',', begin), list.size());
      const std::string_view name = list.substr(begin, comma - begin);
      if (name == "c") flags.cScript = true;
      else if (name == "matlab") flags.matlab = true;
      else if (name == "trellis") flags.trellis = true;
      else if (name == "lua") flags.lua = true;
      else return false;
      begin = comma + 1;
    }
  }
  if (all) flags = {true, true, true, true};
  ProbedScriptEngines().engines = flags;
  return true;
}

int Main(int argc, char** argv) {
  DriverMessages messages;
  ScopedMessages scoped(&messages);
  Driver driver{std::cout, std::cerr, messages, {}, {argv, argv + argc}};
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if ((arg == "--answer" || arg == "--script-engines") && i + 1 >= argc)
      return driver.Usage(std::string(arg) + " needs a value");
    if (arg == "--answer") {
      const auto answer = ParseAnswer(argv[++i]);
      if (!answer) return driver.Usage(std::string("--answer ") + argv[i] + ": takes yes, no or cancel");
      messages.SetFixedAnswer(answer);
    } else if (arg == "--script-engines") {
      if (!SetScriptEngines(argv[++i]))
        return driver.Usage(std::string("--script-engines ") + argv[i] +
                            ": takes none, all or a comma-separated list of c, matlab, trellis, lua");
    } else if (arg.starts_with("--dxf-")) {
      if (i + 1 >= argc) return driver.Usage(std::string(arg) + " needs a value");
      if (const std::string bad = SetFormatOption(arg, argv[++i], driver.dxf); !bad.empty()) return driver.Usage(bad);
    } else if (arg == "--help" || arg == "-h") {
      PrintUsage(std::cout);
      return kExitOk;
    } else {
      args.emplace_back(arg);
    }
  }
  if (args.empty()) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const Command* command = FindCommand(args[0]);
  if (!command && args[0].starts_with("-")) return driver.Usage("unknown option " + args[0]);
  if (!command) return driver.Usage("unknown command " + args[0]);
  RegisterDriverFormats();
  return command->run(driver, {args.begin() + 1, args.end()});
}

}  // namespace
}  // namespace lom

int main(int argc, char** argv) {
  lom::StartWithLargePages(argv);
  return lom::Main(argc, argv);
}
