// Database addresses and source specifiers taken apart as text: what
// reaches the server for "db", and what a source name may show.
#include <gtest/gtest.h>

#include <string>

#include "sql/sqlspecifier.h"

namespace {

// Checks address parsing, specifier parsing and the masking of names through tables of input and
// expected result, with the input streamed into the failure message so a broken row can be told
// from its neighbours. Addresses are tested on their own first, then as the part between the
// prefix and the next colon of a specifier. No server is contacted: the expectations are on
// returned flags, strings and parsed fields.
TEST(SqlSpec, DatabaseSpecifications) {
  struct Case {
    const char* text;
    bool accepted;
    const char* host;
    const char* database;
    const char* user;
    const char* password;
  };
  // Only the first three slashes separate, so "h/d/u/p/with/slashes" keeps "p/with/slashes" as its
  // password. Host and database must both be non-empty.
  const Case cases[] = {
      {"h/d", true, "h", "d", "", ""},
      {"h/d/u", true, "h", "d", "u", ""},
      {"h/d/u/p", true, "h", "d", "u", "p"},
      {"h/d/u/p/with/slashes", true, "h", "d", "u", "p/with/slashes"},
      {"h/d//", true, "h", "d", "", ""},
      {"h", false, "", "", "", ""},
      {"h/", false, "", "", "", ""},
      {"/d", false, "", "", "", ""},
      {"", false, "", "", "", ""},
  };
  for (const Case& c : cases) {
    // A new address for each row, since refused rows expect empty fields and a value left from the
    // row before would fail them.
    sqlDatabaseAddress address;
    EXPECT_EQ(sqlParseDatabaseAddress(c.text, address), c.accepted) << c.text;
    EXPECT_EQ(address.host, c.host) << c.text;
    EXPECT_EQ(address.database, c.database) << c.text;
    EXPECT_EQ(address.user, c.user) << c.text;
    EXPECT_EQ(address.password, c.password) << c.text;
  }
}

TEST(SqlSpec, PartsLongerThanTheirFieldsAreRefusedNotCut) {
  sqlDatabaseAddress address;
  address.host = "kept";
  EXPECT_FALSE(sqlParseDatabaseAddress("h/d/u/" + std::string(65, 'p'), address));
  EXPECT_TRUE(sqlParseDatabaseAddress("h/d/u/" + std::string(64, 'p'), address));
  EXPECT_FALSE(sqlParseDatabaseAddress(std::string(1025, 'h') + "/d", address));
  EXPECT_FALSE(sqlParseDatabaseAddress("h/" + std::string(257, 'd'), address));
  // This "h" was stored by the accepted 64-character password; the 1025-character host refused
  // after it must not have replaced it.
  EXPECT_EQ(address.host, "h");
}

TEST(SqlSpec, DbStatementQuotesEveryNameTheEngineComposes) {
  struct Case {
    const char* specifier;
    const char* query;
    const char* tail;
  };
  // A backquote inside a name is doubled, so "t`x" stays one quoted name, as does "nums; DROP
  // TABLE keep". Text after the colon that ends the condition or query becomes the tail.
  const Case cases[] = {
      {"db:h/shop:order:id, name:id > 2", "SELECT `id`,`name` FROM `shop`.`order` WHERE id > 2", ""},
      {"db:h/d:t:*:1:;", "SELECT * FROM `d`.`t` WHERE 1", ";"},
      {"db:h/d:nums; DROP TABLE keep:a:1", "SELECT `a` FROM `d`.`nums; DROP TABLE keep` WHERE 1", ""},
      {"db:h/d:t`x:c`y:1", "SELECT `c``y` FROM `d`.`t``x` WHERE 1", ""},
      // Column expressions go as written; names beside them stay quoted.
      {"db:h/d:t:x*2, count(*),name:1", "SELECT x*2,count(*),`name` FROM `d`.`t` WHERE 1", ""},
      {"db:h/d:t:concat(a, b) AS ab,t.id:1", "SELECT concat(a,b) AS ab,t.id FROM `d`.`t` WHERE 1", ""},
      {"sql:h/d/u/p:UPDATE t SET a=1", "UPDATE t SET a=1", ""},
      {"sql:h/d:SELECT 1:ad", "SELECT 1", "ad"},
  };
  for (const Case& c : cases) {
    sqlSpecifier parsed;
    // ASSERT ends the test here on a refusal, because query and tail are only compared after a
    // successful parse.
    ASSERT_TRUE(sqlParseSpecifier(c.specifier, parsed)) << c.specifier;
    EXPECT_EQ(parsed.query, c.query) << c.specifier;
    EXPECT_EQ(parsed.tail, c.tail) << c.specifier;
  }
}

TEST(SqlSpec, SpecifiersThatGiveNothing) {
  for (const char* text : {"db:h/d:t:c", "sql:h/d", "sql:h:SELECT 1", "xml:ptII:f", "", "SQL:h/d:SELECT 1"}) {
    sqlSpecifier parsed;
    EXPECT_FALSE(sqlParseSpecifier(text, parsed)) << text;
  }
}

TEST(SqlSpec, MaskedIncludeNames) {
  struct Case {
    const char* name;
    const char* shown;
  };
  // The password runs from the third slash to the next colon or the end, so "se/cr/et" shrinks to
  // a single "***". An empty password gets no stars.
  const Case cases[] = {
      {"@sql:h/d/u/secret:SELECT 1", "@sql:h/d/u/***:SELECT 1"},
      {"@db:h/d/u/se/cr/et:t:c:1", "@db:h/d/u/***:t:c:1"},
      {"@sql:h/d/u/pw", "@sql:h/d/u/***"},
      {"@sql:h/d/u:SELECT 1", "@sql:h/d/u:SELECT 1"},
      {"@sql:h/d/u/:SELECT 1", "@sql:h/d/u/:SELECT 1"},
      {"@masklayer", "@masklayer"},
      {"inc/with/four/slashes.spt", "inc/with/four/slashes.spt"},
  };
  for (const Case& c : cases) EXPECT_EQ(sqlMaskedIncludeName(c.name), c.shown) << c.name;
}

}  // namespace
