#include <ostream>

#include "database/layout.h"
#include "driver.h"

namespace lom {
namespace {

bool TakeOption(std::string_view arg, SaveAsOptions& options) {
  if (arg == "--no-ext") options.noExtensions = true;
  else if (arg == "--flatten") options.flatten = true;
  else if (arg == "--remove-empty") options.removeEmpty = true;
  else if (arg == "--remove-unused") options.removeUnused = true;
  else return false;
  return true;
}

}  // namespace

// convert IN OUT [options]: the save goes through the layout's own save with
// the save-as options as the dialog would give them. It failed when the read
// or the save reported failure or errors.
int RunConvert(Driver& driver, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  SaveAsOptions options;
  for (const std::string& arg : args) {
    if (arg.rfind("--", 0) == 0) {
      if (!TakeOption(arg, options)) return driver.Usage("convert: unknown option " + arg);
    } else {
      files.push_back(arg);
    }
  }
  if (files.size() != 2) return driver.Usage("convert takes an input and an output file");
  Layout layout;
  if (!driver.Open(layout, files[0])) return kExitFailed;
  return driver.Save(layout, files[1], options) ? kExitOk : kExitFailed;
}

}  // namespace lom
