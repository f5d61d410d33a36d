#include "sql/mariadbclient.h"

#include "data/stderror.h"
#include "platform/dynlib.h"

namespace {

constexpr const char* kLibraryName = "libmariadb.so.3";

// Each function of the table with the name the library exports it by.
template <class F>
bool bind(lom::DynamicLibrary& library, F& slot, const char* name) {
  slot = library.Function<F>(name);
  return slot != nullptr;
}

bool bindAll(lom::DynamicLibrary& library, MariaDbClient& c) {
  return bind(library, c.init, "mysql_init") && bind(library, c.options, "mysql_options") &&
         bind(library, c.realConnect, "mysql_real_connect") && bind(library, c.close, "mysql_close") &&
         bind(library, c.errorNumber, "mysql_errno") && bind(library, c.error, "mysql_error") &&
         bind(library, c.realQuery, "mysql_real_query") && bind(library, c.storeResult, "mysql_store_result") &&
         bind(library, c.freeResult, "mysql_free_result") && bind(library, c.fieldCount, "mysql_field_count") &&
         bind(library, c.affectedRows, "mysql_affected_rows") && bind(library, c.fieldSeek, "mysql_field_seek") &&
         bind(library, c.fetchField, "mysql_fetch_field") && bind(library, c.numFields, "mysql_num_fields") &&
         bind(library, c.numRows, "mysql_num_rows") && bind(library, c.fetchRow, "mysql_fetch_row") &&
         bind(library, c.fetchLengths, "mysql_fetch_lengths");
}

// The library with its table, made on first use and never freed: the
// library's TLS layer cleans up at exit and must still be mapped then.
struct Loaded {
  lom::DynamicLibrary library;
  MariaDbClient client{};
  bool ok = false;
};

Loaded* loadOnce() {
  auto* loaded = new Loaded;
  loaded->ok = loaded->library.Load(kLibraryName) && bindAll(loaded->library, loaded->client);
  return loaded;
}

}  // namespace

const MariaDbClient& mariaDbClient() {
  static Loaded* const loaded = loadOnce();
  if (!loaded->ok) TR2L_RAISE_FORMAT("MariaDB client library not available: %s", loaded->library.Error().c_str());
  return loaded->client;
}
