// Result stores in the object text: the carriers in key order, the rebuild in
// key order whatever the text's order (equal pairs as one-by-one insertion
// leaves them), the unsigned key order, the store as sole owner of what it
// read, numbered entries read back as number 0, the two refusals with the
// elements before them kept and nothing leaked, carriers lacking a field left
// out with a warning, keys beyond 32 bits refused, and write(read(x)) == x
// for distinct ascending keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "result/resultdb.h"
#include "result/resultmatrix.h"
#include "result/tests/result_text_io.h"

namespace {

using ResultStore = ccTreeStore_IO<btResult>;
using Keys = std::vector<std::pair<uint32_t, uint32_t>>;

class ResultStores : public ::testing::Test {
 protected:
  void SetUp() override { registerResultClasses(); }
};

ccRefPtr<btResult> scalar(double value, const char* name = "") {
  return ccRefPtr<btResult>(new btResItemSub<double>(value, name, btUnit::Volt));
}

template <class Store>
Keys keysOf(Store& store) {
  Keys keys;
  for (uint32_t i = 0; i < store.count(); ++i) keys.emplace_back(store.elementAt(i).m, store.elementAt(i).n);
  return keys;
}

double valueAt(ResultStore& store, uint32_t i) { return store.element(i)->valueAsDouble(); }

// The key pairs of the carriers of a text, in text order.
Keys carrierKeys(const std::string& text) {
  Keys keys;
  for (size_t at = 0; (at = text.find("m = ", at)) != std::string::npos;) {
    const uint32_t m = static_cast<uint32_t>(std::stoul(text.substr(at + 4)));
    at = text.find("n = ", at);
    keys.emplace_back(m, static_cast<uint32_t>(std::stoul(text.substr(at + 4))));
  }
  return keys;
}

// A carrier in the text of a store: keys and the object's own text.
std::string carrier(uint32_t m, uint32_t n, const std::string& object) {
  return "ccStoreElem_IO_Object { m = " + std::to_string(m) + "; n = " + std::to_string(n) + "; data = " + object +
         "; }";
}

std::string doubleText(double value) {
  btResItemSub<double> item(value, "", btUnit::Volt);
  return written(item);
}

std::string storeText(const std::vector<std::string>& items) {
  std::string text = "ccTreeStore_IO<btResult> { Data = [";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]; }";
}

TEST_F(ResultStores, EmptyStore) {
  ResultStore store;
  const std::string text = written(store);
  EXPECT_EQ(text, "ccTreeStore_IO<btResult>\r\n  {\r\n  Data = [ ];\r\n  }");
  auto back = readBack<ResultStore>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->count(), 0u);
  EXPECT_TRUE(back->objects.isEmpty());
}

TEST_F(ResultStores, WrittenAndReadInKeyOrder) {
  ResultStore store;
  store.add(1, 0, scalar(10));
  store.add(0, 5, scalar(5));
  store.add(0, 2, scalar(2));
  store.add(4294967295u, 0, scalar(-1));
  const Keys sorted = {{0, 2}, {0, 5}, {1, 0}, {4294967295u, 0}};
  EXPECT_EQ(carrierKeys(written(store)), sorted);
  EXPECT_TRUE(store.objects.isEmpty());  // the carriers are gone after the write

  const std::string shuffled = storeText({carrier(4294967295u, 0, doubleText(-1)), carrier(1, 0, doubleText(10)),
                                          carrier(0, 5, doubleText(5)), carrier(0, 2, doubleText(2))});
  auto back = readBack<ResultStore>(shuffled);
  ASSERT_TRUE(back);
  EXPECT_EQ(keysOf(*back), sorted);
  EXPECT_EQ(valueAt(*back, 1), 5);
  EXPECT_EQ(valueAt(*back, 3), -1);
  // The store alone holds what it read.
  for (uint32_t i = 0; i < back->count(); ++i) EXPECT_EQ(back->element(i).useCount(), 1) << i;
}

// Equal key pairs go in one by one before the last of them: read in the text
// order a, b, c they stand as b, c, a.
TEST_F(ResultStores, EqualKeyPairsAllKept) {
  auto back = readBack<ResultStore>(storeText({carrier(3, 3, doubleText(1)), carrier(3, 3, doubleText(2)),
                                               carrier(0, 0, doubleText(0)), carrier(3, 3, doubleText(3))}));
  ASSERT_TRUE(back);
  ASSERT_EQ(back->count(), 4u);
  const double order[] = {0, 2, 3, 1};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(valueAt(*back, i), order[i]) << i;
}

