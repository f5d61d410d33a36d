/*
 * Collects query results as text or as a typed matrix, and offers one-call entry points for both.
 * Each collector runs its query while it is being constructed, so its outcome is ready as soon as
 * it exists. The entry points open a connection that lives for one call, check ok(), and move the
 * result out before collector and connection are destroyed. The two that accept a specifier parse
 * it first, store its address for the caller and then delegate to the other two.
 */
#include "sql/exprsql.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "data/cparse.h"
#include "result/resultfactory.h"

namespace {

// Room for the text of an average cell; the text grows past it.
constexpr uint64_t kReservePerCell = 40;
// Limits the up-front reservation to 16 MiB, reached from 419,431 cells at 40 bytes each.
constexpr uint64_t kReserveMax = uint64_t{1} << 24;

// Reading stops at the first character that is not part of a whole number, so "1.5" gives 1 and
// plain text gives 0. Values out of range are clamped: "3000000000" gives 2147483647.
int32_t cellInt(const char* cell) {
  if (!cell) return 0;
  long long value = std::strtoll(cell, nullptr, 10);
  if (value > INT32_MAX) return INT32_MAX;
  if (value < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(value);
}

double cellDouble(const char* cell) { return cell ? tr2lStrToD(cell) : 0.0; }

}  // namespace

exprSqlText::exprSqlText(mysqlDB& db, const char* query, const char* separator)
    : mysqlQuery(db, query), separator_(separator ? separator : "") {
  // Called in the constructor body, when the members are ready and virtual calls reach the size
  // and row of this class; overrides in a further subclass would not be reached.
  succeeded_ = run();
}

void exprSqlText::size(uint64_t rows, uint32_t fields) {
  uint64_t reserve = rows * fields * kReservePerCell;
  text_.reserve(reserve > kReserveMax ? kReserveMax : reserve);
}

void exprSqlText::row(char** cells, uint32_t fieldCount, const unsigned long* lengths) {
  for (uint32_t k = 0; k < fieldCount; ++k) {
    if (!text_.empty()) text_ += separator_;
    if (cells[k]) {
      // Appending by length keeps zero bytes inside a cell.
      text_.append(cells[k], lengths[k]);
    } else {
      text_ += "0";
    }
  }
}

exprSqlValue::exprSqlValue(mysqlDB& db, const char* query, const char* format) : mysqlQuery(db, query) {
  for (const char* letter = format ? format : ""; *letter; ++letter) {
    switch (std::tolower(static_cast<unsigned char>(*letter))) {
      // The position decides: "ad" marks the first cell as axis, "da" the last. With both marked,
      // row() uses the first.
      case 'a': (letter == format ? axisFirst_ : axisLast_) = true; break;
      case 'd': elementType_ = resultDouble; break;
      case 'i': elementType_ = resultInt; break;
      case 's': elementType_ = resultText; break;
      default: break;
    }
  }
  // Without a type letter the query is not even sent.
  if (elementType_ != 0) succeeded_ = run();
}

void exprSqlValue::size(uint64_t rows, uint32_t fields) {
  // At most one column becomes the axis, and the check on fields keeps the unsigned subtraction
  // below from wrapping: three fields with "ad" leave two columns.
  uint32_t axisColumns = (axisFirst_ || axisLast_) && fields > 0 ? 1 : 0;
  if (rows > INT32_MAX || fields - axisColumns > INT32_MAX) TR2L_RAISE("Matrix too large");
  rows_ = static_cast<uint32_t>(rows);
  columns_ = fields - axisColumns;
  matrix_.reset(createResult(elementType_, static_cast<int32_t>(rows_), static_cast<int32_t>(columns_)));
}

// The index counts cells row by row. NULL becomes 0, 0.0 or an empty text, depending on the
// element type.
void exprSqlValue::storeCell(const char* cell, uint32_t index) {
  switch (elementType_) {
    case resultInt: matrix_->setElementAt(exprValue(cellInt(cell)), index); break;
    case resultDouble: matrix_->setElementAt(exprValue(cellDouble(cell)), index); break;
    case resultText: matrix_->setElementAt(exprValue(cell ? cell : ""), index); break;
    default: TR2L_RAISE("Undefined result type");
  }
}

void exprSqlValue::row(char** cells, uint32_t fieldCount, const unsigned long* lengths) {
  if (!matrix_ || rowCounter_ >= rows_) return;
  uint32_t first = 0;
  if (axisFirst_ || axisLast_) {
    const char* axisCell = fieldCount == 0 ? nullptr : axisFirst_ ? cells[0] : cells[fieldCount - 1];
    btResult::Axis* axis = matrix_->axis(0);
    if (axis && rowCounter_ < axis->count()) *axis->at(rowCounter_) = cellDouble(axisCell);
    if (axisFirst_) first = 1;
  }
  // A scalar (no rows, at most one column) has no cells to fill.
  if (!matrix_->isScalar()) {
    // With "ad" and three fields, the second row puts cells 1 and 2 into elements 2 and 3. With
    // "da", first stays 0 and columns_ is 2, which leaves the last cell out.
    for (uint32_t j = 0; j < columns_ && first + j < fieldCount; ++j) {
      storeCell(cells[first + j], rowCounter_ * columns_ + j);
    }
  }
  ++rowCounter_;
}

// Ownership passes to the caller, so a second call gives null. A statement without a result set
// succeeds but never reaches size(), and gives null too.
btResult* exprSqlValue::takeMatrix() {
  return succeeded_ ? matrix_.release() : nullptr;
}

bool sqlQueryText(const sqlDatabaseAddress& address, const char* query, const char* separator, std::string& text) {
  text.clear();
  mysqlDB db(address.host.c_str(), address.user.c_str(), address.password.c_str(), address.database.c_str(), 0, nullptr, 0,
             true);
  if (!db.ok()) return false;
  exprSqlText result(db, query, separator);
  text = result.takeText();
  if (!result.succeeded()) text.clear();
  return result.succeeded();
}

bool sqlQueryInto(const sqlDatabaseAddress& address, const char* query, const char* format, exprValue& value) {
  value = exprValue(query);
  mysqlDB db(address.host.c_str(), address.user.c_str(), address.password.c_str(), address.database.c_str(), 0, nullptr, 0,
             true);
  if (!db.ok()) return false;
  exprSqlValue result(db, query, format);
  btResult* matrix = result.takeMatrix();
  if (!matrix) return false;
  value = exprValue(matrix);
  return true;
}

bool sqlQueryValue(sqlDatabaseAddress& address, exprValue& value) {
  sqlSpecifier parsed;
  if (!sqlParseSpecifier(value.asText().c_str(), parsed)) return false;
  // Stored before connecting, so the address is kept even when the connection or the query then
  // fails.
  address = parsed.database;
  return sqlQueryInto(address, parsed.query.c_str(), parsed.tail.empty() ? "d" : parsed.tail.c_str(), value);
}

bool sqlSpecifierText(sqlDatabaseAddress& address, const char* specifier, std::string& text) {
  text.clear();
  sqlSpecifier parsed;
  if (!specifier || !sqlParseSpecifier(specifier, parsed)) return false;
  address = parsed.database;
  // An empty tail counts as not written, so a specifier cannot ask for an empty separator.
  return sqlQueryText(address, parsed.query.c_str(), parsed.tail.empty() ? "," : parsed.tail.c_str(), text);
}
