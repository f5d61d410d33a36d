/*
 * Takes source specifiers apart into address, query and tail, and hides the password in include
 * names. sqlParseSpecifier splits the text, lets sqlParseDatabaseAddress check the address, and
 * then either builds a statement or takes the query as written. The parsers fill a local object
 * and copy it out only on success, so rejected input leaves the caller's object alone.
 * sqlMaskedIncludeName finds the password by the same third-slash rule as the address parser, so
 * the two have to change together.
 */
#include "sql/sqlspecifier.h"

namespace {

// Removes blanks and tabs only; line breaks stay.
std::string trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A column written as an expression ("x*2", "count(*)", "t.a", "a AS b")
// rather than a bare name: it holds an operator, a bracket, a quote, a dot or
// a blank.
bool isColumnExpression(const std::string& column) {
  return column.find_first_of("()*+-/%<>=!|&^~'\". \t") != std::string::npos;
}

}  // namespace

std::string sqlQuoteIdentifier(const std::string& name) {
  std::string quoted = "`";
  for (char c : name) {
    quoted += c;
    // A single backtick would end the identifier early and let the rest of the name be read as
    // SQL.
    if (c == '`') quoted += '`';
  }
  return quoted + "`";
}

// Gives at least one field, even for an empty text, and a trailing separator adds an empty one.
// Callers rely on this when they read field 0 unchecked.
std::vector<std::string> sqlSplitFields(const std::string& text, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    size_t end = text.find(separator, start);
    fields.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

bool sqlParseDatabaseAddress(const std::string& text, sqlDatabaseAddress& address) {
  sqlDatabaseAddress parsed;
  std::vector<std::string> parts = sqlSplitFields(text, '/');
  parsed.host = parts[0];
  if (parts.size() > 1) parsed.database = parts[1];
  if (parts.size() > 2) parsed.user = parts[2];
  if (parts.size() > 3) {
    // The password keeps any further "/".
    size_t third = text.find('/', text.find('/', text.find('/') + 1) + 1);
    // For "h/d/u/p/q" the third slash is at position 5, so the password is "p/q", where parts[3]
    // holds only "p".
    parsed.password = text.substr(third + 1);
  }
  if (parsed.host.empty() || parsed.database.empty()) return false;
  // The limits are inclusive and count bytes: a password of 64 is accepted, one of 65 is not.
  if (parsed.host.size() > sqlDatabaseAddress::kHostMax || parsed.database.size() > sqlDatabaseAddress::kNameMax ||
      parsed.user.size() > sqlDatabaseAddress::kNameMax || parsed.password.size() > sqlDatabaseAddress::kPasswordMax) {
    return false;
  }
  address = parsed;
  return true;
}

std::string sqlSelectStatement(const std::string& database, const std::string& table, const std::string& columns,
                               const std::string& condition) {
  std::string list;
  for (const std::string& column : sqlSplitFields(columns, ',')) {
    std::string name = trimmed(column);
    if (!list.empty()) list += ",";
    // "id, count(*)" becomes `id`,count(*).
    list += isColumnExpression(name) ? name : sqlQuoteIdentifier(name);
  }
  return "SELECT " + list + " FROM " + sqlQuoteIdentifier(database) + "." + sqlQuoteIdentifier(table) + " WHERE " +
         condition;
}

bool sqlParseSpecifier(const std::string& text, sqlSpecifier& out) {
  std::vector<std::string> fields = sqlSplitFields(text, ':');
  sqlSpecifier parsed;
  size_t tailField = 0;
  if (fields[0] == "db" && fields.size() >= 5) {
    if (!sqlParseDatabaseAddress(fields[1], parsed.database)) return false;
    parsed.query = sqlSelectStatement(parsed.database.database, fields[2], fields[3], fields[4]);
    tailField = 5;
  } else if (fields[0] == "sql" && fields.size() >= 3) {
    if (!sqlParseDatabaseAddress(fields[1], parsed.database)) return false;
    parsed.query = fields[2];
    tailField = 3;
  } else {
    return false;
  }
  // Since every ":" splits, no field can contain one: in "sql:h/d:SELECT 1:;" the query is "SELECT
  // 1" and the tail ";". Fields after the tail are ignored.
  if (fields.size() > tailField) parsed.tail = fields[tailField];
  out = parsed;
  return true;
}

std::string sqlMaskedIncludeName(const std::string& name) {
  if (name.rfind("@db:", 0) != 0 && name.rfind("@sql:", 0) != 0) return name;
  size_t specStart = name.find(':') + 1;
  size_t specEnd = name.find(':', specStart);
  std::string address = name.substr(specStart, specEnd == std::string::npos ? std::string::npos : specEnd - specStart);
  size_t third = std::string::npos;
  size_t at = 0;
  // Each round moves to the next slash and stops early when there is none, so third is set only if
  // the address has three.
  for (int k = 0; k < 3 && at != std::string::npos; ++k) {
    at = address.find('/', k == 0 ? 0 : at + 1);
    third = at;
  }
  // Without a password, or with an empty one, there is nothing to hide.
  if (third == std::string::npos || third + 1 >= address.size()) return name;
  std::string masked = name.substr(0, specStart) + address.substr(0, third + 1) + "***";
  if (specEnd != std::string::npos) masked += name.substr(specEnd);
  return masked;
}
