// Database sources against a real MariaDB server. tests/db/run_mariadb.sh
// starts a private server, fills the tables and names it through
// LOM_MARIADB_HOST, LOM_MARIADB_DATABASE, LOM_MARIADB_USER,
// LOM_MARIADB_PASSWORD and MYSQL_TCP_PORT (the client library's default
// port, which the engine's connections use); without them every test skips.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/tests/test_support.h"
#include "result/resultmatrix.h"
#include "sql/exprsql.h"

namespace {

// An unset variable gives an empty text, so callers can test the first character without a null
// check.
const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class MariaDb : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only host and port decide about skipping. The port is not passed on from here, because the
    // client library reads MYSQL_TCP_PORT itself.
    if (!*setting("LOM_MARIADB_HOST") || !*setting("MYSQL_TCP_PORT")) {
      GTEST_SKIP() << "no MariaDB server (tests/db/run_mariadb.sh starts one)";
    }
    address.host = setting("LOM_MARIADB_HOST");
    address.database = setting("LOM_MARIADB_DATABASE");
    address.user = setting("LOM_MARIADB_USER");
    address.password = setting("LOM_MARIADB_PASSWORD");
  }
  // The password comes last because it may contain "/". A ":" in any part would break the
  // specifiers built from this text.
  std::string addressText() const { return address.host + "/" + address.database + "/" + address.user + "/" + address.password; }
  std::string text(const char* query, const char* separator) {
    std::string result;
    // A failure is recorded but does not stop the test; the caller then compares an empty text.
    EXPECT_TRUE(sqlQueryText(address, query, separator, result)) << query;
    return result;
  }
  // The text of every element, rows joined by "|", cells by ",".
  static std::string cellsOf(const exprValue& value) {
    const btResult* matrix = value.result();
    // A missing result or one without two dimensions gives a text that matches none of the
    // expected ones, so the comparison fails instead of crashing.
    if (!matrix || matrix->dimensionCount() != 2) return "no matrix";
    std::string cells;
    char buffer[resultTextSize];
    for (uint32_t i = 0; i < matrix->dimensionSize(0); ++i) {
      if (i > 0) cells += "|";
      for (uint32_t j = 0; j < matrix->dimensionSize(1); ++j) {
        if (j > 0) cells += ",";
        cells += matrix->elementText(buffer, i * matrix->dimensionSize(1) + j);
      }
    }
    return cells;
  }

  sqlDatabaseAddress address;
};

TEST_F(MariaDb, TextForm) {
  // In the second row a is NULL and shows as "0"; in the third it is empty, which leaves the
  // separator at the end.
  EXPECT_EQ(text("SELECT id, a FROM cells ORDER BY id", ";"), "1;p;2;0;3;");
  EXPECT_EQ(text("SELECT a, id FROM cells WHERE id = 3", ";"), "3");  // a leading empty cell adds nothing
  EXPECT_EQ(text("SELECT NULL, id FROM cells WHERE id = 1", ";"), "0;1");
  // One cell far longer than the 40 bytes reserved for it, so the text has to grow and must arrive
  // uncut.
  EXPECT_EQ(text("SELECT t FROM big", ","), std::string(5000, 'x'));
  std::string include;
  ASSERT_TRUE(sqlSpecifierText(address, ("sql:" + addressText() + ":SELECT id FROM cells ORDER BY id").c_str(), include));
  // The specifier has no tail, so the cells are joined by the default ",".
  EXPECT_EQ(include, "1,2,3");
}

TEST_F(MariaDb, StatementWithoutResultSetGivesEmptyTextAndAffectedRows) {
  mysqlDB db(address.host.c_str(), address.user.c_str(), address.password.c_str(), address.database.c_str(), 0, nullptr, 0, true);
  ASSERT_TRUE(db.ok());
  exprSqlText update(db, "UPDATE counter SET v = v + 1", ",");
  EXPECT_TRUE(update.succeeded());
  EXPECT_EQ(update.takeText(), "");
  // By default the server counts rows that were really changed. Adding 1 changes the value each
  // time, so the count stays 2 when the test is repeated on the same server.
  EXPECT_EQ(db.affectedRows(), 2u);
}

