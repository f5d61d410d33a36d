/*
 * Reads one layout, collects its statistics and prints them as text. When the collection hit the
 * flat or the depth limit, the figures are withheld and the command fails with that limit's
 * message; the flat limit is named if both were hit.
 */
#include <ostream>

#include "database/hierarchy_walk.h"
#include "database/layout.h"
#include "driver.h"
#include "listing/stats.h"

namespace lom {

// stats FILE
int RunStats(Driver& driver, const std::vector<std::string>& args) {
  if (args.size() != 1) return driver.Usage("stats takes one file");
  Layout layout;
  if (!driver.Open(layout, args[0])) return kExitFailed;
  const LayoutStats stats = CollectStats(layout);
  if (stats.tooMany || stats.tooDeep) {
    driver.err << (stats.tooMany ? FlatLimitMessage() : DepthLimitMessage()) << "\n";
    return kExitFailed;
  }
  driver.out << StatsText(stats);
  return kExitOk;
}

}  // namespace lom
