// Database addresses and the "db" and "sql" source specifiers as text:
// splitting, the statement the engine builds for "db", and the include name
// with its password masked. Nothing here connects to a server.
//
//   database address  host/database[/user[/password]]
//   "db"   db:<address>:<table>:<columns>:<condition>[:<tail>]
//   "sql"  sql:<address>:<query>[:<tail>]
// The tail is the separator of the text form or the format of the value
// form. Fields are split at every ":"; the password is the rest of the
// address after the third "/".
#pragma once

#include <string>
#include <vector>

// The connection parameters of the last accepted address.
struct sqlDatabaseAddress {
  static constexpr size_t kHostMax = 1024;
  static constexpr size_t kNameMax = 256;  // database and user
  static constexpr size_t kPasswordMax = 64;
  std::string host;
  std::string database;
  std::string user;
  std::string password;
};

// False (address unchanged) when host or database is missing or a part is longer
// than its limit.
bool sqlParseDatabaseAddress(const std::string& text, sqlDatabaseAddress& address);

std::vector<std::string> sqlSplitFields(const std::string& text, char separator);

// A "db" or "sql" specifier (without the at sign) taken apart: the
// address, the query to run and the tail ("" when not written).
// False for any other kind, a missing field or an unaccepted address.
struct sqlSpecifier {
  sqlDatabaseAddress database;
  std::string query;
  std::string tail;
};
bool sqlParseSpecifier(const std::string& text, sqlSpecifier& out);

// name as an SQL identifier: in backticks, embedded backticks doubled.
std::string sqlQuoteIdentifier(const std::string& name);

// "SELECT <columns> FROM <database>.<table> WHERE <condition>": the database,
// the table and each comma-separated column that is a bare name quoted as
// identifiers; a column written as an expression ("*", "x*2", "count(*)")
// and the condition are the script's own and go as written.
std::string sqlSelectStatement(const std::string& database, const std::string& table, const std::string& columns,
                               const std::string& condition);

// An include name as it may be shown: for "@db:" and "@sql:" names the
// password of the address becomes "***"; other names unchanged.
std::string sqlMaskedIncludeName(const std::string& name);