// The same query goes through different formats. The column x holds 1.5, 2.5 and 3.5, so int cells
// show the cut to whole numbers, and n is NULL in the second row, which gives 0 as a number and an
// empty cell as text. "AD" checks that case does not matter, "sdi" that the last type letter wins,
// and "da" that the last column becomes the axis.
TEST_F(MariaDb, ValueForms) {
  const char* query = "SELECT x, id, n FROM cells ORDER BY id";
  struct Case {
    const char* format;
    const char* cells;
    int32_t type;
  };
  const Case cases[] = {
      {"ad", "1,10|2,0|3,30", resultDouble},
      {"AD", "1,10|2,0|3,30", resultDouble},
      {"i", "1,1,10|2,2,0|3,3,30", resultInt},
      {"s", "1.5,1,10|2.5,2,|3.5,3,30", resultText},
      {"sdi", "1,1,10|2,2,0|3,3,30", resultInt},
      {"da", "1.5,1|2.5,2|3.5,3", resultDouble},
  };
  for (const Case& c : cases) {
    exprValue value;
    // Has to be an ASSERT, since value.result() is dereferenced below.
    ASSERT_TRUE(sqlQueryInto(address, query, c.format, value)) << c.format;
    EXPECT_EQ(cellsOf(value), c.cells) << c.format;
    EXPECT_EQ(value.result()->typeCode(), c.type) << c.format;
  }
  exprValue value;
  ASSERT_TRUE(sqlQueryInto(address, query, "ad", value));
  const btResult::Axis* axis = value.result()->constAxis(0);
  ASSERT_NE(axis, nullptr);
  ASSERT_EQ(axis->count(), 3u);
  // The axis keeps the column x in full precision, apart from the cells.
  EXPECT_DOUBLE_EQ(*axis->at(0), 1.5);
  EXPECT_DOUBLE_EQ(*axis->at(2), 3.5);
  exprValue none;
  // "ax" names an axis but no type, so no matrix is made and the value is left holding the query
  // text.
  EXPECT_FALSE(sqlQueryInto(address, query, "ax", none));
  EXPECT_EQ(std::string(none.asText().c_str()), query);
}

TEST_F(MariaDb, QueryValueRunsDbAndSqlSpecifiers) {
  // ORDER is a reserved word, so this table name works only because the built statement quotes it.
  // The condition goes out as written, and the tail "s" asks for text cells.
  exprValue value(("db:" + addressText() + ":order:id, name:id > 1:s").c_str());
  ASSERT_TRUE(sqlQueryValue(address, value));
  EXPECT_EQ(cellsOf(value), "2,b|3,c");
  exprValue sql(("sql:" + addressText() + ":SELECT id, n FROM cells WHERE id < 3 ORDER BY id").c_str());
  ASSERT_TRUE(sqlQueryValue(address, sql));
  EXPECT_EQ(cellsOf(sql), "1,10|2,0");  // format "d" by default
  // The specifier parses and the connection succeeds; it is the server that rejects the query, and
  // its text appears in the report.
  exprValue bad(("sql:" + addressText() + ":SELECT nothing FROM nowhere").c_str());
  std::string output = capturedOutput([&] { EXPECT_FALSE(sqlQueryValue(address, bad)); });
  EXPECT_NE(output.find("Query failed: SELECT nothing FROM nowhere"), std::string::npos) << output;
  // The first field is neither "db" nor "sql", so the answer is false before any connection is
  // tried.
  exprValue other("xml:ptII:f");
  EXPECT_FALSE(sqlQueryValue(address, other));
}

TEST_F(MariaDb, TableNameCannotSmuggleAStatement) {
  std::string include;
  std::string output = capturedOutput([&] {
    // The whole field is quoted as one identifier, so the server looks for a table with that odd
    // name and finds none. The count afterwards shows that keep still exists with its row.
    EXPECT_FALSE(sqlSpecifierText(address, ("db:" + addressText() + ":nums; DROP TABLE keep:a:1").c_str(), include));
  });
  EXPECT_EQ(include, "");
  EXPECT_NE(output.find("Query failed"), std::string::npos) << output;
  EXPECT_EQ(text("SELECT COUNT(*) FROM keep", ","), "1");
  // The script's own query runs as written, one statement only.
  capturedOutput([&] {
    // The connection is opened with flags 0, without the client library's multi-statement option,
    // so the server refuses the text as a whole and the DROP does not run.
    EXPECT_FALSE(sqlSpecifierText(address, ("sql:" + addressText() + ":SELECT 1; DROP TABLE keep").c_str(), include));
  });
  EXPECT_EQ(text("SELECT COUNT(*) FROM keep", ","), "1");
}

TEST_F(MariaDb, WrongPasswordGivesNothingAndNeverShowsIt) {
  const std::string wrong = "Wr0ngPassw0rd";
  // A separate address, because sqlSpecifierText stores what it parsed before it connects and
  // would otherwise put the wrong password into the fixture.
  sqlDatabaseAddress stored;
  // Starts non-empty, so the check for "" shows that the call cleared it.
  std::string include = "unchanged";
  std::string output = capturedOutput([&] {
    EXPECT_FALSE(sqlSpecifierText(
        stored, ("sql:" + address.host + "/" + address.database + "/" + address.user + "/" + wrong + ":SELECT 1").c_str(),
        include));
  });
  EXPECT_EQ(include, "");
  EXPECT_NE(output.find("Database connection failed"), std::string::npos) << output;
  // 1045 is the server's "access denied", which shows that the server was reached and refused the
  // login.
  EXPECT_NE(output.find("Error 1045"), std::string::npos) << output;
  EXPECT_EQ(output.find(wrong), std::string::npos) << output;
  // Needs a non-empty password in the environment, because searching for an empty text succeeds at
  // position 0.
  EXPECT_EQ(output.find(address.password), std::string::npos) << output;
}

}  // namespace
