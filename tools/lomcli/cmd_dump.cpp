/*
 * Reads one layout file and prints its text listing to driver.out; a failed read ends the command
 * before any listing.
 */
#include <ostream>

#include "database/layout.h"
#include "driver.h"
#include "listing/listing.h"

namespace lom {

// dump FILE
int RunDump(Driver& driver, const std::vector<std::string>& args) {
  if (args.size() != 1) return driver.Usage("dump takes one file");
  Layout layout;
  if (!driver.Open(layout, args[0])) return kExitFailed;
  driver.out << LayoutListing(layout);
  return kExitOk;
}

}  // namespace lom
