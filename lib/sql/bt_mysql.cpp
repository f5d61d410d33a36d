/*
 * Opens a server connection through the function table of mariaDbClient() and drives single
 * queries over it. A query's run() records its text, sends it and passes on to processResult(),
 * which stores the whole result on the client side and hands it to the virtual slots in a fixed
 * order: begin, column for each field, size, then row for each record. Failures of both classes
 * end in mysqlDB::report, which sets the flag that ok() reads. Nothing clears that flag, so ok()
 * stays false after one failed query.
 */
#include "sql/bt_mysql.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/stderror.h"
#include "sql/mariadbclient.h"

namespace {

// Empty parameters are "not given" for the client library.
const char* given(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// A server that does not answer must not hang a compile.
constexpr unsigned kConnectTimeoutSeconds = 20;

}  // namespace

mysqlDB::mysqlDB(const char* host, const char* user, const char* password, const char* database, uint32_t port,
                 const char* socket, unsigned long flags, bool connectNow)
    : host_(host ? host : ""),
      user_(user ? user : ""),
      password_(password ? password : ""),
      database_(database ? database : ""),
      socket_(socket ? socket : ""),
      port_(port),
      flags_(flags),
      handle_(mariaDbClient().init(nullptr)) {
  if (!handle_) TR2L_RAISE("init fail");
  unsigned timeout = kConnectTimeoutSeconds;
  // The timeout has to be set between init and realConnect, because it applies to the connection
  // attempt itself.
  mariaDbClient().options(handle_, MYSQL_OPT_CONNECT_TIMEOUT, &timeout);
  // A failed connection does not raise here: the object exists either way, and callers have to ask
  // ok().
  if (connectNow) connect();
}

mysqlDB::~mysqlDB() { close(); }

void mysqlDB::report(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  if (handle_) {
    const MariaDbClient& api = mariaDbClient();
    std::fprintf(stderr, "Error %u (%s)\n", api.errorNumber(handle_), api.error(handle_));
  }
  error_ = true;
}

bool mysqlDB::connect() {
  if (!handle_) {
    report("no init done");
    return false;
  }
  if (!mariaDbClient().realConnect(handle_, given(host_), given(user_), given(password_), given(database_), port_,
                                   given(socket_), flags_)) {
    // A failed attempt leaves the handle allocated, so report() can still read the error from it
    // and close() still has to free it.
    report("Database connection failed");
    return false;
  }
  connected_ = true;
  return true;
}

// Clearing the handle makes a second close, such as the destructor's, do nothing. Only the
// constructor gets a handle, so connect() after close() reports "no init done".
void mysqlDB::close() {
  if (handle_) mariaDbClient().close(handle_);
  handle_ = nullptr;
  connected_ = false;
}

void mysqlQuery::report(const char* text, const char* detail) {
  if (!detail || !*detail) {
    db_.report(text);
    return;
  }
  std::string line = std::string(text) + ": " + detail;
  db_.report(line.c_str());
}

bool mysqlQuery::run() {
  // Recorded before sending, so lastQuery() also names a query that failed.
  db_.setLastQuery(query_.c_str());
  if (!db_.handle() || mariaDbClient().realQuery(db_.handle(), query_.data(), query_.size()) != 0) {
    report("Query failed", query_.c_str());
    return false;
  }
  return processResult();
}

// A null result has two meanings, told apart by the field count. Non-zero means the statement had
// columns but its result could not be stored; zero means a statement without a result set, such as
// an UPDATE, and only then is the affected row count taken.
bool mysqlQuery::processResult() {
  begin();
  const MariaDbClient& api = mariaDbClient();
  // Freed also when a slot raises (a result too large for a matrix).
  std::unique_ptr<MYSQL_RES, void (*)(MYSQL_RES*)> result(api.storeResult(db_.handle()), api.freeResult);
  db_.setAffectedRows(0);
  if (result) {
    describeColumns(result.get());
    readRows(result.get());
    return true;
  }
  if (api.fieldCount(db_.handle()) != 0) {
    report("Problem processing result set", nullptr);
    return false;
  }
  db_.setAffectedRows(api.affectedRows(db_.handle()));
  return true;
}

void mysqlQuery::describeColumns(st_mysql_res* result) {
  const MariaDbClient& api = mariaDbClient();
  api.fieldSeek(result, 0);
  uint32_t index = 0;
  while (MYSQL_FIELD* field = api.fetchField(result)) {
    // After storeResult, max_length holds the longest value of the column. The width also covers
    // the name, and at least 4 for a nullable column: "id" with one-digit values gives 2 when NOT
    // NULL, else 4.
    unsigned long width = std::max<unsigned long>(std::strlen(field->name), field->max_length);
    if (!(field->flags & NOT_NULL_FLAG)) width = std::max<unsigned long>(width, 4);
    field->max_length = width;
    column(index++, static_cast<uint32_t>(width), field->name, mysqlColumnType(field->type));
  }
}

void mysqlQuery::readRows(st_mysql_res* result) {
  const MariaDbClient& api = mariaDbClient();
  uint32_t fields = api.numFields(result);
  size(api.numRows(result), fields);
  while (MYSQL_ROW cells = api.fetchRow(result)) {
    // The lengths belong to the row fetched last, so they are read anew after each fetchRow.
    row(cells, fields, api.fetchLengths(result));
  }
}

int32_t mysqlColumnType(int fieldType) {
  switch (fieldType) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE: return 3;
    case MYSQL_TYPE_TINY: return 5;
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_LONGLONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_YEAR:
    case MYSQL_TYPE_ENUM: return 2;
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIME:
    case MYSQL_TYPE_DATETIME: return 6;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return 4;
    case MYSQL_TYPE_NULL:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING: return 0;
    default: TR2L_WARNING("Unknown SQL type coming in"); return 0;
  }
}
