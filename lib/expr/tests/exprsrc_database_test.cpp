// The database specifiers of the script sources against a real MariaDB
// server (tests/db/run_mariadb.sh starts one; without it every test skips):
// include texts, the masked include name, refused parameters and the
// run-time value form, also as the query instruction of a running script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "data/tests/temp_userdir.h"
#include "exprsrc_host.h"
#include "interp_fixture.h"
#include "result/resultmatrix.h"

namespace c = exprCode;

namespace {

const char* setting(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

class SourcesDatabase : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!*setting("LOM_MARIADB_HOST") || !*setting("MYSQL_TCP_PORT"))
      GTEST_SKIP() << "no MariaDB server (tests/db/run_mariadb.sh starts one)";
    address = std::string(setting("LOM_MARIADB_HOST")) + "/" + setting("LOM_MARIADB_DATABASE") + "/" +
           setting("LOM_MARIADB_USER") + "/" + setting("LOM_MARIADB_PASSWORD");
  }
  TempUserDir user;
  std::string address;
};

class Refusing : public exprSrc {
 public:
  Refusing() : exprSrc(ccRefOutput()) {}
  bool acceptDatabase(const sqlDatabaseAddress&) override { return false; }
};

}  // namespace

TEST_F(SourcesDatabase, IncludeTexts) {
  exprSrc src{ccRefOutput()};
  std::string text;
  ASSERT_TRUE(src.resolveSpecifier(("db:" + address + ":cells:id,n:id<3").c_str(), text));
  EXPECT_EQ(text, "1,10,2,0");
  EXPECT_EQ(src.databaseAddress().user, setting("LOM_MARIADB_USER")) << "the parameters are kept";
  ASSERT_TRUE(src.resolveSpecifier(("sql:" + address + ":SELECT name FROM `order` ORDER BY id: ").c_str(), text));
  EXPECT_EQ(text, "a b c");
  EXPECT_FALSE(src.resolveSpecifier(("sql:" + address + ":SELECT nothing FROM nowhere").c_str(), text));
  EXPECT_EQ(text, "");

  Refusing refusing;
  EXPECT_FALSE(refusing.resolveSpecifier(("db:" + address + ":cells:id:1=1").c_str(), text));
  EXPECT_EQ(text, "");
}

TEST_F(SourcesDatabase, DirectiveShowsTheNameMasked) {
  exprSrc src{ccRefOutput()};
  SourceScanHost host(src);
  const std::string directive = "#include @sql:" + address + ":SELECT 'v', 'w';";
  std::vector<std::string> tokens = scanPlaces(src, host, directive.c_str());
  ASSERT_EQ(tokens.size(), 3u) << "v , w";
  EXPECT_EQ(tokens[0].find(setting("LOM_MARIADB_PASSWORD")), std::string::npos) << tokens[0];
  EXPECT_NE(tokens[0].find("***"), std::string::npos) << tokens[0];
}

TEST_F(SourcesDatabase, ValueForm) {
  exprSrc src{ccRefOutput()};
  exprValue value(("sql:" + address + ":SELECT id, x FROM cells ORDER BY id:ad").c_str());
  ASSERT_TRUE(src.queryValue(value));
  ASSERT_NE(value.result(), nullptr);
  EXPECT_EQ(value.result()->dimensionSize(0), 3u);
  exprValue refused(("sql:" + address + ":SELECT 1").c_str());
  Refusing refusing;
  EXPECT_FALSE(refusing.queryValue(refused));
  exprValue other("option:x");
  EXPECT_FALSE(src.queryValue(other));
}

TEST_F(SourcesDatabase, QueryInstructionFillsAMatrixOrFailsTheRun) {
  runnertest::Runner t;
  interptest::Run r = interptest::runCode(
      t, {exprValue(("sql:" + address + ":SELECT id, x FROM cells ORDER BY id:ad").c_str())}, {{0, c::mathSql}});
  ASSERT_TRUE(r.ok) << r.output;
  ASSERT_NE(r.value.result(), nullptr);
  EXPECT_EQ(r.value.result()->dimensionSize(0), 3u);

  r = interptest::runCode(t, {exprValue(("sql:" + address + ":SELECT nothing FROM nowhere").c_str())},
                          {{0, c::mathSql}});
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.output.find("SQL failed"), std::string::npos) << r.output;
  EXPECT_EQ(r.output.find(setting("LOM_MARIADB_PASSWORD")), std::string::npos) << "the password stays hidden";
}
