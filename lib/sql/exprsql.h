// Query results as script material: the text form (the cells of a result as
// script text, for the "db" and "sql" include specifiers) and the value form
// (a typed matrix for the standard function MySQL), and the source tree's
// entry points over the stored connection parameters.
//
// Connections use the stored host, database, user and password with port 0
// and no socket, so the client library's defaults apply (MYSQL_TCP_PORT,
// MYSQL_UNIX_PORT). Problems are written to standard error by the connection
// and make the text empty or the value form answer false; the password is
// never part of a message.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "result/exprvalue.h"
#include "sql/bt_mysql.h"
#include "sql/sqlspecifier.h"

// Text form: the cells in field order, row after row; a cell is preceded by
// the separator whenever the text so far is not empty (leading empty cells add
// nothing); NULL is "0". Runs when built.
class exprSqlText : public mysqlQuery {
 public:
  exprSqlText(mysqlDB& db, const char* query, const char* separator);
  void size(uint64_t rows, uint32_t fields) override;
  void row(char** cells, uint32_t fieldCount, const unsigned long* lengths) override;

  bool succeeded() const { return succeeded_; }
  // The text, handed over (the query's copy is left empty).
  std::string takeText() { return std::move(text_); }

 private:
  std::string separator_;
  std::string text_;
  bool succeeded_ = false;
};

// Value form: format letters, case-insensitive: "a" first makes each row's
// first cell its axis value, a later "a" the last cell; "d", "i", "s" choose
// double, int or text cells, the last of them winning. Without one of these
// three no matrix is made. Runs when built.
class exprSqlValue : public mysqlQuery {
 public:
  exprSqlValue(mysqlDB& db, const char* query, const char* format);
  void size(uint64_t rows, uint32_t fields) override;
  void row(char** cells, uint32_t fieldCount, const unsigned long* lengths) override;

  // The matrix (rows by fields less the axis column), handed over; null when
  // the format chooses no type or the query failed.
  btResult* takeMatrix();

 private:
  void storeCell(const char* cell, uint32_t index);

  bool axisFirst_ = false;
  bool axisLast_ = false;
  int32_t elementType_ = 0;  // 1 int, 2 double, 6 text
  std::unique_ptr<btResult> matrix_;
  uint32_t rows_ = 0;
  uint32_t columns_ = 0;
  uint32_t rowCounter_ = 0;
  bool succeeded_ = false;
};

// The source tree's database entry points over its stored parameters.
// queryText: the text form of query; false (text empty) when the connection
// or the query failed.
bool sqlQueryText(const sqlDatabaseAddress& address, const char* query, const char* separator, std::string& text);
// queryInto: value first holds the query text; when a matrix is produced it
// becomes the value's data and the answer is true.
bool sqlQueryInto(const sqlDatabaseAddress& address, const char* query, const char* format, exprValue& value);
// queryValue: value's text is a "db" or "sql" specifier (format default "d");
// the address is stored in address, then sqlQueryInto. False for any other
// kind, a missing field or an unaccepted address (address unchanged).
bool sqlQueryValue(sqlDatabaseAddress& address, exprValue& value);
// The text of a "db" or "sql" include specifier (separator default ","); the
// address is stored in address. False when there is no text.
bool sqlSpecifierText(sqlDatabaseAddress& address, const char* specifier, std::string& text);
