// The result database: its stored text byte for byte, the round trip, the
// empty database, the refusal of "ReadItem" and the class factory's tags.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "data/tests/temp_userdir.h"
#include "expr/exprarg_result.h"
#include "data/tests/test_support.h"
#include "result/resultdb.h"
#include "result/resultitem.h"
#include "result/tests/result_text_io.h"

namespace {

// Registers the result classes before each test, since reading a stored text and IO_Object::create
// both have to find a class by its tag.
class ResultDatabase : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }
};

std::string golden(const char* name) {
  // Opened in binary so that line ends reach the byte-for-byte comparison unchanged. A file that
  // cannot be opened gives an empty text, which makes that comparison fail.
  std::ifstream in(std::string(RESULT_GOLDEN_DIR) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST_F(ResultDatabase, OneScalarWrittenAndReadBack) {
  btResultDB db;
  // The entry is added under key 5 to show below that the key is lost on the way through the text.
  // The reference takes ownership of the new item.
  db.add(0, 1, ccResultEntry(5, ccRefPtr<btResult>(new btResItemSub<double>(2.5, "gain", btUnit::Volt))));
  const std::string text = written(db);
  EXPECT_EQ(text, golden("resultdb_one_double.obj"));
  auto back = readBack<btResultDB>(text);
  ASSERT_TRUE(back);
  // Asserted, not just expected, because the lines below index element 0.
  ASSERT_EQ(back->count(), 1u);
  EXPECT_EQ(back->elementAt(0).m, 0u);
  EXPECT_EQ(back->elementAt(0).n, 1u);
  EXPECT_EQ(back->element(0).key, 0);  // numbers are not stored
  const btResult& result = *back->element(0).value;
  EXPECT_EQ(result.valueAsDouble(), 2.5);
  EXPECT_EQ(result.unit, btUnit::Volt);
  EXPECT_STREQ(result.name.c_str(), "gain");
  // Writing the read-back copy gives the same bytes although its key is now 0, so the key leaves
  // no trace in the text.
  EXPECT_EQ(written(*back), text);
}

TEST_F(ResultDatabase, EmptyText) {
  auto back = readBack<btResultDB>("btResultdB\r\n  {\r\n  Data = [ ];\r\n  }");
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count(), 0u);
  EXPECT_EQ(back->listenerCount(), 0u);
  EXPECT_TRUE(back->isKindOf("btResultdB"));
  EXPECT_TRUE(back->isKindOf("ccStore_IO<ccLabel_btResult>"));
  // It is a store of labelled results, and must not pass for the tree store, which has a tag of
  // its own.
  EXPECT_FALSE(back->isKindOf("ccTreeStore_IO<btResult>"));
}

// Listeners still attached are detached when the database goes.
TEST_F(ResultDatabase, DestroyedWithAListener) {
  // Declared outside the inner block so that it outlives the database and can still be asked for
  // its producer count afterwards.
  struct Listener : ccEventListenerBase {
    int handle(ccEvent&) override { return 0; }
  } listener;
  {
    btResultDB db;
    db.attach(&listener);
    // Attaching is recorded on the listener's side too. That count can return to 0 only if the
    // database's end reaches the listener.
    EXPECT_EQ(listener.producerCount(), 1u);
  }
  EXPECT_EQ(listener.producerCount(), 0u);
}

TEST_F(ResultDatabase, FactoryMakesEveryStoreTag) {
  // Each tag is paired with a kind the new object must also answer to: a base store for the first
  // two, its own name for the last two.
  struct Case {
    const char* tag;
    const char* kind;
  } cases[] = {{"btResultdB", "ccStore_IO<ccLabel_btResult>"},
               {"ccTreeStore_IO<btResult>", "ccStore_IO<ccRefPtr<btResult>>"},
               {"ccLabel_btResult", "ccLabel_btResult"},
               {"ccStoreElem_IO_Object", "ccStoreElem_IO_Object"}};
  for (const Case& c : cases) {
    std::unique_ptr<IO_Object> made(IO_Object::create(c.tag));
    ASSERT_TRUE(made) << c.tag;
    // getTypeName writes into this buffer and returns the text, which must equal the tag the
    // object was created from.
    char name[IO_Object::typeNameSize];
    EXPECT_STREQ(made->getTypeName(name), c.tag);
    EXPECT_TRUE(made->isKindOf(c.kind)) << c.tag;
  }
  std::unique_ptr<IO_Object> db(createResultDB());
  EXPECT_TRUE(dynamic_cast<btResultDB*>(db.get()));
  // The numbered store itself is only ever a base.
  EXPECT_EQ(IO_Object::create("ccStore_IO<ccLabel_btResult>"), nullptr);
}

// "ReadItem" takes results and script values only: a database at the top of
// a file is refused with a run-time error and leaves the value undefined.
TEST_F(ResultDatabase, ReadItemRefusesADatabase) {
  // Stands in for the script checker and keeps the message, so that the text of the run-time error
  // can be compared.
  struct Recording : exprArgChecker {
    std::string error;
    int32_t runtimeError(const char* text) override {
      error = text;
      return 0;
    }
  } checker;
  // Created before the first "~/" path is used and kept to the end of the test, as both the write
  // and ReadItem go through such a path.
  TempUserDir user;
  btResultDB db;
  db.add(0, 1, ccResultEntry(0, ccRefPtr<btResult>(new btResItemSub<double>(1.0, "", 0))));
  ASSERT_EQ(db.writeFile("~/db.result"), 0);
  // Must come before the lookup, which finds ReadItem among the registered definitions.
  registerResultBuiltins();
  const int32_t index = exprArgChecker::findDefinition(groupRes, "ReadItem");
  // Stops a negative, not-found index here. The cast to unsigned below would turn it into a huge
  // one.
  ASSERT_GE(index, 0);
  exprValue args[] = {exprValue("~/db.result")};
  exprValue result;
  exprWidthProfiles profiles;
  // The callback is called directly from the registry, without a script around it. The final 1
  // matches the single entry in args.
  EXPECT_FALSE(exprArgChecker::registry().get(static_cast<uint32_t>(index))->callback(checker, result, args, profiles, 1));
  EXPECT_EQ(checker.error, "ReadItem: ~/db.result holds a btResultdB, not a result or a script value");
  EXPECT_FALSE(result.hasData());
}

}  // namespace
