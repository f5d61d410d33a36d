/*
 * Provides one settings object, built on first use and shared.
 */
#include "database/settings.h"

namespace lom {

DatabaseSettings& DbSettings() {
  static DatabaseSettings settings;
  return settings;
}

}  // namespace lom
