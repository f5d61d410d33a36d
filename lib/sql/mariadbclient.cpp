/*
 * Loads the client library at run time and fills a table of typed function pointers from it. The
 * first call of mariaDbClient() does the work, and its outcome, good or bad, is kept for the whole
 * run. A failed load is therefore not tried again: each later call raises anew.
 */
#include "sql/mariadbclient.h"

#include "data/stderror.h"
#include "platform/dynlib.h"

namespace {

constexpr const char* kLibraryName = "libmariadb.so.3";

// Binding stops at the first missing function, and the table is then never handed out. A function
// added to MariaDbClient needs its line here, or its pointer stays null.
bool bindAll(lom::DynamicLibrary& library, MariaDbClient& c) {
  return library.Bind(c.init, "mysql_init") && library.Bind(c.options, "mysql_options") &&
         library.Bind(c.realConnect, "mysql_real_connect") && library.Bind(c.close, "mysql_close") &&
         library.Bind(c.errorNumber, "mysql_errno") && library.Bind(c.error, "mysql_error") &&
         library.Bind(c.realQuery, "mysql_real_query") && library.Bind(c.storeResult, "mysql_store_result") &&
         library.Bind(c.freeResult, "mysql_free_result") && library.Bind(c.fieldCount, "mysql_field_count") &&
         library.Bind(c.affectedRows, "mysql_affected_rows") && library.Bind(c.fieldSeek, "mysql_field_seek") &&
         library.Bind(c.fetchField, "mysql_fetch_field") && library.Bind(c.numFields, "mysql_num_fields") &&
         library.Bind(c.numRows, "mysql_num_rows") && library.Bind(c.fetchRow, "mysql_fetch_row") &&
         library.Bind(c.fetchLengths, "mysql_fetch_lengths");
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
  // Initialised once even with several threads; being a plain pointer, it has no destructor to
  // unload the library at exit.
  static Loaded* const loaded = loadOnce();
  if (!loaded->ok) TR2L_RAISE_FORMAT("MariaDB client library not available: %s", loaded->library.Error().c_str());
  return loaded->client;
}