TEST_F(ResultStores, NumberedEntriesReadBackAsZero) {
  btResultDB db;
  db.add(0, 1, ccResultEntry(7, scalar(1.5)));
  db.add(2, 0, ccResultEntry(-3, scalar(2.5)));
  const std::string text = written(db);
  auto back = readBack<btResultDB>(text);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->count(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_EQ(back->element(i).key, 0) << i;
    EXPECT_EQ(back->element(i).value.useCount(), 1) << i;
    EXPECT_EQ(back->element(i).value->valueAsDouble(), db.element(i).value->valueAsDouble()) << i;
  }
  EXPECT_EQ(written(*back), text);
}

TEST_F(ResultStores, WrongItemsStopTheRead) {
  const std::string entry = "ccLabel_btResult { Data = " + doubleText(1) + "; }";
  EXPECT_EQ(readFailure(storeText({carrier(0, 1, doubleText(1)), carrier(0, 2, entry)})),
            "Loaded store item is not the expected class.");
  EXPECT_EQ(readFailure(storeText({carrier(0, 1, doubleText(1)), doubleText(2)})),
            "Loaded store item is not a ccStoreElem<IO_Object>.");
  const std::string dbText = "btResultdB { Data = [" + carrier(0, 1, doubleText(1)) + "]; }";
  EXPECT_EQ(readFailure(dbText), "Loaded store item is not the expected class.");
  EXPECT_EQ(readFailure("ccTreeStore_IO<btResult> { Data = [" + carrier(0, 1, "noSuchClass { }") + "]; }"),
            "Unknown object.");
}

// A carrier made by a read, owning a new double scalar.
IO_Object* loadedCarrier(uint32_t m, uint32_t n, double value) {
  auto* made = new ccStoreElem_IO_Object;
  made->beginRead();
  Parse_IO_Object tags(0);
  made->m = m;
  made->fieldRead(tags, "m");
  made->n = n;
  made->fieldRead(tags, "n");
  made->data = new btResItemSub<double>(value, "", 0);
  return made;
}

// The rebuild keeps the elements before the offending item and frees every
// object the read made (the sanitizers see a leak).
TEST_F(ResultStores, RebuildKeepsWhatCameBeforeAnOffence) {
  ResultStore store;
  store.add(9, 9, scalar(99));
  store.beginRead();
  store.objects.append(loadedCarrier(0, 2, 2));
  store.objects.append(nullptr);  // an entry the reader dropped
  store.objects.append(loadedCarrier(0, 1, 1));
  store.objects.append(new btResItemSub<double>(3.0, "", 0));
  store.objects.append(loadedCarrier(0, 0, 0));
  EXPECT_EQ(raisedMessage([&] { store.endRead(); }), "Loaded store item is not a ccStoreElem<IO_Object>.");
  EXPECT_EQ(keysOf(store), (Keys{{0, 1}, {0, 2}, {9, 9}}));
  EXPECT_TRUE(store.objects.isEmpty());
}

// The store and its reader's warnings.
template <class Store>
std::pair<std::unique_ptr<Store>, std::vector<ReceivedMessage>> readWarned(const std::string& text) {
  RecordingSink sink;
  stdErrorSinkScope scope(&sink);
  auto store = readBack<Store>(text);
  return {std::move(store), sink.log};
}

