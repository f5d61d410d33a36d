// Result stores in the object text: the carriers in key order, the rebuild in
// key order whatever the text's order (equal pairs as one-by-one insertion
// leaves them), the unsigned key order, the store as sole owner of what it
// read, numbered entries read back as number 0, the two refusals with the
// elements before them kept and nothing leaked, carriers lacking a field, and
// write(read(x)) == x for distinct ascending keys.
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
  made->m = m;
  made->n = n;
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

TEST_F(ResultStores, CarriersLackingAFieldAreDropped) {
  const std::string full = carrier(0, 1, doubleText(1));
  for (const char* field : {"m = 0; ", "n = 1; "}) {
    std::string lacking = full;
    lacking.erase(lacking.find(field), std::string(field).size());
    EXPECT_FALSE(readBack<ResultStore>(storeText({full, lacking}))) << field;
  }
  EXPECT_FALSE(readBack<ResultStore>(storeText({"ccStoreElem_IO_Object { m = 0; n = 1; }"})));
  EXPECT_FALSE(readBack<ResultStore>("ccTreeStore_IO<btResult> { }"));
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
