/*
 * Exercises the sorted containers, from single inserts up to keyed lookup and the heap sort below
 * them. An insert or find rests on one binary search, which answers a position and a code; the
 * tests fix both, also for duplicates and misses. In append mode inserts skip that search and only
 * mark the store unsorted, and the next ordered access sorts it. Randomized tests use fixed seeds
 * and compare with the standard library or with a value derived from the key, so a failure repeats
 * on the next run.
 */
#include "data/sorted.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "data/label.h"
#include "test_support.h"

namespace {

using Label = strLabelSize<768>;

// Takes the store by non-const reference because walking an unsorted store sorts it first;
// AppendModeDefersTheSort relies on that.
template <class T, class A>
std::vector<T> contents(ccSortedStore<T, A>& store) {
  return std::vector<T>(store.begin(), store.end());
}

TEST(SortedStore, InsertKeepsAscendingOrder) {
  ccSortedVarArray<int> store(2);
  for (int v : {3, 1, 2}) store.insert(v, false);
  EXPECT_EQ(contents(store), (std::vector<int>{1, 2, 3}));
  ccSortedVarArray<unsigned> big;
  for (unsigned v : {0x80000000u, 5u, 0xFFFFFFFFu}) big.insert(v, false);
  EXPECT_EQ(contents(big), (std::vector<unsigned>{5u, 0x80000000u, 0xFFFFFFFFu}));  // unsigned order
}

// Equal keys: a new one goes just before the last of the equal run.
TEST(SortedStore, DuplicatePlacement) {
  using Entry = ccLabel<int, char>;
  ccSortedVarArray<Entry> one;
  one.insert({20, 'a'}, true);
  // An accepted insert answers the new count, here 2, and a refused one answers 0.
  EXPECT_EQ(one.insert({20, 'n'}, true), 2u);
  EXPECT_EQ(one.elem(0).value, 'n');

  ccSortedVarArray<Entry> three;
  for (Entry e : {Entry{20, 'a'}, Entry{30, 'c'}}) three.insert(e, true);
  // insertAt places the entry without a search, which gives a, b, c. The next insert finds b as
  // the last entry with key 20 and puts n before it: a, n, b, c.
  three.insertAt(1, {20, 'b'});
  three.insert({20, 'n'}, true);
  EXPECT_EQ(three.elem(1).value, 'n');
  EXPECT_EQ(three.elem(2).value, 'b');

  // A refused insert may already have made room, so the capacity is only required not to shrink.
  uint32_t capacityBefore = three.capacity();
  EXPECT_EQ(three.insert({30, 'x'}, false), 0u);  // refused
  EXPECT_EQ(three.count(), 4u);
  EXPECT_EQ(three.elem(3).value, 'c');
  EXPECT_GE(three.capacity(), capacityBefore);
}

TEST(SortedStore, FindAnswersTheInsertionPosition) {
  ccSortedVarArray<int> empty;
  uint32_t position = 99;
  EXPECT_FALSE(empty.find(5, position));
  EXPECT_EQ(position, 0u);
  EXPECT_EQ(empty.positionOf(5), -1);
  EXPECT_EQ(empty.findElement(5), nullptr);

  ccSortedVarArray<int> store;
  for (int v : {10, 20, 30}) store.insert(v, false);
  struct Case {
    int value;
    bool found;
    uint32_t position;
  };
  // On a miss the position is that of the last smaller element, or 0 if there is none: 25 gives 1,
  // the place of 20, and 35 gives 2. A miss at 0 can therefore lie on either side of the first
  // element.
  const Case cases[] = {{25, false, 1}, {5, false, 0}, {35, false, 2}, {20, true, 1}, {10, true, 0}, {30, true, 2}};
  for (const Case& c : cases) {
    EXPECT_EQ(store.find(c.value, position), c.found) << c.value;
    EXPECT_EQ(position, c.position) << c.value;
  }
  EXPECT_EQ(*store.findElement(30), 30);
  EXPECT_EQ(store.positionOf(20), 1);
  // remove answers the count that is left, and 0 for a value that is absent.
  EXPECT_EQ(store.remove(20), 2u);
  EXPECT_EQ(store.remove(20), 0u);
  EXPECT_EQ(contents(store), (std::vector<int>{10, 30}));
}

// The search answers the last element not greater than the value, on any
// sorted content, duplicates included.
TEST(SortedStore, SearchAgreesWithUpperBound) {
  std::mt19937 random(11);
  for (int round = 0; round < 200; ++round) {
    std::vector<int> values(random() % 12);
    // Stored values are even numbers from 0 to 18, so odd probes fall into gaps, and -1, 19 and 20
    // lie outside the range.
    for (int& v : values) v = static_cast<int>(random() % 10) * 2;
    std::sort(values.begin(), values.end());
    ccSortedVarArray<int> store;
    // Appending with insertAt keeps duplicates and leaves insert, which itself needs the search,
    // out of this test.
    for (int v : values) store.insertAt(store.count(), v);
    for (int probe = -1; probe <= 20; ++probe) {
      uint32_t position = 0;
      int32_t code = store.search(probe, position);
      if (values.empty()) {
        EXPECT_EQ(position, 0u);
        continue;
      }
      // For {2, 2, 4}, probe 2 gives after = 2 and position 1, the last of the equal run. Probe 1
      // gives after = 0, and the position stays at 0.
      size_t after = std::upper_bound(values.begin(), values.end(), probe) - values.begin();
      uint32_t expected = after == 0 ? 0 : static_cast<uint32_t>(after - 1);
      ASSERT_EQ(position, expected) << "round " << round << " probe " << probe;
      bool equal = values[expected] == probe;
      // Code 1 means the element at the position is not smaller than the probe, so it covers a hit
      // and a probe below the first element. In {2, 2, 4}, probe 3 stops at index 1 with -1, while
      // probe 1 gives 1 without a match.
      EXPECT_EQ(code, equal || after == 0 ? 1 : -1) << "round " << round << " probe " << probe;
    }
  }
}

TEST(SortedStore, TextKeysSortByUnsignedBytes) {
  ccSortedVarArray<Label> names(4);
  // The first name starts with byte 0xC3. Compared as signed char it would be negative and sort
  // first; as an unsigned byte it comes after '~', which is 0x7E.
  for (const char* n : {"\xC3\xA4pfel", "zebra", "Apfel", "apfel", "_x", "~tilde"}) names.insert(n, false);
  std::vector<std::string> order;
  for (const Label& n : names) order.push_back(n.c_str());
  EXPECT_EQ(order, (std::vector<std::string>{"Apfel", "_x", "apfel", "zebra", "~tilde", "\xC3\xA4pfel"}));
  EXPECT_EQ(names.positionOf("zebra"), 3);
}

TEST(SortedStore, DoublesAndNotANumber) {
  ccSortedVarArray<double> values;
  for (double v : {2.5, -1.0, 0.0}) values.append(v, false);
  EXPECT_EQ(contents(values), (std::vector<double>{-1.0, 0.0, 2.5}));
  values.append(9.0, false);  // above the last: appended without a search
  EXPECT_EQ(values.elem(3), 9.0);
  uint32_t position = 0;
  // NaN compares false with every number, including in equality, so find has to report a miss. The
  // position is left unchecked.
  EXPECT_FALSE(values.find(std::nan(""), position));
}

TEST(Lookup, AddOverwritesAndLookupAnswersNullWhenAbsent) {
  ccGenLookup<Label, unsigned> table(2);
  EXPECT_EQ(table.lookup("missing"), nullptr);
  EXPECT_TRUE(table.add("key", 1));
  // The second add with the same key replaces the value and adds no entry, so three adds leave a
  // count of 2.
  EXPECT_TRUE(table.add("key", 2));
  EXPECT_TRUE(table.add("another", 3));
  EXPECT_EQ(table.count(), 2u);
  ASSERT_NE(table.lookup("key"), nullptr);
  EXPECT_EQ(*table.lookup("key"), 2u);
  EXPECT_EQ(table.lookup("missing"), nullptr);
  // The const reference selects the const form of lookup.
  const auto& constant = table;
  EXPECT_EQ(*constant.lookup("another"), 3u);
}

// Values with their own copy semantics move through sorts and inserts by
// assignment and come out whole.
TEST(Lookup, ClassValuesSurviveInsertsAndSorts) {
  ccGenLookup<strLabelSize<64>, std::string> table;
  table.setAppendMode(true);
  std::mt19937 random(3);
  std::vector<int> keys(300);
  for (int& k : keys) k = static_cast<int>(random() % 100000);
  for (int k : keys) {
    std::string name = std::to_string(k);
    // Random keys may repeat, and true lets duplicates in. The value is built from the key, so
    // equal keys carry equal values and their order after the sort does not matter.
    table.insert({name.c_str(), "value of " + name}, true);
  }
  EXPECT_TRUE(table.isUnsorted());
  ASSERT_NE(table.lookup(std::to_string(keys[17]).c_str()), nullptr);  // sorts first
  EXPECT_FALSE(table.isUnsorted());
  for (uint32_t i = 0; i < table.count(); ++i) {
    const auto& entry = table.elem(i);
    // Key and value must still belong together after the sort has moved the entries.
    EXPECT_EQ(entry.value, std::string("value of ") + entry.key.c_str());
    if (i > 0) {
      EXPECT_FALSE(entry.key < table.elem(i - 1).key);
    }
  }
}

TEST(SortedStore, AppendModeDefersTheSort) {
  ccSortedVarArray<int> store;
  store.setAppendMode(true);
  for (int v : {5, 3, 9, 3}) store.insert(v, false);  // appended, duplicates too
  EXPECT_TRUE(store.isUnsorted());
  EXPECT_EQ(store.count(), 4u);
  // Copied before the first element access, because that access would sort the store and clear the
  // flag the copy should take over.
  ccSortedVarArray<int> copy(store);  // takes over both flags
  EXPECT_TRUE(copy.isUnsorted());
  EXPECT_TRUE(copy.appendMode());
  EXPECT_EQ(store.elem(0), 3);  // the access sorts first
  EXPECT_FALSE(store.isUnsorted());
  EXPECT_EQ(contents(copy), (std::vector<int>{3, 3, 5, 9}));
  EXPECT_EQ(raisedMessage([&] { store.elem(4); }), "Out of bound");
}

TEST(HeapSort, SortsEveryShape) {
  struct Case {
    std::vector<int> in;
  };
  const Case cases[] = {{{2, 1}}, {{1, 2}}, {{7}}, {{}}, {{3, 3, 1, 3}}, {{5, 4, 3, 2, 1, 0}}};
  for (const Case& c : cases) {
    ccSortedVarArray<int> store;
    // insertAt does not search, so sort() receives the shape exactly as it is written in the
    // table.
    for (int v : c.in) store.insertAt(store.count(), v);
    store.sort();
    std::vector<int> expected = c.in;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents(store), expected);
  }
  std::mt19937 random(5);
  for (uint32_t n = 0; n < 70; ++n) {
    std::vector<int> values(n);
    for (int& v : values) v = static_cast<int>(random() % 20) - 10;
    // Sorts a plain array in place through an overridden less, which reverses the order. With n up
    // to 69 and only 20 possible values, the larger rounds must contain duplicates, and n = 0
    // passes an empty array.
    struct Descending : sortIndirect<int> {
      using sortIndirect<int>::sortIndirect;
      bool less(const int& a, const int& b) override { return a > b; }
    };
    std::vector<int> sorted = values;
    Descending(sorted.data(), n).sort();
    std::vector<int> expected = values;
    std::sort(expected.begin(), expected.end(), std::greater<int>());
    EXPECT_EQ(sorted, expected) << n;
  }
}

}  // namespace