// A carrier without a key or its object is left out with one warning that
// names it; the carriers beside it are read.
TEST_F(ResultStores, IncompleteCarriersAreLeftOutWithOneWarning) {
  const std::string before = carrier(0, 1, doubleText(1)), after = carrier(5, 0, doubleText(2));
  const std::string scalarText = doubleText(3);
  // The result itself lacks its fields, so the reader drops it.
  const std::string incompleteObject = scalarText.substr(0, scalarText.find_first_of(" \r\n{")) + " { }";
  const struct {
    const char* name;
    std::string bad;
    const char* key;
  } cases[] = {
      {"no m", "ccStoreElem_IO_Object { n = 7; data = " + doubleText(3) + "; }", "m = (none), n = 7"},
      {"no n", "ccStoreElem_IO_Object { m = 3; data = " + doubleText(3) + "; }", "m = 3, n = (none)"},
      {"no data", "ccStoreElem_IO_Object { m = 3; n = 4; }", "m = 3, n = 4"},
      {"a dropped object", carrier(3, 4, incompleteObject), "m = 3, n = 4"},
  };
  for (const auto& c : cases) {
    auto [back, log] = readWarned<ResultStore>(storeText({before, c.bad, after}));
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(keysOf(*back), (Keys{{0, 1}, {5, 0}})) << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_EQ(log[0].entry, "warning") << c.name;
    EXPECT_EQ(log[0].text, std::string("Store item without its key or object left out (") + c.key + ")") << c.name;
    // Written again, it is the store of the good carriers alone.
    EXPECT_EQ(written(*back), written(*readBack<ResultStore>(storeText({before, after})))) << c.name;
  }
  // Several: still one warning, naming the first and counting the others.
  auto [several, log] = readWarned<ResultStore>(storeText({cases[0].bad, before, cases[1].bad, cases[2].bad}));
  ASSERT_TRUE(several);
  EXPECT_EQ(keysOf(*several), (Keys{{0, 1}}));
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].text, "Store item without its key or object left out (m = (none), n = 7) with 2 more");
  // The result database reads the same way.
  const std::string entry = "ccLabel_btResult { Data = " + doubleText(1) + "; }";
  auto [db, dbLog] = readWarned<btResultDB>("btResultdB { Data = [" + carrier(0, 1, entry) +
                                            ", ccStoreElem_IO_Object { m = 2; data = " + entry + "; }]; }");
  ASSERT_TRUE(db);
  EXPECT_EQ(db->count(), 1u);
  EXPECT_EQ(dbLog.size(), 1u);
  // A store without its list is no store.
  EXPECT_FALSE(readBack<ResultStore>("ccTreeStore_IO<btResult> { }"));
}

// A key that does not fit 32 bits would wrap onto another key: refused.
TEST_F(ResultStores, KeysOutsideThirtyTwoBitsAreRefused) {
  for (const char* key : {"4294967296", "-1", "99999999999999999999"}) {
    const std::string text = "ccTreeStore_IO<btResult> { Data = [ccStoreElem_IO_Object { m = 0; n = " +
                             std::string(key) + "; data = " + doubleText(1) + "; }]; }";
    EXPECT_EQ(readFailure(text), std::string("Key out of range: ") + key);
  }
  auto top = readBack<ResultStore>(storeText({carrier(4294967295u, 0, doubleText(1))}));
  ASSERT_TRUE(top);
  EXPECT_EQ(keysOf(*top), (Keys{{4294967295u, 0}}));
}

TEST_F(ResultStores, CarrierWithoutAResultCannotBeWritten) {
  ResultStore store;
  store.add(0, 1, ccRefPtr<btResult>());
  EXPECT_EQ(raisedMessage([&] { written(store); }), "Required field not set in writing.");
  EXPECT_TRUE(store.objects.isEmpty());
}

// What the library writes reads back into the same keys and equal results.
TEST_F(ResultStores, WrittenStoresReadBackEqual) {
  ResultStore store;
  store.add(0, 0, scalar(0.1, "with \"quotes\" and \\"));
  store.add(0, 7, scalar(1.0 / 3.0));
  auto* array = new btResArrayItemSub<double>(3, "array", btUnit::Length);
  for (uint32_t i = 0; i < 3; ++i) *array->elements.at(i) = 1e-300 / (i + 3);
  store.add(1, 0, ccRefPtr<btResult>(array));
  store.add(2, 3, ccRefPtr<btResult>(new btResItemSub<strLabelSize<768>>(strLabelSize<768>("a \"text\""), "t", 0)));
  auto* matrix = new btResMatrixItemSub<std::complex<double>>(2, 2, "z", 0);
  *matrix->elements.at(3) = {1.0 / 7.0, -2.0 / 3.0};
  store.add(4294967295u, 4294967295u, ccRefPtr<btResult>(matrix));
  const std::string text = written(store);
  auto back = readBack<ResultStore>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(keysOf(*back), keysOf(store));
  EXPECT_EQ(written(*back), text);
  EXPECT_STREQ(back->element(0)->name.c_str(), "with \"quotes\" and \\");
  EXPECT_EQ(back->element(1)->valueAsDouble(), 1.0 / 3.0);
  EXPECT_EQ(back->element(2)->elementAsDouble(2, 0), 1e-300 / 5);
  EXPECT_EQ(back->element(4)->elementAsDouble(3, 1), -2.0 / 3.0);
}

}  // namespace
