#include "data/keystore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "data/label.h"
#include "test_support.h"

namespace {

using Store = ccStore<int>;
using Keys = std::vector<std::pair<uint32_t, uint32_t>>;
constexpr uint32_t kAny = Store::anyM;

Keys keysOf(Store& store) {
  Keys keys;
  for (uint32_t i = 0; i < store.count(); ++i) keys.emplace_back(store.elementAt(i).m, store.elementAt(i).n);
  return keys;
}

std::vector<int> payloadsOf(Store& store) {
  std::vector<int> payloads;
  for (uint32_t i = 0; i < store.count(); ++i) payloads.push_back(store.element(i));
  return payloads;
}

// Records what a run visits; answers the action code that decide() gives.
class Recorder : public Store::Run {
 public:
  using Store::Run::Run;
  int action(uint32_t& m, uint32_t& n, int& payload) override {
    visited.emplace_back(m, n);
    return decide ? decide(m, n, payload) : 0;
  }
  Keys visited;
  std::function<int(uint32_t, uint32_t, int&)> decide;
};

TEST(KeyStore, EmptyStoreAnswersNothing) {
  Store store(4);
  int out = 7;
  EXPECT_EQ(store.locate(1, &out), kAny);
  EXPECT_EQ(store.locateByM(1, &out), kAny);
  EXPECT_FALSE(store.get(1, 1, &out));
  EXPECT_EQ(out, 7);
  Recorder all(store);
  EXPECT_EQ(all.run(), 0);
  EXPECT_TRUE(all.visited.empty());
  store.useIndex();
  EXPECT_EQ(store.locate(1, nullptr), kAny);
  EXPECT_EQ(raisedMessage([&] { store.elementAt(0); }), "Out of bound");
}

TEST(KeyStore, AddSetInsertAndDuplicates) {
  Store store;
  EXPECT_EQ(store.add(3, 7, 1), 3u);
  EXPECT_EQ(store.add(3, 7, 2), 3u);  // duplicates allowed
  EXPECT_EQ(store.count(), 2u);
  EXPECT_EQ(store.set(3, 7, 9), 3u);  // changes one of them, adds none
  EXPECT_EQ(store.count(), 2u);
  std::vector<int> payloads = payloadsOf(store);
  EXPECT_EQ(std::count(payloads.begin(), payloads.end(), 9), 1);

  EXPECT_FALSE(store.insert(3, 7, 5));  // present: refused
  EXPECT_TRUE(store.insert(3, 8, 5));
  EXPECT_EQ(store.set(1, 1, 4), 1u);  // absent: added
  EXPECT_EQ(keysOf(store), (Keys{{1, 1}, {3, 7}, {3, 7}, {3, 8}}));
  int out = 0;
  EXPECT_TRUE(store.get(3, 8, &out));
  EXPECT_EQ(out, 5);
  EXPECT_TRUE(store.get(3, 8, nullptr));
}

// Keys compare as unsigned numbers: the largest keys sort last.
TEST(KeyStore, UnsignedKeyOrder) {
  Store store;
  store.add(0x80000000u, 1, 1);
  store.add(5, 0xFFFFFFFEu, 2);
  store.add(5, 3, 3);
  EXPECT_EQ(keysOf(store), (Keys{{5, 3}, {5, 0xFFFFFFFEu}, {0x80000000u, 1}}));
  EXPECT_EQ(store.locate(0xFFFFFFFEu, nullptr), 5u);
}

// The keyed searches end and answer correctly in every range: below the
// first key, between keys, above the last one, and in one-element tables.
TEST(KeyStore, KeyedSearchesInEveryRange) {
  struct Case {
    const char* name;
    Keys stored;
    uint32_t m, n;
    bool found;
    uint32_t position;
  };
  const Case cases[] = {
      {"one element, hit", {{4, 4}}, 4, 4, true, 0},
      {"one element, below", {{4, 4}}, 1, 1, false, 0},
      {"one element, above", {{4, 4}}, 9, 9, false, 0},
      {"one element, same m, n above", {{4, 4}}, 4, 5, false, 0},
      {"two, above the last", {{1, 1}, {2, 2}}, 3, 0, false, 0},
      {"two, the last", {{1, 1}, {2, 2}}, 2, 2, true, 1},
      {"many, above the last", {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}, 6, 6, false, 0},
      {"many, largest keys", {{1, 1}, {2, 2}, {kAny, kAny - 1}}, kAny, kAny, false, 0},
      {"many, between", {{1, 1}, {3, 3}, {5, 5}, {7, 7}}, 4, 4, false, 0},
      {"first of a duplicate run", {{1, 1}, {2, 2}, {2, 2}, {2, 2}, {3, 3}}, 2, 2, true, 1},
  };
  for (const Case& c : cases) {
    Store store;
    for (auto [m, n] : c.stored) store.add(m, n, 0);
    uint32_t position = 77;
    EXPECT_EQ(store.find(c.m, c.n, position), c.found) << c.name;
    EXPECT_EQ(position, c.found ? c.position : 77u) << c.name;  // a miss leaves the position
    EXPECT_EQ(store.locateByM(c.m, nullptr) != kAny,
              std::any_of(c.stored.begin(), c.stored.end(), [&](auto k) { return k.first == c.m; }))
        << c.name;
  }
}

TEST(KeyStore, LocateWithAndWithoutIndex) {
  for (bool indexed : {false, true}) {
    Store store;
    if (indexed) store.useIndex();
    store.add(5, 1, 50);
    store.add(2, 1, 20);
    store.add(9, 4, 90);
    int out = 0;
    EXPECT_EQ(store.locate(1, &out), 2u) << indexed;  // the smallest m with n = 1
    EXPECT_EQ(out, 20) << indexed;
    EXPECT_EQ(store.locate(4, &out), 9u) << indexed;
    EXPECT_EQ(out, 90) << indexed;
    EXPECT_EQ(store.locate(3, &out), kAny) << indexed;
    EXPECT_EQ(store.locate(0xFFFFFFF0u, nullptr), kAny) << indexed;  // above every second key
    EXPECT_EQ(store.locateByM(5, &out), 1u) << indexed;
    EXPECT_EQ(out, 50) << indexed;
    EXPECT_EQ(store.locateByM(6, nullptr), kAny) << indexed;
    store.del(2, 1);
    EXPECT_EQ(store.locate(1, &out), 5u) << indexed;  // the index followed the removal
    EXPECT_EQ(out, 50) << indexed;
  }
}

// In appending mode the pairs come in falling order; the index is sorted
// before the search and still finds every element.
TEST(KeyStore, AppendingIndexFindsEverySecondKey) {
  Store store;
  store.useAppendingIndex();
  store.rebuildIndex();  // up to date: the adds below append to it
  for (uint32_t n = 40; n > 0; --n) store.add(100 + n % 7, n, static_cast<int>(n));
  EXPECT_TRUE(store.indexComplete());
  EXPECT_FALSE(store.indexSorted());
  for (uint32_t n = 1; n <= 40; ++n) {
    int out = 0;
    EXPECT_EQ(store.locate(n, &out), 100 + n % 7) << n;
    EXPECT_EQ(out, static_cast<int>(n));
  }
  EXPECT_TRUE(store.indexSorted());
  EXPECT_EQ(store.index().count(), 40u);
}

TEST(KeyStore, LocateByMFromTakesThePositionGiven) {
  Store store;
  for (auto [m, n] : Keys{{1, 5}, {2, 7}, {2, 3}, {4, 1}}) store.add(m, n, static_cast<int>(m * 10 + n));
  uint32_t position = 2;  // (2, 7): m matches, taken without a search
  int out = 0;
  EXPECT_EQ(store.locateByMFrom(2, position, &out), 7u);
  EXPECT_EQ(position, 2u);
  EXPECT_EQ(out, 27);
  position = 0;  // (1, 5): searched, moves to the first element with m = 2
  EXPECT_EQ(store.locateByMFrom(2, position, &out), 3u);
  EXPECT_EQ(position, 1u);
  position = 99;
  EXPECT_EQ(store.locateByMFrom(3, position, &out), kAny);
  EXPECT_EQ(position, 99u);
}

TEST(KeyStore, RenameKey) {
  Store store;
  for (auto [m, n] : Keys{{1, 2}, {2, 3}, {4, 1}}) store.add(m, n, 0);
  store.useIndex();
  EXPECT_EQ(store.locate(1, nullptr), 4u);
  EXPECT_EQ(store.renameKey(1, 5), 2u);
  EXPECT_EQ(keysOf(store), (Keys{{2, 3}, {4, 5}, {5, 2}}));
  EXPECT_FALSE(store.indexComplete());
  EXPECT_EQ(store.locate(5, nullptr), 4u);
  EXPECT_EQ(store.locate(1, nullptr), kAny);
  EXPECT_EQ(store.renameKey(8, 9), 0u);

  Store both;  // a key that is both first and second counts once
  both.add(3, 3, 0);
  both.add(1, 9, 0);
  EXPECT_EQ(both.renameKey(3, 0), 1u);
  EXPECT_EQ(keysOf(both), (Keys{{0, 0}, {1, 9}}));
}

// The deletion patterns of del and of runs whose action answers 2.
TEST(KeyStore, DeletionPatterns) {
  const Keys start{{1, 1}, {1, 2}, {4, 1}, {4, 1}, {4, 3}, {6, 1}, {7, 2}};
  struct Case {
    const char* name;
    uint32_t m, n;
    Keys left;
  };
  const Case cases[] = {
      {"everything", kAny, kAny, {}},
      {"first key 4", 4, kAny, {{1, 1}, {1, 2}, {6, 1}, {7, 2}}},
      {"second key 1", kAny, 1, {{1, 2}, {4, 3}, {7, 2}}},
      {"pair (4, 1), both duplicates", 4, 1, {{1, 1}, {1, 2}, {4, 3}, {6, 1}, {7, 2}}},
      {"nothing matches", 5, kAny, start},
      {"above the last key", 9, 9, start},
  };
  for (bool indexed : {false, true}) {
    for (const Case& c : cases) {
      Store store;
      if (indexed) store.useIndex();
      for (auto [m, n] : start) store.add(m, n, 0);
      EXPECT_TRUE(store.del(c.m, c.n));
      EXPECT_EQ(keysOf(store), c.left) << c.name << " indexed=" << indexed;
      EXPECT_FALSE(store.indexComplete()) << c.name;
    }
  }
}

// Through the secondary index, a run visits each element once, duplicate
// pairs included, in key order.
TEST(KeyStore, IndexedRunVisitsEveryDuplicateOnce) {
  Store store;
  store.useIndex();
  for (auto [m, n] : Keys{{3, 7}, {1, 7}, {3, 7}, {2, 5}, {3, 7}}) store.add(m, n, 0);
  Recorder byN(store);
  int counter = 0;
  byN.decide = [&](uint32_t, uint32_t, int& payload) {
    payload = ++counter;
    return 1;
  };
  byN.run(kAny, 7);
  EXPECT_EQ(byN.visited, (Keys{{1, 7}, {3, 7}, {3, 7}, {3, 7}}));
  std::vector<int> payloads = payloadsOf(store);  // (1,7) (2,5) (3,7) (3,7) (3,7)
  EXPECT_EQ(payloads[1], 0);
  EXPECT_EQ(payloads[0] + payloads[2] + payloads[3] + payloads[4], 1 + 2 + 3 + 4);
}

// A visitor that removes every other element keeps the rest in order; code 1
// writes changed payloads back.
TEST(KeyStore, RunRemovesAndChangesPayloads) {
  Store store;
  for (uint32_t i = 0; i < 10; ++i) store.add(i, 9 - i, static_cast<int>(i));
  Recorder every(store);
  every.decide = [](uint32_t m, uint32_t, int& payload) {
    if (m % 2) return 2;
    payload *= 100;
    return 1;
  };
  EXPECT_EQ(every.run(), 0);
  EXPECT_EQ(keysOf(store), (Keys{{0, 9}, {2, 7}, {4, 5}, {6, 3}, {8, 1}}));
  EXPECT_EQ(payloadsOf(store), (std::vector<int>{0, 200, 400, 600, 800}));

  Recorder keepAll(store, 4, kAny);  // the run's own pattern
  keepAll.run();
  EXPECT_EQ(keepAll.visited, (Keys{{4, 5}}));
  EXPECT_EQ(store.count(), 5u);
}

// Removal by a run marks the index out of date, so locate does not answer
// for an element that is gone.
TEST(KeyStore, RunRemovalInvalidatesTheIndex) {
  Store store;
  store.useAppendingIndex();
  store.add(1, 5, 10);
  store.add(2, 5, 20);
  EXPECT_EQ(store.locate(5, nullptr), 1u);
  Recorder remover(store, 1, kAny);
  remover.decide = [](uint32_t, uint32_t, int&) { return 2; };
  remover.run();
  int out = 0;
  EXPECT_EQ(store.locate(5, &out), 2u);
  EXPECT_EQ(out, 20);
}

// A visit may start another run over the same store as long as it removes nothing.
TEST(KeyStore, NestedRunInsideAVisit) {
  Store store;
  for (auto [m, n] : Keys{{1, 2}, {2, 3}, {3, 0}}) store.add(m, n, 0);
  Keys inner;
  Recorder outer(store);
  outer.decide = [&](uint32_t, uint32_t n, int&) {
    Recorder child(store, n, kAny);
    child.run();
    inner.insert(inner.end(), child.visited.begin(), child.visited.end());
    return 0;
  };
  outer.run();
  EXPECT_EQ(inner, (Keys{{2, 3}, {3, 0}}));
}

TEST(KeyStore, ClearLeavesAnEmptyUpToDateIndex) {
  for (bool appending : {false, true}) {
    Store store;
    appending ? store.useAppendingIndex() : store.useIndex();
    store.add(1, 2, 0);
    store.locate(2, nullptr);
    store.clear();
    EXPECT_EQ(store.count(), 0u);
    EXPECT_EQ(store.index().count(), 0u);
    EXPECT_TRUE(store.indexComplete() && store.indexSorted());
    store.add(3, 4, 0);
    EXPECT_EQ(store.indexComplete(), appending);
    EXPECT_FALSE(store.indexSorted());
    EXPECT_EQ(store.locate(2, nullptr), kAny);
    EXPECT_EQ(store.locate(4, nullptr), 3u);
  }
}

// A store rebuilt without the index must not answer from index pairs of
// elements cleared before the index was switched on.
TEST(KeyStore, ClearWithoutIndexDropsStalePairs) {
  Store store;
  store.add(1, 2, 0);
  store.rebuildIndex();
  store.clear();
  store.useIndex();
  EXPECT_EQ(store.locate(2, nullptr), kAny);
}

TEST(KeyStore, BulkModeSortsBeforeTheNextSearch) {
  Store store;
  store.setBulkMode(true);
  for (uint32_t m : {9u, 3u, 7u, 1u}) store.add(m, 0, static_cast<int>(m));
  int out = 0;
  EXPECT_TRUE(store.get(3, 0, &out));
  EXPECT_EQ(out, 3);
  EXPECT_EQ(keysOf(store), (Keys{{1, 0}, {3, 0}, {7, 0}, {9, 0}}));
}

TEST(KeyStore, CopiesAreIndependent) {
  ccStdStore<strLabelSize<128>> store(2);
  store.useAppendingIndex();
  store.add(1, 2, "one-two");
  ccStdStore<strLabelSize<128>> copy(store);
  copy.set(1, 2, "changed");
  copy.add(5, 6, "five-six");
  strLabelSize<128> out;
  EXPECT_TRUE(store.get(1, 2, &out));
  EXPECT_EQ(out, "one-two");
  EXPECT_EQ(store.count(), 1u);
  EXPECT_TRUE(copy.indexInUse());
  EXPECT_EQ(copy.locate(6, &out), 5u);
  EXPECT_EQ(out, "five-six");
  store = copy;
  EXPECT_EQ(store.count(), 2u);
}

TEST(KeyStore, PayloadFreeRelation) {
  ccStoreMN relation(2048);
  relation.useAppendingIndex();
  EXPECT_EQ(relation.addPair(4, 8), 4u);
  relation.addPair(2, 8);
  EXPECT_EQ(relation.locate(8, nullptr), 2u);
  EXPECT_EQ(relation.locateByM(4, nullptr), 8u);
}

// Large tables: every search lands on the element it was asked for.
TEST(KeyStore, ManyElementsStayFindable) {
  Store store;
  store.useIndex();
  for (uint32_t i = 0; i < 2000; ++i) store.add((i * 7919u) % 2000u, i % 13u, static_cast<int>(i));
  for (uint32_t i = 0; i < 2000; ++i) {
    int out = -1;
    ASSERT_TRUE(store.get((i * 7919u) % 2000u, i % 13u, &out)) << i;
    ASSERT_EQ(out, static_cast<int>(i));
  }
  for (uint32_t n = 0; n < 13; ++n) EXPECT_NE(store.locate(n, nullptr), kAny);
  EXPECT_EQ(store.locate(13, nullptr), kAny);
}

}  // namespace
