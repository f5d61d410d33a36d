// A connection to a MySQL (MariaDB) server and one query on it, over the
// client library's classic interface.
//
// Problems are written to the standard error stream with the server's error
// number and text and leave the connection's error flag set; only a client
// library that hands out no handle raises ("init fail"). Connection
// parameters go to the client library as they are; a query text goes to the
// server as written, so whoever composes one from names quotes them
// (sqlQuoteIdentifier).
#pragma once

#include <cstdint>
#include <string>

struct st_mysql;
struct st_mysql_res;

class mysqlDB {
 public:
  // Copies the parameters (null texts as empty; an empty host, user,
  // password, database or socket goes to the client library as "none") and
  // gets a handle; connects at once when asked.
  mysqlDB(const char* host, const char* user, const char* password, const char* database, uint32_t port,
          const char* socket, unsigned long flags, bool connectNow);
  virtual ~mysqlDB();
  mysqlDB(const mysqlDB&) = delete;
  mysqlDB& operator=(const mysqlDB&) = delete;

  // The text and a newline on standard error, then the server's error;
  // sets the error flag.
  virtual void report(const char* text);

  // False after "Database connection failed" (or "no init done").
  bool connect();
  bool ok() const { return !error_; }
  void close();

  st_mysql* handle() const { return handle_; }
  uint64_t affectedRows() const { return affectedRows_; }
  void setAffectedRows(uint64_t rows) { affectedRows_ = rows; }
  const std::string& lastQuery() const { return lastQuery_; }
  void setLastQuery(const char* query) { lastQuery_ = query; }

 private:
  std::string host_, user_, password_, database_, socket_;
  uint32_t port_;
  unsigned long flags_;
  bool error_ = false;
  bool connected_ = false;
  uint64_t affectedRows_ = 0;
  std::string lastQuery_;
  st_mysql* handle_ = nullptr;
};

// One query on a connection. Subclasses take the result through the slots
// begin, size, column and row, which do nothing here.
class mysqlQuery {
 public:
  mysqlQuery(mysqlDB& db, const char* query) : db_(db), query_(query ? query : "") {}
  virtual ~mysqlQuery() = default;
  mysqlQuery(const mysqlQuery&) = delete;
  mysqlQuery& operator=(const mysqlQuery&) = delete;

  // "text: detail" (or the text alone) through the connection.
  virtual void report(const char* text, const char* detail);
  virtual void begin() {}
  // cells[k] is null for a NULL cell; lengths[k] its length in bytes.
  virtual void row(char** cells, uint32_t fieldCount, const unsigned long* lengths) {}
  virtual void readRows(st_mysql_res* result);
  virtual void size(uint64_t rows, uint32_t fields) {}
  // Column type codes: 3 decimal and floating, 5 tiny, 2 other integers,
  // year and enum, 6 times, 4 dates, 0 texts, sets, blobs and NULL.
  virtual void column(uint32_t index, uint32_t width, const char* name, int32_t typeCode) {}

  // Runs the query and hands its result to the slots; false after a report.
  bool run();
  bool processResult();
  void describeColumns(st_mysql_res* result);

  mysqlDB& db() { return db_; }
  const std::string& query() const { return query_; }

 private:
  mysqlDB& db_;
  std::string query_;
};

// The column type code of a field type of the client library; other types
// warn "Unknown SQL type coming in" and give 0.
int32_t mysqlColumnType(int fieldType);
