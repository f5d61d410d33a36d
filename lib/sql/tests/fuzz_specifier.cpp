// Any bytes as a source or database specifier: split, the statement built and
// the name masked, without connecting anywhere. A masked name never holds
// the password it hides.
#include <cstddef>
#include <cstdint>
#include <string>

#include "sql/sqlspecifier.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  sqlSpecifier parsed;
  if (sqlParseSpecifier(text, parsed) && !parsed.database.password.empty()) {
    // Read back, the shown name's password is the mask.
    sqlSpecifier shown;
    if (!sqlParseSpecifier(sqlMaskedIncludeName("@" + text).substr(1), shown) ||
        shown.database.password != "***") {
      __builtin_trap();
    }
  }
  sqlDatabaseAddress address;
  sqlParseDatabaseAddress(text, address);
  sqlMaskedIncludeName(text);
  return 0;
}
