#include <memory>
#include <ostream>

#include "database/layout.h"
#include "driver.h"

namespace lom {

// convert IN OUT [options]: the save goes through the layout's own save with
// the save-as options as the dialog would give them. It failed when the read
// or the save reported failure or errors.
int RunConvert(Driver& driver, const std::vector<std::string>& args) {
  std::vector<std::string> files;
  SaveAsOptions options;
  if (const std::string bad = SaveArguments(args, files, options); !bad.empty())
    return driver.Usage("convert: unknown option " + bad);
  if (files.size() != 2) return driver.Usage("convert takes an input and an output file");
  auto layout = std::make_unique<Layout>();
  const bool done = driver.Open(*layout, files[0]) && driver.Save(*layout, files[1], options);
  KeepUntilExit(std::move(layout));
  return done ? kExitOk : kExitFailed;
}

}  // namespace lom
